#include "internals.h"

#include "controls_p.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace host {

class Internals {
public:
    static QWidget *widget(const Control &control) { return control.m_widget; }
    static StepSlider *slider(const Slider &slider) { return slider.m_slider; }
    static PictureBox::Private &retained(PictureBox &box) { return *box.d; }
};

QWidget *widgetOf(const Control &control) { return Internals::widget(control); }

QSlider *sliderOf(const Slider &slider) { return Internals::slider(slider); }

QImage retainedImage(PictureBox &box)
{
    PictureBox::Private &d = Internals::retained(box);
    d.flush();
    return d.image;
}

const QImage &pictureImage(const Picture &picture)
{
    static const QImage none;
    return picture.isNull() ? none : picture.data()->image;
}

QRect sliderThumb(const Slider &slider, int step)
{
    const QSlider *s = sliderOf(slider);
    QStyleOptionSlider option;
    option.initFrom(s);
    option.orientation = s->orientation();
    option.minimum = s->minimum();
    option.maximum = s->maximum();
    option.tickPosition = s->tickPosition();
    option.tickInterval = s->tickInterval();
    option.sliderPosition = step;
    option.sliderValue = step;
    return s->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, s);
}

int sliderStepPixel(const Slider &slider, int step)
{
    const QRect thumb = sliderThumb(slider, step);
    return sliderOf(slider)->x() + thumb.x() + thumb.width() / 2;
}

} // namespace host
