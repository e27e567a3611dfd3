/*
 * Binds the named controls of a loaded form to the horn demonstration and draws it. The
 * constructor looks each control up by name and hooks the window's load, button, slider and timer
 * events to member functions. The start button and a slider change both call tovrel. It redraws
 * the chart in Picture2, prints the credit line, resets the crank to angle 0 and arms Timer1 at 10
 * ms. Each tick then draws the crank, the horn walls and the air lines into Picture1, hands that
 * image to Image1 and advances phase by an amount set by the slider.
 */
#include "form1.h"

#include "airlines.h"

#include <cmath>
#include <string>

using host::palette;
using host::RGB;

namespace {

constexpr std::string_view credits =
    "orbasel  developers,  horn  demonstration  project,  any  town,  anycountry  (000-000-0000)";

// Defined above creditLine in the same file, so it is built first and the view below points at its
// finished buffer; the 122 spaces put blank padding ahead of the credits.
const std::string creditText = std::string(122, ' ') + std::string(credits);

} // namespace

const std::string_view Form1::creditLine = creditText;

Form1::Form1(host::Form &form)
    : m_form(form)
    , m_window(form.window())
    , Text1(form.control<host::TextBox>("Text1"))
    , Text2(form.control<host::TextBox>("Text2"))
    , Text3(form.control<host::TextBox>("Text3"))
    , Text4(form.control<host::TextBox>("Text4"))
    , Text5(form.control<host::TextBox>("Text5"))
    , Text6(form.control<host::TextBox>("Text6"))
    , Text7(form.control<host::TextBox>("Text7"))
    , Picture1(form.control<host::PictureBox>("Picture1"))
    , Picture2(form.control<host::PictureBox>("Picture2"))
    , Picture3(form.control<host::PictureBox>("Picture3"))
    , Image1(form.control<host::ImageBox>("Image1"))
    , Command2(form.control<host::CommandButton>("Command2"))
    , 開始(form.control<host::CommandButton>("開始"))
    , 終了(form.control<host::CommandButton>("終了"))
    , Timer1(form.control<host::Timer>("Timer1"))
    , Slider2(form.control<host::Slider>("Slider2"))
{
    // Every lambda captures this, so these handlers reach this Form1 for as long as the controls
    // fire events.
    m_window.onLoad = [this] { Form_Load(); };
    開始.onClick = [this] { 開始_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
    終了.onClick = [this] { 終了_Click(); };
    Slider2.onChange = [this] { Slider2_Change(); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
}

void Form1::Form_Load()
{
    Text4.setBackColor(RGB(228, 255, 189));
    Text6.setBackColor(RGB(228, 255, 189));
    Text7.setBackColor(RGB(228, 255, 189));
    Text2.setBackColor(RGB(228, 255, 189));
    Text3.setBackColor(RGB(228, 255, 189));
}

void Form1::開始_Click() { tovrel(); }

// Only the timer stops; phase and Picture1 keep their state, and pressing start again goes through
// tovrel back to angle 0.
void Form1::Command2_Click() { Timer1.setEnabled(false); }

void Form1::終了_Click() { m_window.end(); }

void Form1::Slider2_Change() { tovrel(); }

// noteAssignment hands the new value to the form's recorder if one is set, and does nothing
// otherwise.
void Form1::setPhase(double value)
{
    phase = value;
    m_form.noteAssignment("phase", phase);
}

void Form1::tovrel()
{
    GRAF();
    m_window.cls();
    m_window.print(creditLine);
    setPhase(0);
    // Picture1 stays hidden; its frames reach the screen through Image1 on each tick.
    Picture1.setVisible(false);
    Picture1.setAutoRedraw(true);
    Timer1.setInterval(10);
    // Enabled last, after phase is 0, so the first tick draws the crank at angle 0.
    Timer1.setEnabled(true);
}

void Form1::GRAF()
{
    const host::Color axes = palette(1);
    Picture2.cls();
    Picture2.setDrawWidth(3);
    Picture2.line(-0.2, 0, 1.3, 0, axes);
    Picture2.line(-0.2, 0, -0.2, -1, axes);
    for (int i = 1; i <= 5; ++i)
        Picture2.line(-0.2, 0.2 * -i, -0.16, 0.2 * -i, axes);

    // On the log10 axis these land at x = 0, 0.301, 0.477, 0.699, 1 and 1.301, so 20 sits at the
    // axis's right end of 1.3.
    tick[1] = 1;
    tick[2] = 2;
    tick[3] = 3;
    tick[4] = 5;
    tick[5] = 10;
    tick[6] = 20;
    for (int i = 1; i <= 6; ++i) {
        const double x = std::log(tick[i]) / std::log(10.0);
        Picture2.line(x, 0, x, -0.05, axes);
    }

    // Three separate tests, each on a fresh read of the slider.
    double m = 0;
    // Slider 5 puts the marker at log10(3) ≈ 0.477; values 2 and 1 sit left of 0 at -0.1 and -0.2;
    // a value below 1 leaves it at 0.
    if (Slider2.value() > 2)
        m = std::log(double(std::int32_t(Slider2.value() - 2))) / std::log(10.0);
    if (Slider2.value() == 2)
        m = -0.1;
    if (Slider2.value() == 1)
        m = -0.2;
    Picture2.line(m, 0, m, -1.03, palette(12));

    // The curves set their pen as the axes did, though it is 3 already: the chart's calls
    // hold both.
    Picture2.setDrawWidth(3);
    // The values at f = 1: log10(1) = 0, 1/f = 1 and sqrt(1 - 1) = 0.
    double px = 0, pim = 1, pre = 0; // the cut-off point, exactly
    // A running double counter: rounding makes the last pass f = 19.95000000000015, 379 passes in all.
    for (double f = 1.05; f <= 20; f += 0.05) {
        // At f = 2, for example, im = 0.5 and re ≈ 0.866 at x ≈ 0.301; both are plotted negated,
        // as the axis ticks are.
        const double im = 1 / f;
        const double re = std::sqrt(1 - std::pow(1 / f, 2));
        const double x = std::log(f) / std::log(10.0);
        Picture2.line(px, -pim, x, -im, palette(5));
        Picture2.line(px, -pre, x, -re, palette(2));
        px = x;
        pim = im;
        pre = re;
    }
}

void Form1::Timer1_Timer()
{
    Picture1.setDrawWidth(4);
    const std::int16_t R = 4;
    const std::int16_t M = 1;
    Picture1.cls();

    Picture1.circle(-12, 0, R, palette(2));
    // The crank pin swings a full R across but only R/2 up and down; the piston box spans x from u
    // - 2 to u.
    const double u = std::cos(phase) * R;
    const double v = 0.5 * R * std::sin(phase);
    Picture1.circle(u - 12, v, R / 5.0, palette(4));
    Picture1.line(u - 12, v, -12, 0, palette(2));
    Picture1.line(u - 12, v, u - 1, 0, palette(4));
    Picture1.box(u - 2, 0.8, u, -0.8, palette(4));

    // Left of x = 1 the walls run at half-height 1, each segment falling to e^(i/40) at its right end.
    double q = 0;
    // q carries the previous step's half-height: at i = 2 the segment runs from (1, e^(1/40)) to
    // (2, e^(2/40)).
    for (std::int16_t i = -3; i <= 95; ++i) {
        const double r = horn::hornHalfHeight(i, M);
        if (i < 2)
            q = 1;
        Picture1.line(i, r, i - 1, q, palette(1));
        Picture1.line(i, -r, i - 1, -q, palette(1));
        q = r;
    }

    drawAirLines(phase, R, M);
    // Handed over only after every line is drawn; image() flushes pending drawing first.
    Image1.setPicture(Picture1.image());

    const std::int32_t n = Slider2.value();
    // At slider 10 this is about 0.157 rad a tick, one turn in about 40 ticks; at slider 1 about
    // 400.
    setPhase(phase + (3.14159 / 200) * n);
}

void Form1::drawAirLines(double angle, std::int16_t R, std::int16_t M)
{
    Picture1.setDrawWidth(2);
    // Read each frame; airLine takes its travelling-wave branch for n ≥ 3 and its other branch
    // below that.
    const std::int32_t n = Slider2.value();
    for (std::int16_t i = 1; i <= 95; ++i) {
        const horn::AirLine line = horn::airLine(angle, n, i, R, M);
        // The upper end is the exact negation of the lower.
        Picture1.line(line.x, line.halfHeight - 0.5, line.x, -line.halfHeight + 0.5, line.color());
    }
}
