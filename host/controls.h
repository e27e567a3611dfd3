#pragma once

// The forms layer as the window's code sees it: the controls of a window built from its
// stored layout, and what the window's code does with them. Nothing else is here: the program
// starts a window through host/application.h, and tests look inside through host/internals.h;
// both need Qt, which the window's code cannot include.
//
// Each control keeps the widget behind it by pointer to a type that is only declared here;
// Qt itself appears only as the forward declaration of QWidget. The layer's own sources reach
// the private members through one accessor, host::Access, defined in controls_p.h.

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

class Access;
class Form;
class FormWidget;
class TextBoxWidget;
class ButtonWidget;
class ImageWidget;
class StepSlider;

// A stored layout that cannot be read, or that names a missing control, one of another kind,
// a key that nothing reads or a value of the wrong kind.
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

protected:
    Control(Form &form, std::string name, QWidget *widget);

    bool recording() const;
    void record(Call call) const;
    // Whether a handler may run: not once the program has ended, nor while the form goes.
    bool answers() const;

    Form &m_form;

private:
    friend class Access;

    std::string m_name;
    QWidget *m_widget;
};

// A finished image, shared rather than copied when it is handed on.
class Picture {
public:
    struct Data;

    Picture();

private:
    friend class Access;
    explicit Picture(std::shared_ptr<const Data> data);

    std::shared_ptr<const Data> m_data;
};

// The window's own surface, under its controls.
class Window : public Control {
public:
    static constexpr std::string_view kind = "Form";

    void cls();
    void print(std::string_view text);
    // Ends the program at once: no further event reaches the form.
    void end();

    std::function<void()> onLoad;

private:
    friend class Access;
    Window(Form &form, std::string name, FormWidget *widget);

    FormWidget *m_widget;
    std::vector<std::string> m_printed;
    bool m_ended = false;
    std::function<void()> m_onEnd;
};

class PictureBox : public Control {
public:
    static constexpr std::string_view kind = "PictureBox";
    struct Private;

    ~PictureBox() override;

    // Back to the background colour and picture.
    void cls();
    void setDrawWidth(int pixels);
    void line(float x1, float y1, float x2, float y2, Color color);
    // The rectangle with these opposite corners, outlined in the pen width.
    void box(float x1, float y1, float x2, float y2, Color color);
    // Round on screen; the radius counts in x units.
    void circle(float x, float y, float radius, Color color);
    void setAutoRedraw(bool on);
    void setVisible(bool visible);
    // The background and everything drawn since the last cls.
    Picture image();

private:
    friend class Access;
    PictureBox(Form &form, std::string name, std::unique_ptr<Private> data);

    std::unique_ptr<Private> d;
};

// The windowless image control: shows its picture top-left, at its own size.
class ImageBox : public Control {
public:
    static constexpr std::string_view kind = "Image";

    void setPicture(const Picture &picture);

private:
    friend class Access;
    ImageBox(Form &form, std::string name, ImageWidget *widget);

    ImageWidget *m_widget;
    Picture m_picture;
};

// A single-line text box; the user may type into it.
class TextBox : public Control {
public:
    static constexpr std::string_view kind = "TextBox";

    void setBackColor(Color color);

private:
    friend class Access;
    TextBox(Form &form, std::string name, TextBoxWidget *widget);

    TextBoxWidget *m_widget;
};

class CommandButton : public Control {
public:
    static constexpr std::string_view kind = "CommandButton";

    std::function<void()> onClick;

private:
    friend class Access;
    CommandButton(Form &form, std::string name, ButtonWidget *widget);

    ButtonWidget *m_widget;
};

class Timer : public Control {
public:
    static constexpr std::string_view kind = "Timer";
    struct Private;

    ~Timer() override;

    void setInterval(int milliseconds);
    void setEnabled(bool enabled);

    std::function<void()> onTimer;

private:
    friend class Access;
    Timer(Form &form, std::string name, int interval, bool enabled);
    // One tick now, as the clock gives it, if the timer is enabled.
    void tick();
    // Stops the clock for good; used when the program ends.
    void halt();

    std::unique_ptr<Private> d;
};

class Slider : public Control {
public:
    static constexpr std::string_view kind = "Slider";

    int value() const;

    // Comes each time the position changes: once for a key or a click beside the thumb, and
    // while dragging, each time the thumb settles on a new step. A quick drag can jump over
    // steps; the notification then comes once, at the step where the thumb lands.
    std::function<void()> onChange;

private:
    friend class Access;
    Slider(Form &form, std::string name, QWidget *container, StepSlider *slider);

    StepSlider *m_slider;
};

// A window built from a stored layout, with its controls found by name.
class Form {
public:
    ~Form();

    Window &window() { return *m_window; }

    template <class T>
    T &control(std::string_view name) const
    {
        Control *c = find(name);
        if (!c)
            throw LayoutError("layout: control " + std::string(name) + ": missing from the layout");
        T *t = dynamic_cast<T *>(c);
        if (!t)
            throw LayoutError("layout: control " + std::string(name) + ": kind must be " + std::string(T::kind));
        return *t;
    }

    // Lets the recorder see an assignment to one of the form's own variables.
    void noteAssignment(std::string_view variable, double value) const;

private:
    friend class Access;
    Form();
    Control *find(std::string_view name) const;

    std::vector<std::unique_ptr<Control>> m_controls;
    std::vector<Timer *> m_timers;
    Window *m_window = nullptr;
    Recorder *m_recorder = nullptr;
    bool m_closing = false;
};

} // namespace host
