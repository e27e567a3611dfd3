#pragma once

// A look inside the controls, for tests, benchmarks and the trace driver: the widgets behind
// them, the state that the window's code sets but never reads back, and the hooks that stand
// in for the user and the clock. The window's code cannot include this, as it needs Qt, nor
// link it: it lives in horn_internals, which the program does not link.

#include "controls.h"
#include "scale.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QSlider>

#include <string>
#include <vector>

namespace host {

// Every call of the window's code goes to the recorder from now on; none with nullptr.
void setRecorder(Form &form, Recorder *recorder);

// The widget that shows the control: for the slider, the strip that holds the slider.
QWidget *widgetOf(const Control &control);
QSlider *sliderOf(const Slider &slider);
QLineEdit *lineEditOf(const TextBox &text);
QPushButton *buttonOf(const CommandButton &button);

bool ended(const Window &window);
const std::vector<std::string> &printedLines(const Window &window);

const Scale &scaleOf(const PictureBox &box);
int drawWidthOf(const PictureBox &box);
bool autoRedrawOf(const PictureBox &box);
bool isVisible(const PictureBox &box);
// What a picture box holds now: the background and all drawn since the last cls.
QImage retainedImage(PictureBox &box);

const Picture &pictureOf(const ImageBox &image);
// Null for no picture; two pictures handed on from one image share this very object.
const QImage &pictureImage(const Picture &picture);
// What the image control shows now: the image of its picture.
const QImage &shownImage(const ImageBox &image);

Color backColorOf(const TextBox &text);

// As if the user clicked it.
void click(CommandButton &button);

int intervalOf(const Timer &timer);
bool isEnabled(const Timer &timer);
// Delivers one tick now, as the clock would, if the timer is enabled.
void deliverTick(Timer &timer);

// Moves the thumb, as the user would; the notification comes only if the position changes.
void setSliderValue(Slider &slider, int value);
// The slider's thumb at a step, in the slider's own pixels.
QRect sliderThumb(const Slider &slider, int step);
// The horizontal pixel of a slider step's thumb centre, from the control's left edge.
int sliderStepPixel(const Slider &slider, int step);

} // namespace host
