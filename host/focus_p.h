#pragma once

// Private to the forms layer: a window kept out of the task bar, under X11.

class QWidget;

namespace host {

// Keeps the window out of the task bar and the pager. Says once on standard error where a
// window system other than X11 could have shown it there. Call before the window is first shown.
void keepOutOfTaskbar(QWidget *window);

// Gives the window the keyboard back whenever the window manager would have given it to an
// ordinary window, for a window that the manager leaves out of its own turns. Under X11 only.
void takeKeyboardInTurn(QWidget *window);

} // namespace host
