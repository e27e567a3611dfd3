#pragma once

// The forms layer that the window's code speaks to. No Qt type appears here: the
// widgets behind these controls are reached only through host/qt.h.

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

// A stored layout that names a missing control, or one of another kind.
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
    QWidget *widget() const { return m_widget; }

protected:
    Control(Form &form, std::string name, QWidget *widget);

    bool recording() const { return *m_recorder != nullptr; }
    void record(Call call) const;

    Form &m_form;

private:
    std::string m_name;
    QWidget *m_widget;
    Recorder *const *m_recorder;
};

// A finished image, shared rather than copied when it is handed on.
class Picture {
public:
    struct Data;

    Picture();
    explicit Picture(std::shared_ptr<const Data> data);
    bool isNull() const { return !m_data; }
    const Data *data() const { return m_data.get(); }

private:
    std::shared_ptr<const Data> m_data;
};

// The window's own surface, under its controls.
class Window : public Control {
public:
    static constexpr std::string_view kind = "Form";

    Window(Form &form, std::string name, QWidget *widget);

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

    PictureBox(Form &form, std::string name, QWidget *widget, std::unique_ptr<Private> d);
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

    Private &impl() { return *d; }

private:
    std::unique_ptr<Private> d;
};

// The windowless image control: shows its picture top-left, at its own size.
class ImageBox : public Control {
public:
    static constexpr std::string_view kind = "Image";

    ImageBox(Form &form, std::string name, QWidget *widget);

    void setPicture(const Picture &picture);
    const Picture &picture() const { return m_picture; }

private:
    Picture m_picture;
};

class TextBox : public Control {
public:
    static constexpr std::string_view kind = "TextBox";

    TextBox(Form &form, std::string name, QWidget *widget);

    void setBackColor(Color color);
    Color backColor() const;
    std::string text() const;
    void setText(std::string_view text);
};

class CommandButton : public Control {
public:
    static constexpr std::string_view kind = "CommandButton";

    CommandButton(Form &form, std::string name, QWidget *widget);

    // As if the user clicked it.
    void click();
    std::string caption() const;

    std::function<void()> onClick;
};

class Timer : public Control {
public:
    static constexpr std::string_view kind = "Timer";
    struct Private;

    Timer(Form &form, std::string name, int interval, bool enabled);
    ~Timer() override;

    void setInterval(int milliseconds);
    int interval() const;
    void setEnabled(bool enabled);
    bool isEnabled() const;
    // Delivers one tick now, as the clock would, if the timer is enabled.
    void deliverTick();
    // Stops the clock for good; used when the program ends.
    void halt();

    std::function<void()> onTimer;

private:
    std::unique_ptr<Private> d;
};

class Slider : public Control {
public:
    static constexpr std::string_view kind = "Slider";

    Slider(Form &form, std::string name, QWidget *container, QWidget *slider);

    int value() const;
    // Moves the thumb; the notification comes only if the position changes.
    void setValue(int value);
    int minimum() const;
    int maximum() const;
    QWidget *slider() const { return m_slider; }

    // Comes on every whole step that the position passes, also while dragging.
    std::function<void()> onChange;

private:
    QWidget *m_slider;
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

    const std::vector<std::unique_ptr<Control>> &controls() const { return m_controls; }
    // Stops every timer; the application decides what ending means beyond that.
    void haltTimers();

    Form();
    Recorder *const *recorderSlot() const { return &m_recorder; }
    void adopt(std::unique_ptr<Control> control);
    void setWindow(Window *window) { m_window = window; }

private:
    Control *find(std::string_view name) const;

    std::vector<std::unique_ptr<Control>> m_controls;
    Window *m_window = nullptr;
    Recorder *m_recorder = nullptr;
};

} // namespace host
