#pragma once

// The numbers of the horn animation, apart from drawing.

#include "host/color.h"

#include <cstdint>

namespace horn {

// The horn's half-height at x: sqrt(exp(x * (M / 20))), with M / 20 formed first.
double hornHalfHeight(double x, std::int16_t M);

// One air line of a frame: the layer that rests at x = i, displaced by the wave.
struct AirLine {
    double x;           // displaced position
    double halfHeight;  // the horn's half-height at x
    int red;            // colour components, rounded to nearest, ties to even
    int blue;
    host::Color color() const { return host::RGB(red, 50, blue); }
};

// At step n (1 to 10) and crank angle phase; R swings the lines, M shapes the horn.
AirLine airLine(double phase, std::int32_t n, std::int16_t i, std::int16_t R, std::int16_t M);

} // namespace horn
