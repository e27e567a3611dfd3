#pragma once

// The widgets behind the controls; private to the forms layer.

#include "controls.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QSlider>
#include <QWidget>

namespace host {

// The window's surface: its background and the lines printed on it.
class FormWidget : public QWidget {
public:
    FormWidget(QColor background, QFont font);
    void setPrinted(const std::vector<std::string> *lines) { m_lines = lines; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
    const std::vector<std::string> *m_lines = nullptr;
};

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
    QWidget *widget = nullptr;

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

// A click anywhere beside the thumb pages towards the click, as on the common trackbar; Qt's
// own slider answers only on its thin groove, which the tick marks push to the upper half.
class StepSlider : public QSlider {
public:
    using QSlider::QSlider;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

inline QColor toQColor(Color c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }
inline QRgb toQRgb(Color c) { return qRgb(redOf(c), greenOf(c), blueOf(c)); }
inline Color fromQColor(QColor c) { return RGB(c.red(), c.green(), c.blue()); }

} // namespace host
