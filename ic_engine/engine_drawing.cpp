/*
 * Draws one engine frame on the active page with move, line and circle calls, taking every
 * position from an EngineFrame. draw_engine sets each colour and calls the part drawers in a fixed
 * order, so later parts cover earlier ones. The flame is drawn only while it burns, and the spark
 * only inside a burning flame.
 */
#include "ic_engine/engine_drawing.h"

#include <numbers>

#include "graph.h"
#include "pixel.h"

namespace ic_engine {

namespace {

constexpr double pi = std::numbers::pi;

// A block filled with horizontal lines from x1 to x2, rows y1 to y2 - 1.
void fill_rows(int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
    // Draws nothing when y2 <= y1. x2 may lie left of x1, as it does for the piston.
    for (int y = y1; y < y2; ++y) {
        MoveTo(x1, static_cast<int16_t>(y));
        LineTo(x2, static_cast<int16_t>(y));
    }
}

void draw_crank_circle(const EngineFrame& f) {
    Circle(to_pixel(f.crank_centre_x), to_pixel(f.axis_y), to_radius(f.crank_radius));
}

void draw_cylinder(const EngineFrame& f) {
    // For max_x 799 the outline runs from x 166 to 449 and, around axis 299.5, from y 274 to 324.
    const int16_t x1 = to_pixel(f.cylinder_base_x - f.max_x / 6.0);
    const int16_t y1 = to_pixel(f.axis_y - 25);
    const int16_t x2 = to_pixel(f.crank_centre_x - f.max_x / 4.0);
    const int16_t y2 = to_pixel(f.axis_y + 25);
    MoveTo(x1, y1);
    LineTo(x2, y1);
    LineTo(x2, y2);
    LineTo(x1, y2);
    LineTo(x1, y1);
}

// The piston stands 15 to 60 pixels left of its pin.
void draw_piston(const EngineFrame& f) {
    fill_rows(to_pixel(f.piston_pin_x - 15), to_pixel(f.piston_pin_x - 60),
              to_pixel(f.axis_y - 20), to_pixel(f.axis_y + 20));
}

void draw_flame(const EngineFrame& f) {
    fill_rows(to_pixel(f.cylinder_base_x - 115), to_pixel(f.cylinder_base_x - 95),
              to_pixel(f.axis_y - 20), to_pixel(f.axis_y + 20));
}

// Equilateral triangles inscribed in circles of radius 0 to 14, each in four
// rotations 30 degrees apart: a twelve-pointed star.
void draw_spark(const EngineFrame& f) {
    const int16_t cx = to_pixel(f.cylinder_base_x - 110);
    // max_y / 2 equals axis_y, so the spark sits on the cylinder axis.
    const int16_t cy = to_pixel(f.max_y / 2.0);
    for (int r = 0; r <= 14; ++r) {
        for (int j = 0; j <= 3; ++j) {
            // j from 0 to 3 gives 0, 30, 60 and 90 degrees. With the other corners at plus and
            // minus 120 degrees, they cover all twelve 30-degree directions.
            const double alpha = j * 30 * pi / 180;
            const PixelPoint a = spark_vertex(alpha, r, cx, cy);
            const PixelPoint b = spark_vertex(alpha + 2 * pi / 3, r, cx, cy);
            const PixelPoint c = spark_vertex(alpha - 2 * pi / 3, r, cx, cy);
            MoveTo(a.x, a.y);
            LineTo(b.x, b.y);
            LineTo(c.x, c.y);
            // Each triangle takes two MoveTo and three LineTo calls.
            MoveTo(c.x, c.y);
            LineTo(a.x, a.y);
        }
    }
}

void draw_rod(const EngineFrame& f) {
    SetColor(NamedColor(LIGHT_RED_RGB));
    for (int i = 0; i < rod_rings; ++i) {
        const PixelPoint c = inner_ring_centre(f, i);
        Circle(c.x, c.y, 10);
    }
    // The outer rings come second and are drawn over the inner ones.
    SetColor(NamedColor(RED_RGB));
    for (int i = 0; i < rod_rings; ++i) {
        const PixelPoint c = outer_ring_centre(f, i);
        Circle(c.x, c.y, 15);
    }
}

}  // namespace

void draw_engine(const EngineFrame& frame) {
    SetColor(NamedColor(WHITE_RGB));
    draw_crank_circle(frame);
    draw_cylinder(frame);
    draw_piston(frame);
    if (flame_burns(frame)) {
        SetColor(NamedColor(YELLOW_RGB));
        draw_flame(frame);
        if (spark_flashes(frame)) {
            SetColor(NamedColor(DARK_GREEN_RGB));
            draw_spark(frame);
        }
    }
    draw_rod(frame);
}

}  // namespace ic_engine
