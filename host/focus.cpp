#include "focus_p.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace host {

namespace {

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

enum Atom {
    WmState,
    SkipTaskbar,
    SkipPager,
    Hidden,
    WindowType,
    DockType,
    WmDesktop,
    CurrentDesktop,
    StackingList,
    WmCheck,
    atomCount
};
constexpr std::array<const char *, atomCount> atomNames = {
    "_NET_WM_STATE",           "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",   "_NET_WM_STATE_HIDDEN",
    "_NET_WM_WINDOW_TYPE",     "_NET_WM_WINDOW_TYPE_DOCK",   "_NET_WM_DESKTOP",            "_NET_CURRENT_DESKTOP",
    "_NET_CLIENT_LIST_STACKING", "_NET_SUPPORTING_WM_CHECK",
};
using Atoms = std::array<xcb_atom_t, atomCount>;

constexpr uint32_t allDesktops = 0xffffffff;

Atoms internAtoms(xcb_connection_t *c)
{
    std::array<xcb_intern_atom_cookie_t, atomCount> cookies;
    for (size_t i = 0; i < atomCount; ++i)
        cookies[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(atomNames[i])), atomNames[i]);
    Atoms atoms;
    for (size_t i = 0; i < atomCount; ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    return atoms;
}

xcb_get_property_cookie_t askFor(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    return xcb_get_property(c, 0, window, property, type, 0, 4096);
}

// The 32-bit values of a property; none where the window or the property is gone. Errors are
// taken here, so that Qt does not report a window that closed meanwhile.
std::vector<uint32_t> values(xcb_connection_t *c, xcb_get_property_cookie_t cookie)
{
    xcb_generic_error_t *error = nullptr;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, &error));
    std::free(error);
    if (!reply || reply->format != 32)
        return {};
    const auto *first = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return {first, first + xcb_get_property_value_length(reply.get()) / 4};
}

bool contains(const std::vector<uint32_t> &list, uint32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

xcb_window_t parentOf(xcb_connection_t *c, xcb_window_t window)
{
    xcb_generic_error_t *error = nullptr;
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), &error));
    std::free(error);
    return tree ? tree->parent : xcb_window_t(XCB_NONE);
}

// A window kept out of the task bar is one that openbox, for one, neither focuses when it
// opens nor hands the keyboard back to when a window above it goes away or its desktop shows
// again. So whenever the window comes into view or loses the keyboard, it asks for it again,
// but only where a window manager would have given it to an ordinary window: when no other
// client shows above it, and the keyboard belongs to no client or to one hidden beneath it.
class KeyboardKeeper : public QObject {
public:
    KeyboardKeeper(QWidget *window, xcb_connection_t *c, const Atoms &atoms);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether the keyboard should be the window's, and where it is now.
    struct Look {
        bool take = false;
        xcb_window_t focus = XCB_NONE;
    };
    Look look() const;
    void settle();
    void watch();

    QWidget *m_window;
    xcb_connection_t *m_c;
    Atoms m_atoms;
    xcb_window_t m_root = XCB_NONE;
    QTimer m_settle;
    std::optional<xcb_window_t> m_seen;
};

KeyboardKeeper::KeyboardKeeper(QWidget *window, xcb_connection_t *c, const Atoms &atoms)
    : QObject(window), m_window(window), m_c(c), m_atoms(atoms)
{
    const xcb_query_tree_cookie_t cookie = xcb_query_tree(c, xcb_window_t(window->winId()));
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, cookie, nullptr));
    m_root = tree ? tree->root : xcb_window_t(XCB_NONE);
    // While a window closes, openbox lends the keyboard to its own window for a moment before
    // it hands it back. A request made in that gap is granted after it, and would take the
    // keyboard from the client the user was typing in; so nothing is asked before the keyboard
    // has stayed in one place for a whole interval.
    m_settle.setSingleShot(true);
    m_settle.setInterval(100);
    connect(&m_settle, &QTimer::timeout, this, &KeyboardKeeper::settle);
    QWindow *handle = window->windowHandle();
    handle->installEventFilter(this);
    connect(handle, &QWindow::activeChanged, this, [this, handle] {
        if (!handle->isActive())
            watch();
    });
}

bool KeyboardKeeper::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Expose)
        watch();
    return false;
}

void KeyboardKeeper::watch()
{
    m_seen.reset();
    m_settle.start();
}

void KeyboardKeeper::settle()
{
    const Look now = look();
    if (!now.take) {
        m_seen.reset();
        return;
    }
    if (m_seen == now.focus) {
        m_seen.reset();
        m_window->activateWindow();
        return;
    }
    m_seen = now.focus;
    m_settle.start();
}

KeyboardKeeper::Look KeyboardKeeper::look() const
{
    const xcb_window_t self = xcb_window_t(m_window->winId());
    const xcb_get_input_focus_cookie_t focusCookie = xcb_get_input_focus(m_c);
    const xcb_get_property_cookie_t checkCookie = askFor(m_c, m_root, m_atoms[WmCheck], XCB_ATOM_WINDOW);
    const xcb_get_property_cookie_t stackingCookie = askFor(m_c, m_root, m_atoms[StackingList], XCB_ATOM_WINDOW);
    const xcb_get_property_cookie_t currentCookie = askFor(m_c, m_root, m_atoms[CurrentDesktop], XCB_ATOM_CARDINAL);
    const Reply<xcb_get_input_focus_reply_t> focusReply(xcb_get_input_focus_reply(m_c, focusCookie, nullptr));
    const std::vector<uint32_t> check = values(m_c, checkCookie);
    const std::vector<uint32_t> stacking = values(m_c, stackingCookie);
    const std::vector<uint32_t> current = values(m_c, currentCookie);

    const xcb_window_t focus = focusReply ? focusReply->focus : xcb_window_t(XCB_NONE);
    const Look leave{false, focus};
    const Look take{true, focus};
    // Where the keyboard follows the pointer, or no window manager runs, Qt's first request is all.
    if (!focusReply || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == self || check.size() != 1)
        return leave;
    const auto selfAt = std::find(stacking.begin(), stacking.end(), self);
    if (selfAt == stacking.end())
        return leave;

    // The manager's check window names itself while the manager runs. And the desktop and
    // state of the window and of every client above it (the list runs from bottom to top).
    const xcb_window_t manager = check.front();
    const xcb_get_property_cookie_t managerCookie = askFor(m_c, manager, m_atoms[WmCheck], XCB_ATOM_WINDOW);
    struct Asked {
        xcb_get_property_cookie_t desktop, state, type;
    };
    std::vector<Asked> asked;
    for (auto it = selfAt; it != stacking.end(); ++it)
        asked.push_back({askFor(m_c, *it, m_atoms[WmDesktop], XCB_ATOM_CARDINAL),
                         askFor(m_c, *it, m_atoms[WmState], XCB_ATOM_ATOM),
                         askFor(m_c, *it, m_atoms[WindowType], XCB_ATOM_ATOM)});
    const bool managerRuns = values(m_c, managerCookie) == std::vector<uint32_t>{manager};
    bool selfShown = false;
    bool otherShownAbove = false;
    for (size_t i = 0; i < asked.size(); ++i) {
        const std::vector<uint32_t> desktop = values(m_c, asked[i].desktop);
        const std::vector<uint32_t> state = values(m_c, asked[i].state);
        const std::vector<uint32_t> type = values(m_c, asked[i].type);
        const bool onCurrentDesktop = desktop.empty() || current.empty() || desktop.front() == allDesktops
            || desktop.front() == current.front();
        const bool shown = onCurrentDesktop && !contains(state, m_atoms[Hidden]);
        // A panel stays above everything and takes no keyboard of its own accord.
        if (i == 0)
            selfShown = shown;
        else if (shown && !contains(type, m_atoms[DockType]))
            otherShownAbove = true;
    }
    if (!managerRuns || !selfShown || otherShownAbove)
        return leave;

    if (focus == XCB_NONE || focus == m_root || focus == manager)
        return take;
    // The client that the focused window belongs to: when it lies beneath a window that covers
    // the screen, the user cannot see what they type.
    const bool covering = m_window->isMaximized() || m_window->isFullScreen();
    xcb_window_t w = focus;
    for (int depth = 0; depth < 16 && w != XCB_NONE && w != m_root; ++depth) {
        const auto at = std::find(stacking.begin(), stacking.end(), w);
        if (at != stacking.end())
            return at < selfAt && covering ? take : leave;
        w = parentOf(m_c, w);
    }
    // A window that no manager looks after, such as a launcher's, has it.
    return leave;
}

// Platforms that draw without a window system, and so have no task bar to stay out of.
bool withoutWindowSystem(const QString &platform)
{
    static const QStringList names = {"offscreen", "minimal", "minimalegl", "linuxfb", "eglfs", "vnc", "vkkhrdisplay"};
    return names.contains(platform);
}

} // namespace

void keepOutOfTaskbar(QWidget *window)
{
    const QString platform = QGuiApplication::platformName();
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (platform != QLatin1String("xcb") || !x11 || !x11->connection()) {
        static bool said = false;
        if (!said && !withoutWindowSystem(platform)) {
            said = true;
            std::fprintf(stderr, "horn: the '%s' platform cannot keep the window out of the task bar; only X11 can\n",
                         qPrintable(platform));
        }
        return;
    }
    xcb_connection_t *c = x11->connection();
    const Atoms atoms = internAtoms(c);
    // The window manager reads these before the first map; Qt keeps atoms it did not set.
    const xcb_atom_t state[] = {atoms[SkipTaskbar], atoms[SkipPager]};
    xcb_change_property(c, XCB_PROP_MODE_APPEND, xcb_window_t(window->winId()), atoms[WmState], XCB_ATOM_ATOM, 32, 2,
                        state);
    xcb_flush(c);
    new KeyboardKeeper(window, c, atoms);
}

} // namespace host
