#include "pictures.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace pictures {

namespace {

const QColor black(0, 0, 0);
const QColor darkRed(165, 0, 32);
const QColor navy(0, 0, 102);
const QColor teal(0, 204, 153);
const QColor lightTeal(102, 224, 194);
const QColor darkTeal(0, 121, 92);

// Pixel sizes of the face: kanji and kana stand 21 pixels high, capitals 16 in the
// two backgrounds and 18 in the equations.
constexpr int kanji = 23;
constexpr int kana = 24;
constexpr int caption = 22;
constexpr int smallO = 20; // the o of Zo and So
constexpr int formula = 25;
constexpr int script = 17;
constexpr int superscript = 20;
constexpr int scriptOfScript = 14;

// ---- Lettering and marks, each cropped to its ink ----

// Transparent where blank, one opaque colour where inked; baseline is the row the
// letters stand on, counted from the top of the ink (it may lie outside the image).
struct Box {
    QImage ink;
    int baseline = 0;

    int width() const { return ink.width(); }
    int height() const { return ink.height(); }
    int ascent() const { return baseline; }
    int descent() const { return ink.height() - baseline; }
};

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

Box crop(const QImage &image, int baseline)
{
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0)
        throw std::logic_error("pictures: a piece of lettering left no ink");
    return {image.copy(left, top, right - left + 1, bottom - top + 1), baseline - top};
}

QFont face(int pixels, bool slanted = false)
{
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(pixels);
    // One bit deep, and never a glyph from another face.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setItalic(slanted);
    if (QFontInfo(font).family().compare(QLatin1String("IPAPGothic"), Qt::CaseInsensitive) != 0)
        throw FaceMissing("pictures: the face IPAPGothic is missing (Debian package fonts-ipafont-gothic)");
    return font;
}

// Lettering as the face sets it, with `spread` pixels shared out between the glyphs.
Box text(const QString &s, const QFont &font, const QColor &colour = black, int spread = 0)
{
    const QFontMetrics metrics(font);
    const int em = font.pixelSize();
    QImage image = blank(metrics.horizontalAdvance(s) + std::abs(spread) + 4 * em, 3 * em);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(colour);
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int shift = n > 1 ? int(std::lround(double(spread) * double(i) / double(n - 1))) : 0;
        p.drawText(2 * em + metrics.horizontalAdvance(s.left(i)) + shift, 2 * em, QString(s.at(i)));
    }
    p.end();
    return crop(image, 2 * em);
}

// Lettering spaced out (or in) until its ink is exactly `width` pixels wide.
Box fitted(const QString &s, const QFont &font, int width, const QColor &colour = black)
{
    const Box natural = text(s, font, colour);
    Box b = text(s, font, colour, width - natural.width());
    if (b.width() != width)
        throw std::logic_error("pictures: cannot fit " + s.toStdString());
    return b;
}

void paste(QImage &canvas, const Box &b, int left, int top)
{
    QPainter p(&canvas);
    p.drawImage(left, top, b.ink);
}

// A serif italic f with a descender, which the Gothic face does not have.
Box italicF(const QColor &colour = black)
{
    static const char *const rows[] = {
        ".........###",
        "........##.##",
        ".......##....",
        ".......##....",
        "......##.....",
        "...########..",
        "......##.....",
        "......##.....",
        ".....##......",
        ".....##......",
        ".....##......",
        ".....##......",
        "....##.......",
        "....##.......",
        "....##.......",
        "...##........",
        "...##........",
        "...##........",
        "...##........",
        "..##.........",
        "##...........",
        ".#...........",
    };
    constexpr int height = int(std::size(rows));
    QImage image = blank(13, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; rows[y][x]; ++x)
            if (rows[y][x] == '#')
                image.setPixelColor(x, y, colour);
    // Four rows hang below the baseline.
    return crop(image, height - 4);
}

// ---- Formula layout ----

// One piece of lettering in a row, with the blank before it and its height on the line.
struct Placed {
    Box box;
    int gap = 0;          // blank columns before the piece
    int lower = 0;        // how far its baseline lies below the row's (negative: raised)
    int stretch = 0;      // the gap's share, by weight, of any width the row is given
};

// Pieces side by side on one baseline. Given a width, the stretching gaps share out the
// difference so that the ink is exactly that wide.
Box row(std::vector<Placed> parts, int width = 0)
{
    int natural = 0, stretching = 0;
    for (const Placed &part : parts) {
        natural += part.gap + part.box.width();
        stretching += part.stretch;
    }
    if (width) {
        int extra = width - natural;
        if (extra && !stretching)
            throw std::logic_error("pictures: a row without stretching gaps cannot change its width");
        for (Placed &part : parts)
            if (part.stretch) {
                const int share = extra * part.stretch / stretching;
                part.gap += share;
                extra -= share;
                stretching -= part.stretch;
                if (part.gap < 0)
                    throw std::logic_error("pictures: a row is too wide for its place");
            }
    }
    int ascent = 0, descent = 0, total = 0;
    for (const Placed &part : parts) {
        ascent = std::max(ascent, part.box.ascent() - part.lower);
        descent = std::max(descent, part.box.descent() + part.lower);
        total += part.gap + part.box.width();
    }
    QImage image = blank(total, ascent + descent);
    QPainter p(&image);
    int x = 0;
    for (const Placed &part : parts) {
        x += part.gap;
        p.drawImage(x, ascent + part.lower - part.box.ascent(), part.box.ink);
        x += part.box.width();
    }
    p.end();
    return {image, ascent};
}

// How far above the baseline the face centres its plus and minus signs.
int axisOf(const QFont &font)
{
    const Box plus = text(QStringLiteral("＋"), font);
    return plus.ascent() - plus.height() / 2;
}

// Numerator over a bar over denominator, the bar's middle row on the axis.
Box fraction(const Box &numerator, const Box &denominator, int bar, int above, int below, int axis,
             const QColor &colour = black, int overhang = 2)
{
    const int width = std::max(numerator.width(), denominator.width()) + 2 * overhang;
    const int barTop = numerator.height() + above;
    QImage image = blank(width, barTop + bar + below + denominator.height());
    QPainter p(&image);
    p.drawImage((width - numerator.width()) / 2, 0, numerator.ink);
    p.fillRect(0, barTop, width, bar, colour);
    p.drawImage((width - denominator.width()) / 2, barTop + bar + below, denominator.ink);
    p.end();
    return {image, barTop + bar / 2 + axis};
}

// Fills rows first to last of a stroke whose middle lies at x(y), thickness(y) pixels
// across; each row reaches over to the one above, so the stroke never breaks.
void stroke(QImage &image, const QColor &colour, int first, int last, const std::function<double(double)> &x,
            const std::function<double(double)> &thickness)
{
    QPainter p(&image);
    int aboveLeft = 0, aboveRight = -1;
    for (int y = first; y <= last; ++y) {
        const double middle = x(y + 0.5), half = thickness(y + 0.5) / 2;
        const int left = int(std::lround(middle - half));
        const int right = std::max(left, int(std::lround(middle + half)) - 1);
        int from = left, to = right;
        if (y > first) {
            from = std::min(from, aboveRight + 1);
            to = std::max(to, aboveLeft - 1);
        }
        p.fillRect(from, y, to - from + 1, 1, colour);
        aboveLeft = left;
        aboveRight = right;
    }
}

QImage mirrored(const QImage &image) { return image.mirrored(true, false); }

// A round bracket `height` rows tall, opening to the right; thicker in the middle.
QImage bracket(int height, int width, const QColor &colour)
{
    QImage image = blank(width, height);
    const double mid = (height - 1) / 2.0;
    auto bulge = [=](double y) {
        const double t = std::clamp((y - 0.5 - mid) / (mid + 1.5), -1.0, 1.0);
        return std::sqrt(1 - t * t);
    };
    stroke(
        image, colour, 0, height - 1, [=](double y) { return width - 1.0 - (width - 2.2) * bulge(y); },
        [=](double y) { return 1.2 + 0.9 * bulge(y); });
    return image;
}

// A curly brace `height` rows tall, pointing left, with curled ends.
QImage brace(int height, int width, const QColor &colour)
{
    QImage image = blank(width, height);
    const double half = height / 2.0;
    const double stem = width / 2.0;
    const double r = std::min(4.5, half / 3);
    auto x = [=](double y) {
        const double u = y <= half ? y : height - y; // distance from the nearer end
        if (u < r) {
            const double t = (r - u) / r;
            return stem + (width - 1 - stem) * (1 - std::sqrt(1 - t * t));
        }
        if (u > half - r) {
            const double t = (u - (half - r)) / r;
            return stem - (stem - 0.5) * (1 - std::sqrt(std::max(0.0, 1 - t * t)));
        }
        return stem;
    };
    stroke(image, colour, 0, height - 1, x, [](double) { return 2.0; });
    return image;
}

// The radicand under a radical sign, its bar over the radicand from end to end.
Box root(const Box &radicand, const QColor &colour, int bar, int gap, int signWidth)
{
    const int pad = 2;
    const int top = bar + gap;
    const int width = signWidth + pad + radicand.width() + pad;
    const int height = top + radicand.height();
    QImage image = blank(width, height);
    QPainter p(&image);
    p.fillRect(signWidth - 1, 0, width - signWidth + 1, bar, colour);
    p.drawImage(signWidth + pad, top, radicand.ink);
    p.end();
    // A thin stroke from the bar down to the foot, and a heavy one up from the foot to
    // the knee, which ends in a short tick.
    const double foot = signWidth * 0.5, bottom = height;
    const int knee = int(std::lround(height * 0.58));
    const double reach = signWidth - 0.8, tick = 1.8;
    stroke(
        image, colour, 0, height - 1, [=](double y) { return reach - (reach - foot) * y / bottom; },
        [](double) { return 1.6; });
    stroke(
        image, colour, knee, height - 1, [=](double y) { return tick + (foot - tick) * (y - knee) / (bottom - knee); },
        [](double) { return 2.6; });
    QPainter q(&image);
    q.fillRect(0, knee, 1, 2, colour);
    q.end();
    return {image, top + radicand.baseline};
}

// ---- The frames ----

struct FrameColours {
    QColor background, top, right, bottom, highlight, bottomHighlight, lastRow;
    bool greyLeft = false;
};

QColor mix(const QColor &a, const QColor &b, double t)
{
    auto c = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(c(a.red(), b.red()), c(a.green(), b.green()), c(a.blue(), b.blue()));
}

// A flat field inside a soft bevelled frame: 5 rows at the top, 6 columns at the left,
// 4 at the right and 6 rows at the bottom.
QImage framed(int width, int height, const FrameColours &c)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(c.background);
    QPainter p(&image);
    auto column = [&](int x, const QColor &colour) { p.fillRect(x, 0, 1, height, colour); };
    auto line = [&](int y, const QColor &colour) { p.fillRect(0, y, width, 1, colour); };
    const QColor &bg = c.background;

    // Left: a slightly darker edge, then a highlight brightest in its middle column.
    column(0, c.greyLeft ? QColor(245, 245, 245) : mix(bg, c.top, 0.45));
    column(1, c.greyLeft ? QColor(241, 241, 241) : mix(bg, c.top, 0.3));
    column(2, mix(bg, c.top, 0.15));
    column(3, mix(bg, c.highlight, 0.55));
    column(4, c.highlight);
    column(5, mix(bg, c.highlight, 0.45));
    // Right: darkening toward the edge.
    column(width - 4, mix(bg, c.right, 0.35));
    column(width - 3, mix(bg, c.right, 0.7));
    column(width - 2, c.right);
    // Top: darkening toward the edge, under two rows a little lighter than the field.
    line(0, c.top);
    line(1, mix(bg, c.top, 0.65));
    line(2, mix(bg, c.top, 0.3));
    line(3, mix(bg, c.highlight, 0.5));
    line(4, mix(bg, c.highlight, 0.25));
    // Bottom: two lighter rows, then darkening toward the edge.
    line(height - 6, mix(bg, c.bottomHighlight, 0.6));
    line(height - 5, c.bottomHighlight);
    line(height - 4, mix(bg, c.bottom, 0.35));
    line(height - 3, mix(bg, c.bottom, 0.7));
    line(height - 2, c.bottom);
    column(width - 1, QColor(218, 218, 218));
    line(height - 1, c.lastRow);
    return image;
}

// ---- The pieces of the formulas ----

struct Faces {
    QFont main = face(formula);
    QFont slanted = face(formula, true);
    QFont small = face(script);
    QFont raised = face(superscript);
    QFont raisedSlanted = face(superscript, true);
    QFont tiny = face(scriptOfScript);
    int axis = axisOf(main);
};

Box glyphs(const QString &s, const QFont &font, const QColor &colour = black) { return text(s, font, colour); }

// Superscripts stand with their feet near the top of the small letters.
constexpr int raise = 9;
constexpr int drop = 5;

// f over f with a small c: the cut-off over the frequency.
Box cutOffRatio(const Faces &f, int gap)
{
    const Box numerator = row({{italicF()}, {glyphs("c", f.small), 0, drop}});
    return fraction(numerator, italicF(), 2, gap, gap, f.axis, black, 1);
}

// √(1 − (fc/f)²), with brackets as tall as the ratio. The phase velocity's line is
// lower than the impedance's, so there it is set tighter.
Box realPart(const Faces &f, bool tight)
{
    const Box ratio = cutOffRatio(f, tight ? 1 : 2);
    const Box open{bracket(ratio.height() + 2, 7, black), ratio.baseline + 1};
    const Box close{mirrored(open.ink), open.baseline};
    const Box square = glyphs("2", f.small);
    const Box radicand = row({
        {glyphs("1", f.main)},
        {glyphs("－", f.main), 3},
        {open, 3},
        {ratio, 1},
        {close, 1},
        {square, 1, -(close.ascent() - square.ascent())},
    });
    return root(radicand, black, 2, tight ? 1 : 2, 13);
}

Box equations1(const Faces &f)
{
    auto d = [&](const QColor &c) { return glyphs("d", f.main, c); };
    auto x = [&](const QColor &c) { return glyphs("x", f.main, c); };
    auto phi = [&](const QColor &c) { return glyphs("Φ", f.main, c); };
    auto square = [&](const QColor &c) { return Placed{glyphs("2", f.small, c), 1, -raise}; };

    const Box second = fraction(row({{d(black)}, square(black), {phi(black), 2}}),
                                row({{d(black)}, {x(black), 2}, square(black)}), 3, 3, 2, f.axis, black, 4);
    // The damping term fills columns 123 to 197 exactly.
    const Box damping = row(
        {
            {glyphs("2m", f.main, darkRed)},
            {fraction(row({{d(darkRed)}, {phi(darkRed), 2}}), row({{d(darkRed)}, {x(darkRed), 2}}), 3, 3, 2,
                      f.axis, darkRed, 3),
             3, 0, 1},
        },
        197 - 123 + 1);
    const Box plus = glyphs("＋", f.main);
    const Box left = row({{second}, {plus, 6, 0, 1}, {damping, 6, 0, 1}}, 197 - 36 + 1);
    return row(
        {
            {left},
            {plus, 6, 0, 1},
            {row({{glyphs("k", f.main)}, square(black), {phi(black), 2}}), 6, 0, 1},
            {glyphs("＝", f.main), 6, 0, 1},
            {glyphs("0", f.main), 6, 0, 1},
        },
        315 - 36 + 1);
}

Box equations2(const Faces &f)
{
    const Box inner = row({
        {glyphs("k", f.raised)},
        {glyphs("2", f.tiny), 1, -8},
        {glyphs("－", f.raised), 3},
        {glyphs("m", f.raised), 3},
        {glyphs("2", f.tiny), 1, -8},
    });
    const Box exponent = row({
        {glyphs("－", f.raised)},
        {glyphs("mx", f.raised), 2},
        {glyphs("－", f.raised), 5},
        {glyphs("j", f.raisedSlanted), 5},
        {root(inner, black, 1, 2, 11), 5},
        {glyphs("x", f.raised), 3},
    });
    return row(
        {
            {glyphs("P", f.main)},
            {glyphs("＝", f.main), 6, 0, 2},
            {glyphs("j", f.slanted), 6, 0, 2},
            {glyphs("ρ", f.slanted), 2},
            {glyphs("c", f.main), 1},
            {glyphs("A", f.main), 1},
            {glyphs("e", f.main), 5, 0, 1},
            {exponent, 1, -11},
        },
        438 - 122 + 1);
}

Box equations3(const Faces &f)
{
    const QFont large = face(32);
    const Box c = glyphs("c", large);
    const Box prime = glyphs("′", f.main);
    return row(
        {
            {c},
            {prime, 1, -(c.ascent() - prime.ascent())},
            {glyphs("＝", f.main), 4, 0, 1},
            {c, 4, 0, 1},
            {glyphs("/", large), 3, 2},
            {realPart(f, true), 3},
        },
        299 - 120 + 1);
}

Box equations4(const Faces &f)
{
    return row(
        {
            {glyphs("z", f.main)},
            {glyphs("0", f.small), 1, drop},
            {glyphs("＝", f.main), 6, 0, 1},
            {fraction(glyphs("P", f.main), glyphs("V", f.main), 3, 4, 5, f.axis, black, 5), 6, 0, 1},
        },
        269 - 184 + 1);
}

Box equations5(const Faces &f)
{
    const Box ratio = cutOffRatio(f, 2);
    const Box open{brace(ratio.height(), 11, black), ratio.baseline};
    const Box close{mirrored(open.ink), open.baseline};
    const QFont larger = face(27);
    return row(
        {
            {glyphs("＝", f.main)},
            {glyphs("ρ", face(27, true)), 6, 0, 2},
            {glyphs("c", larger), 2},
            {open, 4, 0, 1},
            {glyphs("j", f.slanted), 3, 0, 1},
            {ratio, 2},
            {glyphs("＋", f.main), 6, 0, 2},
            {realPart(f, false), 6, 0, 2},
            {close, 3, 0, 1},
        },
        418 - 144 + 1);
}

} // namespace

QImage equations()
{
    const Faces f;
    QImage image = framed(445, 302,
                          {QColor(193, 209, 255), QColor(166, 180, 220), QColor(160, 173, 211), QColor(175, 189, 231),
                           QColor(223, 239, 255), QColor(207, 222, 255), QColor(178, 193, 235)});

    const Box line1 = equations1(f);
    paste(image, line1, 36, 14);

    const Box line2 = equations2(f);
    paste(image, line2, 122, 72);
    const Box label2 = fitted("管内音圧", face(kanji), 108 - 18 + 1);
    paste(image, label2, 18, 72 + line2.baseline - label2.baseline);

    const Box line3 = equations3(f);
    paste(image, line3, 120, 124);
    const Box label3 = fitted("位相速度", face(kanji), 108 - 18 + 1);
    paste(image, label3, 18, 124 + line3.baseline - label3.baseline);

    const Box line4 = equations4(f);
    paste(image, line4, 184, 185);
    const Box label4 = fitted("インピーダンス", face(kana), 166 - 18 + 1);
    paste(image, label4, 18, 185 + line4.baseline - label4.baseline);

    paste(image, equations5(f), 144, 235);

    return image;
}

QImage chartBackground()
{
    QImage image = framed(335, 307,
                          {QColor(227, 255, 185), QColor(196, 220, 159), QColor(189, 211, 153), QColor(206, 231, 167),
                           QColor(255, 255, 215), QColor(241, 255, 199), QColor(235, 235, 235), true});
    const QFont letters = face(kanji);
    paste(image, fitted("実数部", letters, 316 - 250 + 1), 250, 38);
    paste(image, fitted("虚数部", letters, 316 - 249 + 1), 249, 186);
    paste(image, fitted("遮断", letters, 155 - 111 + 1), 111, 180);
    paste(image, fitted("周波数", letters, 170 - 104 + 1), 104, 203);

    // The value axis's caption: Zo over ρc.
    paste(image, row({{glyphs("Z", face(caption))}, {glyphs("o", face(smallO)), 0, 0, 1}}, 40 - 18 + 1), 18, 55);
    QPainter p(&image);
    p.fillRect(9, 74, 52 - 9 + 1, 3, black);
    p.end();
    const Box rho = glyphs("ρ", face(26, true));
    const Box c = glyphs("c", face(26));
    paste(image, row({{rho}, {c, 0, 0, 1}}, 45 - 13 + 1), 13, 80);

    // An arrow up the value axis: its head rows 115 to 130, apex at column 31.
    p.begin(&image);
    for (int y = 115; y <= 130; ++y) {
        const double t = (y - 115) / 15.0;
        const int left = int(std::lround(31 - 8 * t)), right = int(std::lround(31 + 7 * t));
        p.fillRect(left, y, right - left + 1, 1, navy);
    }
    p.fillRect(29, 131, 3, 176 - 131 + 1, navy);
    return image;
}

QImage animationBackground()
{
    QImage image = framed(671, 242,
                          {QColor(251, 237, 193), QColor(216, 204, 166), QColor(208, 196, 160), QColor(227, 215, 175),
                           QColor(255, 255, 223), QColor(255, 250, 207), QColor(235, 235, 235)});
    paste(image, fitted("イクスポーネンシャルホーン", face(kana), 368 - 88 + 1), 88, 17);

    // The area law; the part in parentheses stands two rows lower.
    const QFont letters = face(caption);
    const Box law = row(
        {
            {glyphs("S", letters)},
            {glyphs("＝", letters), 2, 0, 1},
            {row({{glyphs("S", letters)}, {glyphs("o", face(smallO)), 1}}), 2, 0, 1},
            {glyphs("exp", letters), 6, 0, 1},
            {row({{glyphs("（", letters)}, {glyphs("2mx", letters), 2}, {glyphs("）", letters), 2}}), 6, 2, 1},
        },
        359 - 186 + 1);
    // The capitals' last row is row 64.
    paste(image, law, 186, 64 + 1 - law.baseline);

    // The cut-off mark: a triangle pointing down, lit from the top left.
    QPainter p(&image);
    const int tip = cutOffTipColumn;
    for (int y = 159; y <= 176; ++y) {
        const double t = (y - 159) / 17.0;
        const int left = int(std::lround(tip - 11 + 11 * t));
        const int right = int(std::lround(tip + 6 - 6 * t));
        const int shade = y == 159 ? 2 : y <= 166 ? 3 : y <= 172 ? 2 : 1;
        const int darkFrom = std::max(left + 1, right - shade + 1);
        p.fillRect(left, y, right - left + 1, 1, teal);
        p.fillRect(darkFrom, y, right - darkFrom + 1, 1, darkTeal);
        if (y == 159)
            p.fillRect(left, y, darkFrom - left, 1, lightTeal);
        else if (left < right)
            p.fillRect(left, y, 1, 1, lightTeal);
    }
    p.end();
    // Its caption below the slider, centred two columns left of the tip.
    const Box words = fitted("遮断周波数", face(kanji), 167 - 53 + 1);
    paste(image, words, tip - 2 - (words.width() - 1) / 2, 212);
    return image;
}

QByteArray toBmp(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width(), height = rgb.height();
    const int stride = (width * 3 + 3) / 4 * 4;
    const quint32 pixels = quint32(stride * height + 2);
    QByteArray bmp(54 + int(pixels), '\0');
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, bmp.data() + at); };
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, bmp.data() + at); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, quint32(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, pixels);
    put32(38, 3780); // 96 dots per inch
    put32(42, 3780);
    for (int y = 0; y < height; ++y) {
        const uchar *from = rgb.constScanLine(height - 1 - y);
        char *to = bmp.data() + 54 + y * stride;
        for (int x = 0; x < width; ++x) {
            to[3 * x] = char(from[3 * x + 2]);
            to[3 * x + 1] = char(from[3 * x + 1]);
            to[3 * x + 2] = char(from[3 * x]);
        }
    }
    return bmp;
}

} // namespace pictures
