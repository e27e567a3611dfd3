#include "keyboard_turn.h"

#include <algorithm>

namespace host {

namespace {

bool contains(const std::vector<WindowId> &list, WindowId w) { return std::find(list.begin(), list.end(), w) != list.end(); }

} // namespace

KeyboardVerdict decideKeyboard(const KeyboardSnapshot &now, const KeyboardMemory &before)
{
    using Holder = KeyboardSnapshot::Holder;
    KeyboardVerdict verdict;
    KeyboardMemory &memory = verdict.memory;
    if (now.holder == Holder::Self) {
        memory.held = true;
        return verdict;
    }
    // A window that has closed is in nobody's order any more.
    for (WindowId w : before.chosenOver)
        if (contains(now.existing, w))
            memory.chosenOver.push_back(w);
    const auto overtaken = [&] {
        return std::any_of(memory.chosenOver.begin(), memory.chosenOver.end(),
                           [&](WindowId w) { return contains(now.onScreen, w); });
    };
    // The keyboard went to another window straight from this one, or while this one was out
    // of sight, or from a window already chosen over it: the manager now puts that window
    // first. Anywhere else, it is where the manager would have put this window.
    if (now.holder == Holder::Client && !contains(memory.chosenOver, now.client)
        && ((before.held && !now.viewChanged) || !now.selfOnScreen || overtaken()))
        memory.chosenOver.push_back(now.client);

    verdict.take = now.managerRuns && now.selfOnScreen && now.holder != Holder::Unmanaged
                   && !overtaken();
    return verdict;
}

} // namespace host
