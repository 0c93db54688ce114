// drawprobe: draws on the visual page and then computes, without waiting or
// looking at its keys: a row of bars, each drawn after a stretch of busy
// computing, so that the window tests can see whether a drawing reaches the
// screen while the program goes on computing.
//
//   drawprobe [--bars N] [--busy MS]
//
// Before each of N bars (default 5) it computes for MS milliseconds of its
// own processor time (default 400); it prints each bar's number once the bar
// is drawn, and after the last one waits for ESC. Bar k (from 1) fills
// x from 60 k to 60 k + 39, y from 200 to 399, in colour k.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "graph.h"

namespace {

double processor_seconds() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return double(used.tv_sec) + double(used.tv_nsec) * 1e-9;
}

// Busy work the compiler cannot drop: a running sum of square roots.
volatile double sink = 0;

void compute_for(double seconds) {
    const double until = processor_seconds() + seconds;
    double sum = 0;
    for (long i = 1; processor_seconds() < until; ++i)
        for (long j = 0; j < 1000; ++j) sum += std::sqrt(double(i + j));
    sink = sum;
}

}  // namespace

int main(int argc, char** argv) {
    int bars = 5;
    int busy_ms = 400;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bars") == 0 && i + 1 < argc) {
            bars = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--busy") == 0 && i + 1 < argc) {
            busy_ms = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: drawprobe [--bars N] [--busy MS]\n");
            return 2;
        }
    }
    InitGraph(DRIVER_256, MODE_800x600, "DRAWPROBE");
    for (int k = 1; k <= bars; ++k) {
        compute_for(busy_ms / 1000.0);
        SetFillStyle(SOLID_FILL, k);
        Bar(int16_t(60 * k), 200, int16_t(60 * k + 39), 399);
        std::printf("%d\n", k);
        std::fflush(stdout);
    }
    while (ReadKey() != KEY_ESC) {
    }
    CloseGraph();
    return 0;
}
