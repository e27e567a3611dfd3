#include "support.h"

void setUpTestApplication() { host::setUpApplication(); }

Fixture::Fixture() : form(host::Form::load(":/layout/form1.json"))
{
    form->setRecorder(&log);
    form1 = std::make_unique<Form1>(*form);
    form->window().load();
}

Fixture::~Fixture()
{
    form->setRecorder(nullptr);
}
