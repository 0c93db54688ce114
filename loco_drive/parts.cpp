/*
 * Draws the mechanism's two parts from the model points in state: the cylinder with its rod, and
 * the wheel with two circles and its spokes. Each part drawer sets current_part first, since the
 * mapping reads that part's scale and offsets, then applies the part's line style and colour.
 */
#include "loco_drive/parts.h"

#include "loco_drive/geometry.h"
#include "graph.h"
#include "loco_drive/state.h"
#include "loco_drive/screen_mapping.h"

namespace loco_drive {

void apply_part_style(int p) {
    SetLineStyle(state.part_line_type[p], 1, 0);
    SetColor(state.part_color[p]);
}

void draw_link(int i, int j) {
    const ScreenPoint from = to_screen(state.point_x[i], state.point_y[i]);
    const ScreenPoint to = to_screen(state.point_x[j], state.point_y[j]);
    Line(from.x, from.y, to.x, to.y);
}

void draw_pin(int i, double r) {
    const ScreenPoint centre = to_screen(state.point_x[i], state.point_y[i]);
    Circle(centre.x, centre.y, to_screen_radius(r));
}

void draw_cylinder(int p) {
    // This must come before any to_screen call below, or the points would use the previous part's
    // scale and offsets.
    state.current_part = p;
    apply_part_style(p);
    // The cylinder, a closed rectangle.
    draw_link(2, 3);
    draw_link(3, 4);
    draw_link(4, 5);
    draw_link(2, 5);
    // The rod: one side, its end at the crank pin, the other side; open where
    // it enters the cylinder.
    draw_link(6, 10);
    draw_link(10, 9);
    draw_link(9, 8);
    draw_pin(1, pin_radius);
    draw_pin(11, pin_radius);
}

void draw_wheel(int p) {
    state.current_part = p;
    apply_part_style(p);
    draw_pin(12, wheel_outer_radius);
    draw_pin(12, wheel_inner_radius);
    // Points 13 to 18 are the spoke ends, so six spokes run from the centre point 12.
    for (int spoke_end = 13; spoke_end <= 18; ++spoke_end) draw_link(12, spoke_end);
}

void draw_part(int p) {
    // Any other part number draws nothing.
    if (p == 1) draw_cylinder(1);
    if (p == 2) draw_wheel(2);
}

void draw_all_parts() {
    draw_part(1);
    draw_part(2);
}

}  // namespace loco_drive
