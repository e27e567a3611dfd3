// The window as stored: places, stacking, tab order, fonts, colours and the slider; the
// layouts that the loader refuses, and those at its bounds, which it takes.

#include "support.h"

#include <QFile>
#include <QFontInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <limits>

// Each test loads the stored layout, often with one piece of its text swapped by storedLayoutWith,
// and checks what the window, its controls or the loader make of it.
class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void controlPlaces_data();
    void controlPlaces();
    void stackingOrder();
    void tabOrder();
    void loadRecoloursTheLabels();
    void textsAndFonts_data();
    void textsAndFonts();
    void labelsFitTheirBoxes();
    void fontIsJapanese();
    void slider();
    void imageShowsOnceThePictureBoxHides();
    void windowShowsAsItsLayoutSays_data();
    void windowShowsAsItsLayoutSays();
    void layoutErrorsNameControlAndKey_data();
    void layoutErrorsNameControlAndKey();
    void layoutAtItsBoundsRuns_data();
    void layoutAtItsBoundsRuns();
    void scaleAtItsBoundsShowsNothingFar_data();
    void scaleAtItsBoundsShowsNothingFar();
    void farCoordinatesDrawWhatShows_data();
    void farCoordinatesDrawWhatShows();
};

// Rects are pixel geometry relative to the container. The stored places are fifteen times these:
// Command2's left 180 and top 6360 become 12 and 424, and its width 1605 and height 735 become 107
// and 49.
void TestLayout::controlPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("rect");
    // An empty container stands for the window itself.
    auto row = [](const char *name, const char *container, int x, int y, int w, int h) {
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(container) << QRect(x, y, w, h);
    };
    row("Text7", "", 506, 266, 19, 36);
    row("Text6", "", 504, 164, 19, 36);
    row("Command2", "", 12, 424, 107, 49);
    row("開始", "", 12, 362, 107, 49);
    row("終了", "", 12, 480, 107, 49);
    row("Slider2", "", 150, 536, 355, 30);
    row("Picture2", "", 460, 46, 335, 307);
    row("Text4", "Picture2", 40, 14, 25, 36);
    row("Text3", "Picture2", 142, 268, 183, 33);
    row("Text2", "Picture2", 70, 242, 257, 31);
    row("Picture1", "", 124, 358, 673, 245);
    row("Text5", "Picture1", 40, 252, 129, 31);
    row("Picture3", "", 12, 50, 457, 305);
    row("Text1", "", 20, 6, 331, 43);
    // Image1 has exactly Picture1's rectangle; it lies beneath it and shows once Picture1 hides.
    row("Image1", "", 124, 358, 673, 245);
}

void TestLayout::controlPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, rect);
    Fixture f;
    QWidget *w = host::widgetOf(f.form->control<host::Control>(name.toStdString()));
    QCOMPARE(w->geometry(), rect);
    // The parent is checked along with the geometry, because Text2 to Text5 are placed relative to
    // their picture box, not the window.
    QWidget *parent = container.isEmpty() ? host::widgetOf(f.form->window())
                                          : host::widgetOf(f.form->control<host::Control>(container.toStdString()));
    QCOMPARE(w->parentWidget(), parent);
}

void TestLayout::stackingOrder()
{
    Fixture f;
    // Children are painted in order, so the last child lies on top.
    auto below = [&](const char *lower, const char *upper) {
        QWidget *a = host::widgetOf(f.form->control<host::Control>(lower));
        QWidget *b = host::widgetOf(f.form->control<host::Control>(upper));
        const QObjectList &kids = a->parentWidget()->children();
        return kids.indexOf(a) < kids.indexOf(b);
    };
    // Listed top to bottom, so each name must come before the previous one among its parent's
    // children.
    const char *top[] = {"Text7", "Text6", "Command2", "開始", "終了", "Slider2", "Picture2", "Picture1", "Picture3", "Text1", "Image1"};
    for (size_t i = 1; i < std::size(top); ++i)
        QVERIFY2(below(top[i], top[i - 1]), top[i]);
    // Inside Picture2 the labels stack with Text2 lowest, then Text3, then Text4.
    QVERIFY(below("Text2", "Text3"));
    QVERIFY(below("Text3", "Text4"));
    // Where they overlap, the label boxes show over the chart and the slider over the animation.
    QWidget *window = host::widgetOf(f.form->window());
    // (510, 180) falls in Text6 (504 to 522 across, 164 to 199 down) and in Picture2 (460 to 794
    // across); childAt returns the topmost, Text6.
    QCOMPARE(window->childAt(510, 180)->objectName(), "Text6");
    // (300, 550) is in both Slider2 and Picture1. childAt finds a widget inside the slider, so the
    // check goes through its parent.
    QCOMPARE(window->childAt(300, 550)->parentWidget()->objectName(), "Slider2");
    // (465, 100) lies in Picture3 (12 to 468 across) and in Picture2 (from 460), so the columns
    // they share must show the chart.
    QCOMPARE(window->childAt(465, 100)->objectName(), "Picture2");
}

void TestLayout::tabOrder()
{
    Fixture f;
    // Slider2 is a container, and focus goes to the QSlider inside it, so the chain is followed
    // from there.
    auto focusTarget = [&](const char *name) -> QWidget * {
        if (std::string_view(name) == "Slider2")
            return host::sliderOf(f.control<host::Slider>(name));
        return host::widgetOf(f.form->control<host::Control>(name));
    };
    // Each step starts from the previous stop and walks the focus chain, skipping widgets with no
    // focus policy, as Tab does.
    for (size_t i = 1; i < std::size(inTabOrder); ++i) {
        QWidget *next = focusTarget(inTabOrder[i - 1])->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        QVERIFY2(next == focusTarget(inTabOrder[i]), inTabOrder[i]);
    }
    // The window's focus widget, the one it hands focus to first, must be Picture1, the first in
    // tab order.
    QCOMPARE(host::widgetOf(f.form->window())->focusWidget(), focusTarget("Picture1"));
}

void TestLayout::loadRecoloursTheLabels()
{
    Fixture f;
    // The load handler's calls in the order it makes them; the log must hold exactly these five
    // and nothing more.
    const char *labels[] = {"Text4", "Text6", "Text7", "Text2", "Text3"};
    QCOMPARE(f.log.calls.size(), std::size(labels));
    for (size_t i = 0; i < std::size(labels); ++i) {
        QCOMPARE(f.log.calls[i].op, host::Call::Op::BackColor);
        QCOMPARE(f.log.calls[i].target, std::string_view(labels[i]));
        QCOMPARE(f.log.calls[i].color, host::RGB(228, 255, 189));
        // Log and control agree: each call was applied to the text box, not only recorded.
        QCOMPARE(host::backColorOf(f.control<host::TextBox>(labels[i])), host::RGB(228, 255, 189));
    }
    // Text5 is not among the recoloured labels and keeps its stored colour.
    QCOMPARE(host::backColorOf(f.control<host::TextBox>("Text5")), host::RGB(192, 255, 255));
    // On screen, not only in the palette.
    QWidget *window = host::widgetOf(f.form->window());
    const QImage shot = window->grab().toImage();
    // (520, 166) lies in Text6. (780, 344) is Picture2's point (320, 298), inside Text3 at 142 to
    // 324 across and 268 to 300 down.
    QCOMPARE(shot.pixel(520, 166), qRgb(228, 255, 189));
    QCOMPARE(shot.pixel(460 + 320, 46 + 298), qRgb(228, 255, 189));
}

// Pixel sizes come from the stored point sizes at four pixels for three points: Text7's stored 18
// points give 24 pixels.
void TestLayout::textsAndFonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixels");
    QTest::newRow("Text1") << "Text1" << "ホーンの周波数特性" << 37;
    QTest::newRow("Text2") << "Text2" << "   1      2   3   5    10   20" << 24;
    QTest::newRow("Text3") << "Text3" << "f/fc  (fc=mc/2π)" << 24;
    QTest::newRow("Text4") << "Text4" << "1." << 24;
    QTest::newRow("Text5") << "Text5" << "遮断周波数" << 24;
    QTest::newRow("Text6") << "Text6" << ".5" << 24;
    QTest::newRow("Text7") << "Text7" << "0." << 24;
    // The buttons' texts carry a space between the two characters that their names do not.
    QTest::newRow("開始") << "開始" << "開 始" << 29;
    QTest::newRow("Command2") << "Command2" << "停 止" << 29;
    QTest::newRow("終了") << "終了" << "終 了" << 29;
}

void TestLayout::textsAndFonts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, pixels);
    Fixture f;
    const std::string control = name.toStdString();
    QWidget *w = host::widgetOf(f.form->control<host::Control>(control));
    // Text boxes and buttons keep their text in different Qt widgets, so each is read from its
    // own.
    if (name.startsWith("Text"))
        QCOMPARE(host::lineEditOf(f.control<host::TextBox>(control))->text(), text);
    else
        QCOMPARE(host::buttonOf(f.control<host::CommandButton>(control))->text(), text);
    QCOMPARE(w->font().pixelSize(), pixels);
    // The family as requested from the layout; the face actually matched is checked in
    // fontIsJapanese.
    QCOMPARE(w->font().family(), QString("ＭＳ Ｐゴシック"));
}

void TestLayout::labelsFitTheirBoxes()
{
    Fixture f;
    QWidget *window = host::widgetOf(f.form->window());
    // The width is the stored clientWidth, 12000, over fifteen, so the labels sit where the user
    // sees them.
    window->resize(800, 605);
    const QImage shot = window->grab().toImage();
    // The face's widths place the labels: every inked column of each stored text shows.
    for (const char *name : labelBoxes) {
        QLineEdit *edit = host::lineEditOf(f.control<host::TextBox>(name));
        QCOMPARE(edit->cursorPosition(), 0);
        // A font squeezed below 90 percent could fit a narrow box by distortion, so stretch must
        // be unset or at least 90.
        QVERIFY(edit->font().stretch() == QFont::AnyStretch || edit->font().stretch() >= 90);
        const QRect box(edit->mapTo(window, QPoint(0, 0)), edit->size());
        // The box's top-left pixel is taken as its background, and any other colour in a column
        // counts as ink.
        const QRgb background = shot.pixel(box.topLeft());
        int first = -1, last = -1;
        // first and last hold the leftmost and rightmost inked columns, relative to the box; the
        // break moves on after a column's first inked pixel.
        for (int x = box.left(); x <= box.right(); ++x)
            for (int y = box.top(); y <= box.bottom(); ++y)
                if (shot.pixel(x, y) != background) {
                    if (first < 0)
                        first = x - box.left();
                    last = x - box.left();
                    break;
                }
        // The same text drawn alone on white, on a canvas twice the box's width and starting half
        // a box in, so ink that overhangs on either side still lands on the canvas and is counted.
        QImage alone(box.width() * 2, box.height(), QImage::Format_RGB32);
        alone.fill(Qt::white);
        {
            QPainter p(&alone);
            p.setFont(edit->font());
            p.setPen(Qt::black);
            p.drawText(box.width() / 2, edit->fontMetrics().ascent(), edit->text());
        }
        int inkFirst = -1, inkLast = -1;
        for (int x = 0; x < alone.width(); ++x)
            for (int y = 0; y < alone.height(); ++y)
                if (alone.pixel(x, y) != qRgb(255, 255, 255)) {
                    if (inkFirst < 0)
                        inkFirst = x;
                    inkLast = x;
                    break;
                }
        const int ink = inkLast - inkFirst + 1;
        // One column of slack: if the text alone inks 30 columns, at least 29 must show on screen.
        QVERIFY2(last - first + 1 >= ink - 1, qPrintable(QString("%1: %2 of %3 columns").arg(name).arg(last - first + 1).arg(ink)));
    }
}

void TestLayout::fontIsJapanese()
{
    Fixture f;
    // resolvedFontFace must name a face. QFontInfo then reports the face the heading's font really
    // matched, which must be that one, and the heading's character 周 must be in it.
    QVERIFY(!host::resolvedFontFace().isEmpty());
    QWidget *heading = host::widgetOf(f.form->control<host::Control>("Text1"));
    const QFontInfo info(heading->font());
    QCOMPARE(info.family(), host::resolvedFontFace());
    QVERIFY(QFontMetrics(heading->font()).inFont(QChar(u'周')));
}

void TestLayout::slider()
{
    Fixture f;
    auto &slider = f.control<host::Slider>("Slider2");
    QCOMPARE(host::sliderOf(slider)->minimum(), 1);
    QCOMPARE(host::sliderOf(slider)->maximum(), 10);
    QCOMPARE(slider.value(), 1);
    QSlider *s = host::sliderOf(slider);
    QCOMPARE(s->orientation(), Qt::Horizontal);
    // pageStep 1 makes PageUp, and a click beside the thumb, move a single step.
    QCOMPARE(s->pageStep(), 1);
    // Step 3 lies under the cut-off mark painted 86 pixels in from the slider's left edge.
    QCOMPARE(host::sliderStepPixel(slider, 3), 86);
    // notes counts onChange calls; setting 4 twice counts once, since the second call changes
    // nothing.
    int notes = 0;
    slider.onChange = [&] { ++notes; };
    host::setSliderValue(slider, 4);
    host::setSliderValue(slider, 4);
    QTest::keyClick(s, Qt::Key_PageUp);
    QCOMPARE(slider.value(), 5);
    // Two notes so far: 1 to 4, then PageUp from 4 to 5.
    QCOMPARE(notes, 2);
    // A click beside the thumb, even below the groove among the tick marks, moves one step towards it.
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() - 5, s->height() - 3));
    // The click lies right of the thumb, so 5 goes to 6.
    QCOMPARE(slider.value(), 6);
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(5, s->height() / 2));
    // The click near the left end goes back to 5, the fourth note.
    QCOMPARE(slider.value(), 5);
    QCOMPARE(notes, 4);
}

void TestLayout::imageShowsOnceThePictureBoxHides()
{
    Fixture f;
    QWidget *window = host::widgetOf(f.form->window());
    // (400, 400) lies in both Picture1 and Image1, which share a rectangle, and Picture1 is on top
    // while it is visible.
    QCOMPARE(window->childAt(400, 400)->objectName(), "Picture1");
    f.control<host::PictureBox>("Picture1").setVisible(false);
    QCOMPARE(window->childAt(400, 400)->objectName(), "Image1");
    // The slider still lies over Image1, as it did over Picture1.
    QCOMPARE(window->childAt(300, 550)->parentWidget()->objectName(), "Slider2");
}

void TestLayout::windowShowsAsItsLayoutSays_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("border");
    QTest::addColumn<bool>("maximised");

    // Empty from and to leave the stored layout as it is: borderStyle 0 and windowState 2 give a
    // frameless, maximised window.
    QTest::newRow("as stored") << "" << "" << false << true;
    QTest::newRow("with a border") << R"("borderStyle": 0)" << R"("borderStyle": 2)" << true << true;
    QTest::newRow("not maximised") << R"("windowState": 2)" << R"("windowState": 0)" << false << false;
}

void TestLayout::windowShowsAsItsLayoutSays()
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
    // A frameless window carries FramelessWindowHint, so a border is its absence.
    QCOMPARE(!window->windowFlags().testFlag(Qt::FramelessWindowHint), border);
    QCOMPARE(window->isMaximized(), maximised);
    QVERIFY(window->isVisible());
}

// Each row swaps one piece of the stored layout, so that exactly one fault is present, and gives
// the whole message the loader must throw, naming the window or control and the key.
void TestLayout::layoutErrorsNameControlAndKey_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    auto row = [](const char *name, const char *from, const char *to, const char *message) {
        QTest::newRow(name) << QString::fromUtf8(from) << QString::fromUtf8(to) << QString::fromUtf8(message);
    };
    // Text7's font, and the scales: their values alone are found on other lines too.
    const char *text7Font = R"("0.", "backColor": [192, 255, 192], "font": {"face": "ＭＳ Ｐゴシック", "size": 18)";
    const char *picture1Scale = R"("scale": {"left": -20, "top": -12, "width": 120, "height": 24.07})";
    const char *picture2Scale = R"("scale": {"left": -0.6, "top": -1.1, "width": 2.024, "height": 1.418})";

    // The file itself.
    row("syntax error", R"("controls": [)", R"("controls": [,)", "layout: line 12, column 16: illegal value");
    row("cut off", R"("Image", "container": "Form1", "left": 1860, "top": 5370, "width": 10095, "height": 3675}
 ]
})",
        R"("Ima)", "layout: line 29, column 1: unterminated string");

    // Controls that the window's code needs.
    row("control missing", R"("name": "Timer1")", R"("name": "Timer9")", "layout: control Timer1: missing from the layout");
    row("control of another kind", R"("name": "Image1", "kind": "Image")", R"("name": "Image1", "kind": "TextBox")",
        "layout: control Image1: kind must be Image");

    // Kinds, names and containers.
    row("unknown kind", R"("kind": "Slider")", R"("kind": "Gauge")",
        "layout: control Slider2: kind must be TextBox, CommandButton, PictureBox, Image, Slider or Timer");
    row("unknown kind of the window", R"("kind": "Form")", R"("kind": "Dialog")", "layout: window Form1: kind must be Form");
    // Without a name, the control is named by its number in the list.
    row("missing name", R"({"name": "Image1",)", "{", "layout: control number 16: name is missing");
    // Renaming Text7 to Text6 gives two controls one name, and the error names the name they
    // share.
    row("two alike", R"("name": "Text7")", R"("name": "Text6")", "layout: control Text6: name is given to two controls");
    row("no container", R"("name": "Command2", "kind": "CommandButton", "container": "Form1", )",
        R"("name": "Command2", "kind": "CommandButton", )", "layout: control Command2: container is missing");
    row("unknown container", R"("name": "Text4", "kind": "TextBox", "container": "Picture2")",
        R"("name": "Text4", "kind": "TextBox", "container": "Picture9")", "layout: control Text4: container Picture9 is unknown");
    // A container must be defined before the controls it holds, and Picture2 is defined after
    // Text7.
    row("container below", R"("name": "Text7", "kind": "TextBox", "container": "Form1")",
        R"("name": "Text7", "kind": "TextBox", "container": "Picture2")",
        "layout: control Text7: container Picture2 is named before it is defined");
    row("container that holds nothing", R"("name": "Image1", "kind": "Image", "container": "Form1")",
        R"("name": "Image1", "kind": "Image", "container": "Text1")",
        "layout: control Image1: container Text1 is neither the window nor a picture box");
    row("container itself", R"("name": "Picture3", "kind": "PictureBox", "container": "Form1")",
        R"("name": "Picture3", "kind": "PictureBox", "container": "Picture3")",
        "layout: control Picture3: container Picture3 is the control itself");
    row("missing picture", R"("equations.bmp")", R"("equation.bmp")",
        "layout: control Picture3: picture equation.bmp is not among the stored pictures");

    // Keys that nothing reads, and keys missing.
    row("unknown key", R"("tabIndex": 12)", R"("tabindex": 12)", "layout: control Text7: tabindex is an unknown key");
    row("unknown key of the window", R"("caption": "Form1")", R"("title": "Form1")", "layout: window Form1: title is an unknown key");
    row("unknown key of a font", R"("weight": 400)", R"("bold": false)", "layout: window Form1: font bold is an unknown key");
    // Beside the keys that a scale needs: in place of one, that one would be missing first.
    row("unknown key of a scale", R"("scale": {"left": -20)", R"("scale": {"x": 0, "left": -20)",
        "layout: control Picture1: scale x is an unknown key");
    row("missing place", R"("kind": "PictureBox", "container": "Form1", "left": 180,)",
        R"("kind": "PictureBox", "container": "Form1",)",
        "layout: control Picture3: left is missing");
    row("missing size of the window", R"("clientWidth": 12000,)", "", "layout: window Form1: clientWidth is missing");

    // Values of the wrong type.
    row("boolean as a string", R"("enabled": false)", R"("enabled": "false")",
        "layout: control Timer1: enabled must be true or false");
    row("boolean as a number in the window", R"("showInTaskbar": false)", R"("showInTaskbar": 0)",
        "layout: window Form1: showInTaskbar must be true or false");
    row("whole number as a string", R"("tabIndex": 10)", R"("tabIndex": "10")",
        "layout: control Text4: tabIndex must be a whole number from 0 to 32767");
    row("whole number with a fraction", R"("tabIndex": 12)", R"("tabIndex": 1.5)",
        "layout: control Text7: tabIndex must be a whole number from 0 to 32767");
    row("colour of two components", R"(".5", "backColor": [192, 255, 192])", R"(".5", "backColor": [192, 255])",
        "layout: control Text6: backColor must be three whole numbers 0 to 255");
    row("colour component out of range", "[192, 255, 255]", "[192, 256, 255]",
        "layout: control Text5: backColor must be three whole numbers 0 to 255");
    row("font size as a string", text7Font,
        R"("0.", "backColor": [192, 255, 192], "font": {"face": "ＭＳ Ｐゴシック", "size": "18")",
        "layout: control Text7: font size must be a number from 1 to 500");
    row("scale as a number", picture1Scale, R"("scale": 5)", "layout: control Picture1: scale must be an object");

    // Numbers out of range: places and sizes within a screen's worth of pixels.
    row("button too high", R"("top": 7200, "width": 1605, "height": 735)", R"("top": 7200, "width": 1605, "height": 2147483647)",
        "layout: control 終了: height must be a number from 0 to 122880");
    row("button too wide", R"("top": 5430, "width": 1605)", R"("top": 5430, "width": 2147483648)",
        "layout: control 開始: width must be a number from 0 to 122880");
    row("text box too wide", R"("width": 4965)", R"("width": 33000000000)",
        "layout: control Text1: width must be a number from 0 to 122880");
    row("picture box too high", R"("width": 6855, "height": 4575)", R"("width": 6855, "height": 2147483647)",
        "layout: control Picture3: height must be a number from 0 to 122880");
    row("negative height", R"("height": 3675})", R"("height": -3675})",
        "layout: control Image1: height must be a number from 0 to 122880");
    // -122881 is one past the lowest place allowed; places may be negative, sizes may not.
    row("place too far out", R"("left": 180, "top": 6360)", R"("left": -122881, "top": 6360)",
        "layout: control Command2: left must be a number from -122880 to 122880");
    row("window too wide", R"("clientWidth": 12000)", R"("clientWidth": 1e9)",
        "layout: window Form1: clientWidth must be a number from 0 to 122880");

    // Slider steps that the window's code and the tick marks can take.
    row("slider from the least int", R"("min": 1)", R"("min": -2147483648)",
        "layout: control Slider2: min must be a whole number from -32768 to 32766");
    row("slider to the greatest int", R"("max": 10)", R"("max": 2147483647)",
        "layout: control Slider2: max must be a whole number from 2 to 32767");
    row("slider of one step", R"("max": 10)", R"("max": 1)", "layout: control Slider2: max must be a whole number from 2 to 32767");
    // The value's range follows the stored min and max: with 1 and 10, 11 is refused.
    row("slider value beyond its range", R"("value": 1)", R"("value": 11)",
        "layout: control Slider2: value must be a whole number from 1 to 10");

    // Scales whose pixels the drawing can compute.
    row("scale extent of 0", picture1Scale, R"("scale": {"left": -20, "top": -12, "width": 0, "height": 24.07})",
        "layout: control Picture1: scale width must be a number from 1e-06 to 1000000, or from -1000000 to -1e-06");
    row("scale extent too small", picture1Scale, R"("scale": {"left": -20, "top": -12, "width": 1e-308, "height": 24.07})",
        "layout: control Picture1: scale width must be a number from 1e-06 to 1000000, or from -1000000 to -1e-06");
    row("scale extent too large", picture1Scale, R"("scale": {"left": -20, "top": -12, "width": 120, "height": -1e7})",
        "layout: control Picture1: scale height must be a number from 1e-06 to 1000000, or from -1000000 to -1e-06");
    // left and top are bounded by a million either way, so 1e308 is refused.
    row("scale origin too far", picture2Scale, R"("scale": {"left": 1e308, "top": -1.1, "width": 2.024, "height": 1.418})",
        "layout: control Picture2: scale left must be a number from -1000000 to 1000000");

    // The other numbers.
    row("font too large", text7Font, R"("0.", "backColor": [192, 255, 192], "font": {"face": "ＭＳ Ｐゴシック", "size": 1e6)",
        "layout: control Text7: font size must be a number from 1 to 500");
    row("font weight out of range", R"("size": 8.25, "weight": 400)", R"("size": 8.25, "weight": 5000)",
        "layout: window Form1: font weight must be a whole number from 1 to 1000");
    // A pen of 0 is refused; widths from 1 to 8192 pixels are taken.
    row("draw width 0", R"("drawWidth": 2)", R"("drawWidth": 0)",
        "layout: control Picture1: drawWidth must be a whole number from 1 to 8192");
    row("negative interval", R"("enabled": false)", R"("enabled": false, "interval": -1)",
        "layout: control Timer1: interval must be a whole number from 0 to 65535");
    row("interval too long", R"("enabled": false)", R"("enabled": false, "interval": 65536)",
        "layout: control Timer1: interval must be a whole number from 0 to 65535");
    // The stored windowState 2 and the 0 used by windowShowsAsItsLayoutSays are taken, and 1 is
    // refused.
    row("unknown window state", R"("windowState": 2)", R"("windowState": 1)", "layout: window Form1: windowState must be 0 or 2");
    row("unknown border style", R"("borderStyle": 0)", R"("borderStyle": 6)",
        "layout: window Form1: borderStyle must be a whole number from 0 to 5");
}

void TestLayout::layoutErrorsNameControlAndKey()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    const QByteArray json = storedLayoutWith(from, to);
    QVERIFY(!json.isEmpty());
    // Either step may throw: building the form from the text, or binding Form1 to it. Both sit
    // inside the try, and reaching QFAIL means neither did.
    try {
        auto form = formFrom(json);
        Form1 form1(*form);
        QFAIL("the layout was accepted");
    } catch (const host::LayoutError &e) {
        // The message is compared whole, so the line and column, or the control and key, must be
        // exactly right.
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
}

void TestLayout::layoutAtItsBoundsRuns_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    auto row = [](const char *name, const char *from, const char *to) {
        QTest::newRow(name) << QString::fromUtf8(from) << QString::fromUtf8(to);
    };
    // The stored slider part is swapped whole, so min, max and value change together and stay
    // consistent with one another.
    const char *steps = R"("min": 1, "max": 10, "value": 1)";
    // -32768 to -32767 is the lowest pair allowed, a slider of two steps; the next rows take the
    // highest value, 32767, and every step from -32768 to 32767, 65536 of them.
    row("slider at its lowest steps", steps, R"("min": -32768, "max": -32767, "value": -32768)");
    row("slider at its highest step", steps, R"("min": 1, "max": 32767, "value": 32767)");
    row("slider of every step", steps, R"("min": -32768, "max": 32767, "value": 0)");
    row("largest font", R"("size": 27.75)", R"("size": 500)");
    // Both bounds at once: a text box 122880 units wide, starting 122880 units to the left.
    row("widest text box, farthest out", R"("left": 300, "top": 90, "width": 4965)", R"("left": -122880, "top": 90, "width": 122880)");
    row("widest window", R"("clientWidth": 12000)", R"("clientWidth": 122880)");
    row("longest interval", R"("enabled": false)", R"("enabled": false, "interval": 65535)");
    // Without a scale, a box counts in twips: this one has no extent.
    row("picture box of no size", R"("width": 6855, "height": 4575)", R"("width": 0, "height": 0)");
}

// Loads, shows, starts and draws one frame, with no word from Qt; a bound too loose shows here
// as an overflow under the sanitizers, or a hang.
void TestLayout::layoutAtItsBoundsRuns()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    // The pattern . matches any message, so any warning Qt prints during the test fails it.
    QTest::failOnWarning(QRegularExpression("."));
    const QByteArray json = storedLayoutWith(from, to);
    QVERIFY(!json.isEmpty());
    auto form = formFrom(json);
    Form1 form1(*form);
    // Load, show, start and one tick, in the order the program meets them, each against the layout
    // at its bound.
    host::runLoad(*form);
    host::showForm(*form);
    host::click(form->control<host::CommandButton>("開始"));
    host::deliverTick(form->control<host::Timer>("Timer1"));
    // The tick must have handed a picture to Image1, and the whole window must still render.
    QVERIFY(!host::shownImage(form->control<host::ImageBox>("Image1")).isNull());
    QVERIFY(!host::widgetOf(form->window())->grab().isNull());
    // The window's code never draws in Picture3.
    auto &equations = form->control<host::PictureBox>("Picture3");
    // 6855 by 4575 is Picture3's stored size, so in the zero-size row these shapes span a box with
    // no pixels.
    equations.line(0, 0, 6855, 4575, host::RGB(255, 0, 0));
    equations.box(0, 0, 6855, 4575, host::RGB(255, 0, 0));
    equations.circle(3000, 2000, 1000, host::RGB(255, 0, 0));
    const host::Scale &s = host::scaleOf(equations);
    // The pixels must be finite, also in the row where Picture3's width and height are 0.
    QVERIFY(std::isfinite(s.toPixelX(6855)) && std::isfinite(s.toPixelY(4575)) && std::isfinite(s.pixelsPerUnitX()));
}

void TestLayout::scaleAtItsBoundsShowsNothingFar_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // The same two boxes, with their scales at the loader's outermost bounds.
    QTest::addColumn<QString>("box");
    // Every coordinate of the chart or the animation then lies some 10^14 pixels out.
    QTest::newRow("chart") << R"("scale": {"left": -0.6, "top": -1.1, "width": 2.024, "height": 1.418})"
                           << R"("scale": {"left": 1000000, "top": -1000000, "width": 1e-06, "height": 1e-06})" << "Picture2";
    // Negative extents flip the axes: with left -1e6 and width -1e-06, x 0 maps to (0 + 1e6) /
    // -1e-06 * 673, about -6.7e14 pixels.
    QTest::newRow("animation, upside down") << R"("scale": {"left": -20, "top": -12, "width": 120, "height": 24.07})"
                                            << R"("scale": {"left": -1000000, "top": 1000000, "width": -1e-06, "height": -1e-06})"
                                            << "Picture1";
}

void TestLayout::scaleAtItsBoundsShowsNothingFar()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, box);
    const QByteArray json = storedLayoutWith(from, to);
    QVERIFY(!json.isEmpty());
    auto form = formFrom(json);
    Form1 form1(*form);
    auto &picture = form->control<host::PictureBox>(box.toStdString());
    // Taken before any drawing: the box's picture as loaded, which a frame at these scales must
    // leave untouched.
    const QImage background = host::retainedImage(picture);
    host::click(form->control<host::CommandButton>("開始"));
    // One frame: the start click, then a single tick.
    host::deliverTick(form->control<host::Timer>("Timer1"));
    // The chart stays in its box; each frame goes on to Image1.
    QCOMPARE(box == "Picture2" ? host::retainedImage(picture) : host::shownImage(form->control<host::ImageBox>("Image1")),
             background);
}

void TestLayout::farCoordinatesDrawWhatShows_data()
{
    // In Picture1's user units; a shape drawn, and one with the same pixels in view, or none.
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QList<float>>("far");
    QTest::addColumn<QList<float>>("near");
    // Float max used as a coordinate lies many orders beyond any pixel; the drawing must still
    // show exactly the part in view.
    const float huge = std::numeric_limits<float>::max();
    // From (40, 0) at 45 degrees in user units: (53.5, 13.5) lies 15 pixels below the box,
    // beyond the reach of the 20-pixel pen, and (26.5, -13.5) as far above it.
    QTest::newRow("slanted line to far away") << "line" << QList<float>{40, 0, huge, huge} << QList<float>{40, 0, 53.5, 13.5};
    QTest::newRow("slanted line from far away") << "line" << QList<float>{-huge, -huge, 40, 0} << QList<float>{26.5, -13.5, 40, 0};
    // From far left on y 0 to far up on x 0: the line passes outside the box's corner at (-20,
    // -12), so nothing shows.
    QTest::newRow("slanted line wide of the box") << "line" << QList<float>{-huge, 0, 0, -huge} << QList<float>{};
    // The level and upright lines, seen through the box, cross its whole width, -20 to 100, or its
    // whole height, -12 to 12.07. Near ends ten and eight units past those edges draw the same
    // pixels.
    QTest::newRow("level line") << "line" << QList<float>{-huge, 0, huge, 0} << QList<float>{-30, 0, 110, 0};
    QTest::newRow("upright line") << "line" << QList<float>{40, -huge, 40, huge} << QList<float>{40, -20, 40, 20};
    // Only the two edges through (40, 0) show; 150 and 30 lie hundreds of pixels beyond the right
    // and bottom edges.
    QTest::newRow("box about a corner in view") << "box" << QList<float>{40, 0, huge, huge} << QList<float>{40, 0, 150, 30};
    // All four edges lie outside the box, and an outline leaves the inside alone, so nothing
    // shows.
    QTest::newRow("box about all") << "box" << QList<float>{-huge, -huge, huge, huge} << QList<float>{};
    QTest::newRow("circle far away") << "circle" << QList<float>{huge, 0, 1} << QList<float>{};
    // With a radius of float max about (40, 0), the circle's line runs far outside the box, which
    // stays as loaded.
    QTest::newRow("circle of the greatest radius") << "circle" << QList<float>{40, 0, huge} << QList<float>{};
    QTest::newRow("circle far away, of the greatest radius") << "circle" << QList<float>{-huge, huge, huge} << QList<float>{};
}

void TestLayout::farCoordinatesDrawWhatShows()
{
    QFETCH(QString, shape);
    QFETCH(QList<float>, far);
    QFETCH(QList<float>, near);
    // Each drawing gets its own Fixture and box, so neither drawing sees the other's pixels.
    auto draw = [&](const QList<float> &at) {
        Fixture f;
        auto &box = f.control<host::PictureBox>("Picture1");
        // A 20-pixel pen can reach into the box from a line that ends just outside it, so the near
        // rows keep their ends beyond that reach.
        box.setDrawWidth(20);
        const host::Color red = host::RGB(255, 0, 0);
        // An empty list draws nothing, giving the untouched picture to compare with.
        if (at.isEmpty())
            ;
        else if (shape == "line")
            box.line(at[0], at[1], at[2], at[3], red);
        else if (shape == "box")
            box.box(at[0], at[1], at[2], at[3], red);
        else
            box.circle(at[0], at[1], at[2], red);
        return host::retainedImage(box);
    };
    // Pixel-for-pixel equality: the far shape must draw exactly what the near one does in view.
    QCOMPARE(draw(far), draw(near));
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
