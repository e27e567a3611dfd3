// Reads events from standard input, one a line, and prints every host operation that
// the window's code performs, one a line, in order.
//
//   start | stop | exit | slider N | tick [K]

#include "events.h"
#include "form/form1.h"
#include "host/application.h"
#include "host/internals.h"

#include <QApplication>

#include <cstdio>
#include <iostream>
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

    auto form = host::loadForm(":/layout/form1.json");
    Printer printer;
    host::setRecorder(*form, &printer);
    Form1 form1(*form);
    std::printf("Slider2 Value %d\n", form->control<host::Slider>("Slider2").value());
    host::runLoad(*form);

    std::string line;
    int lineNumber = 0;
    while (!host::ended(form->window()) && std::getline(std::cin, line)) {
        ++lineNumber;
        const events::Parsed parsed = events::parse(line, *form);
        if (!parsed.error.empty()) {
            std::fprintf(stderr, "horn-trace: line %d: %s\n", lineNumber, parsed.error.c_str());
            return 2;
        }
        if (parsed.event)
            events::apply(*parsed.event, *form);
    }
    std::fflush(stdout);
    return 0;
}
