// Start-up and the command loop of the cab-lifting device.
//
// The device is never cleared from the screen to move it. Every part is drawn
// in exclusive-or mode and is on the screen exactly once, drawn from the new
// pose's point set: a move copies the pose on the screen into the old pose's
// set, recomputes the new pose, draws it and then draws the old one again,
// which erases it.
#include "cab_lift/cab_lift.h"

#include <algorithm>

#include "cab_lift/editor.h"
#include "cab_lift/geometry.h"
#include "graph.h"
#include "cab_lift/help.h"
#include "cab_lift/load_displays.h"
#include "cab_lift/parts.h"
#include "cab_lift/state.h"

namespace cab_lift {

namespace {

// Where the graph leaves the device: small, in the lower half.
constexpr int32_t graph_part_offset_x = 230;
constexpr int32_t graph_part_offset_y = 50;
constexpr int32_t graph_part_scale = 15;

// Every part at one place and scale, solid, in the colour of its own number.
void place_every_part(int32_t offset_x, int32_t offset_y, int32_t scale) {
    for (int part = 1; part <= part_count; ++part) {
        state.part_scale[part] = scale;
        state.part_line_type[part] = start_part_line_type;
        state.part_color[part] = start_part_color(part);
        state.part_offset_x[part] = offset_x;
        state.part_offset_y[part] = offset_y;
    }
}

// Assembled, with every input at its start value and the graph off.
void reset_device() {
    ClearDevice();
    SetBkColor(BLACK);
    place_every_part(start_part_offset_x, start_part_offset_y, start_part_scale);
    state.piston_stroke = start_piston_stroke;
    state.man_position = start_man_position;
    state.man_mass = start_man_mass;
    state.platform_mass = start_platform_mass;
    state.graph_mode = false;
    compute_geometry();
    draw_all_parts();
}

// Apart: the six parts side by side at scale 9, all light green; each part
// keeps its line type.
void take_apart() {
    struct Place {
        int32_t x, y;
    };
    constexpr Place places[part_count + 1] = {{}, {40, 300}, {200, 300}, {330, 260},
                                              {20, 80}, {120, 50}, {300, 0}};
    constexpr int32_t apart_scale = 9;
    ClearDevice();
    SetBkColor(BLACK);
    for (int part = 1; part <= part_count; ++part) {
        state.part_offset_x[part] = places[part].x;
        state.part_offset_y[part] = places[part].y;
        state.part_scale[part] = apart_scale;
        state.part_color[part] = LIGHTGREEN;
        draw_part(new_pose_set, part);
    }
}

// Graph: the device small in the lower half, the graph in the upper half.
void enter_graph_mode() {
    ClearDevice();
    SetBkColor(BLACK);
    state.graph_mode = true;
    state.graph_prev_x = 0;
    state.graph_prev_force = 0;
    state.graph_prev_pressure = 0;
    place_every_part(graph_part_offset_x, graph_part_offset_y, graph_part_scale);
    draw_all_parts();
}

// A stroke key: the graph's current point becomes its previous one first.
void change_stroke(double step) {
    if (state.graph_mode) {
        state.graph_prev_x = state.graph_x;
        state.graph_prev_force = state.graph_force;
        state.graph_prev_pressure = state.graph_pressure;
    }
    state.piston_stroke = std::clamp(state.piston_stroke + step, stroke_min, stroke_max);
    state.stroke_changed = true;
}

void change_man_position(double step) {
    state.man_position = std::clamp(state.man_position + step, man_position_min, man_position_max);
    state.man_changed = true;
}

void change_mass(int32_t& mass, int32_t step, int32_t lowest, int32_t highest) {
    mass = std::clamp(mass + step, lowest, highest);
    state.man_changed = true;
    state.masses_changed = true;
}

// The moving parts (every part but the fixed one) in the new pose, then again
// in the old pose, which erases it.
void redraw_moving_parts() {
    for (int part = PISTON; part <= part_count; ++part) draw_part(new_pose_set, part);
    for (int part = PISTON; part <= part_count; ++part) draw_part(old_pose_set, part);
}

// Keeps points first..last of the pose on the screen, to erase it after the move.
void keep_old_pose(int first, int last) {
    for (int point = first; point <= last; ++point) {
        state.point_x[old_pose_set][point] = state.point_x[new_pose_set][point];
        state.point_y[old_pose_set][point] = state.point_y[new_pose_set][point];
    }
}

void act_on_key(int key) {
    switch (key) {
        case '1': case '2': case '3': case '4': case '5': case '6':
            edit_part(key - '0');
            break;
        case KEY_F1:
            show_main_help();
            break;
        case 'a': reset_device(); break;
        case 'd': take_apart(); break;
        case 'e': change_mass(state.man_mass, -mass_step, man_mass_min, man_mass_max); break;
        case 'r': change_mass(state.man_mass, mass_step, man_mass_min, man_mass_max); break;
        case 't': change_mass(state.platform_mass, -mass_step, platform_mass_min, platform_mass_max); break;
        case 'y': change_mass(state.platform_mass, mass_step, platform_mass_min, platform_mass_max); break;
        case 'g': enter_graph_mode(); break;
        case 'm': change_man_position(man_position_step); break;
        case 'n': change_man_position(-man_position_step); break;
        case 'o': change_stroke(-stroke_step); break;
        case 'p': change_stroke(stroke_step); break;
    }
}

// One key per iteration; a two-code key takes two iterations, and its second
// code acts like the character key with the same code.
void command_loop() {
    int key;
    do {
        state.stroke_changed = false;
        state.man_changed = false;
        state.masses_changed = false;
        key = ReadKey();
        act_on_key(key);
        if (state.stroke_changed) {
            keep_old_pose(1, point_count);
            compute_geometry();
            redraw_moving_parts();
        }
        if (state.man_changed) {
            // Only the man and the centre of gravity (points 91 to 99) move.
            keep_old_pose(91, 99);
            compute_geometry();
            draw_part(new_pose_set, MAN);
            draw_part(old_pose_set, MAN);
        }
        if (state.graph_mode) draw_graph();
        if (state.masses_changed) show_masses();
    } while (key != KEY_ESC);
}

}  // namespace

void run() {
    state = State{};
    InitGraph(DRIVER_256, MODE_640x480, "DISPOZITIV DE RIDICAT CABINA EXCAVATORULUI");
    state.screen_max_y = GetMaxY();
    reset_device();
    command_loop();
    CloseGraph();
}

}  // namespace cab_lift
