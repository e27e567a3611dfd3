// Long random runs of clicks, slider moves, ticks and typing, with the window's whole
// state checked after every event, and a frame drawn after hours of animation.
//
// Each run prints its seed when it fails; HORN_PROPERTY_SEED=<seed> replays it.

#include "support.h"

#include "form/airlines.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <deque>
#include <numbers>

using host::Call;

namespace {

// The chart's marker for a step, on its log10 frequency axis.
double markerAt(int step)
{
    // Steps 1 and 2 sit at fixed points left of 0 on the axis. From step 3 on, the marker is
    // log10(step - 2), so step 3 lands at 0 and step 10 at log10 8, about 0.903.
    if (step == 1)
        return -0.2;
    if (step == 2)
        return -0.1;
    return std::log10(double(step - 2));
}

// What the window must be showing, worked out from the events alone.
struct Model {
    // Set by the first start that is not ignored, and never cleared afterwards, so check expects
    // the started layout from then on.
    bool started = false;
    // Whether Timer1 must be on; only a start turns it on and only a stop turns it off.
    bool running = false;
    // Once true, started() and stop leave the model untouched, and check expects no calls at all.
    bool ended = false;
    // The expected crank angle: 0 after each start, then crankAdvance * step more for every frame,
    // never wrapped into one turn.
    double phase = 0;
    // Must equal the slider's value after every event; check compares the two whenever the window
    // has not ended.
    int step = 1;
    int markerStep = 0; // the step of the last start
};

// What one event did, read from the calls it made.
struct Effect {
    // Counted at each Picture call on Image1; a tick while running must give exactly one.
    int frames = 0;      // hand-overs to Image1
    int charts = 0;      // clearings of Picture2, one a chart
    int markers = 0;     // red lines in Picture2
    // The x of the last marker line only, so after a drag this is the marker of the final step.
    float lastMarker = 0;
    // Every call of the event, of any kind; after the end this must be 0.
    int calls = 0;
    QString tornFrame;   // why a frame was not whole, if it was not
    // Centre of the second circle on Picture1 in the latest frame, the crank pin; 0 when no frame
    // was drawn.
    float pinX = 0, pinY = 0;
};

// Counts the Picture1 drawing since the last hand-over. Each hand-over to Image1 checks those
// counts against one whole frame and then resets them, so counts left over at the end mean drawing
// that was never handed over. Picture2 is only counted, not checked.
Effect effectOf(const std::vector<Call> &calls)
{
    Effect e;
    e.calls = int(calls.size());
    int lines = 0, circles = 0, boxes = 0, clears = 0;
    for (const Call &c : calls) {
        if (c.target == "Picture1") {
            switch (c.op) {
            case Call::Op::Cls:
                ++clears;
                break;
            case Call::Op::Line:
                ++lines;
                break;
            case Call::Op::Box:
                ++boxes;
                break;
            case Call::Op::Circle:
                // The first circle is the wheel and the second is the pin, so only the second
                // gives the pin's position.
                if (++circles == 2) {
                    e.pinX = c.x1;
                    e.pinY = c.y1;
                }
                break;
            default:
                break;
            }
        } else if (c.target == "Image1" && c.op == Call::Op::Picture) {
            ++e.frames;
            // Everything of the frame is drawn before it is handed over, and nothing twice.
            // The lines: the arm, the rod, the walls and the air lines.
            if (clears != 1 || circles != 2 || boxes != 1 || size_t(lines) != 2 + frame::walls.size() + frame::airLines.size())
                e.tornFrame = QString("cls %1, circles %2, boxes %3, lines %4").arg(clears).arg(circles).arg(boxes).arg(lines);
            // Each hand-over starts the count for the next frame afresh, so two ticks in one event
            // are checked frame by frame.
            lines = circles = boxes = clears = 0;
        } else if (c.target == "Picture2") {
            if (c.op == Call::Op::Cls)
                ++e.charts;
            else if (c.op == Call::Op::Line && c.color == host::palette(12)) {
                ++e.markers;
                e.lastMarker = c.x1;
            }
        }
    }
    // Any drawing after the last hand-over means a frame that was never handed over, even if every
    // earlier frame was whole.
    if (lines || circles || boxes || clears)
        e.tornFrame = "drawing on Picture1 without a hand-over";
    return e;
}

// The seven label boxes that type() picks from at random.
const char *const textBoxes[] = {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7"};

} // namespace

class Property : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void randomEventSequences_data();
    void randomEventSequences();
    void frameAfterALongRun_data();
    void frameAfterALongRun();

private:
    // How a run may end: never, by one exit after all its events, or, with AnyMoment, by an exit
    // drawn at random on 1 event in 100.
    enum class Exit { Never, AtTheEnd, AnyMoment };
    // Set in randomEventSequences_data and printed in every failure, so one value replays all four
    // rows, which add 0 to 3 to it.
    quint32 baseSeed = 0;
};

// One run's events, applied to the window and to the model side by side.
class Run {
public:
    // The same seed gives the same sequence of events, which is what makes a printed seed replay a
    // failure.
    Run(Fixture &fixture, quint32 seed) : f(fixture), random(seed) {}

    // Applies one random event; false when a check failed (the reason is in failure).
    bool step(bool allowExit)
    {
        // The events are split over 0..99 as follows: ticks 46, start 9, stop 10, slider set 10,
        // drag 5, slider key 8, typing 12. When exits are allowed, 0 becomes an exit instead of a
        // tick.
        const int pick = random.bounded(100);
        if (allowExit && pick == 0)
            return exit();
        if (pick < 46)
            return tick();
        if (pick < 55)
            return start();
        if (pick < 65)
            return stop();
        // bounded(1, 11) excludes 11, so the slider goes to a step from 1 to 10.
        if (pick < 75)
            return moveSlider(random.bounded(1, 11));
        if (pick < 80)
            return drag(random.bounded(1, 11));
        if (pick < 88)
            return sliderKey();
        return type();
    }

    // The first exit must log exactly one End call. A later exit skips that test, and check(0, 0)
    // then demands no calls at all, because the log was cleared on the first exit.
    bool exit()
    {
        note("exit");
        host::click(f.control<host::CommandButton>("終了"));
        // Checked on every exit, so a second click must also find the window still ended.
        if (!host::ended(f.form->window()))
            return fail("the window did not end");
        if (!model.ended) {
            model.ended = true;
            const bool ends = f.log.calls.size() == 1 && f.log.calls.back().op == Call::Op::End;
            f.log.calls.clear();
            if (!ends)
                return fail("the exit did more than end");
        }
        return check(0, 0);
    }

    const Model &state() const { return model; }
    QString failure;
    // Capped at 12 entries by note.
    std::deque<QString> trail; // the latest events, for the failure message

private:
    // A frame is expected only while the model is running and not ended. Phase then grows by
    // crankAdvance * step without wrapping, and check later compares it exactly with the form's
    // phase.
    bool tick()
    {
        note("tick");
        const double before = model.phase;
        host::deliverTick(f.control<host::Timer>("Timer1"));
        const bool frame = model.running && !model.ended;
        if (frame)
            model.phase = before + crankAdvance * model.step;
        // Read here only for the pin; the log is not cleared until check reads it again.
        const Effect e = effectOf(f.log.calls);
        // The pin must come from the angle before the advance, compared as floats with no
        // tolerance. For example, a first tick after a start (before = 0) must put it at (-8, 0).
        if (frame && (e.pinX != float(std::cos(before) * 4 - 12) || e.pinY != float(0.5 * 4 * std::sin(before))))
            return fail(QString("the frame's crank pin is at (%1, %2), not at angle %3").arg(e.pinX).arg(e.pinY).arg(before, 0, 'g', 17));
        return check(frame ? 1 : 0, 0);
    }

    bool start()
    {
        note("start");
        host::click(f.control<host::CommandButton>("開始"));
        started();
        // A start always draws one chart with one marker, unless the window has ended.
        return check(0, model.ended ? 0 : 1);
    }

    bool stop()
    {
        note("stop");
        // Stop leaves started, phase and step as they were; only running goes off, and nothing may
        // be drawn.
        host::click(f.control<host::CommandButton>("Command2"));
        if (!model.ended)
            model.running = false;
        return check(0, 0);
    }

    bool moveSlider(int to)
    {
        note(QString("slider %1").arg(to));
        auto &slider = f.control<host::Slider>("Slider2");
        // Setting the slider to the value it already has must not start anything; a change acts as
        // a start.
        const bool moves = to != model.step;
        host::setSliderValue(slider, to);
        model.step = to;
        if (moves)
            started();
        return check(0, moves && !model.ended ? 1 : 0);
    }

    // Through every step on the way, each with its own notification.
    bool drag(int to)
    {
        note(QString("drag %1 to %2").arg(model.step).arg(to));
        auto &slider = f.control<host::Slider>("Slider2");
        const int passed = std::abs(to - model.step);
        for (int s = model.step; s != to;) {
            s += to > s ? 1 : -1;
            host::setSliderValue(slider, s);
        }
        model.step = to;
        for (int i = 0; i < passed; ++i)
            started();
        return check(0, model.ended ? 0 : passed);
    }

    // The model gives Right and PageUp +1 and Left and PageDown -1, clamped to 1..10, so the page
    // step is taken to be 1. Home goes to 1 and End to 10. A key that leaves the step where it
    // was, such as Right at 10, expects no start.
    bool sliderKey()
    {
        static const struct {
            Qt::Key key;
            const char *name;
        } keys[] = {{Qt::Key_Right, "Right"}, {Qt::Key_Left, "Left"}, {Qt::Key_PageUp, "PageUp"},
                    {Qt::Key_PageDown, "PageDown"}, {Qt::Key_Home, "Home"}, {Qt::Key_End, "End"}};
        const auto &k = keys[random.bounded(int(std::size(keys)))];
        note(QString("slider key %1").arg(k.name));
        int to = model.step;
        switch (k.key) {
        case Qt::Key_Right:
        case Qt::Key_PageUp:
            to = std::min(10, to + 1);
            break;
        case Qt::Key_Left:
        case Qt::Key_PageDown:
            to = std::max(1, to - 1);
            break;
        case Qt::Key_Home:
            to = 1;
            break;
        // Only End reaches here.
        default:
            to = 10;
            break;
        }
        // The key goes to the slider's widget, so it takes the same notification path as a real
        // key press.
        QTest::keyClick(host::sliderOf(f.control<host::Slider>("Slider2")), k.key);
        const bool moves = to != model.step;
        model.step = to;
        if (moves)
            started();
        return check(0, moves && !model.ended ? 1 : 0);
    }

    // The label boxes take typing; none of it reaches the demonstration.
    bool type()
    {
        const char *name = textBoxes[random.bounded(int(std::size(textBoxes)))];
        auto &box = f.control<host::TextBox>(name);
        static const char *const texts[] = {"", "f/fc", "1.", "遮断周波数", "ホーンの周波数特性 0.5 1 2 3 5 10 20",
                                            "a very long line of text that runs far beyond the width of any label box"};
        if (random.bounded(2)) {
            const char *text = texts[random.bounded(int(std::size(texts)))];
            note(QString("set %1 to \"%2\"").arg(name, QString::fromUtf8(text)));
            host::lineEditOf(box)->setText(QString::fromUtf8(text));
        } else {
            QString keys;
            for (int i = random.bounded(1, 8); i > 0; --i)
                keys += QChar(u"0123456789. fc/"[random.bounded(15)]);
            note(QString("type \"%1\" into %2").arg(keys, name));
            QTest::keyClicks(host::widgetOf(box), keys);
            if (random.bounded(3) == 0)
                QTest::keyClick(host::widgetOf(box), Qt::Key_Backspace);
        }
        return check(0, 0);
    }

    // Mirrors what the window's start does to its state: the crank goes back to 0, the timer runs,
    // and the marker moves to the current step. After the end it does nothing, because the window
    // ignores starts then.
    void started()
    {
        if (model.ended)
            return;
        model.started = true;
        model.running = true;
        model.phase = 0;
        model.markerStep = model.step;
    }

    // Compares the event's calls and then the window's state with the model. It clears the log so
    // the next event is judged on its own calls only. After the end, only silence and an unchanged
    // phase are checked, since the rest of the window no longer matters.
    bool check(int frames, int starts)
    {
        const Effect e = effectOf(f.log.calls);
        f.log.calls.clear();
        auto &timer = f.control<host::Timer>("Timer1");
        auto &picture1 = f.control<host::PictureBox>("Picture1");
        // Read before any failure return, so the phase compared is the one the event left.
        const double phase = f.form1->phase;

        if (!e.tornFrame.isEmpty())
            return fail("a torn frame: " + e.tornFrame);
        if (e.frames != frames)
            return fail(QString("%1 frames drawn, not %2").arg(e.frames).arg(frames));
        if (e.charts != starts || e.markers != starts)
            return fail(QString("%1 charts with %2 markers drawn, not %3").arg(e.charts).arg(e.markers).arg(starts));
        if (model.ended) {
            if (e.calls > 0)
                return fail(QString("%1 calls after the end").arg(e.calls));
            if (phase != model.phase)
                return fail("the crank moved after the end");
            return true;
        }
        if (phase != model.phase)
            return fail(QString("phase is %1, not %2").arg(phase, 0, 'g', 17).arg(model.phase, 0, 'g', 17));
        if (host::isEnabled(timer) != model.running)
            return fail(QString("Timer1 is %1").arg(host::isEnabled(timer) ? "on" : "off"));
        // The interval is 10 from the first start on, stop included, and 0 before any start.
        if (host::intervalOf(timer) != (model.started ? 10 : 0))
            return fail(QString("Timer1's interval is %1").arg(host::intervalOf(timer)));
        // Before any start Picture1 is shown without a retained image; after one it is hidden with
        // a retained image. Either half out of step fails.
        if (host::isVisible(picture1) == model.started || host::autoRedrawOf(picture1) != model.started)
            return fail(QString("Picture1 is %1, its retained image %2")
                            .arg(host::isVisible(picture1) ? "shown" : "hidden", host::autoRedrawOf(picture1) ? "on" : "off"));
        if (f.control<host::Slider>("Slider2").value() != model.step)
            return fail(QString("the slider stands at %1").arg(f.control<host::Slider>("Slider2").value()));
        // lastMarker is a float, hence the 1e-6 tolerance against the double markerAt.
        if (starts > 0 && std::abs(double(e.lastMarker) - markerAt(model.markerStep)) > 1e-6)
            return fail(QString("the marker stands at %1, not at step %2").arg(e.lastMarker).arg(model.markerStep));
        // Each start clears the window before printing, so exactly one line stands after any
        // number of starts.
        if (host::printedLines(f.form->window()).size() != (model.started ? 1u : 0u))
            return fail(QString("%1 lines printed on the window").arg(host::printedLines(f.form->window()).size()));
        return true;
    }

    bool fail(const QString &why)
    {
        failure = why;
        return false;
    }

    void note(const QString &event)
    {
        trail.push_back(event);
        // Only the latest 12 events are kept for the failure message.
        if (trail.size() > 12)
            trail.pop_front();
    }

    Fixture &f;
    QRandomGenerator random;
    Model model;
};

void Property::randomEventSequences_data()
{
    QTest::addColumn<int>("events");
    QTest::addColumn<int>("exit");
    QTest::addColumn<quint32>("seed");

    bool replay = false;
    // toUInt sets replay to false when the variable is absent or not a number, and a system random
    // seed is used then.
    baseSeed = qgetenv("HORN_PROPERTY_SEED").toUInt(&replay);
    if (!replay)
        baseSeed = QRandomGenerator::system()->generate();
    // The rows differ by their seed, so that one base seed replays them all.
    QTest::newRow("long run") << 4000 << int(Exit::Never) << baseSeed;
    QTest::newRow("long run, then exit") << 3000 << int(Exit::AtTheEnd) << baseSeed + 1;
    QTest::newRow("short run, then exit") << 30 << int(Exit::AtTheEnd) << baseSeed + 2;
    QTest::newRow("exit at any moment") << 3000 << int(Exit::AnyMoment) << baseSeed + 3;
}

// The first loop stops at the row's event count, at a failed check, or once the window has ended.
// i counts every event applied, so the failure message names the event that failed.
void Property::randomEventSequences()
{
    QFETCH(int, events);
    QFETCH(int, exit);
    QFETCH(quint32, seed);

    Fixture f;
    Run run(f, seed);
    int i = 0;
    bool ok = true;
    // With AnyMoment, exits may happen during this loop; with the other modes, step never exits.
    for (; ok && i < events && !run.state().ended; ++i)
        ok = run.step(exit == int(Exit::AnyMoment));
    if (ok && exit == int(Exit::AtTheEnd)) {
        ok = run.exit();
        ++i;
    }
    // Once ended, nothing may have any effect, another exit click included.
    for (int j = 0; ok && run.state().ended && j < 300; ++j, ++i)
        ok = run.step(true);

    // The message gives baseSeed, not this row's seed, because the variable replays the base and
    // each row adds its own offset.
    if (!ok) {
        const QStringList trail(run.trail.begin(), run.trail.end());
        QFAIL(qPrintable(QString("%1, at event %2 (%3); replay with HORN_PROPERTY_SEED=%4\n   last events: %5")
                             .arg(run.failure).arg(i).arg(run.trail.back()).arg(baseSeed).arg(trail.join(", "))));
    }
}

void Property::frameAfterALongRun_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("phase");
    // Each step gets a phase of 1e6 rad and the phase reached after a week of ticks at 100 a
    // second and that step.
    for (int step : {1, 2, 3, 4, 5, 10}) {
        QTest::addRow("step %d, 1e6 rad", step) << step << 1.0e6;
        // A week of ticks, 100 a second.
        QTest::addRow("step %d, a week", step) << step << 7 * 86400 * 100.0 * step * crankAdvance;
    }
}

// After a long run phase is huge and never wrapped; its frame is still the frame of the
// same angle taken within one turn.
void Property::frameAfterALongRun()
{
    QFETCH(int, step);
    QFETCH(double, phase);

    Fixture f;
    // f.start(step) is followed by setting the phase directly, so the tick draws a frame at a
    // phase no run of this length could reach in a test.
    f.start(step);
    f.form1->phase = phase;
    const std::vector<Call> &calls = f.tick();
    // The advance must be exact even at this magnitude.
    QCOMPARE(f.form1->phase, phase + crankAdvance * step);
    // Guards against the increment being lost entirely to rounding at a large phase.
    QVERIFY(f.form1->phase > phase);

    // The frame has a fixed number of calls, and all before the hand-over go to Picture1.
    QCOMPARE(calls.size(), frame::size);
    for (size_t k = 0; k < frame::handOver; ++k)
        QCOMPARE(calls[k].target, "Picture1");

    // The tolerance is relative, 2e-5 of the expected value, but never less than 2e-5 absolute for
    // values below 1.
    auto near = [](float got, double want) { return std::abs(double(got) - want) <= 2e-5 * std::max(1.0, std::abs(want)); };
    auto same = [&](const Call &c, double x1, double y1, double x2, double y2) {
        return near(c.x1, x1) && near(c.y1, y1) && near(c.x2, x2) && near(c.y2, y2);
    };
    auto where = [](const Call &c) { return QString("(%1, %2) (%3, %4)").arg(c.x1).arg(c.y1).arg(c.x2).arg(c.y2).toUtf8(); };

    // The mechanism, from the angle reduced to one turn.
    const double a = std::remainder(phase, 2 * std::numbers::pi);
    // The pin's offset from the wheel centre at (-12, 0): 4 across and 2 up or down.
    const double u = 4 * std::cos(a), v = 2 * std::sin(a);
    const Call &wheel = calls[frame::wheel], &pin = calls[frame::pin], &arm = calls[frame::arm], &rod = calls[frame::rod],
               &piston = calls[frame::piston];
    QVERIFY2(same(wheel, -12, 0, 4, 0), where(wheel).constData());
    QVERIFY2(same(pin, u - 12, v, 0.8, 0), where(pin).constData());
    QVERIFY2(same(arm, u - 12, v, -12, 0), where(arm).constData());
    QVERIFY2(same(rod, u - 12, v, u - 1, 0), where(rod).constData());
    QCOMPARE(piston.op, Call::Op::Box);
    QVERIFY2(same(piston, u - 2, 0.8, u, -0.8), where(piston).constData());

    // The walls do not move.
    for (int i = -3; i <= 95; ++i) {
        const double r = std::exp(i / 40.0), q = i < 2 ? 1 : std::exp((i - 1) / 40.0);
        const Call &lower = calls[frame::wall(i)], &upper = calls[frame::wall(i) + 1];
        QVERIFY2(same(lower, i, r, i - 1, q), where(lower).constData());
        QVERIFY2(same(upper, i, -r, i - 1, -q), where(upper).constData());
    }

    // The air lines: exactly as a frame at this angle computes them, and within rounding of
    // the wave worked out afresh from the reduced angle.
    for (int i = 1; i <= 95; ++i) {
        const Call &c = calls[frame::airLine(i)];
        const horn::AirLine line = horn::airLine(phase, step, std::int16_t(i), 4, 1);
        QCOMPARE(c.x1, float(line.x));
        QCOMPARE(c.y1, float(line.halfHeight - 0.5));
        QCOMPARE(c.color, line.color());

        double x, red, blue;
        // From step 3 up, line i lags the crank by i * (step - 3) / 30 and decays as exp(-i /
        // 100), so at step 3 all lines move in phase.
        if (step >= 3) {
            const double theta = a - i * (step - 3) / 30.0;
            const double e = std::exp(-i / 100.0);
            x = i + 4 * std::cos(theta) * e;
            red = 125 * (1 - std::sin(theta)) * e;
            blue = 90 * (1 + std::sin(theta)) * e;
        } else {
            // Below step 3, all lines share the crank's cosine, and the factor exp(i * (step - 3)
            // / 80) shrinks them faster along the horn. For step 1 at i = 80, the colour factor is
            // exp(-0.8 - 2) = exp(-2.8).
            const double e = std::exp(-i / 100.0 + i * (step - 3) / 80.0);
            x = i + 4 * std::cos(a) * std::exp(-i / 80.0 + i * (step - 3) / 80.0);
            red = 125 * (1 - std::cos(a)) * e;
            blue = 100 * (1 + std::cos(a)) * e;
        }
        // The line's half-height follows the wall at its x, drawn from half - 0.5 down to 0.5 -
        // half.
        const double half = std::exp(x / 40);
        QVERIFY2(same(c, x, half - 0.5, x, 0.5 - half), qPrintable(QString("line %1: %2").arg(i).arg(QString::fromUtf8(where(c)))));
        // Colour channels are whole numbers, so each may differ from the exact value by up to 0.5.
        QVERIFY2(std::abs(host::redOf(c.color) - red) <= 0.5 + 1e-6 && std::abs(host::blueOf(c.color) - blue) <= 0.5 + 1e-6,
                 qPrintable(QString("line %1: red %2 for %3, blue %4 for %5").arg(i).arg(host::redOf(c.color)).arg(red).arg(host::blueOf(c.color)).arg(blue)));
    }
}

QTEST_MAIN(Property)
#include "tst_property.moc"
