#pragma once

#include "host/controls.h"

#include <cstdint>
#include <string_view>

// The demonstration's one window: its handlers, the start routine and the chart.
class Form1 {
public:
    explicit Form1(host::Form &form);

    // Event handlers, as the host calls them.
    void Form_Load();
    void 開始_Click();
    void Command2_Click();
    void 終了_Click();
    void Slider2_Change();
    void Timer1_Timer();

    // Starts the demonstration afresh: chart, credit line, crank at angle 0, timer armed.
    void tovrel();
    // The throat-impedance chart in Picture2, with its marker at the slider's step.
    void GRAF();

    // 122 spaces, then 91 characters of credits.
    static const std::string_view creditLine;

    // The crank angle in radians; never wrapped.
    double phase = 0;
    // The frequency axis's ticks in elements 1 to 6; element 0 is never used.
    double tick[7] = {};

private:
    // The frame's air lines at this crank angle, the phase from before the tick's advance.
    void drawAirLines(double angle, std::int16_t R, std::int16_t M);
    void setPhase(double value);

    host::Form &m_form;
    host::Window &m_window;
    host::TextBox &Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7;
    host::PictureBox &Picture1, &Picture2, &Picture3;
    host::ImageBox &Image1;
    host::CommandButton &Command2, &開始, &終了;
    host::Timer &Timer1;
    host::Slider &Slider2;
};
