#pragma once

// The Qt side of the forms layer: for the program's entry point, the tools and the
// tests, never for the window's own code.

#include "controls.h"

#include <QImage>
#include <QString>

namespace host {

struct Picture::Data {
    QImage image;
};

// The face that every text of the layout names.
inline constexpr char16_t fontFace[] = u"ＭＳ Ｐゴシック";

// Fixed style, palette and fonts, so that the window looks the same on every machine.
// Call once, after the application object exists.
void setUpApplication();
// The family that the layout's face resolves to here; empty when no Japanese face is found.
QString resolvedFontFace();
// The Debian package that brings the preferred stand-in face.
inline constexpr char fontPackage[] = "fonts-ipafont-gothic";

// Shows the window as the layout asks: borderless, maximised, out of the task bar.
void showForm(Form &form);

// What a picture box holds now: the background and all drawn since the last cls.
QImage retainedImage(PictureBox &box);
const QImage &pictureImage(const Picture &picture);

// The horizontal pixel of a slider step's thumb centre, from the control's left edge.
int sliderStepPixel(const Slider &slider, int step);

} // namespace host
