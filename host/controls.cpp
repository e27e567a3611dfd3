#include "controls_p.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

namespace host {

// Control

Control::Control(Form &form, std::string name, QWidget *widget) : m_form(form), m_name(std::move(name)), m_widget(widget)
{
}

Control::~Control() = default;

bool Control::recording() const { return Access::recorder(m_form) != nullptr; }

void Control::record(Call call) const
{
    if (Recorder *r = Access::recorder(m_form)) {
        call.target = m_name;
        r->record(call);
    }
}

bool Control::answers() const { return !Access::closing(m_form) && !Access::ended(m_form.window()); }

Picture::Picture() = default;
Picture::Picture(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}

// Window

FormWidget::FormWidget(QColor background, QFont font, WindowStyle style) : m_background(background), m_style(style)
{
    setFont(font);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FormWidget::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), m_background);
    if (!m_lines || m_lines->empty())
        return;
    // Printed text has a transparent background and the window's text colour.
    p.setPen(Qt::black);
    const QFontMetrics metrics(font());
    int y = 0;
    for (const std::string &line : *m_lines) {
        p.drawText(0, y + metrics.ascent(), QString::fromStdString(line));
        y += metrics.height();
    }
}

Window::Window(Form &form, std::string name, FormWidget *widget) : Control(form, std::move(name), widget), m_widget(widget)
{
    m_widget->setPrinted(&m_printed);
}

void Window::cls()
{
    record({.op = Call::Op::Cls});
    m_printed.clear();
    m_widget->update();
}

void Window::print(std::string_view text)
{
    Call call{.op = Call::Op::Print};
    call.text = text;
    record(call);
    m_printed.emplace_back(text);
    m_widget->update();
}

void Window::end()
{
    if (m_ended)
        return;
    m_ended = true;
    record({.op = Call::Op::End});
    for (Timer *timer : Access::timers(m_form))
        Access::halt(*timer);
    if (m_onEnd)
        m_onEnd();
}

// PictureBox

namespace {

// The image grown by a band wider than the pen reaches, in pixels: nothing beyond it shows,
// and coordinates kept within it become whole pixels, in Qt or here, without overflow.
QRectF reach(const QImage &image, const QPen &pen)
{
    const double band = std::max(pen.width(), 1) + 2.0;
    return QRectF(image.rect()).adjusted(-band, -band, band, band);
}

// Cuts the segment down to its part within the rectangle; false where none of it lies there.
// Each cut is measured from the segment's other end, so that an end far outside costs no
// precision where the segment shows.
bool clip(QPointF &a, QPointF &b, const QRectF &r)
{
    enum { left = 1, right = 2, above = 4, below = 8 };
    const auto outside = [&](QPointF p) {
        return (p.x() < r.left() ? left : p.x() > r.right() ? right : 0) | (p.y() < r.top() ? above : p.y() > r.bottom() ? below : 0);
    };
    // One cut a pass; rounding can leave a cut end a hair outside again, hence the clamp after.
    for (int pass = 0; pass < 8; ++pass) {
        const int ca = outside(a), cb = outside(b);
        if (!(ca | cb))
            return true;
        if (ca & cb)
            return false;
        QPointF &p = ca ? a : b;
        const QPointF q = ca ? b : a;
        const int c = ca ? ca : cb;
        if (c & (left | right)) {
            const double x = c & left ? r.left() : r.right();
            p = QPointF(x, q.y() + (p.y() - q.y()) * ((x - q.x()) / (p.x() - q.x())));
        } else {
            const double y = c & above ? r.top() : r.bottom();
            p = QPointF(q.x() + (p.x() - q.x()) * ((y - q.y()) / (p.y() - q.y())), y);
        }
    }
    for (QPointF *p : {&a, &b})
        *p = QPointF(std::clamp(p->x(), r.left(), r.right()), std::clamp(p->y(), r.top(), r.bottom()));
    return true;
}

} // namespace

QPainter &PictureBox::Private::open()
{
    if (!painter.isActive()) {
        painter.begin(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        penCurrent = false;
    }
    changed();
    return painter;
}

QPainter &PictureBox::Private::paint(Color color)
{
    open();
    if (!penCurrent || color != penColour) {
        pen.setColor(toQColor(color));
        painter.setPen(pen);
        penColour = color;
        penCurrent = true;
    }
    return painter;
}

void PictureBox::Private::fill(const QRectF &r, Color color)
{
    open();
    // Pixel centres inside the rectangle, as the stroker counts them. Edges beyond the image
    // move to just outside it before they become whole pixels, which leaves the same centres.
    const auto column = [&](double x) { return qRound(std::clamp(x, -1.0, image.width() + 1.0)); };
    const auto row = [&](double y) { return qRound(std::clamp(y, -1.0, image.height() + 1.0)); };
    const QRect area = QRect(QPoint(column(r.left()), row(r.top())), QPoint(column(r.right()) - 1, row(r.bottom()) - 1))
                           .intersected(image.rect());
    const QRgb value = toQRgb(color);
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb *>(image.scanLine(y)) + area.left(), area.width(), value);
}

void PictureBox::Private::span(int y, double from, double to, QRgb value)
{
    const int first = int(std::ceil(std::clamp(from - 0.5, 0.0, double(image.width()))));
    const int last = int(std::floor(std::clamp(to - 0.5, -1.0, image.width() - 1.0)));
    if (first <= last)
        std::fill_n(reinterpret_cast<QRgb *>(image.scanLine(y)) + first, last - first + 1, value);
}

void PictureBox::Private::ring(QPointF centre, double radius, Color color)
{
    open();
    // The pixels whose centres lie within half the pen width of the circle, row by row.
    const double half = std::max(pen.width(), 1) / 2.0;
    const double outer = radius + half, inner = std::max(radius - half, 0.0);
    const QRgb value = toQRgb(color);
    const int top = int(std::ceil(std::clamp(centre.y() - outer - 0.5, 0.0, double(image.height()))));
    const int bottom = int(std::floor(std::clamp(centre.y() + outer - 0.5, -1.0, image.height() - 1.0)));
    for (int y = top; y <= bottom; ++y) {
        const double dy = y + 0.5 - centre.y();
        if (dy * dy > outer * outer)
            continue;
        const double across = std::sqrt(outer * outer - dy * dy);
        if (dy * dy >= inner * inner) {
            span(y, centre.x() - across, centre.x() + across, value);
            continue;
        }
        const double hole = std::sqrt(inner * inner - dy * dy);
        span(y, centre.x() - across, centre.x() - hole, value);
        span(y, centre.x() + hole, centre.x() + across, value);
    }
}

void PictureBox::Private::changed()
{
    if (!updatePending && widget->isVisible()) {
        updatePending = true;
        widget->update();
    }
}

void PictureBoxWidget::paintEvent(QPaintEvent *event)
{
    m_d->updatePending = false;
    m_d->flush();
    QPainter p(this);
    p.drawImage(event->rect(), m_d->image, event->rect());
}

PictureBox::PictureBox(Form &form, std::string name, std::unique_ptr<Private> data)
    : Control(form, std::move(name), data->widget), d(std::move(data))
{
}

PictureBox::~PictureBox() { d->flush(); }

void PictureBox::cls()
{
    record({.op = Call::Op::Cls});
    d->flush();
    // Shares the clean image; the first drawing afterwards makes the one copy of a frame.
    d->image = d->clean;
    d->changed();
}

void PictureBox::setDrawWidth(int pixels)
{
    Call call{.op = Call::Op::DrawWidth};
    call.value = pixels;
    record(call);
    if (pixels != d->pen.width()) {
        d->pen.setWidth(pixels);
        d->penCurrent = false;
    }
}

void PictureBox::line(float x1, float y1, float x2, float y2, Color color)
{
    if (recording())
        record({.op = Call::Op::Line, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .color = color});
    if (d->image.isNull()) // a box of no size
        return;
    const Scale &s = d->scale;
    QPointF a(s.toPixelX(x1), s.toPixelY(y1)), b(s.toPixelX(x2), s.toPixelY(y2));
    if (a.x() != b.x() && a.y() != b.y()) {
        if (clip(a, b, reach(d->image, d->pen)))
            d->paint(color).drawLine(a, b);
        return;
    }
    // Upright and level segments are the rectangles their square-capped strokes cover; filling
    // them spares the stroker's spans row by row and a change of pen for each colour (the air lines).
    const qreal half = std::max(d->pen.width(), 1) / 2.0;
    d->fill(QRectF(a, b).normalized().adjusted(-half, -half, half, half), color);
}

void PictureBox::box(float x1, float y1, float x2, float y2, Color color)
{
    if (recording())
        record({.op = Call::Op::Box, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .color = color});
    if (d->image.isNull()) // a box of no size
        return;
    const Scale &s = d->scale;
    // An edge far outside moves in to just beyond the pen's reach, where it still shows nothing.
    const QRectF band = reach(d->image, d->pen);
    const auto x = [&](double v) { return std::clamp(s.toPixelX(v), band.left(), band.right()); };
    const auto y = [&](double v) { return std::clamp(s.toPixelY(v), band.top(), band.bottom()); };
    const QRectF r = QRectF(QPointF(x(x1), y(y1)), QPointF(x(x2), y(y2))).normalized();
    d->paint(color).drawRect(r);
}

void PictureBox::circle(float x, float y, float radius, Color color)
{
    if (recording())
        record({.op = Call::Op::Circle, .x1 = x, .y1 = y, .x2 = radius, .color = color});
    if (d->image.isNull()) // a box of no size
        return;
    const Scale &s = d->scale;
    const double r = radius * s.pixelsPerUnitX();
    d->ring(QPointF(s.toPixelX(x), s.toPixelY(y)), r, color);
}

void PictureBox::setAutoRedraw(bool on)
{
    Call call{.op = Call::Op::AutoRedraw};
    call.value = on;
    record(call);
    d->autoRedraw = on;
}

void PictureBox::setVisible(bool visible)
{
    Call call{.op = Call::Op::Visible};
    call.value = visible;
    record(call);
    d->widget->setVisible(visible);
}

Picture PictureBox::image()
{
    d->flush();
    return Access::picture(d->image);
}

// ImageBox

void ImageWidget::paintEvent(QPaintEvent *event)
{
    if (!m_image || m_image->isNull())
        return;
    QPainter p(this);
    p.drawImage(event->rect(), *m_image, event->rect());
}

ImageBox::ImageBox(Form &form, std::string name, ImageWidget *widget)
    : Control(form, std::move(name), widget), m_widget(widget)
{
}

void ImageBox::setPicture(const Picture &picture)
{
    record({.op = Call::Op::Picture});
    m_picture = picture;
    const Picture::Data *data = Access::data(m_picture);
    m_widget->setImage(data ? &data->image : nullptr);
}

// TextBox

TextBox::TextBox(Form &form, std::string name, TextBoxWidget *widget)
    : Control(form, std::move(name), widget), m_widget(widget)
{
}

void TextBox::setBackColor(Color color)
{
    Call call{.op = Call::Op::BackColor};
    call.color = color;
    record(call);
    QPalette p = m_widget->palette();
    p.setColor(QPalette::Base, toQColor(color));
    m_widget->setPalette(p);
}

void TextBoxWidget::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A popup menu or another window takes the focus only for a while; the cursor stays.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        setCursorPosition(0);
}

// CommandButton

CommandButton::CommandButton(Form &form, std::string name, ButtonWidget *widget)
    : Control(form, std::move(name), widget), m_widget(widget)
{
    QObject::connect(m_widget, &QPushButton::clicked, [this] {
        if (onClick && answers())
            onClick();
    });
}

namespace {

// How long a release of Space waits for the press that would make it half of a repeat, in
// milliseconds: many times the gap seen between the two, and too short for anyone to notice.
constexpr int releaseWait = 30;

// Enter or keypad Enter alone, which clicks as it goes down; Space, as in Qt's own buttons,
// clicks as it comes up.
bool isEnter(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & ~Qt::KeypadModifier);
}

} // namespace

// X sends a held key as a release and a press with the same time. Qt marks the pair as a repeat
// only if the press is already queued when it handles the release, which on a busy machine it
// often is not: the pair then arrives as a real release and a real press, about a millisecond
// apart. So a press with the time of the key's last release is a repeat, and a release of
// Space, which clicks, waits a little for such a press. A press that comes later still is known
// by its time all the same: the button has clicked early, but only once.
bool ButtonWidget::repeats(const QKeyEvent *event) const
{
    return event->isAutoRepeat()
        || (event->timestamp() != 0 && event->key() == m_releasedKey && event->timestamp() == m_releasedAt);
}

void ButtonWidget::keyPressEvent(QKeyEvent *event)
{
    const bool space = event->key() == Qt::Key_Space;
    if ((space || isEnter(event)) && repeats(event)) {
        m_releaseWait.stop();
        return;
    }
    // Events come in the server's order: any other press follows a release that was real.
    release();
    if (space || !isEnter(event))
        QPushButton::keyPressEvent(event);
    else
        click();
}

void ButtonWidget::keyReleaseEvent(QKeyEvent *event)
{
    const bool space = event->key() == Qt::Key_Space;
    if (event->isAutoRepeat() || !(space || isEnter(event))) {
        QPushButton::keyReleaseEvent(event);
        return;
    }
    release();
    m_releasedKey = event->key();
    m_releasedAt = event->timestamp();
    m_releasedModifiers = event->modifiers();
    if (space)
        m_releaseWait.start(releaseWait, this);
    else
        QPushButton::keyReleaseEvent(event);
}

void ButtonWidget::release()
{
    if (!m_releaseWait.isActive())
        return;
    m_releaseWait.stop();
    QKeyEvent up(QEvent::KeyRelease, m_releasedKey, m_releasedModifiers);
    QPushButton::keyReleaseEvent(&up);
}

void ButtonWidget::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_releaseWait.timerId())
        release();
    else
        QPushButton::timerEvent(event);
}

void ButtonWidget::focusOutEvent(QFocusEvent *event)
{
    // Whatever took the focus came after the release.
    release();
    QPushButton::focusOutEvent(event);
}

// Timer

Timer::Timer(Form &form, std::string name, int interval, bool enabled)
    : Control(form, std::move(name), nullptr), d(std::make_unique<Private>())
{
    d->interval = interval;
    d->enabled = enabled;
    d->clock.setTimerType(Qt::PreciseTimer);
    QObject::connect(&d->clock, &QTimer::timeout, [this] { tick(); });
    d->apply();
}

Timer::~Timer() = default;

void Timer::setInterval(int milliseconds)
{
    Call call{.op = Call::Op::Interval};
    call.value = milliseconds;
    record(call);
    d->interval = milliseconds;
    d->apply();
}

void Timer::setEnabled(bool enabled)
{
    Call call{.op = Call::Op::Enabled};
    call.value = enabled;
    record(call);
    d->enabled = enabled;
    d->apply();
}

void Timer::tick()
{
    if (d->enabled && onTimer && answers())
        onTimer();
}

void Timer::halt()
{
    d->halted = true;
    d->clock.stop();
}

// Slider

Slider::Slider(Form &form, std::string name, QWidget *container, StepSlider *slider)
    : Control(form, std::move(name), container), m_slider(slider)
{
    QObject::connect(m_slider, &QSlider::valueChanged, [this] {
        if (onChange && answers())
            onChange();
    });
}

void StepSlider::mousePressEvent(QMouseEvent *event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QPoint at = event->position().toPoint();
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    if (handle.contains(at) || groove.contains(at)) {
        QSlider::mousePressEvent(event);
        return;
    }
    QMouseEvent onGroove(event->type(), QPointF(at.x(), groove.center().y()), event->scenePosition(),
                         event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                         event->pointingDevice());
    QSlider::mousePressEvent(&onGroove);
    event->setAccepted(onGroove.isAccepted());
}

// Fusion pens the tick marks in whatever colour it last drew the filled part of the groove's
// outline with, and it draws that only when the groove is missing from its pixmap cache: the
// marks came out blue on a slider's first paints in each state and grey once those were cached.
// Drawn apart from the groove they always have the outline's own colour.
void StepSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    for (QStyle::SubControl part : {QStyle::SC_SliderGroove, QStyle::SC_SliderTickmarks, QStyle::SC_SliderHandle}) {
        if (part == QStyle::SC_SliderTickmarks && tickPosition() == NoTicks)
            continue;
        option.subControls = part;
        style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    }
}

int Slider::value() const { return m_slider->value(); }

// Form

Form::Form() = default;

Control *Form::find(std::string_view name) const
{
    for (const auto &c : m_controls)
        if (Access::name(*c) == name)
            return c.get();
    return nullptr;
}

void Form::noteAssignment(std::string_view variable, double value) const
{
    if (m_recorder) {
        Call call{.op = Call::Op::Assign, .target = variable};
        call.number = value;
        m_recorder->record(call);
    }
}

// The reverse of the build-up: first no handler may run, then what could call one goes (the
// widgets, with any release of Space that they hold back, which closing the window hands on
// as it takes the focus away), and only then the controls that the handlers and the widgets
// point into.
Form::~Form()
{
    m_closing = true;
    if (m_window)
        delete Access::widget(*m_window);
    while (!m_controls.empty())
        m_controls.pop_back();
}

} // namespace host
