// The whole state of the backhoe program in one place, with the values it
// has when the program starts. run() begins by restoring these, so every run
// in one process starts exactly as a fresh process would.
#pragma once

#include <array>
#include <cstdint>

namespace backhoe {

constexpr int point_count = 86;
constexpr int part_count = 8;  // numbered from 1, as the keys 1 to 8 select them

// Start values, restored by reset_excavator.
constexpr double start_boom_cylinder_stroke = 10;
constexpr double start_stick_cylinder_stroke = 10;
constexpr double start_bucket_cylinder_stroke = 5;
constexpr int32_t start_on_tyres = 0;  // on tracks
constexpr int start_part_offset_x = 200;
constexpr int start_part_offset_y = 180;
constexpr int start_part_scale = 3;
constexpr int16_t start_part_line_type = 0;
constexpr int16_t start_part_color(int part) { return static_cast<int16_t>(part + 1); }

// Per-part and per-point arrays, indexed from 1 (element 0 is unused).
template <typename T>
using PerPart = std::array<T, part_count + 1>;
using PerPoint = std::array<double, point_count + 1>;

template <typename T>
constexpr PerPart<T> every_part(T value) {
    PerPart<T> values{};
    for (int p = 1; p <= part_count; ++p) values[p] = value;
    return values;
}

constexpr PerPart<int16_t> start_part_colors() {
    PerPart<int16_t> colors{};
    for (int p = 1; p <= part_count; ++p) colors[p] = start_part_color(p);
    return colors;
}

// Stroke steps and limits of the three cylinders. The pin-to-pin length of
// a cylinder is its stroke plus its closed length (14, 17 and 10).
constexpr double boom_stroke_step = 0.3, boom_stroke_min = 2.7, boom_stroke_max = 15;
constexpr double stick_stroke_step = 1, stick_stroke_min = 2.7, stick_stroke_max = 16;
constexpr double bucket_stroke_step = 0.5, bucket_stroke_min = 2, bucket_stroke_max = 7.8;

struct State {
    // Model points, x to the right and y upwards; the origin is point 1,
    // the base pivot of the boom cylinder on the body.
    PerPoint point_x{};
    PerPoint point_y{};

    double boom_cylinder_stroke = start_boom_cylinder_stroke;
    double stick_cylinder_stroke = start_stick_cylinder_stroke;
    double bucket_cylinder_stroke = start_bucket_cylinder_stroke;

    // Which chains compute_geometry recomputes.
    int32_t boom_changed = 1;
    int32_t stick_changed = 1;
    int32_t bucket_changed = 1;
    int32_t body_changed = 1;
    int32_t on_tyres = start_on_tyres;  // 0 tracks, 1 tyres

    // Per part: where its model origin sits (x before the horizontal
    // stretch; y as the height above the bottom row), pixels per model unit,
    // colour 0..15 and line style 0..4.
    PerPart<int32_t> part_offset_x = every_part<int32_t>(start_part_offset_x);
    PerPart<int32_t> part_offset_y = every_part<int32_t>(start_part_offset_y);
    PerPart<int32_t> part_scale = every_part<int32_t>(start_part_scale);
    PerPart<int16_t> part_color = start_part_colors();
    PerPart<int16_t> part_line_type = every_part<int16_t>(start_part_line_type);

    int32_t current_part = 0;  // the part whose mapping the drawing uses
    int32_t page = 0;          // the page the next frame is drawn on
    uint8_t key = 0;           // the key of the current command-loop turn
};

inline State state;

}  // namespace backhoe
