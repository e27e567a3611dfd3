#pragma once

// What the program's entry point needs of the forms layer to start: the application's
// fixed look, the font face, and showing a window as its layout asks.

#include "controls.h"

#include <QString>

namespace host {

// The face that every text of the layout names.
inline constexpr char16_t fontFace[] = u"ＭＳ Ｐゴシック";
// The Debian package that brings the preferred stand-in face.
inline constexpr char fontPackage[] = "fonts-ipafont-gothic";

// Fixed style, palette and fonts, so that the window looks the same on every machine.
// Call once, after the application object exists.
void setUpApplication();
// The family that the layout's face resolves to here; empty when no Japanese face is found.
QString resolvedFontFace();

// Shows the window with the border, state and task-bar entry that its layout gives, and
// makes it the active window.
void showForm(Form &form);

} // namespace host
