#include "qt.h"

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
    QWidget *w = form.window().widget();
    w->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        skipTaskbar(w);
    // Without a window manager a maximised window keeps its design size.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        w->setGeometry(screen->availableGeometry());
    w->showMaximized();
}

} // namespace host
