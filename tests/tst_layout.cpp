// The window as stored: places, stacking, tab order, fonts, colours and the slider.

#include "support.h"

#include <QFontInfo>
#include <QPainter>
#include <QTest>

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
};

void TestLayout::controlPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("rect");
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
    const char *top[] = {"Text7", "Text6", "Command2", "開始", "終了", "Slider2", "Picture2", "Picture1", "Picture3", "Text1", "Image1"};
    for (size_t i = 1; i < std::size(top); ++i)
        QVERIFY2(below(top[i], top[i - 1]), top[i]);
    QVERIFY(below("Text2", "Text3"));
    QVERIFY(below("Text3", "Text4"));
    // Where they overlap, the label boxes show over the chart and the slider over the animation.
    QWidget *window = host::widgetOf(f.form->window());
    QCOMPARE(window->childAt(510, 180)->objectName(), "Text6");
    QCOMPARE(window->childAt(300, 550)->parentWidget()->objectName(), "Slider2");
    QCOMPARE(window->childAt(465, 100)->objectName(), "Picture2");
}

void TestLayout::tabOrder()
{
    Fixture f;
    auto focusTarget = [&](const char *name) -> QWidget * {
        if (std::string_view(name) == "Slider2")
            return host::sliderOf(f.control<host::Slider>(name));
        return host::widgetOf(f.form->control<host::Control>(name));
    };
    for (size_t i = 1; i < std::size(inTabOrder); ++i) {
        QWidget *next = focusTarget(inTabOrder[i - 1])->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        QVERIFY2(next == focusTarget(inTabOrder[i]), inTabOrder[i]);
    }
    QCOMPARE(host::widgetOf(f.form->window())->focusWidget(), focusTarget("Picture1"));
}

void TestLayout::loadRecoloursTheLabels()
{
    Fixture f;
    const char *labels[] = {"Text4", "Text6", "Text7", "Text2", "Text3"};
    QCOMPARE(f.log.calls.size(), std::size(labels));
    for (size_t i = 0; i < std::size(labels); ++i) {
        QCOMPARE(f.log.calls[i].op, host::Call::Op::BackColor);
        QCOMPARE(f.log.calls[i].target, std::string_view(labels[i]));
        QCOMPARE(f.log.calls[i].color, host::RGB(228, 255, 189));
        QCOMPARE(host::backColorOf(f.control<host::TextBox>(labels[i])), host::RGB(228, 255, 189));
    }
    QCOMPARE(host::backColorOf(f.control<host::TextBox>("Text5")), host::RGB(192, 255, 255));
    // On screen, not only in the palette.
    QWidget *window = host::widgetOf(f.form->window());
    const QImage shot = window->grab().toImage();
    QCOMPARE(shot.pixel(520, 166), qRgb(228, 255, 189));
    QCOMPARE(shot.pixel(460 + 320, 46 + 298), qRgb(228, 255, 189));
}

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
    if (name.startsWith("Text"))
        QCOMPARE(host::lineEditOf(f.control<host::TextBox>(control))->text(), text);
    else
        QCOMPARE(host::buttonOf(f.control<host::CommandButton>(control))->text(), text);
    QCOMPARE(w->font().pixelSize(), pixels);
    QCOMPARE(w->font().family(), QString("ＭＳ Ｐゴシック"));
}

void TestLayout::labelsFitTheirBoxes()
{
    Fixture f;
    QWidget *window = host::widgetOf(f.form->window());
    window->resize(800, 605);
    const QImage shot = window->grab().toImage();
    // The face's widths place the labels: every inked column of each stored text shows.
    for (const char *name : labelBoxes) {
        QLineEdit *edit = host::lineEditOf(f.control<host::TextBox>(name));
        QCOMPARE(edit->cursorPosition(), 0);
        QVERIFY(edit->font().stretch() == QFont::AnyStretch || edit->font().stretch() >= 90);
        const QRect box(edit->mapTo(window, QPoint(0, 0)), edit->size());
        const QRgb background = shot.pixel(box.topLeft());
        int first = -1, last = -1;
        for (int x = box.left(); x <= box.right(); ++x)
            for (int y = box.top(); y <= box.bottom(); ++y)
                if (shot.pixel(x, y) != background) {
                    if (first < 0)
                        first = x - box.left();
                    last = x - box.left();
                    break;
                }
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
        QVERIFY2(last - first + 1 >= ink - 1, qPrintable(QString("%1: %2 of %3 columns").arg(name).arg(last - first + 1).arg(ink)));
    }
}

void TestLayout::fontIsJapanese()
{
    Fixture f;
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
    QCOMPARE(s->pageStep(), 1);
    // Step 3 lies under the cut-off mark painted 86 pixels in from the slider's left edge.
    QCOMPARE(host::sliderStepPixel(slider, 3), 86);
    int notes = 0;
    slider.onChange = [&] { ++notes; };
    host::setSliderValue(slider, 4);
    host::setSliderValue(slider, 4);
    QTest::keyClick(s, Qt::Key_PageUp);
    QCOMPARE(slider.value(), 5);
    QCOMPARE(notes, 2);
    // A click beside the thumb, even below the groove among the tick marks, moves one step towards it.
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() - 5, s->height() - 3));
    QCOMPARE(slider.value(), 6);
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(5, s->height() / 2));
    QCOMPARE(slider.value(), 5);
    QCOMPARE(notes, 4);
}

void TestLayout::imageShowsOnceThePictureBoxHides()
{
    Fixture f;
    QWidget *window = host::widgetOf(f.form->window());
    QCOMPARE(window->childAt(400, 400)->objectName(), "Picture1");
    f.control<host::PictureBox>("Picture1").setVisible(false);
    QCOMPARE(window->childAt(400, 400)->objectName(), "Image1");
    QCOMPARE(window->childAt(300, 550)->parentWidget()->objectName(), "Slider2");
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
