// The whole state of the locomotive drive program in one place, with the
// values it has when the program starts. run() begins by restoring these,
// and reset_machine puts the crank, the orientation and the part settings
// back to the same start values, so a second run in the same process starts
// exactly as a new program would.
#pragma once

#include <cstdint>

namespace loco_drive {

constexpr int point_count = 18;  // points 1..18
constexpr int part_count = 2;    // 1 the cylinder with its rod, 2 the wheel

// Start values.
constexpr double start_crank_angle = 0;       // degrees
constexpr int32_t start_part_offset_x = 200;  // x of the model origin, before the stretch
constexpr int32_t start_part_offset_y = 180;  // model origin above the bottom row, pixels
constexpr int32_t start_part_scale = 1;       // pixels per model unit
constexpr uint16_t start_part_line_type = 0;  // solid
constexpr uint16_t start_part_color(int part) { return static_cast<uint16_t>(part + 1); }
constexpr bool start_machine_reversed = false;
constexpr double start_view_angle = 0;  // degrees

struct State {
    // The model points, indexed 1..18 (written by compute_geometry).
    double point_x[point_count + 1] = {};
    double point_y[point_count + 1] = {};

    // Angle of the crank pin about the wheel centre, counter-clockwise from
    // +x; it counts on without bound and is never brought back into 0..360.
    double crank_angle = start_crank_angle;
    // What p adds to and o subtracts from crank_angle, degrees; never changed.
    double crank_step = 5;

    // Per part, indexed 1..2.
    int32_t part_offset_x[part_count + 1] = {0, start_part_offset_x, start_part_offset_x};
    int32_t part_offset_y[part_count + 1] = {0, start_part_offset_y, start_part_offset_y};
    int32_t part_scale[part_count + 1] = {0, start_part_scale, start_part_scale};
    uint16_t part_color[part_count + 1] = {0, start_part_color(1), start_part_color(2)};
    uint16_t part_line_type[part_count + 1] = {0, start_part_line_type, start_part_line_type};

    // The part whose settings the drawing helpers use.
    int32_t current_part = 1;

    // The page the next frame is drawn on.
    int16_t page = 0;

    // The key read in the current command-loop iteration.
    uint8_t key = 0;

    // How the whole drawing is turned (keys b, q, w): mirrored left-right
    // about the vertical midway between the pivot and the wheel centre, then
    // turned by `view_angle` degrees about that midpoint.
    bool machine_reversed = start_machine_reversed;
    double view_angle = start_view_angle;
};

inline State state;

}  // namespace loco_drive
