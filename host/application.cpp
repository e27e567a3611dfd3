#include "application.h"
#include "controls_p.h"
#include "focus_p.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <QWidget>

namespace host {

namespace {

// Japanese proportional Gothic faces, nearest in widths first.
const QStringList standIns = {
    "IPAPGothic", "IPA Pゴシック", "VL PGothic", "Takao PGothic", "Noto Sans CJK JP", "Source Han Sans JP",
    "IPAGothic", "VL Gothic", "Droid Sans Japanese",
};

} // namespace

void setUpApplication()
{
    QStyle *style = QStyleFactory::create("Fusion");
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
    QFont::insertSubstitutions(QString::fromUtf16(fontFace), standIns);
}

bool translateQt()
{
    // Lives as long as the application that it translates for.
    auto *translator = new QTranslator(qApp);
    if (translator->load(QLocale(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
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

void runLoad(Form &form)
{
    if (form.window().onLoad)
        form.window().onLoad();
}

void setOnEnd(Form &form, std::function<void()> onEnd) { Access::setOnEnd(form.window(), std::move(onEnd)); }

void showForm(Form &form)
{
    FormWidget *w = Access::widget(form.window());
    const WindowStyle &style = w->windowStyle();
    w->setWindowFlags(style.border ? Qt::Window : Qt::Window | Qt::FramelessWindowHint);
    if (!style.inTaskbar) {
        keepOutOfTaskbar(w);
        takeKeyboardInTurn(w);
    }
    if (!style.maximized) {
        w->show();
    } else {
        // Without a window manager a maximised window keeps its design size.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            w->setGeometry(screen->availableGeometry());
        w->showMaximized();
    }
    // Qt asks for the keyboard once the window is mapped.
    w->activateWindow();
}

} // namespace host
