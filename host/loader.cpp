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
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace host {

namespace {

constexpr int twipsPerPixel = 15;
// The blank that a line edit keeps at each side of its text.
constexpr int lineEditMargin = 2;

int pixels(double twips)
{
    return int(std::lround(twips / twipsPerPixel));
}

bool isWhole(const QJsonValue &v, int least, int most)
{
    const double d = v.toDouble();
    return v.isDouble() && d == std::trunc(d) && d >= least && d <= most;
}

// One object of the layout, and whose it is ("control Text6", "Form1 font"). Each getter
// checks its value's type and marks the key as read, and finish() rejects every key that
// nothing read: the keys that a layout may hold are just those that the loader reads. A
// getter given no fallback reads a key that must be there.
class Reader {
public:
    // What a number must be besides finite.
    enum class Sign { any, notNegative, positive, nonZero };

    Reader(QJsonObject object, std::string owner) : m_object(std::move(object)), m_owner(std::move(owner)) {}

    const std::string &owner() const { return m_owner; }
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

    int whole(const char *key, std::optional<int> fallback = {}, int least = INT_MIN, int most = INT_MAX)
    {
        const QJsonValue v = take(key, fallback.has_value());
        if (v.isUndefined())
            return *fallback;
        if (!isWhole(v, least, most)) {
            std::string what = "must be a whole number";
            if (most != INT_MAX)
                what += " from " + std::to_string(least) + " to " + std::to_string(most);
            else if (least != INT_MIN)
                what += " of at least " + std::to_string(least);
            fail(key, what);
        }
        return int(v.toDouble());
    }

    double number(const char *key, std::optional<double> fallback = {}, Sign sign = Sign::any)
    {
        const QJsonValue v = take(key, fallback.has_value());
        if (v.isUndefined())
            return *fallback;
        const double d = v.toDouble();
        const bool fits = sign == Sign::any || (sign == Sign::notNegative && d >= 0) || (sign == Sign::positive && d > 0)
                          || (sign == Sign::nonZero && d != 0);
        static const char *const words[] = {"a number", "a number of at least 0", "a positive number", "a non-zero number"};
        if (!v.isDouble() || !std::isfinite(d) || !fits)
            fail(key, std::string("must be ") + words[int(sign)]);
        return d;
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
    Reader object(const char *key, std::string owner)
    {
        const QJsonValue v = take(key, true);
        if (!v.isUndefined() && !v.isObject())
            fail(key, "must be an object");
        return Reader(v.toObject(), std::move(owner));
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
                throw LayoutError("layout: " + m_owner + " has the unknown key " + key.toStdString());
    }

    [[noreturn]] void fail(const char *key, const std::string &what) const
    {
        throw LayoutError("layout: " + m_owner + ": " + key + " " + what);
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
    QStringList m_read;
};

QFont fontOf(Reader &owner, const std::string &name)
{
    Reader o = owner.object("font", name + " font");
    QFont font(o.text("face", QString::fromUtf16(fontFace)));
    // Every size of the layout is a whole number of pixels at 96 dots per inch.
    font.setPixelSize(int(std::lround(o.number("size", 9, Reader::Sign::positive) * 96 / 72)));
    font.setWeight(o.whole("weight", 400) >= 700 ? QFont::Bold : QFont::Normal);
    o.finish();
    // Glyphs snapped to the pixel grid, as a face drawn for the screen at these sizes is; the
    // advances are then whole pixels, which the label boxes are checked against below.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace

class Loader {
public:
    static std::unique_ptr<Form> build(const QJsonObject &root);

private:
    // Where a control goes: its name, its container's widget and its rectangle in pixels.
    struct Place {
        std::string name;
        QWidget *parent;
        QRect rect;
    };
    // The widget that shows a control, and the one that takes its focus; none for a timer.
    struct Built {
        QWidget *widget = nullptr;
        QWidget *focus = nullptr;
    };
    // Builds one kind of control and adopts it.
    using Builder = Built (Loader::*)(Reader &o, const Place &at);
    struct Kind {
        const char *name;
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
    {"TextBox", true, &Loader::textBox},
    {"CommandButton", true, &Loader::commandButton},
    {"PictureBox", true, &Loader::pictureBox},
    {"Image", true, &Loader::image},
    {"Slider", true, &Loader::slider},
    {"Timer", false, &Loader::timer},
};

std::unique_ptr<Form> Loader::build(const QJsonObject &root)
{
    Loader loader(Access::newForm());
    Reader reader(root, "the window");
    loader.window(reader);
    for (qsizetype i = 0; i < loader.m_controls.size(); ++i)
        loader.control(i);
    loader.finish();
    return std::move(loader.m_form);
}

void Loader::window(Reader &root)
{
    const std::string name = root.text("name").toStdString();
    root.setOwner(name);
    const QString kind = root.text("kind");
    if (kind != "Form")
        throw LayoutError("layout: " + name + " is of unknown kind " + kind.toStdString());

    // Border style 0 is none, any other the window manager's own frame; window state 2 is
    // maximised, 0 normal.
    WindowStyle style;
    style.border = root.whole("borderStyle", 2) != 0;
    const int state = root.whole("windowState", 0);
    if (state != 0 && state != 2)
        throw LayoutError("layout: " + name + " has the unknown window state " + std::to_string(state));
    style.maximized = state == 2;
    style.inTaskbar = root.boolean("showInTaskbar", true);
    const QColor background = toQColor(root.colour("backColor", RGB(255, 255, 255)));
    const QFont font = fontOf(root, name);
    const QString caption = root.text("caption", QString());
    const QSize size(pixels(root.number("clientWidth", {}, Reader::Sign::notNegative)),
                     pixels(root.number("clientHeight", {}, Reader::Sign::notNegative)));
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
        throw LayoutError("layout: two controls are named " + name);
    const QString kindName = o.text("kind");
    const auto kind = std::find_if(std::begin(kinds), std::end(kinds), [&](const Kind &k) { return kindName == QLatin1String(k.name); });
    if (kind == std::end(kinds))
        throw LayoutError("layout: control " + name + " is of unknown kind " + kindName.toStdString());

    Place at{name, nullptr, QRect()};
    if (kind->placed)
        at.rect = QRect(pixels(o.number("left")), pixels(o.number("top")), pixels(o.number("width", {}, Reader::Sign::notNegative)),
                        pixels(o.number("height", {}, Reader::Sign::notNegative)));
    if (o.has("container")) {
        const QString container = o.text("container");
        const auto it = m_containers.find(container);
        if (it == m_containers.end()) {
            if (definedBelow(container, index))
                o.fail("container", container.toStdString() + " is named before it is defined");
            throw LayoutError("layout: control " + name + " lies in an unknown container " + container.toStdString());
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
            m_tabOrder.emplace_back(o.whole("tabIndex"), built.focus);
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
    edit->setFont(fontOf(o, at.name));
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
    button->setFont(fontOf(o, at.name));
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
        Reader sc = o.object("scale", at.name + " scale");
        s.left = sc.number("left");
        s.top = sc.number("top");
        s.width = sc.number("width", {}, Reader::Sign::nonZero);
        s.height = sc.number("height", {}, Reader::Sign::nonZero);
        sc.finish();
    } else { // twips
        s.width = o.number("width");
        s.height = o.number("height");
    }
    d->clean = QImage(at.rect.size(), QImage::Format_RGB32);
    d->clean.fill(toQColor(o.colour("backColor", RGB(255, 255, 255))));
    if (o.has("picture")) {
        const QString file = ":/layout/" + o.text("picture");
        const QImage picture(file);
        if (picture.isNull())
            throw LayoutError("layout: picture " + file.toStdString() + " of " + at.name + " is missing");
        QPainter p(&d->clean);
        p.drawImage(0, 0, picture);
    }
    d->image = d->clean;
    // Square caps: the fast paths for upright and level lines fill the rectangles these cover.
    d->pen = QPen(Qt::black, o.whole("drawWidth", 1, 1), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    // Read before the widget exists, which must not outlive its data.
    const QFont font = fontOf(o, at.name);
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
    const int minimum = o.whole("min", 1);
    const int maximum = o.whole("max", 10, minimum);
    slider->setRange(minimum, maximum);
    slider->setValue(o.whole("value", minimum, minimum, maximum));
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
    Access::adopt<Timer>(*m_form, at.name, o.whole("interval", 0, 0), o.boolean("enabled", true));
    return {};
}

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
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json.data(), qsizetype(json.size())), &error);
    if (!doc.isObject())
        throw LayoutError("layout: " + (doc.isNull() ? error.errorString().toStdString() : std::string("not an object")));
    return Loader::build(doc.object());
}

} // namespace host
