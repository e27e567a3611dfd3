// Starting, stopping and ending the demonstration: the start routine, the four handlers and
// the window as it stands before the first start.

#include "events.h"
#include "support.h"

#include <QProcess>
#include <QtTest>

#include <algorithm>

using host::Call;

namespace {

// The states verifyState can recognise from the window and from the effect of one probing tick.
enum class State { NotStarted, Running, Stopped, Ended };

// One event as the trace driver reads it. Gives what is wrong with a line that the driver
// would refuse, and applies nothing then; empty when all is well.
[[nodiscard]] QString apply(Fixture &fx, const QString &line)
{
    // A line with an error applies nothing, so the fixture stays as it was when a test reports the
    // error.
    const events::Parsed parsed = events::parse(line.toStdString(), *fx.form);
    if (!parsed.error.empty())
        return line + ": " + QString::fromStdString(parsed.error);
    // A line without an event, such as a blank one, is accepted and does nothing.
    if (parsed.event)
        events::apply(*parsed.event, *fx.form);
    return {};
}

int count(const std::vector<Call> &calls, Call::Op op, std::string_view target)
{
    return int(std::count_if(calls.begin(), calls.end(), [&](const Call &c) { return c.op == op && c.target == target; }));
}

// The crank pin's centre in the latest frame, its second circle after the wheel: (-8, 0) at angle 0.
QPointF crankPin(const std::vector<Call> &calls)
{
    // Searching from the end finds the pin, since it is drawn after the wheel in each frame.
    // Returns a null point when nothing was drawn.
    const auto pin = std::find_if(calls.rbegin(), calls.rend(), [](const Call &c) { return c.op == Call::Op::Circle; });
    return pin == calls.rend() ? QPointF() : QPointF(pin->x1, pin->y1);
}

// What the start routine does after the chart's calls, in order.
const QStringList afterChart{
    "Form1 Cls", "Form1 Print", "phase 0", "Picture1 Visible False", "Picture1 AutoRedraw True",
    "Timer1 Interval 10", "Timer1 Enabled True",
};

// The trace driver, run to its end on these events.
void runTrace(QProcess &trace, const QStringList &events)
{
    // HORN_TRACE gives the driver's path. The events go in one per line with a closing newline,
    // and stdin is closed so the driver sees the end of its input. Since QVERIFY here only returns
    // from this helper, callers check currentTestFailed.
    trace.start(QStringLiteral(HORN_TRACE), {});
    QVERIFY(trace.waitForStarted());
    trace.write((events.join('\n') + '\n').toUtf8());
    trace.closeWriteChannel();
    QVERIFY(trace.waitForFinished(30000));
    QCOMPARE(trace.exitStatus(), QProcess::NormalExit);
}

} // namespace

// Lets State serve as a data column for transitions.
Q_DECLARE_METATYPE(State)

class StartTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void startRoutine_data();
    void startRoutine();
    void creditLine();
    void transitions_data();
    void transitions();
    void stopChangesOnlyTheTimer_data();
    void stopChangesOnlyTheTimer();
    void exitEndsEverything_data();
    void exitEndsEverything();
    void restartWhileRunning();
    void restartAfterStopKeepsFrozenFrame();
    void sliderDrag();
    void traceMatchesRecorder_data();
    void traceMatchesRecorder();
    void traceRefusesBadLines_data();
    void traceRefusesBadLines();

private:
    void verifyState(Fixture &fx, State state);
};

// Besides reading the window, this delivers one probe tick while not started, running or stopped,
// so it must be the last thing a test does with fx. Only the probe's own calls, those after
// before, are examined.
void StartTest::verifyState(Fixture &fx, State state)
{
    auto &timer = fx.control<host::Timer>("Timer1");
    auto &picture1 = fx.control<host::PictureBox>("Picture1");
    const auto &printed = host::printedLines(fx.form->window());
    const std::vector<std::string> credit{std::string(Form1::creditLine)};
    const size_t before = fx.log.calls.size();

    switch (state) {
    case State::NotStarted: {
        QVERIFY(!host::isEnabled(timer));
        QCOMPARE(host::intervalOf(timer), 0);
        QVERIFY(host::isVisible(picture1));
        QVERIFY(!host::autoRedrawOf(picture1));
        QCOMPARE(host::drawWidthOf(picture1), 2);
        QCOMPARE(host::drawWidthOf(fx.control<host::PictureBox>("Picture2")), 1);
        QVERIFY(printed.empty());
        QVERIFY(host::shownImage(fx.control<host::ImageBox>("Image1")).isNull());
        // A fresh fixture's chart image shows that nothing has drawn on Picture2 before the first
        // start.
        Fixture fresh;
        QVERIFY(host::retainedImage(fx.control<host::PictureBox>("Picture2"))
                == host::retainedImage(fresh.control<host::PictureBox>("Picture2")));
        host::deliverTick(timer);
        QCOMPARE(fx.log.calls.size(), before);
        break;
    }
    case State::Running:
    case State::Stopped: {
        const bool running = state == State::Running;
        QCOMPARE(host::isEnabled(timer), running);
        QCOMPARE(host::intervalOf(timer), 10);
        QVERIFY(!host::isVisible(picture1));
        QVERIFY(host::autoRedrawOf(picture1));
        QCOMPARE(printed, credit);
        host::deliverTick(timer);
        const std::vector<Call> tick(fx.log.calls.begin() + std::ptrdiff_t(before), fx.log.calls.end());
        QCOMPARE(count(tick, Call::Op::Picture, "Image1"), running ? 1 : 0);
        // Stopped means the tick logs nothing at all, not just no frame.
        QCOMPARE(tick.empty(), !running);
        break;
    }
    case State::Ended:
        QVERIFY(host::ended(fx.form->window()));
        // The ended check relies on the log still holding the End call; the probe tick is not
        // delivered here.
        QCOMPARE(fx.log.calls.back().op, Call::Op::End);
        break;
    }
}

void StartTest::startRoutine_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("start");

    // Starts come both from the button and from slider changes, from every state but ended.
    QTest::newRow("first start") << QStringList{} << "start";
    QTest::newRow("while running") << QStringList{"start", "tick 3"} << "start";
    QTest::newRow("after stop") << QStringList{"slider 4", "tick", "stop"} << "start";
    QTest::newRow("by the slider, not started") << QStringList{} << "slider 6";
    QTest::newRow("by the slider, stopped") << QStringList{"start", "stop"} << "slider 2";
}

void StartTest::startRoutine()
{
    QFETCH(QStringList, before);
    QFETCH(QString, start);

    Fixture fx;
    for (const QString &e : before)
        QCOMPARE(apply(fx, e), QString());
    // Setting 99 makes the reset visible even when the earlier events left the phase at 0.
    fx.form1->phase = 99; // whatever it held, the start puts the crank back at 0
    fx.log.calls.clear();
    QCOMPARE(apply(fx, start), QString());

    // The chart comes first and whole, then every one of the remaining steps, in order.
    const std::vector<Call> &calls = fx.log.calls;
    // The start logs exactly the chart followed by the seven steps in afterChart, and nothing
    // else.
    QCOMPARE(calls.size(), chart::size + afterChart.size());
    QCOMPARE(calls.front().op, Call::Op::Cls);
    QCOMPARE(calls.front().target, std::string_view("Picture2"));
    // Of the chart's calls, three are the Cls and the two pen widths; every other call is a line
    // on Picture2.
    QCOMPARE(count(calls, Call::Op::Line, "Picture2"), int(chart::size) - 3); // all but Cls and the two pen widths
    // Formats the calls from index chart::size on, so the order of the seven steps is checked too.
    QCOMPARE(formatted(calls, chart::size), afterChart);
    QCOMPARE(calls[chart::size + size_t(afterChart.indexOf("Form1 Print"))].text, Form1::creditLine);
    QCOMPARE(fx.form1->phase, 0.0);
    // Whatever came before, the chart is the one that a window fresh from its layout draws at
    // the same step.
    Fixture fresh;
    host::setSliderValue(fresh.control<host::Slider>("Slider2"), fx.control<host::Slider>("Slider2").value());
    fresh.log.calls.clear();
    host::click(fresh.control<host::CommandButton>("開始"));
    const auto chartOf = [](const std::vector<Call> &all) { return formatted({all.begin(), all.begin() + chart::size}); };
    QCOMPARE(chartOf(calls), chartOf(fresh.log.calls));
    verifyState(fx, State::Running);
}

// The line is 213 characters long: 122 spaces, then text made only of lowercase letters, digits,
// spaces and ,()-. Every run of spaces in the text is exactly two long, and the text ends with a
// parenthesis preceded by two spaces.
void StartTest::creditLine()
{
    const std::string_view line = Form1::creditLine;
    QCOMPARE(line.size(), size_t(213));
    QCOMPARE(line.find_first_not_of(' '), size_t(122));
    const std::string_view text = line.substr(122);
    QVERIFY(text.find('\n') == std::string_view::npos);
    for (char c : text)
        QVERIFY2((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::string_view(" ,()-").find(c) != std::string_view::npos,
                 qPrintable(QString("unexpected character '%1'").arg(c)));
    // Words and commas are followed by two spaces, never one or three.
    for (size_t i = 0; i < text.size();) {
        if (text[i] != ' ') {
            ++i;
            continue;
        }
        // A run ends at the next non-space; 122 + i gives its position in the whole line for the
        // message.
        const size_t run = text.find_first_not_of(' ', i) - i;
        QVERIFY2(run == 2, qPrintable(QString("a run of %1 spaces at %2").arg(run).arg(122 + i)));
        i += run;
    }
    QVERIFY(text.find(",  ") != std::string_view::npos);
    QCOMPARE(text.back(), ')');
    QVERIFY(text.rfind("  (") != std::string_view::npos);
}

void StartTest::transitions_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<State>("state");

    // A stop before any start leaves the window as loaded, and a slider change before any start
    // counts as a start.
    QTest::newRow("loaded") << QStringList{} << State::NotStarted;
    QTest::newRow("stop before any start") << QStringList{"stop"} << State::NotStarted;
    QTest::newRow("two stops before any start") << QStringList{"stop", "stop"} << State::NotStarted;
    QTest::newRow("start") << QStringList{"start"} << State::Running;
    QTest::newRow("slider before any start") << QStringList{"slider 3"} << State::Running;
    QTest::newRow("start after a stop before any start") << QStringList{"stop", "start"} << State::Running;
    QTest::newRow("start, stop") << QStringList{"start", "tick 2", "stop"} << State::Stopped;
    QTest::newRow("second stop") << QStringList{"start", "stop", "stop"} << State::Stopped;
    QTest::newRow("start while running") << QStringList{"start", "tick", "start"} << State::Running;
    QTest::newRow("start after stop") << QStringList{"start", "stop", "start"} << State::Running;
    QTest::newRow("slider while stopped") << QStringList{"start", "stop", "slider 9"} << State::Running;
    QTest::newRow("exit before any start") << QStringList{"exit"} << State::Ended;
    QTest::newRow("exit while running") << QStringList{"start", "tick", "exit"} << State::Ended;
    QTest::newRow("exit while stopped") << QStringList{"start", "stop", "exit"} << State::Ended;
}

void StartTest::transitions()
{
    QFETCH(QStringList, events);
    QFETCH(State, state);

    Fixture fx;
    for (const QString &e : events)
        QCOMPARE(apply(fx, e), QString());
    verifyState(fx, state);
}

void StartTest::stopChangesOnlyTheTimer_data()
{
    QTest::addColumn<QStringList>("before");

    QTest::newRow("not started") << QStringList{};
    QTest::newRow("running") << QStringList{"slider 7", "tick 5"};
    QTest::newRow("stopped") << QStringList{"start", "tick", "stop"};
}

void StartTest::stopChangesOnlyTheTimer()
{
    QFETCH(QStringList, before);

    // From every state, stop logs only Timer1 Enabled False. The crank, the shown frame object,
    // the chart image and the printed lines are left as they were.
    Fixture fx;
    for (const QString &e : before)
        QCOMPARE(apply(fx, e), QString());
    const double phase = fx.form1->phase;
    const host::Picture frame = host::pictureOf(fx.control<host::ImageBox>("Image1"));
    const QImage chart = host::retainedImage(fx.control<host::PictureBox>("Picture2"));
    const auto printed = host::printedLines(fx.form->window());
    fx.log.calls.clear();

    QCOMPARE(apply(fx, "stop"), QString());
    QCOMPARE(formatted(fx.log.calls), QStringList{"Timer1 Enabled False"});
    QCOMPARE(fx.form1->phase, phase);
    // Compares addresses, so the very same image must still be shown, not a redrawn copy.
    QCOMPARE(&host::shownImage(fx.control<host::ImageBox>("Image1")), &host::pictureImage(frame));
    QVERIFY(host::retainedImage(fx.control<host::PictureBox>("Picture2")) == chart);
    QCOMPARE(host::printedLines(fx.form->window()), printed);
}

void StartTest::exitEndsEverything_data()
{
    QTest::addColumn<QStringList>("before");

    QTest::newRow("not started") << QStringList{};
    QTest::newRow("running") << QStringList{"start", "tick 2"};
    QTest::newRow("stopped") << QStringList{"start", "stop"};
}

void StartTest::exitEndsEverything()
{
    QFETCH(QStringList, before);

    Fixture fx;
    int ends = 0;
    // Counts the end notifications, which must happen exactly once however many exits follow.
    host::setOnEnd(*fx.form, [&] { ++ends; });
    for (const QString &e : before)
        QCOMPARE(apply(fx, e), QString());
    const double phase = fx.form1->phase;
    fx.log.calls.clear();

    QCOMPARE(apply(fx, "exit"), QString());
    // Exit logs nothing but the end itself, whatever state it comes from.
    QCOMPARE(formatted(fx.log.calls), QStringList{"Ended"});
    QCOMPARE(ends, 1);

    // Once ended no handler runs again, whatever comes.
    fx.log.calls.clear();
    // A second exit is included; it must neither log nor notify again.
    for (const char *e : {"tick 3", "start", "slider 8", "stop", "exit", "tick"})
        QCOMPARE(apply(fx, e), QString());
    QCOMPARE(formatted(fx.log.calls), QStringList{});
    QCOMPARE(ends, 1);
    QCOMPARE(fx.form1->phase, phase);
}

// Step 5 with four ticks moves the crank off 0, so the restart's reset to 0 is visible.
void StartTest::restartWhileRunning()
{
    Fixture fx;
    QCOMPARE(apply(fx, "slider 5"), QString());
    QCOMPARE(apply(fx, "tick 4"), QString());
    QVERIFY(fx.form1->phase > 0);
    QCOMPARE(apply(fx, "start"), QString());
    QCOMPARE(fx.form1->phase, 0.0);

    // One frame for each tick, not two: the start did not add a second timer.
    fx.log.calls.clear();
    QCOMPARE(apply(fx, "tick"), QString());
    QCOMPARE(count(fx.log.calls, Call::Op::Picture, "Image1"), 1);
    QCOMPARE(count(fx.log.calls, Call::Op::Cls, "Picture1"), 1);
    // The first frame after the restart draws the angle 0 that the restart set, so the pin is at
    // (-8, 0).
    QCOMPARE(crankPin(fx.log.calls), QPointF(-8, 0));
    QCOMPARE(fx.form1->phase, crankAdvance * 5);
    QCOMPARE(apply(fx, "tick 3"), QString());
    // The log was not cleared after the single tick, so 1 + 3 frames are expected.
    QCOMPARE(count(fx.log.calls, Call::Op::Picture, "Image1"), 4);
}

// A start draws no frame, so the picture frozen at the stop stays shown until the next tick
// replaces it.
void StartTest::restartAfterStopKeepsFrozenFrame()
{
    Fixture fx;
    QCOMPARE(apply(fx, "start"), QString());
    QCOMPARE(apply(fx, "tick 7"), QString());
    QCOMPARE(apply(fx, "stop"), QString());
    const host::Picture frozen = host::pictureOf(fx.control<host::ImageBox>("Image1"));
    // Seven ticks must have left a real frame to freeze.
    QVERIFY(!host::pictureImage(frozen).isNull());

    QCOMPARE(apply(fx, "start"), QString());
    QCOMPARE(&host::shownImage(fx.control<host::ImageBox>("Image1")), &host::pictureImage(frozen));
    fx.log.calls.clear();
    QCOMPARE(apply(fx, "tick"), QString());
    QVERIFY(&host::shownImage(fx.control<host::ImageBox>("Image1")) != &host::pictureImage(frozen));
    QCOMPARE(crankPin(fx.log.calls), QPointF(-8, 0));
}

// Setting the slider through 2, 3, 4, 5, 6 and 7 makes six changes and so six whole starts: six
// charts, six prints and six timer switches. Only one printed line remains, because each start
// clears Form1 before printing.
void StartTest::sliderDrag()
{
    Fixture fx;
    QCOMPARE(apply(fx, "start"), QString());
    QCOMPARE(apply(fx, "tick 2"), QString());
    fx.log.calls.clear();
    // A drag passes every step on the way, each one a whole start.
    for (int step = 2; step <= 7; ++step)
        QCOMPARE(apply(fx, QString("slider %1").arg(step)), QString());
    QCOMPARE(count(fx.log.calls, Call::Op::Cls, "Picture2"), 6);
    QCOMPARE(count(fx.log.calls, Call::Op::Print, "Form1"), 6);
    QCOMPARE(count(fx.log.calls, Call::Op::Enabled, "Timer1"), 6);
    QCOMPARE(host::printedLines(fx.form->window()).size(), size_t(1));
    QCOMPARE(fx.form1->phase, 0.0);

    const auto marker = std::find_if(fx.log.calls.rbegin(), fx.log.calls.rend(), [](const Call &c) {
        return c.op == Call::Op::Line && c.color == host::RGB(255, 0, 0);
    });
    QVERIFY(marker != fx.log.calls.rend());
    // The last marker belongs to step 7, at log10(7 - 2) = log10 5.
    QCOMPARE(marker->x1, float(std::log10(5.0)));

    QCOMPARE(apply(fx, "tick"), QString());
    // After the drag the step is 7, so one tick advances the crank by 7 crankAdvance.
    QCOMPARE(fx.form1->phase, crankAdvance * 7);
}

void StartTest::traceMatchesRecorder_data()
{
    QTest::addColumn<QStringList>("events");

    QTest::newRow("start") << QStringList{"start"};
    QTest::newRow("slider, stop, restart") << QStringList{"slider 5", "tick 2", "stop", "start", "tick"};
    // After an exit, the driver must print nothing more for the events that follow, just as the
    // recorder logs nothing.
    QTest::newRow("exit, then more") << QStringList{"start", "exit", "start", "tick"};
}

void StartTest::traceMatchesRecorder()
{
    QFETCH(QStringList, events);

    QProcess trace;
    runTrace(trace, events);
    // A failed check in runTrace only returned from the helper, so the test stops here.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(trace.exitCode(), 0);
    const QStringList printed = QString::fromUtf8(trace.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);

    Fixture fx;
    // The driver first prints the slider's starting value, then one line per call, in the same
    // form that formatted gives the recorder's log.
    QStringList expected{QString("Slider2 Value %1").arg(fx.control<host::Slider>("Slider2").value())};
    for (const QString &e : events)
        QCOMPARE(apply(fx, e), QString());
    expected += formatted(fx.log.calls);
    // Comparing the sizes first gives a clearer failure when lines are missing or extra.
    QCOMPARE(printed.size(), expected.size());
    QCOMPARE(printed, expected);
}

void StartTest::traceRefusesBadLines_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("error");

    // Steps outside 1..10, and a slider line with no step, are refused with the same message.
    QTest::newRow("step below the slider") << QStringList{"slider 0"} << "line 1: slider takes a step from 1 to 10";
    QTest::newRow("step above the slider") << QStringList{"start", "slider 11"} << "line 2: slider takes a step from 1 to 10";
    QTest::newRow("no step") << QStringList{"slider"} << "line 1: slider takes a step from 1 to 10";
    QTest::newRow("unknown, after a blank line") << QStringList{"start", "", "bogus 3"} << "line 3: unknown event 'bogus'";
}

void StartTest::traceRefusesBadLines()
{
    QFETCH(QStringList, events);
    QFETCH(QString, error);

    QProcess trace;
    runTrace(trace, events);
    if (QTest::currentTestFailed())
        return;
    // The driver exits with 2 on a refused line, and its own message is the last line on stderr.
    QCOMPARE(trace.exitCode(), 2);
    // Its own line comes last, after whatever Qt says on starting.
    const QStringList said = QString::fromUtf8(trace.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    QVERIFY(!said.isEmpty());
    QCOMPARE(said.last(), "horn-trace: " + error);
}

QTEST_MAIN(StartTest)
#include "tst_start.moc"
