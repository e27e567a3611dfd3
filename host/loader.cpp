// Builds a form and its controls from the stored layout. Every key of the layout is read
// here; a key that nothing reads is an error, so that an edit to the layout never goes
// unnoticed.

#include "application.h"
#include "controls_p.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace host {

namespace {

constexpr int twipsPerPixel = 15;
// The blank that a line edit keeps at each side of its text.
constexpr int lineEditMargin = 2;

// Bounds of the layout's numbers: far beyond any real window, and well within what Qt can paint
// and the layer can compute with.
// Places, sizes and pen widths: a screen's worth of pixels.
constexpr int mostPixels = 8192;
constexpr double mostTwips = mostPixels * twipsPerPixel;
// A user scale: its extents, of either sign, and how far its origin lies from 0.
constexpr double leastExtent = 1e-6, mostExtent = 1e6;
// Font sizes, in points.
constexpr double leastPoints = 1, mostPoints = 500;
// The slider's steps: the window's code multiplies a step by an air line's number and by the
// crank's advance, and the slider paints a tick mark for each step.
constexpr int leastStep = -32768, mostStep = 32767;
// Timer intervals, in milliseconds.
constexpr int mostInterval = 65535;
constexpr int mostTabIndex = 32767;

int pixels(double twips)
{
    return int(std::lround(twips / twipsPerPixel));
}

bool isWhole(const QJsonValue &v, int least, int most)
{
    const double d = v.toDouble();
    return v.isDouble() && d == std::trunc(d) && d >= least && d <= most;
}

std::string shown(double d)
{
    return QString::number(d, 'g', 12).toStdString();
}

// "a, b or c".
std::string either(const std::vector<std::string> &words)
{
    std::string list;
    for (size_t i = 0; i < words.size(); ++i)
        list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return list;
}

// One object of the layout, the window's or a control's, or one within it such as a font. Each
// getter checks its value's type and range and marks the key as read, and finish() rejects
// every key that nothing read: the keys that a layout may hold are just those that the loader
// reads. A getter given no fallback reads a key that must be there. Every message has one
// shape, "layout: control Text7: font size must be ...": whose the object is, then the key.
class Reader {
public:
    // path: the keys that lead from the owner's object to this one, such as "font ".
    Reader(QJsonObject object, std::string owner, std::string path = {})
        : m_object(std::move(object)), m_owner(std::move(owner)), m_path(std::move(path))
    {
    }

    void setOwner(std::string owner) { m_owner = std::move(owner); }
    bool has(const char *key) const { return m_object.contains(QLatin1String(key)); }

    QString text(const char *key, std::optional<QString> fallback = {})
    {
        const QJsonValue v = take(key, fallback.has_value());
        if (v.isUndefined())
            return *fallback;
        if (!v.isString())
            fail(key, "must be a string");
        return v.toString();
    }

    bool boolean(const char *key, std::optional<bool> fallback = {})
    {
        const QJsonValue v = take(key, fallback.has_value());
        if (v.isUndefined())
            return *fallback;
        if (!v.isBool())
            fail(key, "must be true or false");
        return v.toBool();
    }

    // The fallback too must lie within the bounds, which may depend on other keys.
    int whole(const char *key, int least, int most, std::optional<int> fallback = {})
    {
        const QJsonValue v = take(key, fallback.has_value());
        if (v.isUndefined() ? *fallback < least || *fallback > most : !isWhole(v, least, most))
            fail(key, "must be a whole number from " + std::to_string(least) + " to " + std::to_string(most));
        return v.isUndefined() ? *fallback : int(v.toDouble());
    }

    // A whole number that means one of a few things.
    int oneOf(const char *key, std::initializer_list<int> values, int fallback)
    {
        const QJsonValue v = take(key, true);
        if (v.isUndefined())
            return fallback;
        if (!std::any_of(values.begin(), values.end(), [&](int value) { return isWhole(v, value, value); })) {
            std::vector<std::string> words;
            for (int value : values)
                words.push_back(std::to_string(value));
            fail(key, "must be " + either(words));
        }
        return int(v.toDouble());
    }

    double number(const char *key, double least, double most, std::optional<double> fallback = {})
    {
        const QJsonValue v = take(key, fallback.has_value());
        if (v.isUndefined())
            return *fallback;
        const double d = v.toDouble();
        if (!v.isDouble() || !(d >= least && d <= most))
            fail(key, "must be a number from " + shown(least) + " to " + shown(most));
        return d;
    }

    // A number of either sign whose size lies within the bounds.
    double magnitude(const char *key, double least, double most)
    {
        const QJsonValue v = take(key, false);
        const double d = std::abs(v.toDouble());
        if (!v.isDouble() || !(d >= least && d <= most))
            fail(key, "must be a number from " + shown(least) + " to " + shown(most) + ", or from " + shown(-most) + " to "
                          + shown(-least));
        return v.toDouble();
    }

    Color colour(const char *key, Color fallback)
    {
        const QJsonValue v = take(key, true);
        if (v.isUndefined())
            return fallback;
        const QJsonArray a = v.toArray();
        if (!v.isArray() || a.size() != 3 || !std::all_of(a.begin(), a.end(), [](const QJsonValue &c) { return isWhole(c, 0, 255); }))
            fail(key, "must be three whole numbers 0 to 255");
        return RGB(a[0].toInt(), a[1].toInt(), a[2].toInt());
    }

    // An object within this one, such as a font: an empty one where the key is absent.
    Reader object(const char *key)
    {
        const QJsonValue v = take(key, true);
        if (!v.isUndefined() && !v.isObject())
            fail(key, "must be an object");
        return Reader(v.toObject(), m_owner, m_path + key + " ");
    }

    QJsonArray objects(const char *key)
    {
        const QJsonValue v = take(key, false);
        const QJsonArray a = v.toArray();
        if (!v.isArray() || !std::all_of(a.begin(), a.end(), [](const QJsonValue &e) { return e.isObject(); }))
            fail(key, "must be an array of objects");
        return a;
    }

    void finish() const
    {
        for (const QString &key : m_object.keys())
            if (!m_read.contains(key))
                fail(key.toStdString().c_str(), "is an unknown key");
    }

    [[noreturn]] void fail(const char *key, const std::string &what) const
    {
        throw LayoutError("layout: " + m_owner + ": " + m_path + key + " " + what);
    }

private:
    QJsonValue take(const char *key, bool hasFallback)
    {
        m_read.append(QLatin1String(key));
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() && !hasFallback)
            fail(key, "is missing");
        return v;
    }

    QJsonObject m_object;
    std::string m_owner;
    std::string m_path;
    QStringList m_read;
};

QFont fontOf(Reader &owner)
{
    Reader o = owner.object("font");
    QFont font(o.text("face", QString::fromUtf16(fontFace)));
    // Every size of the layout is a whole number of pixels at 96 dots per inch.
    font.setPixelSize(int(std::lround(o.number("size", leastPoints, mostPoints, 9) * 96 / 72)));
    font.setWeight(o.whole("weight", 1, 1000, 400) >= 700 ? QFont::Bold : QFont::Normal);
    o.finish();
    // Glyphs snapped to the pixel grid, as a face drawn for the screen at these sizes is; the
    // advances are then whole pixels, which the label boxes are checked against below.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

class Loader {
public:
    static std::unique_ptr<Form> build(const QJsonObject &root);

private:
    // Where a control goes: its name, its container's widget, its rectangle in pixels and its
    // size as stored, in twips.
    struct Place {
        std::string name;
        QWidget *parent;
        QRect rect;
        QSizeF twips;
    };
    // The widget that shows a control, and the one that takes its focus; none for a timer.
    struct Built {
        QWidget *widget = nullptr;
        QWidget *focus = nullptr;
    };
    // Builds one kind of control and adopts it.
    using Builder = Built (Loader::*)(Reader &o, const Place &at);
    struct Kind {
        std::string_view name;
        bool placed; // has a place on screen, in twips
        Builder build;
    };
    static const Kind kinds[];

    explicit Loader(std::unique_ptr<Form> form) : m_form(std::move(form)) {}
    void window(Reader &root);
    void control(qsizetype index);
    bool definedBelow(const QString &name, qsizetype index) const;
    void finish();

    Built textBox(Reader &o, const Place &at);
    Built commandButton(Reader &o, const Place &at);
    Built pictureBox(Reader &o, const Place &at);
    Built image(Reader &o, const Place &at);
    Built slider(Reader &o, const Place &at);
    Built timer(Reader &o, const Place &at);

    std::unique_ptr<Form> m_form;
    QJsonArray m_controls;
    std::set<std::string> m_names;
    std::map<QString, QWidget *> m_containers;
    std::vector<std::pair<int, QWidget *>> m_tabOrder;
    std::vector<QWidget *> m_stacking;
};

const Loader::Kind Loader::kinds[] = {
    {TextBox::kind, true, &Loader::textBox},
    {CommandButton::kind, true, &Loader::commandButton},
    {PictureBox::kind, true, &Loader::pictureBox},
    {ImageBox::kind, true, &Loader::image},
    {Slider::kind, true, &Loader::slider},
    {Timer::kind, false, &Loader::timer},
};

std::unique_ptr<Form> Loader::build(const QJsonObject &root)
{
    Loader loader(Access::newForm());
    Reader reader(root, "window");
    loader.window(reader);
    for (qsizetype i = 0; i < loader.m_controls.size(); ++i)
        loader.control(i);
    loader.finish();
    return std::move(loader.m_form);
}

void Loader::window(Reader &root)
{
    const std::string name = root.text("name").toStdString();
    root.setOwner("window " + name);
    if (root.text("kind").toStdString() != Window::kind)
        root.fail("kind", "must be " + std::string(Window::kind));

    // Border style 0 is none; the others, framed in various ways, all take the window
    // manager's own frame. Window state 2 is maximised, 0 normal.
    WindowStyle style;
    style.border = root.whole("borderStyle", 0, 5, 2) != 0;
    style.maximized = root.oneOf("windowState", {0, 2}, 0) == 2;
    style.inTaskbar = root.boolean("showInTaskbar", true);
    const QColor background = toQColor(root.colour("backColor", RGB(255, 255, 255)));
    const QFont font = fontOf(root);
    const QString caption = root.text("caption", QString());
    const QSize size(pixels(root.number("clientWidth", 0, mostTwips)), pixels(root.number("clientHeight", 0, mostTwips)));
    m_controls = root.objects("controls");
    root.finish();

    auto *top = new FormWidget(background, font, style);
    top->setWindowTitle(caption);
    top->resize(size);
    Access::adopt<Window>(*m_form, name, top);
    m_names.insert(name);
    m_containers[QString::fromStdString(name)] = top;
}

void Loader::control(qsizetype index)
{
    // Until its name is known, a control goes by its place in the list.
    Reader o(m_controls[index].toObject(), "control number " + std::to_string(index + 1));
    const std::string name = o.text("name").toStdString();
    o.setOwner("control " + name);
    if (!m_names.insert(name).second)
        o.fail("name", "is given to two controls");
    const std::string kindName = o.text("kind").toStdString();
    const auto kind = std::find_if(std::begin(kinds), std::end(kinds), [&](const Kind &k) { return kindName == k.name; });
    if (kind == std::end(kinds)) {
        std::vector<std::string> known;
        for (const Kind &k : kinds)
            known.emplace_back(k.name);
        o.fail("kind", "must be " + either(known));
    }

    Place at{name, nullptr, QRect(), QSizeF()};
    if (kind->placed) {
        at.twips = QSizeF(o.number("width", 0, mostTwips), o.number("height", 0, mostTwips));
        at.rect = QRect(pixels(o.number("left", -mostTwips, mostTwips)), pixels(o.number("top", -mostTwips, mostTwips)),
                        pixels(at.twips.width()), pixels(at.twips.height()));
    }
    // A control without a place may still name the window that holds it.
    if (kind->placed || o.has("container")) {
        const QString container = o.text("container");
        const std::string named = container.toStdString();
        const auto it = m_containers.find(container);
        if (it == m_containers.end()) {
            if (definedBelow(container, index))
                o.fail("container", named + " is named before it is defined");
            if (named == name)
                o.fail("container", named + " is the control itself");
            if (m_names.contains(named))
                o.fail("container", named + " is neither the window nor a picture box");
            o.fail("container", named + " is unknown");
        }
        at.parent = it->second;
    }
    const Built built = (this->*kind->build)(o, at);
    if (built.widget) {
        built.widget->setObjectName(QString::fromStdString(name));
        built.widget->setGeometry(at.rect);
        m_stacking.push_back(built.widget);
    }
    // Only a control that can take the focus reads a tab index; elsewhere the key is unknown.
    // One without a tab index takes no focus.
    if (built.focus) {
        if (o.has("tabIndex"))
            m_tabOrder.emplace_back(o.whole("tabIndex", 0, mostTabIndex), built.focus);
        else
            built.focus->setFocusPolicy(Qt::NoFocus);
    }
    o.finish();
}

bool Loader::definedBelow(const QString &name, qsizetype index) const
{
    for (qsizetype i = index + 1; i < m_controls.size(); ++i)
        if (m_controls[i].toObject().value("name").toString() == name)
            return true;
    return false;
}

void Loader::finish()
{
    // Earlier in the layout lies above.
    for (auto it = m_stacking.rbegin(); it != m_stacking.rend(); ++it)
        (*it)->raise();
    std::stable_sort(m_tabOrder.begin(), m_tabOrder.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 1; i < m_tabOrder.size(); ++i)
        QWidget::setTabOrder(m_tabOrder[i - 1].second, m_tabOrder[i].second);
    if (!m_tabOrder.empty())
        m_tabOrder.front().second->setFocus();
}

Loader::Built Loader::textBox(Reader &o, const Place &at)
{
    auto *edit = new TextBoxWidget(at.parent);
    edit->setFrame(false);
    edit->setFont(fontOf(o));
    edit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, toQColor(o.colour("backColor", fromQColor(p.color(QPalette::Base)))));
    edit->setPalette(p);
    edit->setText(o.text("text", QString()));
    // The stand-in face runs a little wider than the one the boxes were sized for: narrow it
    // to fit. Under full hinting that is Text3, Text6 and Text7.
    const int natural = edit->fontMetrics().horizontalAdvance(edit->text());
    if (natural > at.rect.width()) {
        QFont narrow = edit->font();
        narrow.setStretch(100 * at.rect.width() / natural);
        edit->setFont(narrow);
    }
    // Text starts at the box's left edge. Qt scrolls a focused text whose cursor, after the
    // last letter, falls outside the line; so the line runs on past the box where the text
    // fills it, and a stored label never moves when tabbed into.
    const int advance = edit->fontMetrics().horizontalAdvance(edit->text());
    edit->setTextMargins(-lineEditMargin, 0, -lineEditMargin - std::max(0, advance + 1 - at.rect.width()), 0);
    // A text longer than its box shows from its start, not scrolled to the cursor.
    edit->setCursorPosition(0);
    Access::adopt<TextBox>(*m_form, at.name, edit);
    return {edit, edit};
}

Loader::Built Loader::commandButton(Reader &o, const Place &at)
{
    auto *button = new ButtonWidget(o.text("caption", QString()), at.parent);
    button->setFont(fontOf(o));
    button->setAutoDefault(false);
    Access::adopt<CommandButton>(*m_form, at.name, button);
    return {button, button};
}

Loader::Built Loader::pictureBox(Reader &o, const Place &at)
{
    auto d = std::make_unique<PictureBox::Private>();
    Scale &s = d->scale;
    s.pixelWidth = at.rect.width();
    s.pixelHeight = at.rect.height();
    if (o.has("scale")) {
        Reader sc = o.object("scale");
        s.left = sc.number("left", -mostExtent, mostExtent);
        s.top = sc.number("top", -mostExtent, mostExtent);
        s.width = sc.magnitude("width", leastExtent, mostExtent);
        s.height = sc.magnitude("height", leastExtent, mostExtent);
        sc.finish();
    } else { // twips
        s.width = at.twips.width();
        s.height = at.twips.height();
    }
    d->clean = QImage(at.rect.size(), QImage::Format_RGB32);
    d->clean.fill(toQColor(o.colour("backColor", RGB(255, 255, 255))));
    if (o.has("picture")) {
        const QString file = o.text("picture");
        const QImage picture(":/layout/" + file);
        if (picture.isNull())
            o.fail("picture", file.toStdString() + " is not among the stored pictures");
        // A box of no size has no pixels to paint on.
        if (!d->clean.isNull()) {
            QPainter p(&d->clean);
            p.drawImage(0, 0, picture);
        }
    }
    d->image = d->clean;
    // Square caps: the fast paths for upright and level lines fill the rectangles these cover.
    d->pen = QPen(Qt::black, o.whole("drawWidth", 1, mostPixels, 1), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    // Read before the widget exists, which must not outlive its data.
    const QFont font = fontOf(o);
    auto *box = new PictureBoxWidget(d.get());
    box->setParent(at.parent);
    box->setAttribute(Qt::WA_OpaquePaintEvent);
    box->setFocusPolicy(Qt::StrongFocus);
    box->setFont(font);
    d->widget = box;
    m_containers[QString::fromStdString(at.name)] = box;
    Access::adopt<PictureBox>(*m_form, at.name, std::move(d));
    return {box, box};
}

Loader::Built Loader::image(Reader &, const Place &at)
{
    auto *image = new ImageWidget;
    image->setParent(at.parent);
    image->setFocusPolicy(Qt::NoFocus);
    Access::adopt<ImageBox>(*m_form, at.name, image);
    return {image, nullptr};
}

Loader::Built Loader::slider(Reader &o, const Place &at)
{
    // The thumb's travel is inset so that step 3 stands at 24% of the control's width.
    auto *container = new QWidget(at.parent);
    container->setAutoFillBackground(true);
    auto *slider = new StepSlider(Qt::Horizontal, container);
    const int minimum = o.whole("min", leastStep, mostStep - 1, 1);
    const int maximum = o.whole("max", minimum + 1, mostStep, 10);
    slider->setRange(minimum, maximum);
    slider->setValue(o.whole("value", minimum, maximum, minimum));
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    slider->setGeometry(6, 0, at.rect.width() - 12, at.rect.height());
    // No focus proxy: the strip itself stays out of the tab chain, where Qt would otherwise
    // send the focus on to the slider out of turn.
    Access::adopt<Slider>(*m_form, at.name, container, slider);
    return {container, slider};
}

Loader::Built Loader::timer(Reader &o, const Place &at)
{
    Access::adopt<Timer>(*m_form, at.name, o.whole("interval", 0, mostInterval, 0), o.boolean("enabled", true));
    return {};
}

// Where a syntax error lies: the line, and the column in characters, each counted from 1.
std::string position(const QByteArray &json, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, json.size());
    int line = 1, column = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        if (json[i] == '\n')
            line += 1, column = 1;
        else if ((json[i] & 0xC0) != 0x80) // not a continuation byte of UTF-8
            column += 1;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

std::unique_ptr<Form> loadForm(std::string_view resourcePath)
{
    QFile file(QString::fromUtf8(resourcePath.data(), qsizetype(resourcePath.size())));
    if (!file.open(QIODevice::ReadOnly))
        throw LayoutError("layout: cannot open " + std::string(resourcePath));
    const QByteArray json = file.readAll();
    return formFromJson(std::string_view(json.constData(), size_t(json.size())));
}

std::unique_ptr<Form> formFromJson(std::string_view json)
{
    const QByteArray text(json.data(), qsizetype(json.size()));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (doc.isNull())
        throw LayoutError("layout: " + position(text, error.offset) + ": " + error.errorString().toStdString());
    if (!doc.isObject())
        throw LayoutError("layout: the whole must be one object");
    return Loader::build(doc.object());
}

} // namespace host
