#include "form/form1.h"
#include "host/qt.h"

#include <QApplication>

#include <cstdio>

namespace {

// Qt aborts when it cannot reach a display; say what is missing instead.
bool displayReachable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char *argv[])
{
    if (!displayReachable()) {
        std::fprintf(stderr, "horn: no display: run it inside a desktop session, or under Xvfb (xvfb-run make run)\n");
        return 1;
    }
    // One layout pixel is one screen pixel, whatever density the X resources claim.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");

    QApplication app(argc, argv);
    QApplication::setApplicationName("Orbasel");
    QApplication::setApplicationVersion("1.00");
    host::setUpApplication();
    if (host::resolvedFontFace().isEmpty())
        std::fprintf(stderr, "horn: warning: no Japanese Gothic font found; install %s\n", host::fontPackage);

    try {
        auto form = host::Form::load(":/layout/form1.json");
        Form1 form1(*form);
        form->window().onEnd = [] { QCoreApplication::exit(0); };
        form->window().load();
        host::showForm(*form);
        return QApplication::exec();
    } catch (const host::LayoutError &e) {
        std::fprintf(stderr, "horn: %s\n", e.what());
        return 1;
    }
}
