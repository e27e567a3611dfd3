#include "support.h"

void setUpTestApplication() { host::setUpApplication(); }

Fixture::Fixture() : form(host::loadForm(":/layout/form1.json"))
{
    host::setRecorder(*form, &log);
    form1 = std::make_unique<Form1>(*form);
    host::runLoad(*form);
}

Fixture::~Fixture()
{
    host::setRecorder(*form, nullptr);
}

void Fixture::start(int step)
{
    host::setSliderValue(control<host::Slider>("Slider2"), step);
    host::click(control<host::CommandButton>("開始"));
}

const std::vector<host::Call> &Fixture::tick()
{
    log.calls.clear();
    host::deliverTick(control<host::Timer>("Timer1"));
    return log.calls;
}

QStringList formatted(const std::vector<host::Call> &calls, std::size_t from)
{
    QStringList lines;
    for (std::size_t i = from; i < calls.size(); ++i)
        lines << QString::fromStdString(host::formatCall(calls[i]));
    return lines;
}
