// Start-up and frame loop: the engine runs by itself, one frame every 2 ms
// on a steady clock, until a key is waiting.
#include "ic_engine/ic_engine.h"

#include <cstdint>

#include "ic_engine/engine.h"
#include "ic_engine/engine_drawing.h"
#include "graph.h"
#include "ic_engine/state.h"

namespace ic_engine {

namespace {

// One model step per frame; pacing by the clock rather than by a delay keeps
// the crank's speed the same on a fast or a slow machine and the drawing
// time out of the period. A frame a little late is followed at once by the
// next until the schedule is caught up, and no frame is ever skipped.
constexpr int64_t frame_period_micros = 2000;
// Further behind than this (the process was stopped, the laptop slept, the
// browser tab was in the background), the schedule starts again from now:
// racing through the missed frames would whirl the crank round.
constexpr int64_t max_lag_micros = 100'000;
// What engine_time grows by a frame: the crank turns 0.005 radians.
constexpr double engine_time_step = 0.0005;

}  // namespace

void run() {
    state = State{};
    InitGraph(DRIVER_256, MODE_800x600, "MOTOR CU ARDERE INTERNA");
    int64_t next_frame = ClockMicros();
    for (;;) {
        // The window shows the page just finished while this one is drawn.
        SetActivePage(state.page);
        state.page = 1 - state.page;
        SetVisualPage(state.page);
        ClearDevice();
        const int max_x = GetMaxX();
        const int max_y = GetMaxY();
        draw_engine(engine_frame(state.engine_time, max_x, max_y));
        state.engine_time += engine_time_step;
        // The key is left in the queue.
        if (KeyPressed()) break;
        next_frame += frame_period_micros;
        const int64_t now = ClockMicros();
        if (now - next_frame > max_lag_micros) next_frame = now;
        WaitUntilMicros(next_frame);
    }
    CloseGraph();
}

}  // namespace ic_engine
