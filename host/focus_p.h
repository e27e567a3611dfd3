#pragma once

// Private to the forms layer: keeping a window out of the task bar, and the keyboard with it.

class QWidget;

namespace host {

// Keeps the window out of the task bar and the pager, and asks for the keyboard again where a
// window manager would have given it to an ordinary window. Says once on standard error when
// the window system offers no way to do so. Call before the window is first shown.
void keepOutOfTaskbar(QWidget *window);

} // namespace host
