// Runs the animation for a million frames (or as many as the first argument says) with the
// window shown, moving the slider every thousand frames, and reports the frame rate and the
// resident memory. Fails if memory grew after the first pass over all ten steps.

#include "window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    const long frames = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    constexpr long framesPerStep = 1000;
    // One pass over every step first, so that every cache Qt fills is filled.
    constexpr long warmUp = 10 * framesPerStep;
    // Allocator noise; a leak of one frame's image a thousand frames would pass it in a pass.
    constexpr long allowanceKiB = 1024;

    bench::prepareEnvironment();
    QApplication app(argc, argv);
    host::setUpApplication();
    bench::Window w;
    host::showForm(*w.form);
    QCoreApplication::processEvents();
    w.start(1);

    const long before = residentKiB();
    long atStart = before;
    auto t0 = std::chrono::steady_clock::now();
    for (long k = 0; k < warmUp + frames; ++k) {
        if (k == warmUp) {
            atStart = residentKiB();
            t0 = std::chrono::steady_clock::now();
        }
        if (k % framesPerStep == 0)
            host::setSliderValue(w.slider, int(k / framesPerStep % 10) + 1); // a change restarts, as the user's would
        host::deliverTick(w.timer);
        // Repaints Image1; the timer's own ticks are left out so that only these frames are drawn.
        QCoreApplication::sendPostedEvents();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const long atEnd = residentKiB();

    std::printf("frames          %ld (after %ld to warm up)\n", frames, warmUp);
    std::printf("frames/second   %.0f\n", double(frames) / seconds);
    std::printf("VmRSS           %ld kB before the first frame\n", before);
    std::printf("VmRSS           %ld kB at the start\n", atStart);
    std::printf("VmRSS           %ld kB at the end\n", atEnd);
    if (atEnd > atStart + allowanceKiB) {
        std::printf("memory grew by %ld kB\n", atEnd - atStart);
        return 1;
    }
    return 0;
}
