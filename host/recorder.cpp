/*
 * Turns one recorded Call into the single trace line that the trace driver prints and the tests
 * compare: the target's name, the operation's name, then that operation's own arguments. The
 * helpers give floats, colours and flags fixed text forms, so equal calls always format to the
 * same bytes.
 */
#include "recorder.h"

#include <cstdio>

namespace host {

namespace {

std::string number(float f)
{
    char buf[32];
    // Nine significant digits are enough to tell any two floats apart, so the text differs only
    // where the values do; 0.1f prints as 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", double(f));
    return buf;
}

std::string colour(Color c)
{
    // Three decimal components separated by spaces, so pure red prints as "255 0 0".
    return std::to_string(redOf(c)) + ' ' + std::to_string(greenOf(c)) + ' ' + std::to_string(blueOf(c));
}

const char *truth(int value) { return value ? "True" : "False"; }

} // namespace

std::string formatCall(const Call &call)
{
    std::string line(call.target);
    // Appends the first n of x1, y1, x2, y2; a Circle asks for three because its x2 is the radius.
    auto points = [&](int n) {
        const float v[4] = {call.x1, call.y1, call.x2, call.y2};
        for (int i = 0; i < n; ++i)
            line += ' ' + number(v[i]);
    };
    using Op = Call::Op;
    switch (call.op) {
    case Op::BackColor: line += " BackColor " + colour(call.color); break;
    case Op::Cls: line += " Cls"; break;
    case Op::DrawWidth: line += " DrawWidth " + std::to_string(call.value); break;
    case Op::Line: line += " Line"; points(4); line += ' ' + colour(call.color); break;
    case Op::Box: line += " Box"; points(4); line += ' ' + colour(call.color); break;
    case Op::Circle: line += " Circle"; points(3); line += ' ' + colour(call.color); break;
    case Op::Print: line += " Print"; break;
    case Op::Visible: line += std::string(" Visible ") + truth(call.value); break;
    case Op::AutoRedraw: line += std::string(" AutoRedraw ") + truth(call.value); break;
    case Op::Interval: line += " Interval " + std::to_string(call.value); break;
    case Op::Enabled: line += std::string(" Enabled ") + truth(call.value); break;
    case Op::Picture: line += " Picture"; break;
    case Op::Assign: {
        char buf[40];
        // Seventeen significant digits tell any two doubles apart; the buffer holds the leading
        // space, sign, digits, point and exponent.
        std::snprintf(buf, sizeof buf, " %.17g", call.number);
        line += buf;
        break;
    }
    // End replaces the whole line, target included.
    case Op::End: line = "Ended"; break;
    }
    return line;
}

} // namespace host
