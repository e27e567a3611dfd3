// The throat-impedance chart: its calls at each slider step and what they leave in Picture2.

#include "support.h"

#include <QtTest>

#include <cmath>

using host::Call;
using host::Color;
using host::RGB;

namespace {

const Color darkBlue = RGB(0, 0, 128);
const Color brightRed = RGB(255, 0, 0);
const Color darkMagenta = RGB(128, 0, 128);
const Color darkGreen = RGB(0, 128, 0);

// The chart's pixel for a point at x with value v: 165.5 pixels a unit across, 216.5 down.
QPoint chartPixel(double x, double v)
{
    return QPoint(int(std::floor((x + 0.6) * 165.5)), int(std::floor((1.1 - v) * 216.5)));
}

// Empty when the call is this segment; else both, as the trace prints them, to the last bit.
QString mismatch(const Call &call, float x1, float y1, float x2, float y2, Color color)
{
    const Call expected{.op = Call::Op::Line, .target = "Picture2", .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .color = color};
    // %.9g tells every float apart, and a zero's sign too.
    const std::string got = host::formatCall(call), want = host::formatCall(expected);
    if (got == want && call.op == Call::Op::Line)
        return {};
    return QString::fromStdString(got + ", expected " + want);
}

host::Slider &slider(Fixture &fx) { return fx.control<host::Slider>("Slider2"); }
host::PictureBox &picture2(Fixture &fx) { return fx.control<host::PictureBox>("Picture2"); }

// Moves the slider to a step by a real change of position, so its notification runs.
void moveTo(Fixture &fx, int step)
{
    if (slider(fx).value() == step)
        host::setSliderValue(slider(fx), step == 10 ? 9 : 10);
    host::setSliderValue(slider(fx), step);
}

} // namespace

class ChartTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void steps_data();
    void steps();
    void pixels_data();
    void pixels();
    void onlyTheLatestMarkerStays();
    void chartAndCreditLineSurviveRepaint();
};

void ChartTest::steps_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("marker"); // x of the marker, to five places

    QTest::newRow("1, on the value axis") << 1 << -0.2;
    QTest::newRow("2, below the cut-off") << 2 << -0.1;
    QTest::newRow("3, the cut-off") << 3 << 0.0;
    QTest::newRow("4") << 4 << 0.30103;
    QTest::newRow("5") << 5 << 0.47712;
    QTest::newRow("6") << 6 << 0.60206;
    QTest::newRow("7") << 7 << 0.69897;
    QTest::newRow("8") << 8 << 0.77815;
    QTest::newRow("9") << 9 << 0.84510;
    QTest::newRow("10, f/fc = 8") << 10 << 0.90309;
}

void ChartTest::steps()
{
    QFETCH(int, step);
    QFETCH(double, marker);

    Fixture fx;
    host::setSliderValue(slider(fx), step == 10 ? 9 : 10);
    fx.log.calls.clear();
    host::setSliderValue(slider(fx), step);
    const QStringList bySlider = formatted(fx.log.calls);
    fx.log.calls.clear();
    host::click(fx.control<host::CommandButton>("開始"));
    const std::vector<Call> calls = fx.log.calls;
    // The slider and the start button draw the same chart.
    QCOMPARE(bySlider, formatted(calls));

    QVERIFY(calls.size() > chart::size);
    QCOMPARE(calls[chart::size].target, std::string_view("Form1"));
    QCOMPARE(calls[chart::cls].op, Call::Op::Cls);
    QCOMPARE(calls[chart::cls].target, std::string_view("Picture2"));
    for (size_t i : {chart::axesWidth, chart::curvesWidth}) {
        QCOMPARE(calls[i].op, Call::Op::DrawWidth);
        QCOMPARE(calls[i].target, std::string_view("Picture2"));
        QCOMPARE(calls[i].value, 3);
    }

    // Axes, value ticks, frequency ticks at log10 of 1, 2, 3, 5, 10 and 20.
    QString wrong;
    wrong += mismatch(calls[chart::frequencyAxis], -0.2f, 0, 1.3f, 0, darkBlue);
    wrong += mismatch(calls[chart::valueAxis], -0.2f, 0, -0.2f, -1, darkBlue);
    const float valueTicks[] = {-0.2f, -0.4f, -0.6f, -0.8f, -1.0f};
    static_assert(std::size(valueTicks) == chart::valueTicks.size());
    for (size_t i = 0; i < chart::valueTicks.size(); ++i)
        wrong += mismatch(calls[chart::valueTicks.first + i], -0.2f, valueTicks[i], -0.16f, valueTicks[i], darkBlue);
    const double ticks[] = {1, 2, 3, 5, 10, 20};
    static_assert(std::size(ticks) == chart::frequencyTicks.size());
    for (size_t i = 0; i < chart::frequencyTicks.size(); ++i) {
        const float x = float(std::log10(ticks[i]));
        wrong += mismatch(calls[chart::frequencyTicks.first + i], x, 0, x, -0.05f, darkBlue);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

    const Call &m = calls[chart::marker];
    const float markerX = step > 2 ? float(std::log10(step - 2)) : float(marker);
    wrong = mismatch(m, markerX, 0, markerX, -1.03f, brightRed);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QVERIFY2(std::abs(m.x1 - marker) < 5e-6, qPrintable(QString::number(m.x1, 'g', 9)));

    // Each pass k joins the previous point to f = 1.05 + 0.05k; the first starts at the cut-off.
    // The real part starts at -0: the negation of the cut-off's exact 0.
    float px = 0, pim = -1, pre = -0.0f;
    for (size_t k = 0; k < chart::passes; ++k) {
        const double f = 1.05 + 0.05 * k;
        const float x = float(std::log10(f));
        const float im = float(-(1 / f));
        const float re = float(-std::sqrt(1 - 1 / (f * f)));
        const size_t at = chart::segment(k);
        wrong = mismatch(calls[at], px, pim, x, im, darkMagenta) + mismatch(calls[at + 1], px, pre, x, re, darkGreen);
        QVERIFY2(wrong.isEmpty(), qPrintable(QString("pass %1: %2").arg(k + 1).arg(wrong)));
        px = x;
        pim = im;
        pre = re;
    }

    const Call &firstIm = calls[chart::curves.first], &firstRe = calls[chart::curves.first + 1];
    QVERIFY(std::abs(firstIm.x2 - 0.02119) < 5e-6);
    QVERIFY(std::abs(firstIm.y2 + 0.95238) < 5e-6);
    QVERIFY(std::abs(firstRe.y2 + 0.30491) < 5e-6);
    const Call &lastIm = calls[chart::curves.end - 2], &lastRe = calls[chart::curves.end - 1];
    QVERIFY(std::abs(lastIm.x2 - 1.29994) < 5e-6);
    QVERIFY(std::abs(lastIm.y2 + 0.05013) < 5e-6);
    QVERIFY(std::abs(lastRe.y2 + 0.99874) < 5e-6);
    // The curves stop short of the tick of 20.
    QVERIFY(lastIm.x2 < calls[chart::frequencyTicks.end - 1].x1);
}

void ChartTest::pixels_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("marker");
    QTest::addColumn<Color>("crossing");

    // At step 1 the marker, drawn after the value axis, covers it in red.
    QTest::newRow("1") << 1 << -0.2 << brightRed;
    QTest::newRow("3") << 3 << 0.0 << darkBlue;
    QTest::newRow("5") << 5 << 0.47712 << darkBlue;
    QTest::newRow("10") << 10 << 0.90309 << darkBlue;
}

void ChartTest::pixels()
{
    QFETCH(int, step);
    QFETCH(double, marker);
    QFETCH(Color, crossing);

    Fixture fx;
    const QImage clean = host::retainedImage(picture2(fx));
    QCOMPARE(clean.size(), QSize(335, 307));
    moveTo(fx, step);
    host::click(fx.control<host::CommandButton>("開始"));
    const QImage chart = host::retainedImage(picture2(fx));

    struct Expect {
        const char *what;
        QPoint at;
        Color colour;
    };
    const double f = 15; // clear of every marker and tick
    const Expect expects[] = {
        {"axes' crossing", QPoint(66, 238), crossing},
        {"marker at value 0.5", chartPixel(marker, 0.5), brightRed},
        {"marker's top", chartPixel(marker, 1.02), brightRed},
        {"value tick 0.6 beside the axis", chartPixel(-0.17, 0.6), darkBlue},
        {"frequency axis", chartPixel(1.2, 0), darkBlue},
        {"imaginary part at f/fc 15", chartPixel(std::log10(f), 1 / f), darkMagenta},
        {"real part at f/fc 15", chartPixel(std::log10(f), std::sqrt(1 - 1 / (f * f))), darkGreen},
    };
    for (const Expect &e : expects) {
        QVERIFY2(colourAt(clean, e.at) != e.colour, e.what);
        QVERIFY2(colourAt(chart, e.at) == e.colour,
                 qPrintable(QString("%1 at (%2, %3): %4").arg(e.what).arg(e.at.x()).arg(e.at.y()).arg(describe(colourAt(chart, e.at)))));
    }
    // Nothing is drawn above the marker's top or left of the value axis.
    const QPoint above = chartPixel(marker, 1.06);
    QCOMPARE(colourAt(chart, above), colourAt(clean, above));
    const QPoint left = chartPixel(-0.3, 0.5);
    QCOMPARE(colourAt(chart, left), colourAt(clean, left));
}

void ChartTest::onlyTheLatestMarkerStays()
{
    Fixture once;
    moveTo(once, 5);
    const QImage atFive = host::retainedImage(picture2(once));

    Fixture moved;
    const QImage clean = host::retainedImage(picture2(moved));
    moveTo(moved, 10);
    moveTo(moved, 5);
    host::click(moved.control<host::CommandButton>("開始"));
    const QImage again = host::retainedImage(picture2(moved));

    const QPoint oldMarker = chartPixel(0.90309, 0.5);
    QCOMPARE(colourAt(again, oldMarker), colourAt(clean, oldMarker));
    QVERIFY(again == atFive);
}

void ChartTest::chartAndCreditLineSurviveRepaint()
{
    Fixture fx;
    QWidget *window = host::widgetOf(fx.form->window());
    const QRect title = host::widgetOf(fx.control<host::TextBox>("Text1"))->geometry();
    const QRect picture = host::widgetOf(picture2(fx))->geometry();
    const QPoint chartSpot = picture.topLeft() + chartPixel(std::log10(15.0), std::sqrt(1 - 1 / 225.0));

    // Black pixels in the top band right of the heading: the credit line's letters.
    auto creditInk = [&](const QImage &shot) {
        int ink = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = title.right() + 2; x < shot.width(); ++x) {
                const QRgb c = shot.pixel(x, y);
                if (qRed(c) < 64 && qGreen(c) < 64 && qBlue(c) < 64)
                    ++ink;
            }
        return ink;
    };

    const QImage before = window->grab().toImage();
    QCOMPARE(creditInk(before), 0);

    moveTo(fx, 5);
    host::click(fx.control<host::CommandButton>("Command2")); // no ticks while the window paints
    window->show();
    window->update();
    window->repaint();
    const QImage after = window->grab().toImage();
    QVERIFY2(creditInk(after) > 100, qPrintable(QString::number(creditInk(after))));
    QCOMPARE(colourAt(after, chartSpot), darkGreen);
    QCOMPARE(colourAt(after, picture.topLeft() + QPoint(66, 238)), darkBlue);
    window->hide();
}

QTEST_MAIN(ChartTest)
#include "tst_chart.moc"
