// backhoe under a storm of random keys, and with parts driven tens of
// thousands of pixels off the window by holding the editor's move keys.
//
// Every key ends with a frame built afresh on the hidden page, so after each
// key that drew a frame the window must show exactly what drawing the state
// afresh gives: the whole mechanism recomputed from the strokes (not just the
// chains the key moved) and the eight parts drawn on the background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backhoe/backhoe.h"
#include "backhoe/state.h"
#include "graph.h"
#include "tests/reliability/drawn_state.h"
#include "tests/reliability/held_key.h"
#include "tests/reliability/storm.h"

namespace {

using backhoe::State;
using namespace reliability;

std::string drawing_key(const State& m) {
    std::string key;
    append_bytes(key, m.boom_cylinder_stroke, m.stick_cylinder_stroke, m.bucket_cylinder_stroke, m.on_tyres,
                 m.part_offset_x, m.part_offset_y, m.part_scale, m.part_color, m.part_line_type);
    return key;
}

std::string limits_problem(const State& m) {
    if (m.boom_cylinder_stroke < backhoe::boom_stroke_min || m.boom_cylinder_stroke > backhoe::boom_stroke_max)
        return "boom stroke " + std::to_string(m.boom_cylinder_stroke);
    if (m.stick_cylinder_stroke < backhoe::stick_stroke_min ||
        m.stick_cylinder_stroke > backhoe::stick_stroke_max)
        return "stick stroke " + std::to_string(m.stick_cylinder_stroke);
    if (m.bucket_cylinder_stroke < backhoe::bucket_stroke_min ||
        m.bucket_cylinder_stroke > backhoe::bucket_stroke_max)
        return "bucket stroke " + std::to_string(m.bucket_cylinder_stroke);
    if (m.on_tyres != 0 && m.on_tyres != 1) return "body type " + std::to_string(m.on_tyres);
    for (int p = 1; p <= backhoe::part_count; ++p) {
        if (m.part_scale[p] < 1 || m.part_scale[p] > 15) return "scale of part " + std::to_string(p);
        if (m.part_color[p] < 0 || m.part_color[p] > 15) return "colour of part " + std::to_string(p);
        if (m.part_line_type[p] < 0 || m.part_line_type[p] > 4) return "line type of part " + std::to_string(p);
    }
    for (int i = 1; i <= backhoe::point_count; ++i) {
        if (!std::isfinite(m.point_x[i]) || !std::isfinite(m.point_y[i]))
            return "point " + std::to_string(i) + " is not finite";
    }
    return "";
}

// The model with every chain recomputed from the strokes.
std::string load(const State& m) {
    backhoe::state = m;
    backhoe::state.boom_changed = backhoe::state.stick_changed = backhoe::state.bucket_changed =
        backhoe::state.body_changed = 1;
    backhoe::compute_geometry();
    if (backhoe::state.point_x != m.point_x || backhoe::state.point_y != m.point_y)
        return "the points are not those of the strokes";
    return "";
}

// The eight parts on the background.
const DrawnProgram<State> program = {"backhoe", backhoe::run, MODE_640x480, [] { return backhoe::state; },
                                     limits_problem, drawing_key, load, backhoe::background_color,
                                     backhoe::draw_all_parts};

// The least and the greatest of the values it is given.
struct Span {
    double least = HUGE_VAL, greatest = -HUGE_VAL;
    void add(double value) {
        least = std::min(least, value);
        greatest = std::max(greatest, value);
    }
};

TEST(BackhoeStorm, EveryFrameIsTheStateDrawnAfreshAndEveryValueInItsLimits) {
    const StormSettings settings = storm_settings(2002, 100'000);
    DrawnStateStorm storm(program, settings.seed, settings.codes);
    // How far the storm took the machine: each stroke's span and the
    // farthest offset.
    Span boom, stick, bucket;
    int32_t farthest_offset = 0;
    storm.on_key = [&](const State& m) {
        boom.add(m.boom_cylinder_stroke);
        stick.add(m.stick_cylinder_stroke);
        bucket.add(m.bucket_cylinder_stroke);
        for (int p = 1; p <= backhoe::part_count; ++p)
            farthest_offset = std::max({farthest_offset, std::abs(m.part_offset_x[p]), std::abs(m.part_offset_y[p])});
    };
    storm.run();
    std::printf("%s; strokes: boom %g to %g, stick %g to %g, bucket %g to %g; offsets up to %d\n",
                storm.summary().c_str(), boom.least, boom.greatest, stick.least, stick.greatest, bucket.least,
                bucket.greatest, farthest_offset);
    // The checks above held with every cylinder at both its ends.
    if (settings.reaches_default) {
        EXPECT_EQ(boom.least, backhoe::boom_stroke_min);
        EXPECT_EQ(boom.greatest, backhoe::boom_stroke_max);
        EXPECT_EQ(stick.least, backhoe::stick_stroke_min);
        EXPECT_EQ(stick.greatest, backhoe::stick_stroke_max);
        EXPECT_EQ(bucket.least, backhoe::bucket_stroke_min);
        EXPECT_EQ(bucket.greatest, backhoe::bucket_stroke_max);
    }
}

// --- Extreme settings ------------------------------------------------------------

// A part moved by holding an editor key 72000 pixels away (3000 presses of
// 24 pixels, or 3600 of 20) slides out of the window and stays out: the
// frame is the parts drawn in order, this one shifted by the distance moved
// and cut at the window's edges.
TEST(BackhoeExtremes, APartHeldMovingSlidesOutOfTheWindowAndNeverComesBack) {
    const EditorHold holds[] = {{1, "f", 24, 0, 3000}, {7, "d", -24, 0, 3000}, {8, "y", 0, -20, 3600},
                                {2, "g", 0, 20, 3600}};
    graph_testing::run(backhoe::run, graph_testing::Script{});
    const State start = backhoe::state;
    const int background = backhoe::background_color();

    // Each part alone on the background, as the start state draws it.
    const std::vector<std::vector<uint8_t>> layers = part_layers(MODE_640x480, backhoe::part_count, [&](int p) {
        backhoe::state = start;
        SetBkColor(background);
        ClearDevice();
        backhoe::draw_part(p);
    });
    for (const EditorHold& hold : holds) {
        SCOPED_TRACE(std::string("part ") + std::to_string(hold.part) + ", key " + hold.key);
        const int checks = check_editor_hold(backhoe::run, hold, [&](long dx, long dy) {
            return parts_with_one_moved(layers, hold.part, dx, dy, 640, 480, uint8_t(background));
        });
        EXPECT_GT(checks, 150);
    }
}

}  // namespace
