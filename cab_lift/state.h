// The whole state of the cab-lifting device program in one place, with the
// values it has when the program starts. run() begins by restoring these, so
// every run in one process starts exactly as a fresh process would.
#pragma once

#include <array>
#include <cstdint>

namespace cab_lift {

constexpr int point_count = 99;  // points 1..99
constexpr int part_count = 6;    // numbered from 1, as the keys 1 to 6 select them

// The two point sets. The new pose is the one computed from the current
// inputs, and between keys it is the pose on the screen; during a move the
// old pose is the one still on the screen, kept only so that it can be
// drawn again, which erases it.
constexpr int new_pose_set = 1;
constexpr int old_pose_set = 2;

// Limits and steps of the device inputs.
constexpr double stroke_min = 87, stroke_max = 513, stroke_step = 10;
constexpr double man_position_min = 0, man_position_max = 1370, man_position_step = 30;
constexpr int32_t man_mass_min = 0, man_mass_max = 200;
constexpr int32_t platform_mass_min = 0, platform_mass_max = 1000;
constexpr int32_t mass_step = 5;

// Start values, restored by reset_device (key a).
constexpr double start_piston_stroke = stroke_min;  // mm: the piston drawn in
constexpr double start_man_position = 685;          // mm from point 85 along the platform's top
constexpr int32_t start_man_mass = 80;              // kg
constexpr int32_t start_platform_mass = 100;        // kg
// Assembled: every part at scale 7 with its model origin at (80, 80), solid,
// in the colour of its own number.
constexpr int32_t start_part_offset_x = 80;
constexpr int32_t start_part_offset_y = 80;
constexpr int32_t start_part_scale = 7;
constexpr uint16_t start_part_line_type = 0;
constexpr uint16_t start_part_color(int part) { return static_cast<uint16_t>(part); }

// Per-part arrays, indexed by part number from 1 (element 0 is unused).
template <typename T>
using PerPart = std::array<T, part_count + 1>;

template <typename T>
constexpr PerPart<T> every_part(T value) {
    PerPart<T> values{};
    for (int part = 1; part <= part_count; ++part) values[part] = value;
    return values;
}

constexpr PerPart<uint16_t> start_part_colors() {
    PerPart<uint16_t> colors{};
    for (int part = 1; part <= part_count; ++part) colors[part] = start_part_color(part);
    return colors;
}

struct State {
    // Model points in millimetres, y up, indexed [set][point]: new_pose_set
    // is the pose being drawn, old_pose_set the pose still on the screen,
    // kept only so that it can be erased. Index 0 of both is unused.
    double point_x[3][point_count + 1] = {};
    double point_y[3][point_count + 1] = {};

    // Device inputs.
    double piston_stroke = start_piston_stroke;      // mm
    double man_position = start_man_position;        // mm from point 85 along the platform's top
    int32_t man_mass = start_man_mass;               // kg
    int32_t platform_mass = start_platform_mass;     // kg

    // Loads of the current pose (new_pose_set).
    double piston_force = 0;     // N
    double piston_pressure = 0;  // bar

    // Per-part display settings.
    PerPart<int32_t> part_offset_x = every_part(start_part_offset_x);  // pixels
    PerPart<int32_t> part_offset_y = every_part(start_part_offset_y);  // pixels above the bottom row
    PerPart<int32_t> part_scale = every_part(start_part_scale);        // millimetres per pixel
    PerPart<uint16_t> part_color = start_part_colors();
    PerPart<uint16_t> part_line_type = every_part(start_part_line_type);

    // The window's bottom row (GetMaxY), read once the window is open.
    int32_t screen_max_y = 479;

    // What draw_link and draw_joint read: set by draw_part.
    int32_t current_set = new_pose_set;
    int32_t current_part = 1;

    // Force/pressure graph: pixels, current point and the previous one.
    bool graph_mode = false;
    double graph_x = 0;
    double graph_force = 0;
    double graph_pressure = 0;
    double graph_prev_x = 0;
    double graph_prev_force = 0;
    double graph_prev_pressure = 0;

    // Flags of one command-loop iteration.
    bool stroke_changed = false;
    bool man_changed = false;
    bool masses_changed = false;
};

inline State state;

}  // namespace cab_lift
