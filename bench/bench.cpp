// Medians that matter: a whole frame must stay far inside its 10 ms tick.

#include "window.h"

#include <benchmark/benchmark.h>

namespace {

// One tick: the frame drawn, handed to Image1 and the crank advanced.
void frame(benchmark::State &state)
{
    bench::Window w;
    w.start(int(state.range(0)));
    for (auto _ : state)
        host::deliverTick(w.timer);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(frame)->ArgName("step")->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMicrosecond);

// The same tick with the window shown, and Image1 repainted as the event loop would.
void shownFrame(benchmark::State &state)
{
    bench::Window w;
    host::showForm(*w.form);
    QCoreApplication::processEvents();
    w.start(int(state.range(0)));
    for (auto _ : state) {
        host::deliverTick(w.timer);
        QCoreApplication::sendPostedEvents();
    }
}
BENCHMARK(shownFrame)->ArgName("step")->Arg(10)->Unit(benchmark::kMicrosecond);

void GRAF(benchmark::State &state)
{
    bench::Window w;
    w.start(5);
    for (auto _ : state)
        w.form1.GRAF();
}
BENCHMARK(GRAF)->Unit(benchmark::kMicrosecond);

void tovrel(benchmark::State &state)
{
    bench::Window w;
    w.start(5);
    for (auto _ : state)
        w.form1.tovrel();
}
BENCHMARK(tovrel)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    bench::prepareEnvironment();
    QApplication app(argc, argv);
    host::setUpApplication();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
