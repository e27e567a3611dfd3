#pragma once

// The window as the program builds it, with nothing recording its calls.

#include "form/form1.h"
#include "host/application.h"
#include "host/internals.h"

#include <QApplication>

#include <memory>

namespace bench {

// Before the application object: no display needed, one layout pixel a screen pixel.
inline void prepareEnvironment()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

struct Window {
    std::unique_ptr<host::Form> form = host::loadForm(":/layout/form1.json");
    Form1 form1{*form};
    host::Timer &timer = form->control<host::Timer>("Timer1");
    host::Slider &slider = form->control<host::Slider>("Slider2");

    Window() { host::runLoad(*form); }

    // As the user does it: move the slider, then press start.
    void start(int step)
    {
        host::setSliderValue(slider, step);
        host::click(form->control<host::CommandButton>("開始"));
    }
};

} // namespace bench
