// cab_lift under a storm of random keys, and with parts driven tens of
// thousands of pixels off the window by holding the editor's move keys.
//
// The device is never cleared to move it: each part is drawn in
// exclusive-or mode and must be on the screen exactly once. So whenever no
// masses panel, graph or help screen has been drawn since the last clear,
// the screen must be byte for byte the six parts drawn once, afresh from
// the inputs, onto a black page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cab_lift/cab_lift.h"
#include "cab_lift/geometry.h"
#include "cab_lift/parts.h"
#include "graph.h"
#include "cab_lift/state.h"
#include "tests/reliability/drawn_state.h"
#include "tests/reliability/held_key.h"
#include "tests/reliability/storm.h"
#include "cab_lift/tests/support.h"

namespace {

using cab_lift::State;
using namespace reliability;

// Everything the picture of the six parts depends on.
std::string drawing_key(const State& s) {
    std::string key;
    append_bytes(key, s.piston_stroke, s.man_position, s.man_mass, s.platform_mass);
    for (int p = 1; p <= cab_lift::part_count; ++p)
        append_bytes(key, s.part_offset_x[p], s.part_offset_y[p], s.part_scale[p], s.part_color[p],
                     s.part_line_type[p]);
    return key;
}

// The inputs and settings that have limits, and the model's numbers.
std::string limits_problem(const State& s) {
    if (s.piston_stroke < cab_lift::stroke_min || s.piston_stroke > cab_lift::stroke_max)
        return "stroke " + std::to_string(s.piston_stroke);
    if (s.man_position < cab_lift::man_position_min || s.man_position > cab_lift::man_position_max)
        return "man position " + std::to_string(s.man_position);
    if (s.man_mass < cab_lift::man_mass_min || s.man_mass > cab_lift::man_mass_max)
        return "man mass " + std::to_string(s.man_mass);
    if (s.platform_mass < cab_lift::platform_mass_min || s.platform_mass > cab_lift::platform_mass_max)
        return "platform mass " + std::to_string(s.platform_mass);
    for (int p = 1; p <= cab_lift::part_count; ++p) {
        if (s.part_scale[p] < 1 || s.part_scale[p] > 20) return "scale of part " + std::to_string(p);
        if (s.part_color[p] > 15) return "colour of part " + std::to_string(p);
        if (s.part_line_type[p] > 4) return "line type of part " + std::to_string(p);
    }
    for (int set = 1; set <= 2; ++set) {
        for (int i = 1; i <= cab_lift::point_count; ++i) {
            if (!std::isfinite(s.point_x[set][i]) || !std::isfinite(s.point_y[set][i]))
                return "point " + std::to_string(i) + " of set " + std::to_string(set) + " is not finite";
        }
    }
    if (!std::isfinite(s.piston_force) || !std::isfinite(s.piston_pressure)) return "force or pressure";
    return "";
}

// The state with its points, force and pressure recomputed from its inputs.
std::string load(const State& s) {
    cab_lift::state = s;
    cab_lift::compute_geometry();
    for (int i = 1; i <= cab_lift::point_count; ++i) {
        if (cab_lift::state.point_x[1][i] != s.point_x[1][i] || cab_lift::state.point_y[1][i] != s.point_y[1][i])
            return "the points of set 1 are not those of the inputs";
    }
    return "";
}

// Each part drawn once, by exclusive-or, onto a black page.
const DrawnProgram<State> program = {"cab_lift", cab_lift::run, MODE_640x480, [] { return cab_lift::state; },
                                     limits_problem, drawing_key, load, [] { return int(BLACK); },
                                     cab_lift::draw_all_parts};

TEST(CabLiftStorm, EachPartStaysOnTheScreenExactlyOnceAndEveryValueInItsLimits) {
    // The default seed is one whose storm also empties both masses (the
    // centre of gravity of no mass at all) for a few hundred keys.
    const StormSettings settings = storm_settings(8, 100'000);
    DrawnStateStorm storm(program, settings.seed, settings.codes);
    storm.trace = true;  // to see what was drawn since the last clear

    // The screen is the parts alone until a panel, graph or help is drawn,
    // and again from the next clear.
    size_t traced = 0;
    bool decorated = false;
    storm.before_run = [&] {
        traced = 0;
        decorated = false;
    };
    storm.shows_state = [&] {
        const auto& calls = graph_testing::calls();
        for (; traced < calls.size(); ++traced) {
            const std::string& name = calls[traced].name;
            if (name == "ClearDevice") decorated = false;
            if (name == "OutTextXY" || name == "Bar") decorated = true;
        }
        return !decorated;
    };
    // How far the storm took the device.
    double lowest_stroke = 1e9, highest_stroke = -1e9;
    int32_t farthest_offset = 0;
    int both_masses_zero = 0;
    storm.on_key = [&](const State& s) {
        lowest_stroke = std::min(lowest_stroke, s.piston_stroke);
        highest_stroke = std::max(highest_stroke, s.piston_stroke);
        both_masses_zero += s.man_mass == 0 && s.platform_mass == 0;
        for (int p = 1; p <= cab_lift::part_count; ++p)
            farthest_offset = std::max({farthest_offset, std::abs(s.part_offset_x[p]), std::abs(s.part_offset_y[p])});
    };
    storm.run();
    std::printf("%s; strokes %g to %g, both masses 0 at %d keys, offsets up to %d\n", storm.summary().c_str(),
                lowest_stroke, highest_stroke, both_masses_zero, farthest_offset);
    // The checks above held over the whole stroke and with no mass at all.
    if (settings.reaches_default) {
        EXPECT_EQ(lowest_stroke, cab_lift::stroke_min);
        EXPECT_EQ(highest_stroke, cab_lift::stroke_max);
        EXPECT_GT(both_masses_zero, 0);
    }
}

// --- Extreme settings ------------------------------------------------------------

// Each part is moved by 3600 presses of one editor key, 72000 pixels: past
// the 16-bit range, and past the point where a coordinate wrapped around
// modulo 65536 would be back on the page. It must simply slide out of the
// window: the screen is the other five parts and this part's first picture
// shifted by the distance moved, cut at the window's edges.
TEST(CabLiftExtremes, APartHeldMovingSlidesOutOfTheWindowAndNeverComesBack) {
    // Not part 6: its centre-of-gravity marker is drawn in light grey
    // whatever the part's colour, so colour 0 cannot take it off the picture.
    const EditorHold holds[] = {{1, "f", 20, 0, 3600}, {2, "d", -20, 0, 3600}, {3, "y", 0, -20, 3600},
                                {5, "g", 0, 20, 3600}};

    graph_testing::run(cab_lift::run, graph_testing::Script{});
    const State start = cab_lift::state;
    for (const EditorHold& hold : holds) {
        SCOPED_TRACE(std::string("part ") + std::to_string(hold.part) + ", key " + hold.key);
        // The parts add up by exclusive-or: the part alone is the whole
        // picture less the others.
        State others = start;
        others.part_color[hold.part] = 0;  // exclusive-or with 0 draws nothing
        const std::vector<uint8_t> others_page = cab_lift_test::fresh_drawing(others);
        std::vector<uint8_t> alone_page = cab_lift_test::fresh_drawing(start);
        for (size_t i = 0; i < alone_page.size(); ++i) alone_page[i] ^= others_page[i];
        const int w = graph_testing::width(), h = graph_testing::height();

        const int checks = check_editor_hold(cab_lift::run, hold, [&](long dx, long dy) {
            std::vector<uint8_t> expected = shifted(alone_page, w, h, dx, dy, BLACK);
            for (size_t i = 0; i < expected.size(); ++i) expected[i] ^= others_page[i];
            return expected;
        });
        EXPECT_GT(checks, 150);
        EXPECT_EQ(std::labs(cab_lift::state.part_offset_x[hold.part] - 80) +
                      std::labs(cab_lift::state.part_offset_y[hold.part] - 80),
                  72000);
    }
}

}  // namespace
