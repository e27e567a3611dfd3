#include "events.h"

#include <sstream>

namespace events {

Parsed parse(const std::string &line, const host::Form &form)
{
    std::istringstream in(line);
    std::string word;
    if (!(in >> word))
        return {};
    if (word == "start")
        return {Event{Event::Kind::Start}, {}};
    if (word == "stop")
        return {Event{Event::Kind::Stop}, {}};
    if (word == "exit")
        return {Event{Event::Kind::Exit}, {}};
    if (word == "slider") {
        const auto &slider = form.control<host::Slider>("Slider2");
        int step = 0;
        if (!(in >> step) || step < slider.minimum() || step > slider.maximum())
            return {std::nullopt, "slider takes a step from " + std::to_string(slider.minimum()) + " to "
                                      + std::to_string(slider.maximum())};
        return {Event{Event::Kind::Slider, step}, {}};
    }
    if (word == "tick") {
        long ticks = 1;
        if (!(in >> ticks))
            ticks = 1;
        return {Event{Event::Kind::Tick, ticks}, {}};
    }
    // Printed as a C string: a NUL byte ends the word.
    return {std::nullopt, "unknown event '" + std::string(word.c_str()) + "'"};
}

void apply(const Event &event, const host::Form &form)
{
    switch (event.kind) {
    case Event::Kind::Start:
        form.control<host::CommandButton>("開始").click();
        break;
    case Event::Kind::Stop:
        form.control<host::CommandButton>("Command2").click();
        break;
    case Event::Kind::Exit:
        form.control<host::CommandButton>("終了").click();
        break;
    case Event::Kind::Slider:
        form.control<host::Slider>("Slider2").setValue(int(event.count));
        break;
    case Event::Kind::Tick: {
        auto &timer = form.control<host::Timer>("Timer1");
        for (long i = 0; i < event.count; ++i)
            timer.deliverTick();
        break;
    }
    }
}

} // namespace events
