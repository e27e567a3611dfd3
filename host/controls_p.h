#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the forms layer's interface. It exists for the layer's own
// sources (controls, loader, application) and may change without notice. The window's
// code uses host/controls.h; the program, tests and tools host/application.h and
// host/internals.h.
//

#include "controls.h"

#include <QBasicTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

namespace host {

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

} // namespace host
