#pragma once

// The events that drive the window in the start tests and in the trace driver, one a line:
//
//   start | stop | exit | slider N | tick [K]

#include "host/controls.h"

#include <optional>
#include <string>

namespace events {

struct Event {
    enum class Kind { Start, Stop, Exit, Slider, Tick };
    Kind kind = Kind::Start;
    long count = 0; // the slider's step, or how many ticks
};

// One line read: an event, nothing for a blank line, or what is wrong with it.
struct Parsed {
    std::optional<Event> event;
    std::string error;
};

// Only the first word and the number after it count; a tick without a readable count is one tick.
Parsed parse(const std::string &line, const host::Form &form);

// Clicks the button, moves the slider or delivers the ticks, as the user and the clock would.
void apply(const Event &event, const host::Form &form);

} // namespace events
