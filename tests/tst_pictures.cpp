// The three stored pictures: their frames, colours and lettering where the window needs
// them, the stored files against what the generator draws, and how they sit on the window.

#include "pictures.h"
#include "support.h"

#include <QFile>
#include <QSet>
#include <QWidget>
#include <QtTest>

#include <map>

namespace {

enum Which { Equations, Chart, Animation };

const QImage &drawn(int which)
{
    static std::map<int, QImage> cache;
    auto it = cache.find(which);
    if (it == cache.end())
        it = cache.emplace(which, pictures::stored[size_t(which)].draw()).first;
    return it->second;
}

const QRgb black = qRgb(0, 0, 0);
const QRgb darkRed = qRgb(165, 0, 32);
const QRgb navy = qRgb(0, 0, 102);
const QRgb teal = qRgb(0, 204, 153), lightTeal = qRgb(102, 224, 194), darkTeal = qRgb(0, 121, 92);
const QRgb background[] = {qRgb(193, 209, 255), qRgb(227, 255, 185), qRgb(251, 237, 193)};

// Inside the frame: 5 rows at the top, 6 columns at the left, 4 at the right, 6 rows at the bottom.
QRect interior(const QImage &image) { return QRect(6, 5, image.width() - 10, image.height() - 11); }

QRgb at(const QImage &image, int x, int y) { return image.pixel(x, y) | 0xff000000; }

// The pixels in `area` that are not the background, bounded.
QRect inkIn(const QImage &image, QRect area, QRgb ground)
{
    area &= image.rect();
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (at(image, x, y) != ground)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

QRect span(int left, int right, int top, int bottom) { return QRect(QPoint(left, top), QPoint(right, bottom)); }

struct Element {
    Which picture;
    const char *name;
    QRect box;
    std::vector<QRgb> colours;
    bool rowsExact = true; // a label's rows are only bounded by its line's
};

// Every painted element with its columns and rows.
const std::vector<Element> &elements()
{
    static const std::vector<Element> all = {
        {Equations, "horn equation", span(36, 315, 14, 63), {black, darkRed}},
        {Equations, "pressure label", span(18, 108, 72, 107), {black}, false},
        {Equations, "pressure", span(122, 438, 72, 107), {black}},
        {Equations, "phase velocity label", span(18, 108, 124, 177), {black}, false},
        {Equations, "phase velocity", span(120, 299, 124, 177), {black}},
        {Equations, "impedance label", span(18, 166, 185, 232), {black}, false},
        {Equations, "impedance", span(184, 269, 185, 232), {black}},
        {Equations, "impedance, continued", span(144, 418, 235, 291), {black}},
        {Chart, "実数部", span(250, 316, 38, 57), {black}},
        {Chart, "虚数部", span(249, 316, 186, 205), {black}},
        {Chart, "遮断", span(111, 155, 180, 199), {black}},
        {Chart, "周波数", span(104, 170, 203, 223), {black}},
        {Chart, "Zo", span(18, 40, 55, 70), {black}},
        {Chart, "caption's bar", span(9, 52, 74, 76), {black}},
        {Chart, "ρc", span(13, 45, 80, 95), {black}},
        {Chart, "arrow", span(23, 38, 115, 176), {navy}},
        {Animation, "title", span(88, 368, 17, 37), {black}},
        {Animation, "area law", span(186, 359, 49, 68), {black}},
        {Animation, "cut-off mark", span(101, 118, 159, 176), {teal, lightTeal, darkTeal}},
        {Animation, "cut-off caption", span(53, 167, 212, 232), {black}},
    };
    return all;
}

} // namespace

class tst_pictures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void frame_data();
    void frame();
    void bevelShading_data() { frame_data(); }
    void bevelShading();
    void element_data();
    void element();
    void nothingElseInside_data();
    void nothingElseInside();
    void dampingTermIsDarkRed();
    void chartKeepsClearOfAxisAndLabels();
    void arrowShape();
    void cutOffMarkStandsOverStepThree();
    void storedFilesAreWhatIsDrawn_data();
    void storedFilesAreWhatIsDrawn();
    void whiteStripsOnTheWindow();
    void framesLeaveLetteringAndMarkWhole();
};

void tst_pictures::frame_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRgb>("top");
    QTest::addColumn<QRgb>("right");
    QTest::addColumn<QRgb>("bottom");
    QTest::addColumn<QRgb>("highlight");
    QTest::addColumn<QRgb>("bottomHighlight");
    QTest::addColumn<QRgb>("lastRow");

    QTest::newRow("equations") << int(Equations) << QSize(445, 302) << qRgb(166, 180, 220) << qRgb(160, 173, 211)
                               << qRgb(175, 189, 231) << qRgb(223, 239, 255) << qRgb(207, 222, 255)
                               << qRgb(178, 193, 235);
    QTest::newRow("chart") << int(Chart) << QSize(335, 307) << qRgb(196, 220, 159) << qRgb(189, 211, 153)
                           << qRgb(206, 231, 167) << qRgb(255, 255, 215) << qRgb(241, 255, 199)
                           << qRgb(235, 235, 235);
    QTest::newRow("animation") << int(Animation) << QSize(671, 242) << qRgb(216, 204, 166) << qRgb(208, 196, 160)
                               << qRgb(227, 215, 175) << qRgb(255, 255, 223) << qRgb(255, 250, 207)
                               << qRgb(235, 235, 235);
}

void tst_pictures::frame()
{
    QFETCH(int, which);
    QFETCH(QSize, size);
    QFETCH(QRgb, top);
    QFETCH(QRgb, right);
    QFETCH(QRgb, bottom);
    QFETCH(QRgb, highlight);
    QFETCH(QRgb, bottomHighlight);
    QFETCH(QRgb, lastRow);
    const QImage &image = drawn(which);
    QCOMPARE(image.size(), size);
    const int w = size.width(), h = size.height();

    // Along each edge, away from the corners, every pixel of the row or column.
    auto row = [&](int y, QRgb expected) {
        for (int x = 6; x < w - 4; ++x)
            if (at(image, x, y) != expected)
                return QString("row %1, column %2: %3, not %4").arg(y).arg(x).arg(describe(colourOf(at(image, x, y))), describe(colourOf(expected)));
        return QString();
    };
    auto column = [&](int x, QRgb expected) {
        for (int y = 5; y < h - 6; ++y)
            if (at(image, x, y) != expected)
                return QString("column %1, row %2: %3, not %4").arg(x).arg(y).arg(describe(colourOf(at(image, x, y))), describe(colourOf(expected)));
        return QString();
    };
    QCOMPARE(row(0, top), QString());
    QCOMPARE(column(w - 2, right), QString());
    QCOMPARE(row(h - 2, bottom), QString());
    QCOMPARE(column(4, highlight), QString());
    QCOMPARE(row(h - 5, bottomHighlight), QString());
    QCOMPARE(column(w - 1, qRgb(218, 218, 218)), QString());
    QCOMPARE(row(h - 1, lastRow), QString());
    if (which == Chart) {
        QCOMPARE(column(0, qRgb(245, 245, 245)), QString());
        QCOMPARE(column(1, qRgb(241, 241, 241)), QString());
    }

    // Inside the frame: the flat background, black lettering and the picture's own other colours.
    const QRect inside = interior(image);
    QCOMPARE(describe(colourAt(image, inside.topLeft())), describe(colourOf(background[which])));
    QCOMPARE(describe(colourAt(image, inside.bottomRight())), describe(colourOf(background[which])));
    const std::vector<QRgb> others[] = {{darkRed}, {navy}, {teal, lightTeal, darkTeal}};
    QSet<QRgb> allowed{background[which], black};
    for (QRgb c : others[which])
        allowed.insert(c);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (!allowed.contains(at(image, x, y)))
                QFAIL(qPrintable(QString("column %1, row %2 is %3").arg(x).arg(y).arg(describe(colourOf(at(image, x, y))))));
}

// The soft bevel: each band lighter or darker than the field.
void tst_pictures::bevelShading()
{
    QFETCH(int, which);
    const QImage &image = drawn(which);
    const int w = image.width(), h = image.height();
    auto level = [&](int x, int y) {
        const QRgb c = at(image, x, y);
        return qRed(c) + qGreen(c) + qBlue(c);
    };
    const int field = level(interior(image).left(), interior(image).top()), mx = w / 2, my = h / 2;
    // Top: three rows darkening toward the edge, then two lighter than the field.
    QVERIFY(level(mx, 0) < level(mx, 1) && level(mx, 1) < level(mx, 2) && level(mx, 2) < field);
    QVERIFY(level(mx, 3) > field && level(mx, 4) > field);
    // Left: three darker columns, then a highlight brightest in column 4.
    for (int x = which == Chart ? 2 : 0; x < 3; ++x)
        QVERIFY2(level(x, my) < field, qPrintable(QString("column %1").arg(x)));
    QVERIFY(level(3, my) > field && level(5, my) > field);
    QVERIFY(level(4, my) >= level(3, my) && level(4, my) >= level(5, my));
    // Right: three columns darkening toward the edge.
    QVERIFY(field > level(w - 4, my) && level(w - 4, my) > level(w - 3, my) && level(w - 3, my) > level(w - 2, my));
    // Bottom: two lighter rows, then three darkening toward the edge.
    QVERIFY(level(mx, h - 6) > field && level(mx, h - 5) > field);
    QVERIFY(field > level(mx, h - 4) && level(mx, h - 4) > level(mx, h - 3) && level(mx, h - 3) > level(mx, h - 2));
}

void tst_pictures::element_data()
{
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < elements().size(); ++i)
        QTest::newRow(elements()[i].name) << int(i);
}

// Each element's ink, looked for a little beyond its box, lies within two pixels
// of it on every side, in its own colours only.
void tst_pictures::element()
{
    QFETCH(int, index);
    const Element &e = elements()[size_t(index)];
    const QImage &image = drawn(e.picture);
    const QRgb ground = background[e.picture];
    const QRect ink = inkIn(image, e.box.adjusted(-2, -2, 2, 2), ground);
    QVERIFY2(!ink.isNull(), "no ink");
    auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    QVERIFY2(near(ink.left(), e.box.left()) && near(ink.right(), e.box.right()),
             qPrintable(QString("columns %1 to %2").arg(ink.left()).arg(ink.right())));
    if (e.rowsExact)
        QVERIFY2(near(ink.top(), e.box.top()) && near(ink.bottom(), e.box.bottom()),
                 qPrintable(QString("rows %1 to %2").arg(ink.top()).arg(ink.bottom())));
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x) {
            const QRgb c = at(image, x, y);
            if (c != ground && std::find(e.colours.begin(), e.colours.end(), c) == e.colours.end())
                QFAIL(qPrintable(QString("column %1, row %2 is %3").arg(x).arg(y).arg(describe(colourOf(c)))));
        }
}

void tst_pictures::nothingElseInside_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("equations") << int(Equations);
    QTest::newRow("chart") << int(Chart);
    QTest::newRow("animation") << int(Animation);
}

// No ink lies further than two pixels from every listed element.
void tst_pictures::nothingElseInside()
{
    QFETCH(int, which);
    const QImage &image = drawn(which);
    const QRect inside = interior(image);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (at(image, x, y) == background[which])
                continue;
            const bool placed = std::any_of(elements().begin(), elements().end(), [&](const Element &e) {
                return e.picture == which && e.box.adjusted(-2, -2, 2, 2).contains(x, y);
            });
            if (!placed)
                QFAIL(qPrintable(QString("stray ink at column %1, row %2").arg(x).arg(y)));
        }
}

// The term 2m dΦ/dx, bar included, and nothing else.
void tst_pictures::dampingTermIsDarkRed()
{
    const QImage &image = drawn(Equations);
    QRect red, blackInTerm;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (at(image, x, y) == darkRed)
                red |= QRect(x, y, 1, 1);
            else if (at(image, x, y) == black && x >= 123 && x <= 197 && y >= 14 && y <= 63)
                blackInTerm |= QRect(x, y, 1, 1);
        }
    QCOMPARE(red.left(), 123);
    QCOMPARE(red.right(), 197);
    QVERIFY(red.top() >= 14 && red.bottom() <= 63);
    QVERIFY2(blackInTerm.isNull(), "black within the damping term");
    // The fraction's bar: the only rows with a long dark red run, three of them.
    int barRows = 0;
    for (int y = red.top(); y <= red.bottom(); ++y) {
        int run = 0, longest = 0;
        for (int x = 123; x <= 197; ++x)
            longest = std::max(longest, run = at(image, x, y) == darkRed ? run + 1 : 0);
        barRows += longest >= 20;
    }
    QCOMPARE(barRows, 3);
}

// Below row 223 lie the frequency axis and the tick labels; the five label boxes lie
// over the picture. Neither may show any painted element.
void tst_pictures::chartKeepsClearOfAxisAndLabels()
{
    const QImage &image = drawn(Chart);
    const QRgb ground = background[Chart];
    const QRect inside = interior(image);
    QCOMPARE(inkIn(image, QRect(QPoint(inside.left(), 224), inside.bottomRight()), ground), QRect());

    Fixture fx;
    QWidget *chart = host::widgetOf(fx.control<host::PictureBox>("Picture2"));
    for (const char *name : {"Text4", "Text6", "Text7", "Text2", "Text3"}) {
        QWidget *label = host::widgetOf(fx.control<host::TextBox>(name));
        const QRect over(label->mapTo(chart->window(), QPoint(0, 0)) - chart->mapTo(chart->window(), QPoint(0, 0)),
                         label->size());
        QVERIFY2(inside.intersects(over), name);
        QVERIFY2(inkIn(image, over & inside, ground).isNull(), name);
    }
}

void tst_pictures::arrowShape()
{
    const QImage &image = drawn(Chart);
    auto navyRun = [&](int y) {
        QRect run;
        for (int x = 6; x < image.width() - 4; ++x)
            if (at(image, x, y) == navy)
                run |= QRect(x, y, 1, 1);
        return std::pair(run.left(), run.right());
    };
    QCOMPARE(navyRun(115), std::pair(31, 31));
    QCOMPARE(navyRun(130), std::pair(23, 38));
    for (int y = 131; y <= 176; ++y)
        QCOMPARE(navyRun(y), std::pair(29, 31));
    QCOMPARE(navyRun(177), std::pair(0, -1));
}

// The mark's tip is one pixel at the column where the real slider shows step 3.
void tst_pictures::cutOffMarkStandsOverStepThree()
{
    Fixture fx;
    const host::Slider &slider = fx.control<host::Slider>("Slider2");
    QWidget *canvas = host::widgetOf(fx.control<host::PictureBox>("Picture1"));
    const int left = host::widgetOf(slider)->x() - canvas->x();
    QCOMPARE(left, pictures::sliderLeft);
    QCOMPARE(host::widgetOf(slider)->y() - canvas->y(), 178);
    const int tip = left + host::sliderStepPixel(slider, 3);
    QCOMPARE(pictures::cutOffTipColumn, tip);

    const QImage &image = drawn(Animation);
    const QRgb ground = background[Animation];
    const QRect inside = interior(image);
    auto rows = [&](int top, int count) { return QRect(inside.left(), top, inside.width(), count); };
    QCOMPARE(inkIn(image, rows(176, 1), ground), QRect(tip, 176, 1, 1));
    QCOMPARE(inkIn(image, rows(175, 1), ground), QRect(tip - 1, 175, 2, 1));
    // Nothing under the slider, rows 178 to 207, nor in the row between.
    QCOMPARE(inkIn(image, rows(177, 31), ground), QRect());
    // Its top row is lit.
    for (int x = 101; x <= 116; ++x)
        QCOMPARE(at(image, x, 159), lightTeal);
    // The caption centred under the same place, two columns to the left.
    const QRect words = inkIn(image, span(40, 190, 208, 236) & inside, ground);
    QVERIFY(std::abs((words.left() + words.right()) - 2 * (tip - 2)) <= 1);
}

void tst_pictures::storedFilesAreWhatIsDrawn_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("equations") << int(Equations) << qint64(403528);
    QTest::newRow("chart") << int(Chart) << qint64(309512);
    QTest::newRow("animation") << int(Animation) << qint64(487928);
}

// The committed bitmaps are the ones compiled into the program; regenerate with `make pictures`.
void tst_pictures::storedFilesAreWhatIsDrawn()
{
    QFETCH(int, which);
    QFETCH(qint64, bytes);
    QFile file(QString(":/layout/") + pictures::stored[size_t(which)].file);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    QCOMPARE(qint64(stored.size()), bytes);
    QCOMPARE(quint16(uchar(stored[28]) | uchar(stored[29]) << 8), quint16(24));

    const QImage image = QImage::fromData(stored, "BMP");
    const QImage &now = drawn(which);
    QCOMPARE(image.size(), now.size());
    int differing = 0;
    QPoint first;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x)
            if (at(image, x, y) != at(now, x, y) && !differing++)
                first = QPoint(x, y);
    QVERIFY2(!differing, qPrintable(QString("%1 pixels differ, the first at column %2, row %3; run make pictures")
                                        .arg(differing)
                                        .arg(first.x())
                                        .arg(first.y())));
    QVERIFY(stored == pictures::toBmp(now));
}

// Where a box is larger than its picture, the box's white shows and meets the window's.
void tst_pictures::whiteStripsOnTheWindow()
{
    Fixture fx;
    QWidget *window = host::widgetOf(fx.form->window());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QImage shot = window->grab().toImage();
    const QRgb white = qRgb(255, 255, 255);
    auto origin = [&](const char *box) {
        return host::widgetOf(fx.control<host::PictureBox>(box))->mapTo(window, QPoint(0, 0));
    };
    auto all = [&](QRect area, QRgb expected) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (at(shot, x, y) != expected)
                    return QString("window column %1, row %2: %3").arg(x).arg(y).arg(describe(colourOf(at(shot, x, y))));
        return QString();
    };
    // The picture's own pixels in `area`, counted from the box's corner at `place`.
    auto showsPicture = [&](QRect area, QPoint place, const QImage &picture) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (at(shot, place.x() + x, place.y() + y) != at(picture, x, y))
                    return QString("picture column %1, row %2: %3")
                        .arg(x)
                        .arg(y)
                        .arg(describe(colourAt(shot, place + QPoint(x, y))));
        return QString();
    };

    // The equations whole, then 3 white columns and 3 white rows, then the chart's left edge.
    const QPoint equations = origin("Picture3");
    QCOMPARE(showsPicture(span(0, 444, 0, 301), equations, drawn(Equations)), QString());
    QCOMPARE(all(span(445, 447, 0, 304).translated(equations), white), QString());
    QCOMPARE(all(span(0, 447, 302, 304).translated(equations), white), QString());
    const QPoint chart = origin("Picture2");
    QCOMPARE(chart.x(), equations.x() + 448);
    QCOMPARE(showsPicture(span(0, 0, 0, 306), chart, drawn(Chart)), QString());

    // The animation's background leaves 2 white columns at the right and 3 rows at the bottom.
    const QPoint animation = origin("Picture1");
    QCOMPARE(showsPicture(span(0, 670, 0, 177), animation, drawn(Animation)), QString());
    QCOMPARE(showsPicture(span(0, 670, 208, 241), animation, drawn(Animation)), QString());
    QCOMPARE(all(span(671, 672, 0, 244).translated(animation), white), QString());
    QCOMPARE(all(span(0, 672, 242, 244).translated(animation), white), QString());
}

// However the crank turns, at every step, the frames leave the lettering, the mark and the
// ground under the slider as the background has them.
void tst_pictures::framesLeaveLetteringAndMarkWhole()
{
    Fixture fx;
    auto &timer = fx.control<host::Timer>("Timer1");
    auto &image = fx.control<host::ImageBox>("Image1");
    const QImage ground(":/layout/animation-background.bmp");
    std::vector<QRect> kept;
    for (const Element &e : elements())
        if (e.picture == Animation)
            kept.push_back(e.box.adjusted(-1, -1, 1, 1));
    kept.push_back(span(26, 380, 178, 207));

    for (int step = 1; step <= 10; ++step) {
        fx.start(step);
        // One whole turn of the crank.
        for (int tick = 0; tick <= 400 / step; ++tick) {
            host::deliverTick(timer);
            const QImage &frame = host::shownImage(image);
            for (const QRect &area : kept)
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x)
                        if (at(frame, x, y) != at(ground, x, y))
                            QFAIL(qPrintable(QString("step %1, tick %2: column %3, row %4 drawn over")
                                                 .arg(step)
                                                 .arg(tick)
                                                 .arg(x)
                                                 .arg(y)));
        }
    }
}

QTEST_MAIN(tst_pictures)
#include "tst_pictures.moc"
