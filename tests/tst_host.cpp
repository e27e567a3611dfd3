// The forms layer: user scales, drawing, the recorder, timers and layout errors. Handing a
// picture to Image1 is tested in tst_frame, beside the frame that does it.

#include "support.h"

#include <QMenu>
#include <QTest>

using host::Call;
using host::RGB;

class TestHost : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void scaleToPixels_data();
    void scaleToPixels();
    void formatCall_data();
    void formatCall();
    void clsRestoresBackgroundPicture();
    void boxIsAnOutline();
    void circleIsRoundOnScreen();
    void timerTicksOnlyWhenEnabled();
    void layoutErrorsNameTheControl_data();
    void layoutErrorsNameTheControl();
    void windowShowsAsItsLayoutSays_data();
    void windowShowsAsItsLayoutSays();
    void endStopsEverything();
    void controlWithoutTabIndexTakesNoFocus();
    void qtTextsInTheUsersLanguage();
};

namespace {

// The stored layout's text with one piece of it replaced.
QByteArray storedLayoutWith(const QString &from, const QString &to)
{
    QFile file(":/layout/form1.json");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString json = QString::fromUtf8(file.readAll());
    if (!json.contains(from))
        return {};
    return json.replace(from, to).toUtf8();
}

std::unique_ptr<host::Form> formFrom(const QByteArray &json)
{
    return host::formFromJson(std::string_view(json.constData(), size_t(json.size())));
}

} // namespace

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
    QVERIFY(qAbs(s.toPixelX(x) - px) < 0.01);
    QVERIFY(qAbs(s.toPixelY(y) - py) < 0.01);
}

void TestHost::formatCall_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("expected");
    QTest::newRow("line") << int(Call::Op::Line) << "Picture2 Line 0.100000001 -0 1 2.5 255 0 128";
    QTest::newRow("box") << int(Call::Op::Box) << "Picture2 Box 0.100000001 -0 1 2.5 255 0 128";
    QTest::newRow("circle") << int(Call::Op::Circle) << "Picture2 Circle 0.100000001 -0 1 255 0 128";
    QTest::newRow("back colour") << int(Call::Op::BackColor) << "Picture2 BackColor 255 0 128";
    QTest::newRow("draw width") << int(Call::Op::DrawWidth) << "Picture2 DrawWidth 3";
    QTest::newRow("visible") << int(Call::Op::Visible) << "Picture2 Visible True";
    QTest::newRow("enabled") << int(Call::Op::Enabled) << "Picture2 Enabled True";
    QTest::newRow("interval") << int(Call::Op::Interval) << "Picture2 Interval 3";
    QTest::newRow("assignment") << int(Call::Op::Assign) << "Picture2 0.015707949999999998";
    QTest::newRow("end") << int(Call::Op::End) << "Ended";
}

void TestHost::formatCall()
{
    QFETCH(int, op);
    QFETCH(QString, expected);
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
    QCOMPARE(host::isEnabled(timer), false);
    QCOMPARE(host::intervalOf(timer), 0);
    host::deliverTick(timer);
    QCOMPARE(ticks, 0);
    timer.setEnabled(true); // interval 0: the clock stays still
    QTest::qWait(30);
    QCOMPARE(ticks, 0);
    timer.setInterval(5);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 2, 2000);
    timer.setEnabled(false);
    const int seen = ticks;
    QTest::qWait(30);
    host::deliverTick(timer);
    QCOMPARE(ticks, seen);
}

void TestHost::layoutErrorsNameTheControl_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << R"("name": "Timer1")" << R"("name": "Timer9")" << "no control named Timer1";
    QTest::newRow("wrong kind") << R"("name": "Image1", "kind": "Image")" << R"("name": "Image1", "kind": "TextBox")"
                                << "control Image1 is not a Image";
    QTest::newRow("unknown kind") << R"("kind": "Slider")" << R"("kind": "Gauge")" << "Slider2 is of unknown kind Gauge";
    QTest::newRow("unknown container") << R"("name": "Text4", "kind": "TextBox", "container": "Picture2")"
                                       << R"("name": "Text4", "kind": "TextBox", "container": "Picture9")"
                                       << "Text4 lies in an unknown container";
    QTest::newRow("missing picture") << R"("equations.bmp")" << R"("equation.bmp")"
                                     << "picture :/layout/equation.bmp of Picture3 is missing";
    QTest::newRow("malformed") << R"("controls": [)" << R"("controls": [,)" << "layout: illegal value";
    QTest::newRow("unknown key") << R"("tabIndex": 12)" << R"("tabindex": 12)" << "control Text7 has the unknown key tabindex";
    QTest::newRow("unknown key of the window") << R"("caption": "Form1")" << R"("title": "Form1")"
                                               << "Form1 has the unknown key title";
    QTest::newRow("unknown key of a font") << R"("weight": 400)" << R"("bold": false)" << "Form1 font has the unknown key bold";
    // Beside the keys that a scale needs: in place of one, that one would be missing first.
    QTest::newRow("unknown key of a scale") << R"("scale": {"left": -20)" << R"("scale": {"x": 0, "left": -20)"
                                            << "Picture1 scale has the unknown key x";
    QTest::newRow("unknown window state") << R"("windowState": 2)" << R"("windowState": 1)" << "unknown window state 1";

    // Known keys with wrong values.
    QTest::newRow("boolean as a string") << R"("enabled": false)" << R"("enabled": "false")"
                                         << "control Timer1: enabled must be true or false";
    QTest::newRow("boolean as a number in the window") << R"("showInTaskbar": false)" << R"("showInTaskbar": 0)"
                                                       << "Form1: showInTaskbar must be true or false";
    QTest::newRow("whole number as a string") << R"("tabIndex": 10)" << R"("tabIndex": "10")"
                                              << "control Text4: tabIndex must be a whole number";
    QTest::newRow("whole number with a fraction") << R"("tabIndex": 12)" << R"("tabIndex": 1.5)"
                                                  << "control Text7: tabIndex must be a whole number";
    QTest::newRow("negative interval") << R"("enabled": false)" << R"("enabled": false, "interval": -1)"
                                       << "control Timer1: interval must be a whole number of at least 0";
    QTest::newRow("draw width 0") << R"("drawWidth": 2)" << R"("drawWidth": 0)"
                                  << "control Picture1: drawWidth must be a whole number of at least 1";
    QTest::newRow("slider value beyond its range") << R"("value": 1)" << R"("value": 11)"
                                                   << "control Slider2: value must be a whole number from 1 to 10";
    QTest::newRow("negative height") << R"("height": 3675})" << R"("height": -3675})"
                                     << "control Image1: height must be a number of at least 0";
    QTest::newRow("colour of two components") << R"(".5", "backColor": [192, 255, 192])" << R"(".5", "backColor": [192, 255])"
                                              << "control Text6: backColor must be three whole numbers 0 to 255";
    QTest::newRow("colour component out of range") << "[192, 255, 255]" << "[192, 256, 255]"
                                                   << "control Text5: backColor must be three whole numbers 0 to 255";
    QTest::newRow("font size as a string") << R"(20", "backColor": [192, 255, 192], "font": {"face": "ＭＳ Ｐゴシック", "size": 18)"
                                           << R"(20", "backColor": [192, 255, 192], "font": {"face": "ＭＳ Ｐゴシック", "size": "18")"
                                           << "Text2 font: size must be a positive number";
    QTest::newRow("scale as a number") << R"({"left": -20, "top": -12, "width": 120, "height": 24.07})" << "5"
                                       << "control Picture1: scale must be an object";
    QTest::newRow("scale of width 0") << R"("width": 120, "height": 24.07)" << R"("width": 0, "height": 24.07)"
                                      << "Picture1 scale: width must be a non-zero number";

    // Keys missing, names given twice, a container named before it is defined.
    QTest::newRow("missing place") << R"("kind": "PictureBox", "container": "Form1", "left": 180,)"
                                   << R"("kind": "PictureBox", "container": "Form1",)" << "control Picture3: left is missing";
    QTest::newRow("missing name") << R"({"name": "Image1",)" << "{" << "control number 16: name is missing";
    QTest::newRow("missing size of the window") << R"("clientWidth": 12000,)" << "" << "Form1: clientWidth is missing";
    QTest::newRow("two alike") << R"("name": "Text7")" << R"("name": "Text6")" << "layout: two controls are named Text6";
    QTest::newRow("container below") << R"("name": "Text7", "kind": "TextBox", "container": "Form1")"
                                     << R"("name": "Text7", "kind": "TextBox", "container": "Picture2")"
                                     << "control Text7: container Picture2 is named before it is defined";
}

void TestHost::layoutErrorsNameTheControl()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    const QByteArray json = storedLayoutWith(from, to);
    QVERIFY(!json.isEmpty());
    try {
        auto form = formFrom(json);
        Form1 form1(*form);
        QFAIL("the layout was accepted");
    } catch (const host::LayoutError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
    }
}

void TestHost::windowShowsAsItsLayoutSays_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("border");
    QTest::addColumn<bool>("maximised");

    QTest::newRow("as stored") << "" << "" << false << true;
    QTest::newRow("with a border") << R"("borderStyle": 0)" << R"("borderStyle": 2)" << true << true;
    QTest::newRow("not maximised") << R"("windowState": 2)" << R"("windowState": 0)" << false << false;
}

void TestHost::windowShowsAsItsLayoutSays()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, border);
    QFETCH(bool, maximised);
    const QByteArray json = storedLayoutWith(from, to);
    QVERIFY(!json.isEmpty());
    auto form = formFrom(json);
    host::showForm(*form);
    QWidget *window = host::widgetOf(form->window());
    QCOMPARE(!window->windowFlags().testFlag(Qt::FramelessWindowHint), border);
    QCOMPARE(window->isMaximized(), maximised);
    QVERIFY(window->isVisible());
}

void TestHost::endStopsEverything()
{
    Fixture f;
    host::click(f.control<host::CommandButton>("開始"));
    host::click(f.control<host::CommandButton>("終了"));
    QVERIFY(host::ended(f.form->window()));
    const size_t calls = f.log.calls.size();
    host::deliverTick(f.control<host::Timer>("Timer1"));
    host::click(f.control<host::CommandButton>("開始"));
    host::setSliderValue(f.control<host::Slider>("Slider2"), 5);
    QCOMPARE(f.log.calls.size(), calls);
    QCOMPARE(f.log.calls.back().op, Call::Op::End);
}

void TestHost::controlWithoutTabIndexTakesNoFocus()
{
    const QByteArray json = storedLayoutWith(R"("tabIndex": 3, )", "");
    QVERIFY(!json.isEmpty());
    auto form = formFrom(json);
    QLineEdit *heading = host::lineEditOf(form->control<host::TextBox>("Text1"));
    QCOMPARE(heading->focusPolicy(), Qt::NoFocus);
    // The chain runs from the slider straight on to the equations.
    QWidget *next = host::sliderOf(form->control<host::Slider>("Slider2"))->nextInFocusChain();
    while (next->focusPolicy() == Qt::NoFocus)
        next = next->nextInFocusChain();
    QCOMPARE(next, host::widgetOf(form->control<host::PictureBox>("Picture3")));
}

// The text boxes' context menu is Qt's own; under a Japanese locale it speaks Japanese.
void TestHost::qtTextsInTheUsersLanguage()
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QVERIFY(host::translateQt());
    Fixture f;
    const std::unique_ptr<QMenu> menu(host::lineEditOf(f.control<host::TextBox>("Text1"))->createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    QVERIFY2(texts.join(' ').contains("コピー"), qPrintable(texts.join(' ')));
}

QTEST_MAIN(TestHost)
#include "tst_host.moc"
