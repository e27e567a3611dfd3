#include "focus_p.h"

#include "keyboard_turn.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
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
    WmDesktop,
    CurrentDesktop,
    ShowingDesktop,
    ActiveWindow,
    ClientList,
    WmCheck,
    atomCount
};
constexpr std::array<const char *, atomCount> atomNames = {
    "_NET_WM_STATE",         "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_HIDDEN",
    "_NET_WM_DESKTOP",       "_NET_CURRENT_DESKTOP",       "_NET_SHOWING_DESKTOP",     "_NET_ACTIVE_WINDOW",
    "_NET_CLIENT_LIST",      "_NET_SUPPORTING_WM_CHECK",
};
using Atoms = std::array<xcb_atom_t, atomCount>;

constexpr uint32_t allDesktops = 0xffffffff;

// Interned once: the program has one connection.
const Atoms &atomsOf(xcb_connection_t *c)
{
    static const Atoms atoms = [c] {
        std::array<xcb_intern_atom_cookie_t, atomCount> cookies;
        for (size_t i = 0; i < atomCount; ++i)
            cookies[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(atomNames[i])), atomNames[i]);
        Atoms interned;
        for (size_t i = 0; i < atomCount; ++i) {
            const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
            interned[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
        return interned;
    }();
    return atoms;
}

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return QGuiApplication::platformName() == QLatin1String("xcb") && x11 ? x11->connection() : nullptr;
}

xcb_get_property_cookie_t askFor(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    return xcb_get_property(c, 0, window, property, type, 0, 4096);
}

// The 32-bit values of a property; none where the window or the property is gone.
std::vector<uint32_t> values(xcb_connection_t *c, xcb_get_property_cookie_t cookie)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto *first = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return {first, first + xcb_get_property_value_length(reply.get()) / 4};
}

bool contains(const std::vector<uint32_t> &list, uint32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Whether a window is on screen, as the manager says: on the desktop shown, and not minimised.
// Its map state would say so only once the manager has got round to mapping it.
class OnScreen {
public:
    OnScreen(xcb_connection_t *c, const Atoms &atoms, xcb_window_t window)
        : m_c(c), m_hidden(atoms[Hidden]), m_desktop(askFor(c, window, atoms[WmDesktop], XCB_ATOM_CARDINAL)),
          m_state(askFor(c, window, atoms[WmState], XCB_ATOM_ATOM))
    {
    }
    bool answer(const std::vector<uint32_t> &current)
    {
        const std::vector<uint32_t> desktop = values(m_c, m_desktop);
        const std::vector<uint32_t> state = values(m_c, m_state);
        return (desktop.empty() || current.empty() || desktop.front() == allDesktops || desktop.front() == current.front())
            && !contains(state, m_hidden);
    }

private:
    xcb_connection_t *m_c;
    xcb_atom_t m_hidden;
    xcb_get_property_cookie_t m_desktop, m_state;
};

// A window kept out of the task bar is one that openbox, for one, leaves out of its focus
// order: it neither focuses it when it opens nor hands the keyboard back to it when a window
// above it goes away or its desktop shows again. So the window looks again whenever the
// keyboard, the desktop or the list of windows changes, and takes the keyboard where the
// manager would have given it to an ordinary window.
class KeyboardTurn : public QObject, public QAbstractNativeEventFilter {
public:
    KeyboardTurn(QWidget *window, xcb_connection_t *c);
    ~KeyboardTurn() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    KeyboardSnapshot snapshot();
    void decide();

    QWidget *m_window;
    xcb_connection_t *m_c;
    const Atoms &m_atoms;
    xcb_window_t m_root = XCB_NONE;
    KeyboardMemory m_memory;
    bool m_viewChanged = false;
    // Gathers a burst of changes, such as a desktop switch, into one look.
    QTimer m_look;
};

KeyboardTurn::KeyboardTurn(QWidget *window, xcb_connection_t *c)
    : QObject(window), m_window(window), m_c(c), m_atoms(atomsOf(c))
{
    const xcb_query_tree_cookie_t cookie = xcb_query_tree(c, xcb_window_t(window->winId()));
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, cookie, nullptr));
    m_root = tree ? tree->root : xcb_window_t(XCB_NONE);
    // The manager announces each change of the keyboard, the desktop and the windows on the
    // root window. Qt listens there too; its own events stay selected.
    const Reply<xcb_get_window_attributes_reply_t> root(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m_root), nullptr));
    const uint32_t mask = (root ? root->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    m_look.setSingleShot(true);
    m_look.setInterval(0);
    connect(&m_look, &QTimer::timeout, this, &KeyboardTurn::decide);
    QWindow *handle = window->windowHandle();
    connect(handle, &QWindow::activeChanged, &m_look, qOverload<>(&QTimer::start));
    QCoreApplication::instance()->installNativeEventFilter(this);
}

KeyboardTurn::~KeyboardTurn() { QCoreApplication::instance()->removeNativeEventFilter(this); }

bool KeyboardTurn::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
    if (change->window != m_root)
        return false;
    const xcb_atom_t atom = change->atom;
    const bool view = atom == m_atoms[CurrentDesktop] || atom == m_atoms[ShowingDesktop];
    m_viewChanged = m_viewChanged || view;
    if (view || atom == m_atoms[ActiveWindow] || atom == m_atoms[ClientList])
        m_look.start();
    return false;
}

void KeyboardTurn::decide()
{
    const KeyboardVerdict verdict = decideKeyboard(snapshot(), m_memory);
    m_memory = verdict.memory;
    m_viewChanged = false;
    if (verdict.take)
        m_window->activateWindow();
}

KeyboardSnapshot KeyboardTurn::snapshot()
{
    using Holder = KeyboardSnapshot::Holder;
    KeyboardSnapshot s;
    s.viewChanged = m_viewChanged;
    const xcb_window_t self = xcb_window_t(m_window->winId());
    const xcb_get_input_focus_cookie_t focusCookie = xcb_get_input_focus(m_c);
    const xcb_get_property_cookie_t checkCookie = askFor(m_c, m_root, m_atoms[WmCheck], XCB_ATOM_WINDOW);
    const xcb_get_property_cookie_t clientsCookie = askFor(m_c, m_root, m_atoms[ClientList], XCB_ATOM_WINDOW);
    const xcb_get_property_cookie_t currentCookie = askFor(m_c, m_root, m_atoms[CurrentDesktop], XCB_ATOM_CARDINAL);
    const xcb_get_property_cookie_t showingCookie = askFor(m_c, m_root, m_atoms[ShowingDesktop], XCB_ATOM_CARDINAL);
    OnScreen selfShown(m_c, m_atoms, self);
    const Reply<xcb_get_input_focus_reply_t> focusReply(xcb_get_input_focus_reply(m_c, focusCookie, nullptr));
    const std::vector<uint32_t> check = values(m_c, checkCookie);
    const std::vector<uint32_t> clients = values(m_c, clientsCookie);
    const std::vector<uint32_t> current = values(m_c, currentCookie);
    const std::vector<uint32_t> showing = values(m_c, showingCookie);

    // The manager's check window names itself while the manager runs.
    const xcb_window_t manager = check.size() == 1 ? check.front() : xcb_window_t(XCB_NONE);
    s.managerRuns = manager != XCB_NONE
                    && values(m_c, askFor(m_c, manager, m_atoms[WmCheck], XCB_ATOM_WINDOW)) == std::vector<uint32_t>{manager};
    s.selfOnScreen = selfShown.answer(current) && (showing.empty() || showing.front() == 0);

    // The keyboard follows the pointer for a moment after the window that had it closes,
    // until the manager hands it on.
    const xcb_window_t focus = focusReply ? focusReply->focus : xcb_window_t(XCB_NONE);
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == m_root || focus == manager) {
        s.holder = Holder::Nobody;
    } else {
        // The focused window, or the client it lies in.
        s.holder = Holder::Unmanaged;
        xcb_window_t w = focus;
        for (int depth = 0; depth < 16 && w != XCB_NONE && w != m_root; ++depth) {
            if (w == self) {
                s.holder = Holder::Self;
                break;
            }
            if (contains(clients, w)) {
                s.holder = Holder::Client;
                s.client = w;
                break;
            }
            const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, w), nullptr));
            w = tree ? tree->parent : xcb_window_t(XCB_NONE);
        }
    }

    std::vector<WindowId> asked = m_memory.chosenOver;
    if (s.holder == Holder::Client && !contains(asked, s.client))
        asked.push_back(s.client);
    std::vector<std::pair<WindowId, OnScreen>> looks;
    for (WindowId w : asked)
        if (contains(clients, w)) {
            s.existing.push_back(w);
            looks.emplace_back(w, OnScreen(m_c, m_atoms, w));
        }
    for (auto &[w, look] : looks)
        if (look.answer(current))
            s.onScreen.push_back(w);
    return s;
}

} // namespace

void keepOutOfTaskbar(QWidget *window)
{
    xcb_connection_t *c = x11Connection();
    if (!c) {
        // Only a window system of its own, such as Wayland, could have shown a task bar.
        static bool said = false;
        const QString platform = QGuiApplication::platformName();
        if (!said && platform.startsWith(QLatin1String("wayland"))) {
            said = true;
            std::fprintf(stderr, "horn: the '%s' platform cannot keep the window out of the task bar; only X11 can\n",
                         qPrintable(platform));
        }
        return;
    }
    const Atoms &atoms = atomsOf(c);
    // The window manager reads these before the first map; Qt keeps atoms it did not set.
    const xcb_atom_t state[] = {atoms[SkipTaskbar], atoms[SkipPager]};
    xcb_change_property(c, XCB_PROP_MODE_APPEND, xcb_window_t(window->winId()), atoms[WmState], XCB_ATOM_ATOM, 32, 2,
                        state);
    xcb_flush(c);
}

void takeKeyboardInTurn(QWidget *window)
{
    if (xcb_connection_t *c = x11Connection())
        new KeyboardTurn(window, c);
}

} // namespace host
