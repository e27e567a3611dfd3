#pragma once

#include "form/form1.h"
#include "host/application.h"
#include "host/internals.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <vector>

// The crank's advance per tick at step 1, in radians, with the quotient formed first as the
// window does; at step n a tick adds n times this.
constexpr double crankAdvance = 3.14159 / 200;

// The controls in the order that Tab visits them.
inline constexpr const char *inTabOrder[] = {"Picture1", "Picture2", "Slider2", "Text1", "Picture3", "終了", "開始",
                                           "Command2", "Text2", "Text3", "Text4", "Text6", "Text7", "Text5"};
// The text boxes in view before the first start: the heading and the chart's labels.
inline constexpr const char *labelBoxes[] = {"Text1", "Text2", "Text3", "Text4", "Text6", "Text7"};

// Keeps every call the form's code makes, in order.
class CallLog : public host::Recorder {
public:
    void record(const host::Call &call) override { calls.push_back(call); }
    std::vector<host::Call> calls;
};

// The window built from its stored layout, headless, with its Load handler run.
struct Fixture {
    Fixture();
    ~Fixture();

    std::unique_ptr<host::Form> form;
    CallLog log;
    std::unique_ptr<Form1> form1;

    template <class T>
    T &control(std::string_view name) const { return form->control<T>(name); }

    // Sets the slider to the step, a start of its own if it moves, then presses the start button.
    void start(int step);

    // The calls of one tick of Timer1, alone in the log.
    const std::vector<host::Call> &tick();
};

// The stored layout's text with one piece of it replaced; empty where that piece is missing.
QByteArray storedLayoutWith(const QString &from, const QString &to);
// A window built from a layout's text.
std::unique_ptr<host::Form> formFrom(const QByteArray &json);

// Call once from a test's initTestCase: the application's fixed style and fonts.
void setUpTestApplication();

// A pixel's colour as the window's code names colours, and such a colour as a failure shows it.
host::Color colourOf(QRgb pixel);
host::Color colourAt(const QImage &image, QPoint p);
QString describe(host::Color colour);

// The calls from `from` on, one a line as the trace driver prints them.
QStringList formatted(const std::vector<host::Call> &calls, std::size_t from = 0);

// Positions first to end, end not included, within a list of calls.
struct Section {
    std::size_t first, end;
    constexpr std::size_t size() const { return end - first; }
};

// Where each part of one tick's calls lies.
namespace frame {
// DrawWidth 4, Cls, then the wheel, the crank pin, the arm, the rod and the piston.
constexpr Section mechanism{0, 7};
constexpr std::size_t mechanismWidth = 0, wheel = 2, pin = 3, arm = 4, rod = 5, piston = 6;
// A pass for each x from -3 to 95: the lower wall's segment, then its mirror.
constexpr Section walls{mechanism.end, mechanism.end + 2 * 99};
constexpr std::size_t wall(int x) { return walls.first + 2 * std::size_t(x + 3); }
// DrawWidth 2, then the air lines, line 1 first.
constexpr std::size_t airWidth = walls.end;
constexpr Section airLines{airWidth + 1, airWidth + 1 + 95};
constexpr std::size_t airLine(int line) { return airLines.first + std::size_t(line - 1); }
// Image1 takes the finished frame; only then does the crank move on.
constexpr std::size_t handOver = airLines.end;
constexpr std::size_t phase = handOver + 1;
constexpr std::size_t size = phase + 1;
} // namespace frame

// Where each part of the chart's calls lies; the start routine makes them first.
namespace chart {
constexpr std::size_t cls = 0;
constexpr std::size_t axesWidth = 1; // DrawWidth 3
constexpr std::size_t frequencyAxis = 2, valueAxis = 3;
constexpr Section valueTicks{4, 9};      // at 0.2 to 1, downwards
constexpr Section frequencyTicks{9, 15}; // at f/fc 1, 2, 3, 5, 10 and 20
constexpr std::size_t marker = 15;       // red, at the slider's step
constexpr std::size_t curvesWidth = 16;  // DrawWidth 3 again
// A pair a pass from the cut-off up: the imaginary part's segment, then the real part's.
constexpr Section curves{17, 17 + 2 * 379};
constexpr std::size_t passes = curves.size() / 2;
constexpr std::size_t segment(std::size_t pass) { return curves.first + 2 * pass; }
constexpr std::size_t size = curves.end;
} // namespace chart
