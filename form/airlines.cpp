#include "airlines.h"

#include <cmath>

namespace horn {

namespace {

std::int16_t toInteger(double v) { return std::int16_t(std::nearbyint(v)); }

} // namespace

double hornHalfHeight(double x, std::int16_t M) { return std::sqrt(std::exp(x * (M / 20.0))); }

AirLine airLine(double phase, std::int32_t n, std::int16_t i, std::int16_t R, std::int16_t M)
{
    const std::int32_t lag = i * (n - 3);
    double x, E, S;
    int red, blue;
    if (n >= 3) {
        // A wave that runs away from the piston; at the cut-off (n = 3) the column moves as one.
        const double theta = phase - lag / 30.0;
        const double C = std::cos(theta);
        // The swing and the colour fade alike with depth: one factor for both.
        E = std::exp(-i / 100.0);
        x = (R * C) * E + i;
        S = std::sin(theta);
        blue = toInteger(((180 * (1 + S)) / 2) * E);
        red = toInteger(((250 * (1 - S)) / 2) * E);
    } else {
        // Below the cut-off every layer moves with the piston and the motion dies out quickly.
        const double C = std::cos(phase);
        const double F = std::exp(-i / 80.0 + lag / 80.0);
        x = (R * C) * F + i;
        E = std::exp(-i / 100.0 + lag / 80.0);
        S = C;
        blue = toInteger(((200 * (1 + S)) / 2) * E);
        red = toInteger(((250 * (1 - S)) / 2) * E);
    }
    return {x, hornHalfHeight(x, M), red, blue};
}

} // namespace horn
