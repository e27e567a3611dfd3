#pragma once

// What the program's entry point needs of the forms layer to start: the application's
// fixed look, the font face, the window built from its stored layout, and showing it as its
// layout asks.

#include "controls.h"

#include <QString>

#include <functional>
#include <memory>
#include <string_view>

namespace host {

// The Debian package that brings the preferred stand-in face.
inline constexpr char fontPackage[] = "fonts-ipafont-gothic";

// Fixed style, palette and fonts, so that the window looks the same on every machine.
// Call once, after the application object exists.
void setUpApplication();
// Qt's own texts, such as the text boxes' context menu, in the language of the default locale.
// False where Qt has no translation for it, and its texts stay English.
bool translateQt();
// The family that the layout's face resolves to here; empty when no Japanese face is found.
QString resolvedFontFace();

// Builds a window from a layout compiled into the program (a resource path) or given as text.
std::unique_ptr<Form> loadForm(std::string_view resourcePath);
std::unique_ptr<Form> formFromJson(std::string_view json);

// Runs the window's Load handler: once, after its controls exist, before it is shown.
void runLoad(Form &form);
// What ending the window means beyond stopping its timers: for the program, leaving its event loop.
void setOnEnd(Form &form, std::function<void()> onEnd);

// Shows the window with the border, state and task-bar entry that its layout gives, and
// makes it the active window.
void showForm(Form &form);

} // namespace host
