// One tick of the animation: the crank, the piston, the horn walls, the hand-over to
// Image1 and the advance of the crank angle.

#include "support.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <numbers>

using host::Call;
using Op = host::Call::Op;

namespace {

const host::Color darkBlue = host::RGB(0, 0, 128);
const host::Color darkGreen = host::RGB(0, 128, 0);
const host::Color darkRed = host::RGB(128, 0, 0);

// QCOMPARE forgives doubles their last bits; the advance must be exact.
bool same(double actual, double expected) { return std::memcmp(&actual, &expected, sizeof actual) == 0; }
QByteArray digits(double v) { return QByteArray::number(v, 'g', 17); }

bool near(float actual, double expected, double tolerance = 1e-5) { return std::abs(actual - expected) <= tolerance; }

} // namespace

class Frame : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

    host::PictureBox &picture1() { return f->control<host::PictureBox>("Picture1"); }
    host::ImageBox &image1() { return f->control<host::ImageBox>("Image1"); }
    void start(int step) { f->start(step); }
    const std::vector<Call> &tick() { return f->tick(); }

private slots:
    void initTestCase() { setUpTestApplication(); }
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void callsOfOneFrame();
    void crankAndPiston_data();
    void crankAndPiston();
    void walls_data();
    void walls();
    void advance_data();
    void advance();
    void readsTheStepAfreshEachTick();
    void restartPutsTheCrankBackAtZero();
    void pixelsOfTheShownFrame();
    void handOverByTheTimerSharesTheFrame();
    void handOverByHandSharesTheFrame();
    void uprightAndLevelLinesCoverWhatTheStrokerWould_data();
    void uprightAndLevelLinesCoverWhatTheStrokerWould();
    void circlesCoverWhatTheStrokerWould_data();
    void circlesCoverWhatTheStrokerWould();
    void penFollowsEachWidthHandOverAndClear();
};

// What the user sees is built whole before it is handed over, and only then does the crank move.
void Frame::callsOfOneFrame()
{
    start(5);
    const std::vector<Call> calls = tick();

    std::vector<Op> expected = {Op::DrawWidth, Op::Cls, Op::Circle, Op::Circle, Op::Line, Op::Line, Op::Box};
    expected.insert(expected.end(), frame::walls.size(), Op::Line);
    expected.push_back(Op::DrawWidth);
    expected.insert(expected.end(), frame::airLines.size(), Op::Line);
    expected.push_back(Op::Picture);
    expected.push_back(Op::Assign);
    QCOMPARE(expected.size(), frame::size);
    QCOMPARE(calls.size(), expected.size());
    for (size_t k = 0; k < calls.size(); ++k)
        QVERIFY2(calls[k].op == expected[k], qPrintable(QString("call %1: %2").arg(k).arg(host::formatCall(calls[k]).c_str())));

    QCOMPARE(calls[frame::mechanismWidth].value, 4);
    QCOMPARE(calls[frame::airWidth].value, 2);
    for (size_t k = 0; k < frame::handOver; ++k)
        QCOMPARE(calls[k].target, "Picture1");
    QCOMPARE(calls[frame::handOver].target, "Image1");
    QCOMPARE(calls[frame::phase].target, "phase");
    for (size_t k = frame::walls.first; k < frame::walls.end; ++k)
        QCOMPARE(calls[k].color, darkBlue);
}

void Frame::crankAndPiston_data()
{
    QTest::addColumn<double>("phase");
    QTest::addColumn<double>("pinX");
    QTest::addColumn<double>("pinY");
    QTest::addColumn<double>("face"); // the piston's right face, where the rod ends less 1
    QTest::newRow("0") << 0.0 << -8.0 << 0.0 << 4.0;
    QTest::newRow("pi/2") << std::numbers::pi / 2 << -12.0 << 2.0 << 0.0;
    QTest::newRow("pi") << std::numbers::pi << -16.0 << 0.0 << -4.0;
    QTest::newRow("3pi/2") << 3 * std::numbers::pi / 2 << -12.0 << -2.0 << 0.0;
}

void Frame::crankAndPiston()
{
    QFETCH(double, phase);
    QFETCH(double, pinX);
    QFETCH(double, pinY);
    QFETCH(double, face);
    start(1);
    f->form1->phase = phase;
    const std::vector<Call> calls = tick();

    const Call &wheel = calls[frame::wheel], &pin = calls[frame::pin], &arm = calls[frame::arm], &rod = calls[frame::rod],
               &piston = calls[frame::piston];
    QCOMPARE(wheel.op, Op::Circle);
    QVERIFY(wheel.x1 == -12 && wheel.y1 == 0 && wheel.x2 == 4 && wheel.color == darkGreen);

    QCOMPARE(pin.op, Op::Circle);
    QVERIFY2(near(pin.x1, pinX) && near(pin.y1, pinY), qPrintable(host::formatCall(pin).c_str()));
    QCOMPARE(pin.x2, 0.8f);
    QCOMPARE(pin.color, darkRed);

    QCOMPARE(arm.op, Op::Line);
    QVERIFY2(near(arm.x1, pinX) && near(arm.y1, pinY) && arm.x2 == -12 && arm.y2 == 0, qPrintable(host::formatCall(arm).c_str()));
    QCOMPARE(arm.color, darkGreen);

    QCOMPARE(rod.op, Op::Line);
    QVERIFY2(near(rod.x1, pinX) && near(rod.y1, pinY) && near(rod.x2, face - 1) && rod.y2 == 0,
             qPrintable(host::formatCall(rod).c_str()));
    QCOMPARE(rod.color, darkRed);

    QCOMPARE(piston.op, Op::Box);
    QVERIFY2(near(piston.x1, face - 2) && piston.y1 == 0.8f && near(piston.x2, face) && piston.y2 == -0.8f,
             qPrintable(host::formatCall(piston).c_str()));
    QCOMPARE(piston.color, darkRed);
}

void Frame::walls_data()
{
    QTest::addColumn<int>("pass");
    QTest::addColumn<double>("r"); // the half-height at x = pass
    QTest::addColumn<double>("q"); // where the segment starts, one unit to the left
    QTest::newRow("first") << -3 << 0.9277 << 1.0;
    QTest::newRow("0") << 0 << 1.0 << 1.0;
    QTest::newRow("1, last at half-height 1") << 1 << 1.0253 << 1.0;
    QTest::newRow("2, first on the flare") << 2 << 1.0513 << 1.0253;
    QTest::newRow("last") << 95 << 10.751 << 10.486;
}

// Pass i draws from (i, r) to (i - 1, q), then its mirror image in the axis.
void Frame::walls()
{
    QFETCH(int, pass);
    QFETCH(double, r);
    QFETCH(double, q);
    for (int step : {1, 10}) {
        start(step);
        const std::vector<Call> calls = tick();
        const Call &lower = calls[frame::wall(pass)], &upper = calls[frame::wall(pass) + 1];
        QVERIFY2(lower.x1 == pass && near(lower.y1, r, 5e-4) && lower.x2 == pass - 1 && near(lower.y2, q, 5e-4),
                 qPrintable(host::formatCall(lower).c_str()));
        QVERIFY(upper.x1 == lower.x1 && upper.y1 == -lower.y1 && upper.x2 == lower.x2 && upper.y2 == -lower.y2);
    }
}

void Frame::advance_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("from");
    QTest::newRow("step 1 after a start") << 1 << 0.0;
    QTest::newRow("step 10 after a start") << 10 << 0.0;
    QTest::newRow("step 10, far on") << 10 << 1234.5678;
}

// The angle is never wrapped.
void Frame::advance()
{
    QFETCH(int, step);
    QFETCH(double, from);
    start(step);
    f->form1->phase = from;
    tick();
    const double expected = from + crankAdvance * step;
    QVERIFY2(same(f->form1->phase, expected), digits(f->form1->phase) + " for " + digits(expected));
    QVERIFY(same(f->log.calls.back().number, expected));
}

// A position reported before its notification already drives the lines and the advance.
void Frame::readsTheStepAfreshEachTick()
{
    start(2);
    auto *slider = host::sliderOf(f->control<host::Slider>("Slider2"));
    {
        const QSignalBlocker quiet(slider);
        host::setSliderValue(f->control<host::Slider>("Slider2"), 7);
    }
    const std::vector<Call> calls = tick();
    const host::Color line1 = calls[frame::airLine(1)].color;
    QCOMPARE(host::redOf(line1), 140); // 125 (1 - sin(-4/30)) e^(-1/100); at step 2 it would be 0
    QVERIFY2(same(f->form1->phase, crankAdvance * 7), digits(f->form1->phase));
}

void Frame::restartPutsTheCrankBackAtZero()
{
    start(10);
    for (int k = 0; k < 7; ++k)
        tick();
    QVERIFY(f->form1->phase > 1);
    host::click(f->control<host::CommandButton>("開始"));
    const std::vector<Call> calls = tick();
    QCOMPARE(calls[frame::pin].x1, -8.0f);
    QCOMPARE(calls[frame::pin].y1, 0.0f);
    QVERIFY2(same(f->form1->phase, crankAdvance * 10), digits(f->form1->phase));
}

// Pixels of what Image1 shows: wheel, a wall, an air line, and no trace of an older frame.
void Frame::pixelsOfTheShownFrame()
{
    const QImage stored = host::retainedImage(picture1());
    start(3);
    for (int k = 0; k < 99; ++k) // the crank at about 3pi/2, its pin straight above the centre
        tick();
    const std::vector<Call> calls = tick();
    const QImage shown = host::shownImage(image1());
    QCOMPARE(shown.size(), stored.size());

    const host::Scale &s = host::scaleOf(picture1());
    // Some pixel within one of the point is in the colour.
    auto drawnAround = [&](double x, double y, host::Color colour) {
        const int px = int(s.toPixelX(x)), py = int(s.toPixelY(y));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (colourAt(shown, QPoint(px + dx, py + dy)) == colour)
                    return true;
        return false;
    };
    QVERIFY(drawnAround(-16, 0, darkGreen)); // the wheel's rim, left of its centre
    QVERIFY(drawnAround(50, std::exp(50 / 40.0), darkBlue));
    QVERIFY(drawnAround(50, -std::exp(50 / 40.0), darkBlue));
    const Call &line40 = calls[frame::airLine(40)];
    QVERIFY(drawnAround(line40.x1, 0, line40.color));

    // Where the rod lay along the axis at angle 0 only the background is left.
    const QPoint old(int(s.toPixelX(-5)), int(s.toPixelY(0)));
    QCOMPARE(shown.pixel(old), stored.pixel(old));
}

// Image1 gets the very image that Picture1 drew, and keeps it while the next frame is drawn.
void Frame::handOverByTheTimerSharesTheFrame()
{
    start(10);
    tick();
    QCOMPARE(host::shownImage(image1()).constBits(), host::retainedImage(picture1()).constBits());
    const host::Picture first = host::pictureOf(image1());
    const QImage before = host::pictureImage(first).copy();

    tick();
    QVERIFY(host::shownImage(image1()).constBits() != host::pictureImage(first).constBits());
    QCOMPARE(host::pictureImage(first), before);
    QCOMPARE(host::shownImage(image1()).constBits(), host::retainedImage(picture1()).constBits());
}

// The same through the controls' own calls, before any start, looked at between the drawing
// and the hand-over, which a tick does in one go.
void Frame::handOverByHandSharesTheFrame()
{
    auto draw = [&](float y, host::Color colour) {
        picture1().cls();
        picture1().line(0, y, 10, y, colour);
    };
    auto handOver = [&] { image1().setPicture(picture1().image()); };
    draw(0, darkBlue);
    handOver();
    QCOMPARE(host::shownImage(image1()).constBits(), host::retainedImage(picture1()).constBits());
    const host::Picture first = host::pictureOf(image1());
    const QImage before = host::pictureImage(first).copy();

    draw(5, host::RGB(255, 0, 0));
    QCOMPARE(host::shownImage(image1()), before);
    handOver();
    QVERIFY(host::shownImage(image1()).constBits() != host::pictureImage(first).constBits());
    QCOMPARE(host::pictureImage(first), before);
    QCOMPARE(host::shownImage(image1()).constBits(), host::retainedImage(picture1()).constBits());
}

void Frame::uprightAndLevelLinesCoverWhatTheStrokerWould_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<float>("x1");
    QTest::addColumn<float>("y1");
    QTest::addColumn<float>("x2");
    QTest::addColumn<float>("y2");
    for (int width : {1, 2, 3, 4}) {
        QTest::addRow("upright, width %d", width) << width << 10.03f << 3.3f << 10.03f << -5.71f;
        QTest::addRow("upright, reversed, width %d", width) << width << 41.6f << -2.05f << 41.6f << 7.9f;
        QTest::addRow("level, width %d", width) << width << -7.77f << 1.11f << 60.2f << 1.11f;
        QTest::addRow("a point, width %d", width) << width << 20.5f << 0.4f << 20.5f << 0.4f;
    }
}

// Such segments skip the stroker; they must still look as if they had not.
void Frame::uprightAndLevelLinesCoverWhatTheStrokerWould()
{
    QFETCH(int, width);
    QFETCH(float, x1);
    QFETCH(float, y1);
    QFETCH(float, x2);
    QFETCH(float, y2);
    host::PictureBox &box = picture1();
    box.cls();
    QImage expected = host::retainedImage(box).copy();
    box.setDrawWidth(width);
    box.line(x1, y1, x2, y2, host::RGB(200, 50, 10));

    const host::Scale &s = host::scaleOf(box);
    QPainter p(&expected);
    p.setPen(QPen(QColor(200, 50, 10), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawLine(QPointF(s.toPixelX(x1), s.toPixelY(y1)), QPointF(s.toPixelX(x2), s.toPixelY(y2)));
    p.end();
    QCOMPARE(host::retainedImage(box), expected);
}

void Frame::circlesCoverWhatTheStrokerWould_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("radius");
    for (int width : {1, 2, 4}) {
        QTest::addRow("wheel, width %d", width) << width << -12.0f << 0.0f << 4.0f;
        QTest::addRow("pin, width %d", width) << width << -9.3f << 1.37f << 0.8f;
        QTest::addRow("at the edge, width %d", width) << width << -19.5f << -11.0f << 3.0f;
    }
}

// Circles are filled span by span rather than stroked: only their edges may differ by a pixel.
void Frame::circlesCoverWhatTheStrokerWould()
{
    QFETCH(int, width);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(float, radius);
    host::PictureBox &box = picture1();
    box.cls();
    QImage expected = host::retainedImage(box).copy();
    box.setDrawWidth(width);
    box.circle(x, y, radius, host::RGB(200, 50, 10));
    const QImage drawn = host::retainedImage(box);

    const host::Scale &s = host::scaleOf(box);
    const double r = radius * (s.pixelWidth / s.width);
    QPainter p(&expected);
    p.setPen(QPen(QColor(200, 50, 10), width));
    p.drawEllipse(QPointF(s.toPixelX(x), s.toPixelY(y)), r, r);
    p.end();

    const QPointF c(s.toPixelX(x), s.toPixelY(y));
    int painted = 0;
    for (int py = 0; py < drawn.height(); ++py)
        for (int px = 0; px < drawn.width(); ++px) {
            painted += expected.pixel(px, py) == qRgb(200, 50, 10);
            if (drawn.pixel(px, py) == expected.pixel(px, py))
                continue;
            const double off = std::abs(std::hypot(px + 0.5 - c.x(), py + 0.5 - c.y()) - r) - width / 2.0;
            QVERIFY2(off < 1.0, qPrintable(QString("pixel %1,%2 lies %3 off the ring").arg(px).arg(py).arg(off)));
        }
    QVERIFY(painted > 0);
}

// The painter keeps its pen between calls of one colour; a new width, a hand-over or a clear
// must not leave it stale.
void Frame::penFollowsEachWidthHandOverAndClear()
{
    host::PictureBox &box = picture1();
    const host::Scale &s = host::scaleOf(box);
    const QColor blue(0, 0, 128);
    auto stroke = [&](QPainter &p, int width, double x1, double y1, double x2, double y2) {
        p.setPen(QPen(blue, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawLine(QPointF(s.toPixelX(float(x1)), s.toPixelY(float(y1))), QPointF(s.toPixelX(float(x2)), s.toPixelY(float(y2))));
    };

    box.cls();
    const QImage clean = host::retainedImage(box).copy();
    QImage expected = clean.copy();
    box.setDrawWidth(4);
    box.line(0, 0, 30, 5, darkBlue);
    box.setDrawWidth(2);
    box.line(0, -5, 30, -9, darkBlue);
    (void)host::retainedImage(box); // ends the painter, as a hand-over does
    box.line(40, 0, 70, 6, darkBlue);
    {
        QPainter p(&expected);
        stroke(p, 4, 0, 0, 30, 5);
        stroke(p, 2, 0, -5, 30, -9);
        stroke(p, 2, 40, 0, 70, 6);
    }
    QCOMPARE(host::retainedImage(box), expected);

    // The same colour and width again straight after a clear: only this line is left.
    box.line(0, 8, 30, 3, darkBlue);
    box.cls();
    box.line(0, 0, 30, 5, darkBlue);
    expected = clean.copy();
    {
        QPainter p(&expected);
        stroke(p, 2, 0, 0, 30, 5);
    }
    QCOMPARE(host::retainedImage(box), expected);
}

QTEST_MAIN(Frame)
#include "tst_frame.moc"
