/*
 * Packs colours as 0x00BBGGRR and builds, splits and looks up the 16-entry palette.
 */
#pragma once

#include <cstdint>

namespace host {

// 0x00BBGGRR: red in the low byte.
using Color = std::uint32_t;

constexpr Color RGB(int red, int green, int blue)
{
    // Each component is masked to 8 bits, so out-of-range values wrap: RGB(256, 0, 300) equals
    // RGB(0, 0, 44).
    return Color(red & 0xff) | Color(green & 0xff) << 8 | Color(blue & 0xff) << 16;
}

constexpr int redOf(Color c) { return int(c & 0xff); }
constexpr int greenOf(Color c) { return int(c >> 8 & 0xff); }
constexpr int blueOf(Color c) { return int(c >> 16 & 0xff); }

// The 16-colour palette, by index 0 to 15.
constexpr Color palette(int index)
{
    constexpr Color entries[16] = {
        RGB(0, 0, 0),       RGB(0, 0, 128),   RGB(0, 128, 0),   RGB(0, 128, 128),
        RGB(128, 0, 0),     RGB(128, 0, 128), RGB(128, 128, 0), RGB(192, 192, 192),
        RGB(128, 128, 128), RGB(0, 0, 255),   RGB(0, 255, 0),   RGB(0, 255, 255),
        RGB(255, 0, 0),     RGB(255, 0, 255), RGB(255, 255, 0), RGB(255, 255, 255),
    };
    // The mask keeps any index in range: 16 gives entry 0, and -1 gives entry 15.
    return entries[index & 15];
}

} // namespace host
