/*
 * Turns one line of the event language into an Event and applies it to the form's controls. parse
 * reads the first word and at most one number after it, and checks a slider step against Slider2's
 * current range, so it needs the form. apply maps each kind to a control by name and acts as the
 * user or the clock would.
 */
#include "events.h"

#include "host/internals.h"

#include <sstream>

namespace events {

Parsed parse(const std::string &line, const host::Form &form)
{
    std::istringstream in(line);
    std::string word;
    // A blank line gives neither an event nor an error, so callers skip it.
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
        // A missing, unreadable or out-of-range step is an error that quotes the range, so
        // "slider" alone fails.
        if (!(in >> step) || step < host::sliderOf(slider)->minimum() || step > host::sliderOf(slider)->maximum())
            return {std::nullopt, "slider takes a step from " + std::to_string(host::sliderOf(slider)->minimum()) + " to "
                                      + std::to_string(host::sliderOf(slider)->maximum())};
        return {Event{Event::Kind::Slider, step}, {}};
    }
    if (word == "tick") {
        long ticks = 1;
        // "tick" alone or "tick x" means one tick; "tick 0" or a negative count is accepted as
        // read.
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
        host::click(form.control<host::CommandButton>("開始"));
        break;
    case Event::Kind::Stop:
        host::click(form.control<host::CommandButton>("Command2"));
        break;
    case Event::Kind::Exit:
        host::click(form.control<host::CommandButton>("終了"));
        break;
    case Event::Kind::Slider:
        // parse has already held the step within the slider's range, so narrowing it to int keeps
        // its value.
        host::setSliderValue(form.control<host::Slider>("Slider2"), int(event.count));
        break;
    case Event::Kind::Tick: {
        auto &timer = form.control<host::Timer>("Timer1");
        // A count of zero or less delivers no tick.
        for (long i = 0; i < event.count; ++i)
            host::deliverTick(timer);
        break;
    }
    }
}

} // namespace events
