#include "application.h"
#include "controls_p.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <xcb/xcb.h>

namespace host {

namespace {

// Japanese proportional Gothic faces, nearest in widths first.
const QStringList standIns = {
    "IPAPGothic", "IPA Pゴシック", "VL PGothic", "Takao PGothic", "Noto Sans CJK JP", "Source Han Sans JP",
    "IPAGothic", "VL Gothic", "Droid Sans Japanese",
};

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

// True while the keyboard belongs to no client: to nothing, the root or the window manager's own window.
bool nobodyFocused(xcb_connection_t *c, xcb_window_t window)
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    xcb_get_input_focus_reply_t *focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t root = tree ? tree->root : xcb_window_t(XCB_NONE);
    const xcb_window_t focused = focus ? focus->focus : xcb_window_t(XCB_NONE);
    free(tree);
    free(focus);
    if (focused == XCB_NONE || focused == XCB_INPUT_FOCUS_POINTER_ROOT || focused == root)
        return true;
    xcb_get_property_reply_t *check = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool manager = check && xcb_get_property_value_length(check) == 4
        && *static_cast<const xcb_window_t *>(xcb_get_property_value(check)) == focused;
    free(check);
    return manager;
}

// A window kept out of the task bar is one that openbox, for one, neither focuses when it
// opens nor hands the keyboard back to when a window above it closes. So whenever it comes
// into view again while no client has the keyboard, it asks for it.
class FocusWhenUncovered : public QObject, public QAbstractNativeEventFilter {
public:
    FocusWhenUncovered(QWidget *window, xcb_connection_t *c) : QObject(window), m_window(window), m_c(c)
    {
        qApp->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_EXPOSE)
            return false;
        const auto *expose = reinterpret_cast<const xcb_expose_event_t *>(event);
        if (expose->count == 0 && expose->window == xcb_window_t(m_window->winId()) && !m_window->isActiveWindow())
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!m_window->isActiveWindow() && nobodyFocused(m_c, xcb_window_t(m_window->winId())))
                        m_window->activateWindow();
                },
                Qt::QueuedConnection);
        return false;
    }

private:
    QWidget *m_window;
    xcb_connection_t *m_c;
};

// The window manager reads these before the first map; Qt keeps atoms it did not set.
void skipTaskbar(QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *c = x11->connection();
    const xcb_atom_t state[] = {atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(c, XCB_PROP_MODE_APPEND, xcb_window_t(window->winId()), atom(c, "_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, 2, state);
    xcb_flush(c);
    new FocusWhenUncovered(window, c);
}

} // namespace

void setUpApplication()
{
    QStyle *style = QStyleFactory::create("Fusion");
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
    QFont::insertSubstitutions(QString::fromUtf16(fontFace), standIns);
}

QString resolvedFontFace()
{
    const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
    // Where the layout's own face is installed, under either of its names, no stand-in is used.
    const QStringList wanted = QStringList{QString::fromUtf16(fontFace), "MS PGothic"} + standIns;
    for (const QString &face : wanted)
        for (const QString &family : families)
            if (family.compare(face, Qt::CaseInsensitive) == 0)
                return family;
    return {};
}

void showForm(Form &form)
{
    FormWidget *w = form.window().m_widget;
    const WindowStyle &style = w->windowStyle();
    w->setWindowFlags(style.border ? Qt::Window : Qt::Window | Qt::FramelessWindowHint);
    if (!style.inTaskbar && QGuiApplication::platformName() == QLatin1String("xcb"))
        skipTaskbar(w);
    // Qt asks for the keyboard once the window is mapped.
    w->activateWindow();
    if (!style.maximized) {
        w->show();
        return;
    }
    // Without a window manager a maximised window keeps its design size.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        w->setGeometry(screen->availableGeometry());
    w->showMaximized();
}

} // namespace host
