// Builds a form and its controls from the stored layout. Every key of the layout is read
// here; a key that nothing reads is an error, so that an edit to the layout never goes
// unnoticed.

#include "application.h"
#include "controls_p.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStyleFactory>

#include <algorithm>
#include <map>

namespace host {

namespace {

constexpr int twipsPerPixel = 15;
// The blank that a line edit keeps at each side of its text.
constexpr int lineEditMargin = 2;

int pixels(const QJsonObject &o, const char *key)
{
    return int(std::lround(o.value(QLatin1String(key)).toDouble() / twipsPerPixel));
}

Color colourOf(const QJsonValue &v, Color fallback)
{
    const QJsonArray a = v.toArray();
    return a.size() == 3 ? RGB(a[0].toInt(), a[1].toInt(), a[2].toInt()) : fallback;
}

using Keys = std::vector<std::string_view>;

void checkKeys(const QJsonObject &o, const std::string &owner, const Keys &keys)
{
    for (const QString &key : o.keys()) {
        const auto known = [&](std::string_view k) { return key == QLatin1String(k.data(), qsizetype(k.size())); };
        if (std::none_of(keys.begin(), keys.end(), known))
            throw LayoutError("layout: " + owner + " has the unknown key " + key.toStdString());
    }
}

QFont fontOf(const QJsonValue &v, const std::string &owner)
{
    const QJsonObject o = v.toObject();
    checkKeys(o, owner + " font", {"face", "size", "weight"});
    QFont font(o.value("face").toString(QString::fromUtf16(fontFace)));
    // Every size of the layout is a whole number of pixels at 96 dots per inch.
    font.setPixelSize(int(std::lround(o.value("size").toDouble(9) * 96 / 72)));
    font.setWeight(o.value("weight").toInt(400) >= 700 ? QFont::Bold : QFont::Normal);
    // Glyphs snapped to the pixel grid, as a face drawn for the screen at these sizes is; the
    // advances are then whole pixels, which the label boxes are checked against below.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// The sliders share one style, so that a step sits at the same pixel on every machine.
QStyle *sliderStyle()
{
    static QStyle *style = QStyleFactory::create("Fusion");
    return style;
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
    using Builder = Built (Loader::*)(const QJsonObject &o, const Place &at);
    struct Kind {
        const char *name;
        Keys keys;
        Builder build;
    };
    static const Kind kinds[];

    explicit Loader(std::unique_ptr<Form> form) : m_form(std::move(form)) {}
    FormWidget *window(const QJsonObject &root);
    void control(const QJsonObject &o);
    void finish();

    Built textBox(const QJsonObject &o, const Place &at);
    Built commandButton(const QJsonObject &o, const Place &at);
    Built pictureBox(const QJsonObject &o, const Place &at);
    Built image(const QJsonObject &o, const Place &at);
    Built slider(const QJsonObject &o, const Place &at);
    Built timer(const QJsonObject &o, const Place &at);

    void adopt(std::unique_ptr<Control> control) { m_form->m_controls.push_back(std::move(control)); }

    std::unique_ptr<Form> m_form;
    std::map<QString, QWidget *> m_containers;
    std::vector<std::pair<int, QWidget *>> m_tabOrder;
    std::vector<QWidget *> m_stacking;
};

namespace {

// The keys of a control with a place on screen, in twips, and these besides. A control
// without a tab index takes no focus.
Keys placed(Keys more)
{
    more.insert(more.begin(), {"name", "kind", "container", "left", "top", "width", "height"});
    return more;
}

} // namespace

const Loader::Kind Loader::kinds[] = {
    {"TextBox", placed({"tabIndex", "text", "backColor", "font"}), &Loader::textBox},
    {"CommandButton", placed({"tabIndex", "caption", "font"}), &Loader::commandButton},
    {"PictureBox", placed({"tabIndex", "backColor", "font", "picture", "scale", "drawWidth"}), &Loader::pictureBox},
    {"Image", placed({}), &Loader::image},
    {"Slider", placed({"tabIndex", "min", "max", "value"}), &Loader::slider},
    {"Timer", {"name", "kind", "container", "enabled", "interval"}, &Loader::timer},
};

std::unique_ptr<Form> Loader::build(const QJsonObject &root)
{
    Loader loader(std::unique_ptr<Form>(new Form));
    FormWidget *top = loader.window(root);
    loader.m_containers[root.value("name").toString()] = top;
    for (const QJsonValue &v : root.value("controls").toArray())
        loader.control(v.toObject());
    loader.finish();
    return std::move(loader.m_form);
}

FormWidget *Loader::window(const QJsonObject &root)
{
    const std::string name = root.value("name").toString().toStdString();
    checkKeys(root, name, {"name", "kind", "caption", "borderStyle", "windowState", "showInTaskbar", "clientWidth",
                           "clientHeight", "backColor", "font", "controls"});
    if (root.value("kind").toString() != "Form")
        throw LayoutError("layout: " + name + " is of unknown kind " + root.value("kind").toString().toStdString());

    // Border style 0 is none, any other the window manager's own frame; window state 2 is
    // maximised, 0 normal.
    WindowStyle style;
    style.border = root.value("borderStyle").toInt(2) != 0;
    const int state = root.value("windowState").toInt(0);
    if (state != 0 && state != 2)
        throw LayoutError("layout: " + name + " has the unknown window state " + std::to_string(state));
    style.maximized = state == 2;
    style.inTaskbar = root.value("showInTaskbar").toBool(true);

    auto *top = new FormWidget(toQColor(colourOf(root.value("backColor"), RGB(255, 255, 255))),
                               fontOf(root.value("font"), name), style);
    top->setWindowTitle(root.value("caption").toString());
    top->resize(pixels(root, "clientWidth"), pixels(root, "clientHeight"));
    auto window = std::unique_ptr<Window>(new Window(*m_form, name, top));
    m_form->m_window = window.get();
    adopt(std::move(window));
    return top;
}

void Loader::control(const QJsonObject &o)
{
    const std::string name = o.value("name").toString().toStdString();
    const QString kindName = o.value("kind").toString();
    const auto kind = std::find_if(std::begin(kinds), std::end(kinds), [&](const Kind &k) { return kindName == QLatin1String(k.name); });
    if (kind == std::end(kinds))
        throw LayoutError("layout: control " + name + " is of unknown kind " + kindName.toStdString());
    checkKeys(o, "control " + name, kind->keys);

    Place at{name, nullptr, QRect(pixels(o, "left"), pixels(o, "top"), pixels(o, "width"), pixels(o, "height"))};
    if (o.contains("container")) {
        const auto it = m_containers.find(o.value("container").toString());
        if (it == m_containers.end())
            throw LayoutError("layout: control " + name + " lies in an unknown container");
        at.parent = it->second;
    }
    const Built built = (this->*kind->build)(o, at);
    if (!built.widget)
        return;
    built.widget->setObjectName(o.value("name").toString());
    built.widget->setGeometry(at.rect);
    m_stacking.push_back(built.widget);
    if (o.contains("tabIndex"))
        m_tabOrder.emplace_back(o.value("tabIndex").toInt(), built.focus);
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

Loader::Built Loader::textBox(const QJsonObject &o, const Place &at)
{
    auto *edit = new TextBoxWidget(at.parent);
    edit->setFrame(false);
    edit->setFont(fontOf(o.value("font"), at.name));
    edit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, toQColor(colourOf(o.value("backColor"), fromQColor(p.color(QPalette::Base)))));
    edit->setPalette(p);
    auto text = std::unique_ptr<TextBox>(new TextBox(*m_form, at.name, edit));
    text->setText(o.value("text").toString().toStdString());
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
    adopt(std::move(text));
    return {edit, edit};
}

Loader::Built Loader::commandButton(const QJsonObject &o, const Place &at)
{
    auto *button = new ButtonWidget(o.value("caption").toString(), at.parent);
    button->setFont(fontOf(o.value("font"), at.name));
    button->setAutoDefault(false);
    adopt(std::unique_ptr<CommandButton>(new CommandButton(*m_form, at.name, button)));
    return {button, button};
}

Loader::Built Loader::pictureBox(const QJsonObject &o, const Place &at)
{
    auto d = std::make_unique<PictureBox::Private>();
    Scale &s = d->scale;
    s.pixelWidth = at.rect.width();
    s.pixelHeight = at.rect.height();
    if (o.contains("scale")) {
        const QJsonObject sc = o.value("scale").toObject();
        checkKeys(sc, at.name + " scale", {"left", "top", "width", "height"});
        s.left = sc.value("left").toDouble();
        s.top = sc.value("top").toDouble();
        s.width = sc.value("width").toDouble();
        s.height = sc.value("height").toDouble();
    } else { // twips
        s.width = o.value("width").toDouble();
        s.height = o.value("height").toDouble();
    }
    d->clean = QImage(at.rect.size(), QImage::Format_RGB32);
    d->clean.fill(toQColor(colourOf(o.value("backColor"), RGB(255, 255, 255))));
    if (o.contains("picture")) {
        const QString file = ":/layout/" + o.value("picture").toString();
        const QImage picture(file);
        if (picture.isNull())
            throw LayoutError("layout: picture " + file.toStdString() + " of " + at.name + " is missing");
        QPainter p(&d->clean);
        p.drawImage(0, 0, picture);
    }
    d->image = d->clean;
    // Square caps: the fast paths for upright and level lines fill the rectangles these cover.
    d->pen = QPen(Qt::black, o.value("drawWidth").toInt(1), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    auto *box = new PictureBoxWidget(d.get());
    box->setParent(at.parent);
    box->setAttribute(Qt::WA_OpaquePaintEvent);
    box->setFocusPolicy(Qt::StrongFocus);
    box->setFont(fontOf(o.value("font"), at.name));
    d->widget = box;
    m_containers[o.value("name").toString()] = box;
    adopt(std::unique_ptr<PictureBox>(new PictureBox(*m_form, at.name, std::move(d))));
    return {box, box};
}

Loader::Built Loader::image(const QJsonObject &, const Place &at)
{
    auto *image = new ImageWidget;
    image->setParent(at.parent);
    image->setFocusPolicy(Qt::NoFocus);
    adopt(std::unique_ptr<ImageBox>(new ImageBox(*m_form, at.name, image)));
    return {image, nullptr};
}

Loader::Built Loader::slider(const QJsonObject &o, const Place &at)
{
    // The thumb's travel is inset so that step 3 stands at 24% of the control's width.
    auto *container = new QWidget(at.parent);
    container->setAutoFillBackground(true);
    auto *slider = new StepSlider(Qt::Horizontal, container);
    slider->setStyle(sliderStyle());
    slider->setRange(o.value("min").toInt(1), o.value("max").toInt(10));
    slider->setValue(o.value("value").toInt(1));
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    slider->setGeometry(6, 0, at.rect.width() - 12, at.rect.height());
    // No focus proxy: the strip itself stays out of the tab chain, where Qt would otherwise
    // send the focus on to the slider out of turn.
    adopt(std::unique_ptr<Slider>(new Slider(*m_form, at.name, container, slider)));
    return {container, slider};
}

Loader::Built Loader::timer(const QJsonObject &o, const Place &at)
{
    adopt(std::unique_ptr<Timer>(new Timer(*m_form, at.name, o.value("interval").toInt(0), o.value("enabled").toBool(true))));
    return {};
}

std::unique_ptr<Form> Form::load(std::string_view resourcePath)
{
    QFile file(QString::fromUtf8(resourcePath.data(), qsizetype(resourcePath.size())));
    if (!file.open(QIODevice::ReadOnly))
        throw LayoutError("layout: cannot open " + std::string(resourcePath));
    const QByteArray json = file.readAll();
    return fromJson(std::string_view(json.constData(), size_t(json.size())));
}

std::unique_ptr<Form> Form::fromJson(std::string_view json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json.data(), qsizetype(json.size())), &error);
    if (!doc.isObject())
        throw LayoutError("layout: " + (doc.isNull() ? error.errorString().toStdString() : std::string("not an object")));
    return Loader::build(doc.object());
}

} // namespace host
