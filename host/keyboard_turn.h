#pragma once

// When a window that the window manager leaves out of its focus order should take the
// keyboard back: where the manager would have given it to an ordinary window. A manager hands
// the keyboard on by its focus order, most recently chosen first, to the first window there
// that is on screen. The window keeps that order for itself alone: which windows the user
// chose over it since it last had the keyboard. Decided from a snapshot of plain values, so
// that the rule can be tested without a window system.

#include <cstdint>
#include <vector>

namespace host {

using WindowId = std::uint32_t;

// Where the keyboard is, as one look at the window system found it.
struct KeyboardSnapshot {
    enum class Holder {
        Self,      // the window itself
        Nobody,    // no window, the root, the manager's own window, or wherever the pointer is
        Client,    // a window that the manager looks after: `client`
        Unmanaged, // a window no manager looks after, such as a menu or a launcher
    };

    bool managerRuns = true;
    Holder holder = Holder::Nobody;
    WindowId client = 0;
    bool selfOnScreen = true;
    // The desktop, or whether the desktop itself is shown, changed since the last look: the
    // keyboard has since moved by the manager's hand, not by the user's.
    bool viewChanged = false;
    // Of the windows asked about (those chosen over this one, and `client`), the ones that
    // still exist, and of those the ones on screen.
    std::vector<WindowId> existing;
    std::vector<WindowId> onScreen;
};

// What the window knows between looks.
struct KeyboardMemory {
    // Windows chosen over this one since it last had the keyboard.
    std::vector<WindowId> chosenOver;
    // It had the keyboard at the last look.
    bool held = false;
};

struct KeyboardVerdict {
    bool take = false;
    KeyboardMemory memory;
};

KeyboardVerdict decideKeyboard(const KeyboardSnapshot &now, const KeyboardMemory &before);

} // namespace host
