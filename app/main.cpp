#include "form/form1.h"
#include "host/application.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

const char howToGetOne[] = "run it inside a desktop session, or under Xvfb (xvfb-run make run)";

// A platform chosen by QT_QPA_PLATFORM that needs no window system, such as offscreen.
bool otherPlatform()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return !platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland");
}

// Qt aborts when it cannot reach a display; say what is missing instead.
bool displayNamed()
{
    return otherPlatform() || !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// While the application object connects to the display, Qt's own messages wait here, so that
// a display that is named but does not answer ends in our one line rather than an abort.
struct HeldBack {
    QtMsgType type;
    QByteArray category;
    QString message;
};
QtMessageHandler qtHandler = nullptr;
QList<HeldBack> heldBack;

// The platform plugins that Qt looked for and did not find, from what it has said so far. None
// once it found one that then failed: that one's display is what is missing.
QStringList missingPlugins()
{
    QStringList missing;
    for (const HeldBack &m : std::as_const(heldBack)) {
        if (m.category != "qt.qpa.plugin")
            continue;
        if (m.message.startsWith("Could not load the Qt platform plugin"))
            return {};
        if (m.message.startsWith("Could not find the Qt platform plugin"))
            missing.append(m.message.section('"', 1, 1));
    }
    return missing;
}

void holdBack(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        heldBack.append({type, context.category, message});
        return;
    }
    if (const QStringList missing = missingPlugins(); !missing.isEmpty()) {
        std::fprintf(stderr, "horn: the Qt platform plugin%s '%s' cannot be found: unset QT_QPA_PLATFORM, or %s\n",
                     missing.size() > 1 ? "s" : "", qPrintable(missing.join("', '")), howToGetOne);
    } else if (otherPlatform()) {
        std::fprintf(stderr, "horn: the Qt platform '%s' cannot start: unset QT_QPA_PLATFORM, or %s\n",
                     qgetenv("QT_QPA_PLATFORM").constData(), howToGetOne);
    } else {
        const QByteArray display = qEnvironmentVariableIsEmpty("DISPLAY") ? qgetenv("WAYLAND_DISPLAY") : qgetenv("DISPLAY");
        std::fprintf(stderr, "horn: cannot open the display %s: %s\n", display.constData(), howToGetOne);
    }
    // Qt would abort after this returns.
    std::_Exit(1);
}

void releaseHeldBack()
{
    qInstallMessageHandler(qtHandler);
    for (const HeldBack &m : std::as_const(heldBack))
        qtHandler(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.constData()), m.message);
    heldBack.clear();
}

} // namespace

int main(int argc, char *argv[])
{
    if (!displayNamed()) {
        std::fprintf(stderr, "horn: no display: %s\n", howToGetOne);
        return 1;
    }
    // One layout pixel is one screen pixel, whatever density the X resources claim.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");

    qtHandler = qInstallMessageHandler(holdBack);
    QApplication app(argc, argv);
    releaseHeldBack();
    QApplication::setApplicationName("Orbasel");
    QApplication::setApplicationVersion("1.00");
    host::setUpApplication();
    host::translateQt();
    if (host::resolvedFontFace().isEmpty())
        std::fprintf(stderr, "horn: warning: no Japanese Gothic font found; install %s\n", host::fontPackage);

    try {
        auto form = host::loadForm(":/layout/form1.json");
        Form1 form1(*form);
        host::setOnEnd(*form, [] { QCoreApplication::exit(0); });
        host::runLoad(*form);
        host::showForm(*form);
        return QApplication::exec();
    } catch (const host::LayoutError &e) {
        std::fprintf(stderr, "horn: %s\n", e.what());
        return 1;
    }
}
