// Builds a form and its controls from the stored layout.

#include "widgets.h"
#include "qt.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyleFactory>

#include <algorithm>
#include <map>

namespace host {

namespace {

// At 96 dots per inch, 1440 twips per inch come to 15 twips per pixel.
constexpr int twipsPerPixel = 15;
// The blank that a line edit keeps at each side of its text.
constexpr int lineEditMargin = 2;

// Rounds to the nearest pixel, and a missing key reads as 0. For example, 1207 twips / 15 = 80.47,
// which gives 80.
int pixels(const QJsonObject &o, const char *key)
{
    return int(std::lround(o.value(QLatin1String(key)).toDouble() / twipsPerPixel));
}

// Anything but a three-element array gives the fallback. An element that is not an integer reads
// as 0 through toInt.
Color colourOf(const QJsonValue &v, Color fallback)
{
    const QJsonArray a = v.toArray();
    return a.size() == 3 ? RGB(a[0].toInt(), a[1].toInt(), a[2].toInt()) : fallback;
}

QFont fontOf(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    // Without a face key, the font takes fontFace.
    QFont font(o.value("face").toString(QString::fromUtf16(fontFace)));
    // Every size of the layout is a whole number of pixels at 96 dots per inch.
    font.setPixelSize(int(std::lround(o.value("size").toDouble(9) * 96 / 72)));
    // Weights of 700 and above become bold and all others normal. With no weight key the default
    // is 400, so the font is normal.
    font.setWeight(o.value("weight").toInt(400) >= 700 ? QFont::Bold : QFont::Normal);
    // Hinting changes advance widths; the label boxes are sized for unhinted widths.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

std::string nameOf(const QJsonObject &o) { return o.value("name").toString().toStdString(); }

// The sliders share one style, so that a step sits at the same pixel on every machine.
QStyle *sliderStyle()
{
    // The style is created once on first use and then shared by every slider. Nothing here deletes
    // it.
    static QStyle *style = QStyleFactory::create("Fusion");
    return style;
}

} // namespace

std::unique_ptr<Form> Form::load(std::string_view resourcePath)
{
    QFile file(QString::fromUtf8(resourcePath.data(), qsizetype(resourcePath.size())));
    // The path goes through QFile, so a resource path such as ":/..." works as well as a file on
    // disk.
    if (!file.open(QIODevice::ReadOnly))
        throw LayoutError("layout: cannot open " + std::string(resourcePath));
    const QByteArray json = file.readAll();
    return fromJson(std::string_view(json.constData(), size_t(json.size())));
}

std::unique_ptr<Form> Form::fromJson(std::string_view json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json.data(), qsizetype(json.size())), &error);
    // On a parse error doc is null, and error's message is passed on in the LayoutError.
    if (doc.isNull())
        throw LayoutError("layout: " + error.errorString().toStdString());
    const QJsonObject root = doc.object();

    auto form = std::make_unique<Form>();
    // Without a backColor, the window is white. The default font comes from the root's own font
    // object.
    auto *top = new FormWidget(toQColor(colourOf(root.value("backColor"), RGB(255, 255, 255))), fontOf(root.value("font")));
    top->setWindowTitle(root.value("caption").toString());
    top->resize(pixels(root, "clientWidth"), pixels(root, "clientHeight"));
    auto window = std::make_unique<Window>(*form, nameOf(root), top);
    // The window is registered with the form before the form takes ownership of it, and the raw
    // pointer stays valid through the move.
    form->setWindow(window.get());
    form->adopt(std::move(window));

    // Maps a container name to the widget that holds its children. It starts with the window, and
    // picture boxes are added as they are built, so a control can only name a container listed
    // before it.
    std::map<QString, QWidget *> containers{{root.value("name").toString(), top}};
    std::vector<std::pair<int, QWidget *>> tabOrder;
    std::vector<QWidget *> stacking;

    for (const QJsonValue &v : root.value("controls").toArray()) {
        const QJsonObject o = v.toObject();
        const QString kind = o.value("kind").toString();
        const std::string name = nameOf(o);
        // Without a container key the widget gets no parent.
        QWidget *parent = nullptr;
        if (o.contains("container")) {
            const auto it = containers.find(o.value("container").toString());
            if (it == containers.end())
                throw LayoutError("layout: control " + name + " lies in an unknown container");
            parent = it->second;
        }
        // Every edge is converted separately, so the width is rounded from the stored width and
        // not from right minus left.
        const QRect rect(pixels(o, "left"), pixels(o, "top"), pixels(o, "width"), pixels(o, "height"));
        QWidget *widget = nullptr;

        if (kind == "TextBox") {
            auto *edit = new QLineEdit(parent);
            edit->setFrame(false);
            edit->setFont(fontOf(o.value("font")));
            edit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            QPalette p = edit->palette();
            // Without a backColor key the fallback is the palette's own Base colour, so the box
            // keeps its default.
            p.setColor(QPalette::Base, toQColor(colourOf(o.value("backColor"), fromQColor(p.color(QPalette::Base)))));
            edit->setPalette(p);
            widget = edit;
            auto text = std::make_unique<TextBox>(*form, name, edit);
            text->setText(o.value("text").toString().toStdString());
            // Text starts at the box's left edge, as in a borderless edit box. The stand-in face
            // runs a little wider than the one the boxes were sized for: narrow it to fit.
            edit->setTextMargins(-lineEditMargin, 0, 0, 0);
            const int advance = edit->fontMetrics().horizontalAdvance(edit->text());
            if (advance > rect.width()) {
                QFont narrow = edit->font();
                // The font is scaled by box width over text width in whole percent. For example, a
                // 100-pixel box and a 110-pixel text give a stretch of 100 * 100 / 110 = 90.
                narrow.setStretch(100 * rect.width() / advance);
                edit->setFont(narrow);
            }
            form->adopt(std::move(text));
        } else if (kind == "CommandButton") {
            auto *button = new QPushButton(o.value("caption").toString(), parent);
            button->setFont(fontOf(o.value("font")));
            // Without this, Qt makes a focused button the default, and pressing Enter would click
            // it.
            button->setAutoDefault(false);
            widget = button;
            form->adopt(std::make_unique<CommandButton>(*form, name, button));
        } else if (kind == "PictureBox") {
            auto d = std::make_unique<PictureBox::Private>();
            Scale &s = d->scale;
            s.pixelWidth = rect.width();
            s.pixelHeight = rect.height();
            // A scale object sets user coordinates. Without one, the extents equal the box's size
            // in twips, so drawing coordinates are twips.
            if (o.contains("scale")) {
                const QJsonObject sc = o.value("scale").toObject();
                s.left = sc.value("left").toDouble();
                s.top = sc.value("top").toDouble();
                s.width = sc.value("width").toDouble();
                s.height = sc.value("height").toDouble();
            } else { // twips
                s.width = o.value("width").toDouble();
                s.height = o.value("height").toDouble();
            }
            // clean holds the background, with any stored picture painted over it. image starts as
            // a copy of it.
            d->clean = QImage(rect.size(), QImage::Format_RGB32);
            d->clean.fill(toQColor(colourOf(o.value("backColor"), RGB(255, 255, 255))));
            if (o.contains("picture")) {
                // Stored pictures are read from the layout folder of Qt's resources.
                const QString file = ":/layout/" + o.value("picture").toString();
                const QImage picture(file);
                if (picture.isNull())
                    throw LayoutError("layout: picture " + file.toStdString() + " of " + name + " is missing");
                QPainter p(&d->clean);
                p.drawImage(0, 0, picture);
            }
            d->image = d->clean;
            // The pen is black, and its width defaults to 1 pixel.
            d->pen = QPen(Qt::black, o.value("drawWidth").toInt(1), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
            // The widget gets a raw pointer to the private data. Moving d into the PictureBox
            // moves only the unique_ptr, so the pointer stays valid.
            auto *box = new PictureBoxWidget(d.get());
            box->setParent(parent);
            box->setAttribute(Qt::WA_OpaquePaintEvent);
            box->setFocusPolicy(Qt::StrongFocus);
            box->setFont(fontOf(o.value("font")));
            d->widget = box;
            widget = box;
            // Later controls can name this picture box as their container.
            containers[o.value("name").toString()] = box;
            form->adopt(std::make_unique<PictureBox>(*form, name, box, std::move(d)));
        } else if (kind == "Image") {
            auto *image = new ImageWidget;
            image->setParent(parent);
            image->setFocusPolicy(Qt::NoFocus);
            widget = image;
            form->adopt(std::make_unique<ImageBox>(*form, name, image));
        } else if (kind == "Slider") {
            // The thumb's travel is inset so that step 3 stands at 24% of the control's width.
            auto *container = new QWidget(parent);
            container->setAutoFillBackground(true);
            // The slider lives inside a plain container, and the container is what the form places
            // and stacks.
            auto *slider = new StepSlider(Qt::Horizontal, container);
            slider->setStyle(sliderStyle());
            slider->setRange(o.value("min").toInt(1), o.value("max").toInt(10));
            slider->setValue(o.value("value").toInt(1));
            slider->setSingleStep(1);
            slider->setPageStep(1);
            slider->setTickPosition(QSlider::TicksBelow);
            slider->setTickInterval(1);
            // The slider is inset 6 pixels on each side of the container.
            slider->setGeometry(6, 0, rect.width() - 12, rect.height());
            // With a focus proxy, the tab order below takes the slider itself rather than the
            // container.
            container->setFocusProxy(slider);
            widget = container;
            form->adopt(std::make_unique<Slider>(*form, name, container, slider));
        } else if (kind == "Timer") {
            // A timer has no widget. continue skips geometry, stacking and tab order.
            form->adopt(std::make_unique<Timer>(*form, name, o.value("interval").toInt(0), o.value("enabled").toBool(true)));
            continue;
        } else {
            throw LayoutError("layout: control " + name + " is of unknown kind " + kind.toStdString());
        }

        widget->setObjectName(o.value("name").toString());
        widget->setGeometry(rect);
        stacking.push_back(widget);
        if (o.contains("tabIndex"))
            tabOrder.emplace_back(o.value("tabIndex").toInt(), widget->focusProxy() ? widget->focusProxy() : widget);
    }

    // Earlier in the layout lies above.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it)
        (*it)->raise();
    std::sort(tabOrder.begin(), tabOrder.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // Links neighbours in index order. For example, indexes 2, 0 and 5 sort to 0, 2, 5, which
    // gives the links 0→2 and 2→5.
    for (size_t i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
    if (!tabOrder.empty())
        tabOrder.front().second->setFocus();
    return form;
}

Form::~Form()
{
    // The window is one of the adopted controls, so its widget is fetched before the controls are
    // destroyed and m_window no longer points to a live object.
    QWidget *top = m_window ? m_window->widget() : nullptr;
    while (!m_controls.empty())
        m_controls.pop_back();
    // The top widget goes last; deleting it deletes every child widget that Qt still holds.
    delete top;
}

} // namespace host
