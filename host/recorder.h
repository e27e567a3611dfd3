#pragma once

#include "color.h"

#include <string>
#include <string_view>

namespace host {

// One operation that the form's code performed on a control, as handed over.
struct Call {
    enum class Op {
        BackColor, // color
        Cls,
        DrawWidth, // value
        Line,      // x1 y1 x2 y2 color
        Box,       // x1 y1 x2 y2 color
        Circle,    // x1 y1 centre, x2 radius, color
        Print,     // text, which the trace line leaves out
        Visible,   // value 0 or 1
        AutoRedraw,
        Interval,
        Enabled,
        Picture,
        Assign,    // target is the variable, number its new value
        End,
    };

    Op op = Op::Cls;
    std::string_view target = {};
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Color color = 0;
    int value = 0;
    double number = 0;
    std::string_view text = {};
};

// Sees every call as it is made; installed on a form by tests and the trace driver.
class Recorder {
public:
    virtual ~Recorder() = default;
    virtual void record(const Call &call) = 0;
};

// The trace's one-line form of a call: floats as %.9g, doubles as %.17g. A Print is named
// without its text, which could hold a line end and so break the one line.
std::string formatCall(const Call &call);

} // namespace host
