#pragma once

// A look inside the controls, for tests and benchmarks: the widgets behind them and what
// the picture boxes hold. The window's code never needs this.

#include "controls.h"

#include <QImage>
#include <QSlider>

namespace host {

// The widget that shows the control: for the slider, the strip that holds the slider.
QWidget *widgetOf(const Control &control);
QSlider *sliderOf(const Slider &slider);

// What a picture box holds now: the background and all drawn since the last cls.
QImage retainedImage(PictureBox &box);
const QImage &pictureImage(const Picture &picture);

// The slider's thumb at a step, in the slider's own pixels.
QRect sliderThumb(const Slider &slider, int step);
// The horizontal pixel of a slider step's thumb centre, from the control's left edge.
int sliderStepPixel(const Slider &slider, int step);

} // namespace host
