// The program itself, started where it cannot run as it should: no display, no Japanese face.

#include "host/application.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class Startup : public QObject {
    Q_OBJECT

    QTemporaryDir scratch;

    // The test's own environment without any display, Qt platform or font settings.
    QProcessEnvironment bareEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "FONTCONFIG_FILE"})
            env.remove(name);
        // Qt complains about a missing runtime directory; that is not what is tested here.
        env.insert("XDG_RUNTIME_DIR", scratch.path());
        return env;
    }

    static QStringList linesOf(const QByteArray &text)
    {
        return QString::fromLocal8Bit(text).split('\n', Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        host::setUpApplication();
        QVERIFY(scratch.isValid());
        QVERIFY2(QFile::exists(HORN_PROGRAM), HORN_PROGRAM);
    }

    void noDisplay_data();
    void noDisplay();
    void noJapaneseFace_data();
    void noJapaneseFace();
};

void Startup::noDisplay_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("says");

    QTest::newRow("nothing named") << QStringList{} << "no display";
    QTest::newRow("X11 asked for, no DISPLAY") << QStringList{"QT_QPA_PLATFORM=xcb"} << "no display";
    // Named, but nothing listens there: Qt's own abort must not get through.
    int silent = 4711;
    while (QFile::exists(QString("/tmp/.X11-unix/X%1").arg(silent)))
        ++silent;
    QTest::newRow("X display not answering") << QStringList{QString("DISPLAY=:%1").arg(silent)}
                                             << QString("cannot open the display :%1").arg(silent);
    QTest::newRow("stale Wayland socket name") << QStringList{"WAYLAND_DISPLAY=horn-none"} << "cannot open the display";
    // Qt never reaches the display: it is the plugin that is missing, not the display.
    QTest::newRow("platform plugin no one makes") << QStringList{"QT_QPA_PLATFORM=horn-none"}
                                                  << "the Qt platform plugin 'horn-none' cannot be found";
    if (QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms").entryList({"*wayland*"}).isEmpty()) {
        QTest::newRow("Wayland asked for, its plugin not installed")
            << QStringList{"QT_QPA_PLATFORM=wayland", QString("DISPLAY=:%1").arg(silent)}
            << "the Qt platform plugin 'wayland' cannot be found";
    }
}

// One line on what is missing and how to get it; a plain non-zero exit, no core dump.
void Startup::noDisplay()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, says);

    QProcessEnvironment env = bareEnvironment();
    for (const QString &s : settings)
        env.insert(s.section('=', 0, 0), s.section('=', 1));
    QProcess horn;
    horn.setProcessEnvironment(env);
    horn.start(HORN_PROGRAM, {});
    QVERIFY2(horn.waitForFinished(60000), "the program did not end");

    const QStringList err = linesOf(horn.readAllStandardError());
    QCOMPARE(horn.exitStatus(), QProcess::NormalExit);
    QVERIFY(horn.exitCode() != 0);
    QVERIFY2(err.size() == 1, qPrintable(err.join('\n')));
    QVERIFY2(err[0].startsWith("horn: " + says), qPrintable(err[0]));
    QVERIFY2(err[0].contains("desktop session") && err[0].contains("Xvfb"), qPrintable(err[0]));
    QVERIFY(horn.readAllStandardOutput().isEmpty());
}

void Startup::noJapaneseFace_data()
{
    QTest::addColumn<QString>("fontDirectory");
    QTest::addColumn<QString>("rules");
    QTest::addColumn<bool>("warns");

    QTest::newRow("no fonts at all") << scratch.filePath("empty") << QString() << true;
    QTest::newRow("Latin faces only") << "/usr/share/fonts/truetype/dejavu" << QString() << true;
    // A stand-in renamed to the layout's own face, so that it alone is there.
    QTest::newRow("the layout's own face") << "/usr/share/fonts/opentype/ipafont-gothic" << QString(R"(
<selectfont><rejectfont><glob>*/ipag.ttf</glob></rejectfont></selectfont>
<match target="scan"><test name="family"><string>IPAPGothic</string></test>
  <edit name="family" mode="assign_replace"><string>ＭＳ Ｐゴシック</string><string>MS PGothic</string></edit></match>)")
                                           << false;
    QTest::newRow("the usual fonts") << QString() << QString() << false;
}

// The window still comes up; at most one line on standard error, naming the package.
void Startup::noJapaneseFace()
{
    QFETCH(QString, fontDirectory);
    QFETCH(QString, rules);
    QFETCH(bool, warns);

    QProcessEnvironment env = bareEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (fontDirectory.isNull()) {
        if (host::resolvedFontFace().isEmpty())
            QSKIP("this machine has no Japanese face; scripts/install-deps brings one");
    } else {
        QVERIFY(QDir().mkpath(scratch.filePath("empty")));
        if (!QFileInfo(fontDirectory).isDir())
            QSKIP(qPrintable(fontDirectory + " is not installed"));
        const QString config = scratch.filePath(QString("fonts-%1.conf").arg(QTest::currentDataTag()).replace(' ', '-'));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QString(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><dir>%1</dir><cachedir>%2</cachedir>%3</fontconfig>
)")
                       .arg(fontDirectory, scratch.filePath("cache"), rules)
                       .toUtf8());
        file.close();
        env.insert("FONTCONFIG_FILE", config);
    }

    QProcess horn;
    horn.setProcessEnvironment(env);
    horn.setReadChannel(QProcess::StandardError);
    horn.start(HORN_PROGRAM, {});
    QVERIFY(horn.waitForStarted());
    QByteArray err;
    if (warns) {
        const QDeadlineTimer deadline(30000);
        while (!err.contains('\n') && horn.state() == QProcess::Running && !deadline.hasExpired()) {
            horn.waitForReadyRead(int(deadline.remainingTime()));
            err += horn.readAllStandardError();
        }
    }
    // Whatever it printed, it must still be running, the window up, until it is closed.
    const bool ended = horn.waitForFinished(1500);
    err += horn.readAllStandardError();
    horn.kill();
    horn.waitForFinished();
    QVERIFY2(!ended, qPrintable("it ended: " + QString::fromLocal8Bit(err)));

    const QStringList lines = linesOf(err);
    if (!warns) {
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
        return;
    }
    QVERIFY2(lines.size() == 1, qPrintable(lines.join('\n')));
    QVERIFY2(lines[0].startsWith("horn: warning: ") && lines[0].contains(host::fontPackage), qPrintable(lines[0]));
}

QTEST_MAIN(Startup)
#include "tst_startup.moc"
