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

void Fixture::start(int step)
{
    control<host::Slider>("Slider2").setValue(step);
    control<host::CommandButton>("開始").click();
}

const std::vector<host::Call> &Fixture::tick()
{
    log.calls.clear();
    control<host::Timer>("Timer1").deliverTick();
    return log.calls;
}

QStringList formatted(const std::vector<host::Call> &calls, std::size_t from)
{
    QStringList lines;
    for (std::size_t i = from; i < calls.size(); ++i)
        lines << QString::fromStdString(host::formatCall(calls[i]));
    return lines;
}
