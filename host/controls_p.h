#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the forms layer's interface. It exists for the layer's own
// sources (controls.cpp, loader.cpp, application.cpp, internals.cpp) and may
// change without notice. The window's code uses host/controls.h, the program
// host/application.h, and the tests and benchmarks host/internals.h.
//

#include "controls.h"
#include "scale.h"

#include <QBasicTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <type_traits>
#include <utility>

namespace host {

// The face that every text of the layout names.
inline constexpr char16_t fontFace[] = u"ＭＳ Ｐゴシック";

struct Picture::Data {
    QImage image;
};

// How the window shows itself, as its layout says.
struct WindowStyle {
    bool border = true;
    bool maximized = false;
    bool inTaskbar = true;
};

// The window's surface: its background and the lines printed on it.
class FormWidget : public QWidget {
public:
    FormWidget(QColor background, QFont font, WindowStyle style);
    void setPrinted(const std::vector<std::string> *lines) { m_lines = lines; }
    const WindowStyle &windowStyle() const { return m_style; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
    WindowStyle m_style;
    const std::vector<std::string> *m_lines = nullptr;
};

struct Timer::Private {
    QTimer clock;
    int interval = 0;
    bool enabled = false;
    bool halted = false;

    // A timer ticks only while enabled with a positive interval; re-arming restarts the countdown.
    void apply()
    {
        if (enabled && interval > 0 && !halted)
            clock.start(interval);
        else
            clock.stop();
    }
};

class PictureBoxWidget;

struct PictureBox::Private {
    Scale scale;
    QImage clean; // background colour and picture, at the box's size, always 32-bit RGB
    QImage image; // the retained drawing, written to directly where Qt's fills are slow
    QPainter painter;
    QPen pen;
    // Handing the painter a pen costs as much as a short line; runs of one colour keep theirs.
    bool penCurrent = false;
    Color penColour = 0;
    bool autoRedraw = false;
    bool updatePending = false;
    PictureBoxWidget *widget = nullptr;

    // One painter stays open across calls; it ends whenever the image is handed out.
    QPainter &open();
    // The open painter with the pen in this colour.
    QPainter &paint(Color color);
    // A solid rectangle written straight into the open painter's pixels: Qt's own fill calls
    // its row filler once a row, which costs more than an upright line two pixels wide.
    void fill(const QRectF &r, Color color);
    // A circle outline in the pen width, filled span by span: Qt strokes a wide ellipse through
    // its general path, which cost as much as all the rest of a frame's mechanism.
    void ring(QPointF centre, double radius, Color color);
    void span(int y, double from, double to, QRgb value);
    void flush()
    {
        if (painter.isActive())
            painter.end();
    }
    void changed();
};

class PictureBoxWidget : public QWidget {
public:
    explicit PictureBoxWidget(PictureBox::Private *d) : m_d(d) {}

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PictureBox::Private *m_d;
};

class ImageWidget : public QWidget {
public:
    void setImage(const QImage *image)
    {
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage *m_image = nullptr;
};

// A borderless line edit used as a label as often as for typing.
class TextBoxWidget : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // Tabbing in selects the whole text and puts the cursor at its end, which scrolls a text
    // that fills its box; once the focus has gone the text shows from its start again.
    void focusOutEvent(QFocusEvent *event) override;
};

// Enter presses the focused button, as Space does, and a held key presses it once.
class ButtonWidget : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // Whether the press is a held key's repeat rather than a new press.
    bool repeats(const QKeyEvent *event) const;
    // Hands a held-back release of Space to the button, which then clicks.
    void release();

    // The last release of a key that presses the button, and when the X server saw it.
    int m_releasedKey = 0;
    quint64 m_releasedAt = 0;
    Qt::KeyboardModifiers m_releasedModifiers;
    // Runs while a release of Space waits to learn whether a repeat press follows.
    QBasicTimer m_releaseWait;
};

// A click anywhere beside the thumb pages towards the click; Qt's own slider answers only on
// its thin groove, which the tick marks push to the upper half.
class StepSlider : public QSlider {
public:
    using QSlider::QSlider;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

inline QColor toQColor(Color c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }
inline QRgb toQRgb(Color c) { return qRgb(redOf(c), greenOf(c), blueOf(c)); }
inline Color fromQColor(QColor c) { return RGB(c.red(), c.green(), c.blue()); }

// The one way into the controls' private members, for the layer's own sources.
class Access {
public:
    // Makes a control of the form, which owns it from then on.
    template <class T, class... Args>
    static T &adopt(Form &form, Args &&...args)
    {
        T *control = new T(form, std::forward<Args>(args)...);
        form.m_controls.emplace_back(control);
        if constexpr (std::is_same_v<T, Window>)
            form.m_window = control;
        if constexpr (std::is_same_v<T, Timer>)
            form.m_timers.push_back(control);
        return *control;
    }
    static std::unique_ptr<Form> newForm() { return std::unique_ptr<Form>(new Form); }

    static const std::string &name(const Control &c) { return c.m_name; }
    static QWidget *widget(const Control &c) { return c.m_widget; }
    static FormWidget *widget(const Window &w) { return w.m_widget; }
    static TextBoxWidget *widget(const TextBox &t) { return t.m_widget; }
    static ButtonWidget *widget(const CommandButton &b) { return b.m_widget; }
    static StepSlider *widget(const Slider &s) { return s.m_slider; }

    static Recorder *recorder(const Form &form) { return form.m_recorder; }
    static bool closing(const Form &form) { return form.m_closing; }
    static void setRecorder(Form &form, Recorder *recorder) { form.m_recorder = recorder; }
    static const std::vector<Timer *> &timers(const Form &form) { return form.m_timers; }

    static bool ended(const Window &w) { return w.m_ended; }
    static const std::vector<std::string> &printed(const Window &w) { return w.m_printed; }
    static void setOnEnd(Window &w, std::function<void()> onEnd) { w.m_onEnd = std::move(onEnd); }

    static PictureBox::Private &d(PictureBox &box) { return *box.d; }
    static const PictureBox::Private &d(const PictureBox &box) { return *box.d; }
    static const Timer::Private &d(const Timer &timer) { return *timer.d; }
    static void tick(Timer &timer) { timer.tick(); }
    static void halt(Timer &timer) { timer.halt(); }

    static Picture picture(QImage image) { return Picture(std::make_shared<const Picture::Data>(Picture::Data{std::move(image)})); }
    static const Picture::Data *data(const Picture &picture) { return picture.m_data.get(); }
    static const Picture &picture(const ImageBox &image) { return image.m_picture; }
};

} // namespace host
