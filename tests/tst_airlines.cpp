// The 95 air lines of a frame, as the frame routine hands them to Picture1.

#include "support.h"

#include "form/airlines.h"

#include <QtTest>

#include <cmath>

using host::Call;

// One Fixture serves every test function and row, so each frame is drawn on a window left as the
// earlier ones left it.
class AirLines : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

    // The air lines of the one frame drawn at this step and crank angle, line 1 first.
    std::vector<Call> frame(int step, double phase)
    {
        f->start(step);
        // The phase is set after the start and before the tick, so the frame is drawn at exactly
        // this angle whatever the start left.
        f->form1->phase = phase;
        const auto &calls = f->tick();
        // The DrawWidth 2 call ends the walls; the air lines are the run of Line calls after it,
        // which stops at the hand-over to Image1. With no such call the result is empty, and the
        // size checks then fail.
        auto it = std::find_if(calls.begin(), calls.end(),
                               [](const Call &c) { return c.op == Call::Op::DrawWidth && c.value == 2; });
        std::vector<Call> lines;
        if (it != calls.end())
            for (++it; it != calls.end() && it->op == Call::Op::Line; ++it)
                lines.push_back(*it);
        return lines;
    }

private slots:
    void initTestCase()
    {
        setUpTestApplication();
        // Built after the fixed style and fonts are set, once for the whole case.
        f = std::make_unique<Fixture>();
    }
    void cleanupTestCase() { f.reset(); }

    void examples_data();
    void examples();
    void everyLineSpansTheHornAboutItsAxis_data();
    void everyLineSpansTheHornAboutItsAxis();
    void roundsToNearestNotDown();
    void movesInStepWithThePiston_data();
    void movesInStepWithThePiston();
};

void AirLines::examples_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("line");
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("y0");
    QTest::addColumn<host::Color>("colour0");
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("y1");
    QTest::addColumn<host::Color>("colour1");

    using host::RGB;
    struct Row {
        int step, line;
        double x0, y0;
        host::Color colour0;
        double x1, y1;
        host::Color colour1;
    };
    // Each row gives a step and a line, then that line's lower end and colour at phase 0 and again
    // at phase 1.
    const Row rows[] = {
        {1, 1, 4.8528, 0.6290, RGB(0, 50, 193), 3.0817, 0.5801, RGB(55, 50, 149)},
        {1, 50, 50.6134, 3.0443, RGB(0, 50, 35), 50.3314, 3.0194, RGB(10, 50, 27)},
        {1, 95, 95.1135, 10.2816, RGB(0, 50, 7), 95.0613, 10.2675, RGB(2, 50, 6)},
        {2, 1, 4.9012, 0.6304, RGB(0, 50, 196), 3.1078, 0.5808, RGB(56, 50, 151)},
        {2, 50, 51.1460, 3.0918, RGB(0, 50, 65), 50.6192, 3.0448, RGB(19, 50, 50)},
        {2, 95, 95.3721, 10.3515, RGB(0, 50, 24), 95.2010, 10.3052, RGB(7, 50, 18)},
        {3, 1, 4.9602, 0.6320, RGB(124, 50, 89), 3.1397, 0.5817, RGB(20, 50, 164)},
        {3, 50, 52.4261, 3.2086, RGB(76, 50, 55), 51.3108, 3.1066, RGB(12, 50, 101)},
        {3, 95, 96.5470, 10.6749, RGB(48, 50, 35), 95.8358, 10.4780, RGB(8, 50, 64)},
        {5, 1, 4.9514, 0.6318, RGB(132, 50, 83), 3.3569, 0.5875, RGB(24, 50, 161)},
        {5, 50, 47.6183, 2.7886, RGB(61, 50, 65), 48.3241, 2.8471, RGB(131, 50, 15)},
        {5, 95, 96.5450, 10.6744, RGB(51, 50, 33), 95.9000, 10.4957, RGB(9, 50, 63)},
        {10, 1, 4.8529, 0.6290, RGB(152, 50, 69), 3.8522, 0.6011, RGB(38, 50, 151)},
        {10, 50, 51.5087, 3.1245, RGB(16, 50, 97), 49.2163, 2.9226, RGB(4, 50, 106)},
        {10, 95, 93.4768, 9.8493, RGB(40, 50, 41), 93.9497, 9.9724, RGB(84, 50, 9)},
    };
    for (const Row &r : rows)
        QTest::addRow("step %d line %d", r.step, r.line)
            << r.step << r.line << r.x0 << r.y0 << r.colour0 << r.x1 << r.y1 << r.colour1;
}

// Positions to four decimals; colours exactly.
void AirLines::examples()
{
    QFETCH(int, step);
    QFETCH(int, line);
    QFETCH(double, x0);
    QFETCH(double, y0);
    QFETCH(host::Color, colour0);
    QFETCH(double, x1);
    QFETCH(double, y1);
    QFETCH(host::Color, colour1);

    const struct {
        double phase, x, y;
        host::Color colour;
    } expected[] = {{0, x0, y0, colour0}, {1, x1, y1, colour1}};
    // Both phases are drawn at the same step and line, each by its own start and tick.
    for (const auto &e : expected) {
        const std::vector<Call> lines = frame(step, e.phase);
        QCOMPARE(lines.size(), size_t(95));
        const Call &c = lines[size_t(line - 1)];
        // The bound is half of the fourth decimal, so a value quoted to four places matches; the
        // float coordinate is widened to double for the difference.
        QVERIFY2(std::abs(c.x1 - e.x) <= 0.00005, qPrintable(QString("phase %1: x %2").arg(e.phase).arg(c.x1, 0, 'f', 6)));
        QVERIFY2(std::abs(c.y1 - e.y) <= 0.00005, qPrintable(QString("phase %1: y %2").arg(e.phase).arg(c.y1, 0, 'f', 6)));
        QCOMPARE(host::redOf(c.color), host::redOf(e.colour));
        // Green is 50 on every line in every row, so only red and blue come from the table.
        QCOMPARE(host::greenOf(c.color), 50);
        QCOMPARE(host::blueOf(c.color), host::blueOf(e.colour));
    }
}

void AirLines::everyLineSpansTheHornAboutItsAxis_data()
{
    QTest::addColumn<int>("step");
    for (int n = 1; n <= 10; ++n)
        QTest::addRow("step %d", n) << n;
}

// Vertical, lower end first, the upper end the exact mirror, and clear of the walls.
void AirLines::everyLineSpansTheHornAboutItsAxis()
{
    QFETCH(int, step);
    // The angle 1000 checks that a large phase still keeps every line on the horn.
    for (double phase : {0.0, 2.0, 4.5, 1000.0}) {
        const std::vector<Call> lines = frame(step, phase);
        QCOMPARE(lines.size(), size_t(95));
        for (const Call &c : lines) {
            QCOMPARE(c.x2, c.x1);
            QCOMPARE(c.y2, -c.y1);
            QVERIFY(c.y1 > 0.4287f);
            const double wall = std::exp(c.x1 / 40.0);
            QVERIFY(std::abs(wall - 0.5 - c.y1) < 1e-5);
        }
    }
}

// Line 1 at step 10, angle 0: blue is 68.5016 before rounding.
void AirLines::roundsToNearestNotDown()
{
    // The value from horn::airLine and the colour drawn in a real frame must both be 69.
    QCOMPARE(horn::airLine(0, 10, 1, 4, 1).blue, 69);
    QCOMPARE(host::blueOf(frame(10, 0)[0].color), 69);
}

void AirLines::movesInStepWithThePiston_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("fade"); // the exponent of the amplitude's fall per line
    QTest::newRow("step 1") << 1 << -3 / 80.0;
    QTest::newRow("step 2") << 2 << -2 / 80.0;
    QTest::newRow("cut-off") << 3 << -1 / 100.0;
}

// At and below the cut-off no line lags: each is displaced as the piston's face is,
// scaled down along the horn.
void AirLines::movesInStepWithThePiston()
{
    QFETCH(int, step);
    QFETCH(double, fade);
    for (double phase : {0.3, 1.5, 2.9, 4.0, 5.5}) {
        const std::vector<Call> lines = frame(step, phase);
        // tick cleared the log, so this is the first Box of this frame, and its x2 is taken as the
        // face's displacement.
        const auto piston = std::find_if(f->log.calls.begin(), f->log.calls.end(),
                                         [](const Call &c) { return c.op == Call::Op::Box; });
        QVERIFY(piston != f->log.calls.end());
        const double face = piston->x2;
        QCOMPARE(lines.size(), size_t(95));
        for (int i = 1; i <= 95; ++i) {
            const double displacement = lines[size_t(i - 1)].x1 - i;
            QVERIFY2(std::abs(displacement - face * std::exp(fade * i)) < 2e-5,
                     qPrintable(QString("phase %1 line %2: %3").arg(phase).arg(i).arg(displacement)));
        }
    }
}

// QTEST_MAIN builds the application object and runs every slot; the moc file is included because
// Q_OBJECT is declared in this source.
QTEST_MAIN(AirLines)
#include "tst_airlines.moc"
