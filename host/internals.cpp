/*
 * Gives tests, benchmarks and the trace driver a look at the controls' hidden state. Each function
 * passes its call to Access, from controls_p.h, which reaches the widget or private data behind a
 * control. Most are one-line forwards. retainedImage calls flush on the box's private data before
 * it copies the image. The slider functions rebuild a style option from the live slider, so the
 * style can place the thumb at any step, not only at the current value.
 */
#include "internals.h"

#include "controls_p.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace host {

void setRecorder(Form &form, Recorder *recorder) { Access::setRecorder(form, recorder); }

QWidget *widgetOf(const Control &control) { return Access::widget(control); }
QSlider *sliderOf(const Slider &slider) { return Access::widget(slider); }
QLineEdit *lineEditOf(const TextBox &text) { return Access::widget(text); }
QPushButton *buttonOf(const CommandButton &button) { return Access::widget(button); }

bool ended(const Window &window) { return Access::ended(window); }
const std::vector<std::string> &printedLines(const Window &window) { return Access::printed(window); }

const Scale &scaleOf(const PictureBox &box) { return Access::d(box).scale; }
int drawWidthOf(const PictureBox &box) { return Access::d(box).pen.width(); }
bool autoRedrawOf(const PictureBox &box) { return Access::d(box).autoRedraw; }
bool isVisible(const PictureBox &box) { return !Access::d(box).widget->isHidden(); }

QImage retainedImage(PictureBox &box)
{
    // The reference is not const because flush changes the private data; only after it does the
    // copy below reflect the box as it stands.
    PictureBox::Private &d = Access::d(box);
    d.flush();
    return d.image;
}

const Picture &pictureOf(const ImageBox &image) { return Access::picture(image); }

const QImage &pictureImage(const Picture &picture)
{
    // A function-local static lives for the whole program, so the returned reference stays valid
    // when a picture has no data and there is no image of its own to refer to.
    static const QImage none;
    const Picture::Data *data = Access::data(picture);
    return data ? data->image : none;
}

const QImage &shownImage(const ImageBox &image) { return pictureImage(Access::picture(image)); }

Color backColorOf(const TextBox &text) { return fromQColor(Access::widget(text)->palette().color(QPalette::Base)); }

void click(CommandButton &button) { Access::widget(button)->click(); }

int intervalOf(const Timer &timer) { return Access::d(timer).interval; }
bool isEnabled(const Timer &timer) { return Access::d(timer).enabled; }
void deliverTick(Timer &timer) { Access::tick(timer); }

void setSliderValue(Slider &slider, int value) { Access::widget(slider)->setValue(value); }

QRect sliderThumb(const Slider &slider, int step)
{
    const QSlider *s = sliderOf(slider);
    QStyleOptionSlider option;
    // initFrom takes the state, direction and palette from the slider. The lines below copy the
    // range and ticks, so the style measures the real widget.
    option.initFrom(s);
    option.orientation = s->orientation();
    option.minimum = s->minimum();
    option.maximum = s->maximum();
    option.tickPosition = s->tickPosition();
    option.tickInterval = s->tickInterval();
    // Position and value are both set to the requested step, so the handle rectangle is for that
    // step whatever the slider's current value is.
    option.sliderPosition = step;
    option.sliderValue = step;
    return s->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, s);
}

int sliderStepPixel(const Slider &slider, int step)
{
    const QRect thumb = sliderThumb(slider, step);
    // The thumb rectangle is in the slider's own pixels, so the slider's x within its strip is
    // added. For example, with the slider at x 6 and a thumb at x 40, 10 wide, the result is 6 +
    // 40 + 5 = 51.
    return sliderOf(slider)->x() + thumb.x() + thumb.width() / 2;
}

} // namespace host
