#pragma once

// Draws the window's three stored pictures. Lettering needs the Japanese Gothic face
// (IPAPGothic) and a QGuiApplication; without the face the drawing functions throw.

#include <QByteArray>
#include <QImage>

#include <array>
#include <stdexcept>

namespace pictures {

class FaceMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The slider lies over the animation's background from this column on.
inline constexpr int sliderLeft = 26;
// Where our slider shows step 3, the cut-off, counted from its left edge.
inline constexpr int cutOffStepPixel = 86;
// The cut-off mark points down at that place.
inline constexpr int cutOffTipColumn = sliderLeft + cutOffStepPixel;

QImage equations();
QImage chartBackground();
QImage animationBackground();

struct Stored {
    const char *file;
    QImage (*draw)();
};

// Each picture under the file name that the layout gives it.
inline constexpr std::array<Stored, 3> stored{{
    {"equations.bmp", equations},
    {"chart-background.bmp", chartBackground},
    {"animation-background.bmp", animationBackground},
}};

// A 24-bit BMP file: bottom-up rows padded to four bytes, then two zero bytes of
// trailing padding.
QByteArray toBmp(const QImage &image);

} // namespace pictures
