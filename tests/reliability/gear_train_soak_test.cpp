// gear_train soaked for ten million frames, headless.
//
// A frame costs about 50 microseconds of processor time here (five outlines
// of 101 points, each with a sine and four exponentials), so ten million
// real frames would take some nine minutes. The soak therefore has two
// halves: the real program runs its first million frames, its late frames
// compared with frames drawn afresh for the same angle, and its angle shown
// to be bit for bit a million additions of 0.01; then the program is run
// again with its angle advanced at its first frame to that of frame
// 9,999,000, the same additions carried on, and its last thousand frames up
// to frame 10,000,000 are compared in the same way.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gear_train/gear.h"
#include "gear_train/gear_train.h"
#include "graph.h"
#include "gear_train/state.h"
#include "tests/reliability/soak.h"
#include "tests/reliability/storm.h"

namespace {

using namespace reliability;

// The angle after `frames` frames, added up as the program adds it.
double angle_after(int frames) {
    double angle = 0.0;
    for (int i = 0; i < frames; ++i) angle += 0.01;
    return angle;
}

void draw_gears(double angle) {
    SetColor(WHITE);
    for (const gear_train::SceneGear& gear : gear_train::scene) {
        const gear_train::Point centre = gear_train::gear_centre(gear, GetMaxX(), GetMaxY());
        gear_train::draw_gear(8, gear.direction, centre.x, centre.y, gear.pitch_radius, angle);
    }
}

// Runs `frames` frames (with frame_offset > 0, the angle set to start_angle
// as the first begins) and keeps frame n - 1 (the page frame n shows, whose
// angle the state holds when frame n begins) for every 1/10 of the frames.
std::vector<Sample> run_and_sample(int frames, int frame_offset, double start_angle) {
    return sample_frames(
        gear_train::run, frames, frame_offset,
        [&](int frame) {
            if (frame == 1 && frame_offset > 0) gear_train::state.gear_angle = start_angle;
            return gear_train::state.gear_angle;
        },
        [&](int frame) { return frame % (frames / 10) == 1; });
}

TEST(GearTrainSoak, TheFirstMillionFramesAreDrawnRightAndTheAngleAddsUpExactly) {
    constexpr int frames = 1'000'000;
    const std::vector<Sample> samples = run_and_sample(frames, 0, 0.0);
    ASSERT_EQ(samples.size(), 10u);
    expect_drawn_afresh(samples, MODE_800x600, draw_gears);
    EXPECT_EQ(samples.back().variable, angle_after(frames));
}

TEST(GearTrainSoak, FramesUpToTheTenMillionthAreDrawnRight) {
    constexpr int last = 10'000'000, run = 1000;
    // Frame 1 of this run draws what frame last - run + 1 of a whole run draws.
    const double start = angle_after(last - run);
    const std::vector<Sample> samples = run_and_sample(run, last - run, start);
    ASSERT_EQ(samples.size(), 10u);
    expect_drawn_afresh(samples, MODE_800x600, draw_gears);
    EXPECT_EQ(samples.back().frame, last);
    EXPECT_EQ(samples.back().variable, angle_after(last));

    // What ten million additions of 0.01 have drifted from 100000 rad.
    const std::vector<uint8_t> exact = fresh_frame(MODE_800x600, draw_gears, 100000.0);
    const std::string drift = page_difference(fresh_frame(MODE_800x600, draw_gears, angle_after(last)), exact, 800);
    std::printf("gear_train soak: at frame %d the angle is %.9f rad; against 100000 rad: %s\n", last,
                angle_after(last), drift.empty() ? "the same picture" : drift.c_str());
}

}  // namespace
