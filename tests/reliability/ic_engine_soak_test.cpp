// ic_engine for a million frames, headless: the real program with its trace
// off, its late frames compared with the frame drawn afresh for the same
// running variable.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "ic_engine/engine.h"
#include "ic_engine/engine_drawing.h"
#include "graph.h"
#include "ic_engine/ic_engine.h"
#include "ic_engine/state.h"
#include "tests/reliability/soak.h"

namespace {

using namespace reliability;

void draw_engine_at(double engine_time) {
    draw_engine(ic_engine::engine_frame(engine_time, GetMaxX(), GetMaxY()));
}

TEST(IcEngineSoak, AMillionFramesLaterTheFramesAreStillDrawnRight) {
    constexpr int frames = 1'000'000;
    // Frame n shows the page drawn in frame n - 1, with the running variable
    // that frame n - 1 saw.
    double time_of_last_frame = 0;
    const std::vector<Sample> samples = sample_frames(
        ic_engine::run, frames, 0,
        [&](int) {
            const double shown = time_of_last_frame;
            time_of_last_frame = ic_engine::state.engine_time;
            return shown;
        },
        [&](int frame) { return frame % 100'000 == 1 || frame == frames; });
    ASSERT_EQ(samples.size(), 11u);
    expect_drawn_afresh(samples, MODE_800x600, draw_engine_at);
    std::printf("ic_engine soak: %d frames, crank angle %.1f rad at the end\n", frames,
                10 * samples.back().variable);
}

}  // namespace
