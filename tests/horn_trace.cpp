// Reads events from standard input, one a line, and prints every host operation that
// the window's code performs, one a line, in order.
//
//   start | stop | exit | slider N | tick [K]

#include "form/form1.h"
#include "host/application.h"

#include <QApplication>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

class Printer : public host::Recorder {
public:
    void record(const host::Call &call) override
    {
        const std::string line = host::formatCall(call);
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    host::setUpApplication();

    auto form = host::Form::load(":/layout/form1.json");
    Printer printer;
    form->setRecorder(&printer);
    Form1 form1(*form);
    auto &slider = form->control<host::Slider>("Slider2");
    auto &timer = form->control<host::Timer>("Timer1");
    std::printf("Slider2 Value %d\n", slider.value());
    form->window().load();

    std::string line;
    int lineNumber = 0;
    while (!form->window().ended() && std::getline(std::cin, line)) {
        ++lineNumber;
        std::istringstream in(line);
        std::string event;
        if (!(in >> event))
            continue;
        if (event == "start") {
            form->control<host::CommandButton>("開始").click();
        } else if (event == "stop") {
            form->control<host::CommandButton>("Command2").click();
        } else if (event == "exit") {
            form->control<host::CommandButton>("終了").click();
        } else if (event == "slider") {
            int n = 0;
            if (!(in >> n) || n < slider.minimum() || n > slider.maximum()) {
                std::fprintf(stderr, "horn-trace: line %d: slider takes a step from %d to %d\n", lineNumber,
                             slider.minimum(), slider.maximum());
                return 2;
            }
            slider.setValue(n);
        } else if (event == "tick") {
            long k = 1;
            if (!(in >> k))
                k = 1;
            for (long i = 0; i < k; ++i)
                timer.deliverTick();
        } else {
            std::fprintf(stderr, "horn-trace: line %d: unknown event '%s'\n", lineNumber, event.c_str());
            return 2;
        }
    }
    std::fflush(stdout);
    return 0;
}
