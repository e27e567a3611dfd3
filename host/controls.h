#pragma once

// The forms layer that the window's code speaks to: the controls of a window built from
// its stored layout, and what each of them can do.
//
// Each control keeps the widget behind it, but only by pointer to a type that is declared
// here and defined in the layer's private header; Qt itself appears only as the forward
// declaration of QWidget. The window's code cannot include Qt or that header, so it can
// reach none of them; tests look inside through host/internals.h.

#include "color.h"
#include "recorder.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace host {

class Form;
class Loader;
class Internals;
class FormWidget;
class TextBoxWidget;
class ButtonWidget;
class ImageWidget;
class StepSlider;

// A stored layout that cannot be read, or that names a missing control, one of another
// kind, or a key that nothing reads.
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Control {
public:
    static constexpr std::string_view kind = "Control";

    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;
    virtual ~Control();

    const std::string &name() const { return m_name; }

protected:
    Control(Form &form, std::string name, QWidget *widget);

    bool recording() const;
    void record(Call call) const;

    Form &m_form;

private:
    friend class Internals;

    std::string m_name;
    QWidget *m_widget;
};

// A finished image, shared rather than copied when it is handed on.
class Picture {
public:
    struct Data;

    Picture();
    explicit Picture(std::shared_ptr<const Data> data);
    bool isNull() const { return !m_data; }
    // Two pictures with the same data are one image, not two copies.
    const Data *data() const { return m_data.get(); }

private:
    std::shared_ptr<const Data> m_data;
};

// The window's own surface, under its controls.
class Window : public Control {
public:
    static constexpr std::string_view kind = "Form";

    void cls();
    void print(std::string_view text);
    // Runs the Load handler; the host does this once, before the window is shown.
    void load()
    {
        if (onLoad)
            onLoad();
    }
    // Ends the program at once: no further event reaches the form.
    void end();
    bool ended() const { return m_ended; }
    const std::vector<std::string> &printedLines() const { return m_printed; }

    std::function<void()> onLoad;
    std::function<void()> onEnd;

private:
    friend class Loader;
    friend class Form;
    friend void showForm(Form &form);
    Window(Form &form, std::string name, FormWidget *widget);

    FormWidget *m_widget;
    std::vector<std::string> m_printed;
    bool m_ended = false;
};

// User scale of a drawing surface, y growing downward, onto its pixels.
struct Scale {
    double left = 0, top = 0, width = 1, height = 1;
    int pixelWidth = 1, pixelHeight = 1;

    double toPixelX(double x) const { return (x - left) * (pixelWidth / width); }
    double toPixelY(double y) const { return (y - top) * (pixelHeight / height); }
    double fromPixelX(double px) const { return left + px * (width / pixelWidth); }
    double fromPixelY(double py) const { return top + py * (height / pixelHeight); }
};

class PictureBox : public Control {
public:
    static constexpr std::string_view kind = "PictureBox";
    struct Private;

    ~PictureBox() override;

    // Back to the background colour and picture.
    void cls();
    void setDrawWidth(int pixels);
    int drawWidth() const;
    void line(float x1, float y1, float x2, float y2, Color color);
    // The rectangle with these opposite corners, outlined in the pen width.
    void box(float x1, float y1, float x2, float y2, Color color);
    // Round on screen; the radius counts in x units.
    void circle(float x, float y, float radius, Color color);
    void setAutoRedraw(bool on);
    bool autoRedraw() const;
    void setVisible(bool visible);
    bool isVisible() const;
    // The background and everything drawn since the last cls.
    Picture image();
    const Scale &scale() const;

private:
    friend class Loader;
    friend class Internals;
    PictureBox(Form &form, std::string name, std::unique_ptr<Private> data);

    std::unique_ptr<Private> d;
};

// The windowless image control: shows its picture top-left, at its own size.
class ImageBox : public Control {
public:
    static constexpr std::string_view kind = "Image";

    void setPicture(const Picture &picture);
    const Picture &picture() const { return m_picture; }

private:
    friend class Loader;
    ImageBox(Form &form, std::string name, ImageWidget *widget);

    ImageWidget *m_widget;
    Picture m_picture;
};

// A single-line text box; the user may type into it.
class TextBox : public Control {
public:
    static constexpr std::string_view kind = "TextBox";

    void setBackColor(Color color);
    Color backColor() const;
    void setText(std::string_view text);

private:
    friend class Loader;
    TextBox(Form &form, std::string name, TextBoxWidget *widget);

    TextBoxWidget *m_widget;
};

class CommandButton : public Control {
public:
    static constexpr std::string_view kind = "CommandButton";

    // As if the user clicked it.
    void click();

    std::function<void()> onClick;

private:
    friend class Loader;
    CommandButton(Form &form, std::string name, ButtonWidget *widget);

    ButtonWidget *m_widget;
};

class Timer : public Control {
public:
    static constexpr std::string_view kind = "Timer";
    struct Private;

    ~Timer() override;

    void setInterval(int milliseconds);
    int interval() const;
    void setEnabled(bool enabled);
    bool isEnabled() const;
    // Delivers one tick now, as the clock would, if the timer is enabled.
    void deliverTick();

    std::function<void()> onTimer;

private:
    friend class Loader;
    friend class Form;
    Timer(Form &form, std::string name, int interval, bool enabled);
    // Stops the clock for good; used when the program ends.
    void halt();

    std::unique_ptr<Private> d;
};

class Slider : public Control {
public:
    static constexpr std::string_view kind = "Slider";

    int value() const;
    // Moves the thumb; the notification comes only if the position changes.
    void setValue(int value);
    int minimum() const;
    int maximum() const;

    // Comes each time the position changes: once for a key or a click beside the thumb, and
    // while dragging, each time the thumb settles on a new step. A quick drag can jump over
    // steps; the notification then comes once, at the step where the thumb lands.
    std::function<void()> onChange;

private:
    friend class Loader;
    friend class Internals;
    Slider(Form &form, std::string name, QWidget *container, StepSlider *slider);

    StepSlider *m_slider;
};

// A window built from a stored layout, with its controls found by name.
class Form {
public:
    // Builds from a layout compiled into the program (a resource path) or given as text.
    static std::unique_ptr<Form> load(std::string_view resourcePath);
    static std::unique_ptr<Form> fromJson(std::string_view json);
    ~Form();

    Window &window() { return *m_window; }

    template <class T>
    T &control(std::string_view name) const
    {
        Control *c = find(name);
        if (!c)
            throw LayoutError("layout: no control named " + std::string(name));
        T *t = dynamic_cast<T *>(c);
        if (!t)
            throw LayoutError("layout: control " + std::string(name) + " is not a " + std::string(T::kind));
        return *t;
    }

    void setRecorder(Recorder *recorder) { m_recorder = recorder; }
    Recorder *recorder() const { return m_recorder; }
    // Lets the recorder see an assignment to one of the form's own variables.
    void noteAssignment(std::string_view variable, double value) const;

private:
    friend class Loader;
    friend class Window;
    Form();
    // Stops every timer; the application decides what ending means beyond that.
    void haltTimers();
    Control *find(std::string_view name) const;

    std::vector<std::unique_ptr<Control>> m_controls;
    Window *m_window = nullptr;
    Recorder *m_recorder = nullptr;
};

} // namespace host
