// The forms layer: user scales, drawing, the recorder, timers, ending, and Qt's own texts.
// Handing a picture to Image1 is tested in tst_frame, beside the frame that does it; the
// stored layout and its errors in tst_layout.

#include "support.h"

#include <QMenu>
#include <QTest>
#include <QTranslator>

using host::Call;
using host::RGB;

class TestHost : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test and before any data rows are read.
    void initTestCase() { setUpTestApplication(); }

    void scaleToPixels_data();
    void scaleToPixels();
    void formatCall_data();
    void formatCall();
    void clsRestoresBackgroundPicture();
    void boxIsAnOutline();
    void circleIsRoundOnScreen();
    void timerTicksOnlyWhenEnabled();
    void endStopsEverything();
    void controlWithoutTabIndexTakesNoFocus();
    void qtTextsInTheUsersLanguage();
};

namespace {

// Puts back the default locale, and takes out the translators that the application gained,
// when it goes: the tests after it meet Qt as they would have.
class LanguageKept {
public:
    // One instance per scope, so the restore runs once, from the scope that took the snapshot.
    LanguageKept() = default;
    LanguageKept(const LanguageKept &) = delete;
    LanguageKept &operator=(const LanguageKept &) = delete;
    // Both members are filled at construction, so the destructor compares against the state before
    // the test changed the locale or loaded translators. Only direct children of qApp are looked
    // at, so a translator parented elsewhere is left alone.
    ~LanguageKept()
    {
        QLocale::setDefault(m_locale);
        for (QTranslator *translator : qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly))
            if (!m_translators.contains(translator))
                delete translator; // which uninstalls it
    }

private:
    // A default-constructed QLocale is the default locale of that moment, here the one in force
    // before the test calls QLocale::setDefault.
    const QLocale m_locale;
    const QList<QTranslator *> m_translators = qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly);
};

// The texts of a text box's context menu, one string.
QString contextMenuTexts()
{
    // A new Fixture on each call, so the menu is built under whatever locale and translators are
    // in force when it is called.
    Fixture f;
    // createStandardContextMenu hands back a new menu that the caller owns; the unique_ptr deletes
    // it when the function returns.
    const std::unique_ptr<QMenu> menu(host::lineEditOf(f.control<host::TextBox>("Text1"))->createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    // Joined with spaces, so one contains() check finds an entry whichever action carries it.
    return texts.join(' ');
}

} // namespace

// Expected pixels follow pixel = (unit - left) / width * box size. For Picture2 (left -0.6, top
// -1.1, width 2.024, height 1.418 over 335 by 307 pixels), x -0.2 gives 0.4 / 2.024 * 335 = 66.2,
// and y 0 gives 1.1 / 1.418 * 307 = 238.156.
void TestHost::scaleToPixels_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("px");
    QTest::addColumn<double>("py");

    QTest::newRow("chart top-left") << "Picture2" << -0.6 << -1.1 << 0.0 << 0.0;
    QTest::newRow("chart bottom-right") << "Picture2" << 1.424 << 0.318 << 335.0 << 307.0;
    QTest::newRow("chart axes' crossing") << "Picture2" << -0.2 << 0.0 << 66.2 << 238.156;
    QTest::newRow("chart value 1") << "Picture2" << -0.2 << -1.0 << 66.2 << 21.65;
    // Picture1's scale is left -20, top -12, width 120, height 24.07 over 673 by 245 pixels. So x
    // -12 gives 8 / 120 * 673 = 44.867, and y 0 gives 12 / 24.07 * 245 = 122.144.
    QTest::newRow("animation top-left") << "Picture1" << -20.0 << -12.0 << 0.0 << 0.0;
    QTest::newRow("animation bottom-right") << "Picture1" << 100.0 << 12.07 << 673.0 << 245.0;
    QTest::newRow("crank wheel centre") << "Picture1" << -12.0 << 0.0 << 44.867 << 122.144;
    QTest::newRow("horn mouth") << "Picture1" << 95.0 << 0.0 << 644.958 << 122.144;
}

void TestHost::scaleToPixels()
{
    QFETCH(QString, box);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, px);
    QFETCH(double, py);
    Fixture f;
    const host::Scale &s = host::scaleOf(f.control<host::PictureBox>(box.toStdString()));
    // Compared within 0.01, since the expected pixels are rounded to at most three decimals.
    QVERIFY(qAbs(s.toPixelX(x) - px) < 0.01);
    QVERIFY(qAbs(s.toPixelY(y) - py) < 0.01);
}

// Drawing ops print the target, the op's name, the coordinates and the colour's three components.
// Circle prints only x1, y1 and x2, so 2.5 is absent from its row.
void TestHost::formatCall_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("expected");
    // 0.1f widened to double prints as 0.100000001, and -0.0f keeps its sign as -0, so a formatter
    // that rounds the float or drops the sign fails here.
    QTest::newRow("line") << int(Call::Op::Line) << "Picture2 Line 0.100000001 -0 1 2.5 255 0 128";
    QTest::newRow("box") << int(Call::Op::Box) << "Picture2 Box 0.100000001 -0 1 2.5 255 0 128";
    QTest::newRow("circle") << int(Call::Op::Circle) << "Picture2 Circle 0.100000001 -0 1 255 0 128";
    QTest::newRow("back colour") << int(Call::Op::BackColor) << "Picture2 BackColor 255 0 128";
    QTest::newRow("draw width") << int(Call::Op::DrawWidth) << "Picture2 DrawWidth 3";
    // Visible and Enabled print value 1 as True. DrawWidth and Interval print value 3 as a number,
    // which is why the call picks 3 for those two ops alone.
    QTest::newRow("visible") << int(Call::Op::Visible) << "Picture2 Visible True";
    QTest::newRow("enabled") << int(Call::Op::Enabled) << "Picture2 Enabled True";
    QTest::newRow("interval") << int(Call::Op::Interval) << "Picture2 Interval 3";
    // Assign prints only the target and the double in number, to seventeen significant digits.
    QTest::newRow("assignment") << int(Call::Op::Assign) << "Picture2 0.015707949999999998";
    // End names no target, so the line is the same whatever else the call holds.
    QTest::newRow("end") << int(Call::Op::End) << "Ended";
}

void TestHost::formatCall()
{
    QFETCH(int, op);
    QFETCH(QString, expected);
    // One call serves every row with only op changing, so each row shows which fields its op
    // prints and which it leaves out.
    Call call{.op = Call::Op(op), .target = "Picture2", .x1 = 0.1f, .y1 = -0.0f, .x2 = 1, .y2 = 2.5f,
              .color = RGB(255, 0, 128), .value = op == int(Call::Op::DrawWidth) || op == int(Call::Op::Interval) ? 3 : 1,
              .number = crankAdvance};
    QCOMPARE(QString::fromStdString(host::formatCall(call)), expected);
}

void TestHost::clsRestoresBackgroundPicture()
{
    Fixture f;
    auto &box = f.control<host::PictureBox>("Picture2");
    const QImage clean = host::retainedImage(box);
    box.setDrawWidth(3);
    box.line(-0.6f, -1.1f, 1.4f, 0.3f, RGB(255, 0, 0));
    QVERIFY(host::retainedImage(box) != clean);
    box.cls();
    // The image is compared by value, so after cls every pixel must match what the box held before
    // drawing.
    QCOMPARE(host::retainedImage(box), clean);
}

void TestHost::boxIsAnOutline()
{
    Fixture f;
    auto &box = f.control<host::PictureBox>("Picture1");
    const QImage before = host::retainedImage(box);
    box.setDrawWidth(2);
    box.box(0, -4, 20, 4, RGB(128, 0, 0));
    const QImage after = host::retainedImage(box);
    const host::Scale &s = host::scaleOf(box);
    // Edges in pixels from the box's scale: left is int(20 / 120 * 673) = 112 and right int(40 /
    // 120 * 673) = 224. Each side's midpoint must be in the pen colour while the centre keeps its
    // old pixel, which tells an outline from a fill.
    const int left = int(s.toPixelX(0)), right = int(s.toPixelX(20));
    const int top = int(s.toPixelY(-4)), bottom = int(s.toPixelY(4));
    const int midX = (left + right) / 2, midY = (top + bottom) / 2;
    QCOMPARE(after.pixel(left, midY), qRgb(128, 0, 0));
    QCOMPARE(after.pixel(right, midY), qRgb(128, 0, 0));
    QCOMPARE(after.pixel(midX, top), qRgb(128, 0, 0));
    QCOMPARE(after.pixel(midX, bottom), qRgb(128, 0, 0));
    QCOMPARE(after.pixel(midX, midY), before.pixel(midX, midY));
}

void TestHost::circleIsRoundOnScreen()
{
    Fixture f;
    auto &box = f.control<host::PictureBox>("Picture1");
    box.setDrawWidth(1);
    box.circle(40, 0, 4, RGB(0, 128, 0));
    const QImage image = host::retainedImage(box);
    // The bounds start inverted so the first green pixel sets all four. If none is found, the
    // spans stay negative and both checks fail.
    int minX = image.width(), maxX = -1, minY = image.height(), maxY = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(0, 128, 0)) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    // A radius of 4 x units is 22.4 pixels, across and down alike.
    QVERIFY(qAbs((maxX - minX) - 44.8) <= 1.5);
    QVERIFY(qAbs((maxY - minY) - 44.8) <= 1.5);
}

void TestHost::timerTicksOnlyWhenEnabled()
{
    Fixture f;
    auto &timer = f.control<host::Timer>("Timer1");
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };
    // A new timer is disabled with interval 0, and a tick handed to it by hand while disabled runs
    // no handler.
    QCOMPARE(host::isEnabled(timer), false);
    QCOMPARE(host::intervalOf(timer), 0);
    host::deliverTick(timer);
    QCOMPARE(ticks, 0);
    timer.setEnabled(true); // interval 0: the clock stays still
    // 30 ms of event loop: with interval 0 no tick arrives even though the timer is enabled.
    QTest::qWait(30);
    QCOMPARE(ticks, 0);
    timer.setInterval(5);
    // QTRY keeps running the event loop while it polls, so 5 ms ticks have up to 2000 ms to reach
    // two.
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 2, 2000);
    timer.setEnabled(false);
    const int seen = ticks;
    // The wait lets any tick queued before disabling arrive; neither it nor the tick delivered by
    // hand may move the count.
    QTest::qWait(30);
    host::deliverTick(timer);
    QCOMPARE(ticks, seen);
}

void TestHost::endStopsEverything()
{
    Fixture f;
    // Starting before ending puts the timer and the handlers to work when the end comes.
    host::click(f.control<host::CommandButton>("開始"));
    host::click(f.control<host::CommandButton>("終了"));
    QVERIFY(host::ended(f.form->window()));
    // The log's size after the end is the mark: the tick, click and slider change that follow must
    // add nothing, and the last entry stays End.
    const size_t calls = f.log.calls.size();
    host::deliverTick(f.control<host::Timer>("Timer1"));
    host::click(f.control<host::CommandButton>("開始"));
    host::setSliderValue(f.control<host::Slider>("Slider2"), 5);
    QCOMPARE(f.log.calls.size(), calls);
    QCOMPARE(f.log.calls.back().op, Call::Op::End);
}

void TestHost::controlWithoutTabIndexTakesNoFocus()
{
    // Deletes the text "tabIndex": 3, from the stored layout, leaving the control that had it
    // without a tab index; the heading Text1 is the one checked.
    const QByteArray json = storedLayoutWith(R"("tabIndex": 3, )", "");
    QVERIFY(!json.isEmpty());
    auto form = formFrom(json);
    QLineEdit *heading = host::lineEditOf(form->control<host::TextBox>("Text1"));
    QCOMPARE(heading->focusPolicy(), Qt::NoFocus);
    // The chain runs from the slider straight on to the equations.
    QWidget *next = host::sliderOf(form->control<host::Slider>("Slider2"))->nextInFocusChain();
    // Skips widgets that take no focus, as Tab would, so the first one reached is the next stop.
    while (next->focusPolicy() == Qt::NoFocus)
        next = next->nextInFocusChain();
    QCOMPARE(next, host::widgetOf(form->control<host::PictureBox>("Picture3")));
}

// The text boxes' context menu is Qt's own; under a Japanese locale it speaks Japanese.
void TestHost::qtTextsInTheUsersLanguage()
{
    {
        // The block ends before the English check, so kept's destructor has put back the locale
        // and removed the translator by then.
        const LanguageKept kept;
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        // translateQt must report success. Otherwise the texts stay English and the check below
        // fails with them printed.
        QVERIFY(host::translateQt());
        const QString texts = contextMenuTexts();
        QVERIFY2(texts.contains("コピー"), qPrintable(texts));
    }
    // Outside the block, with the locale and translators as they were, the same menu must read
    // English again.
    const QString texts = contextMenuTexts();
    QVERIFY2(texts.contains("Copy"), qPrintable(texts));
}

QTEST_MAIN(TestHost)
#include "tst_host.moc"
