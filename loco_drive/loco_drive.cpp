// Start-up, the reset, the double-buffered redraw and the command loop.
#include "loco_drive/loco_drive.h"

#include <cstdint>

#include "loco_drive/editor.h"
#include "loco_drive/geometry.h"
#include "graph.h"
#include "loco_drive/parts.h"
#include "loco_drive/screens.h"
#include "loco_drive/state.h"

namespace loco_drive {

namespace {

// What q and w turn the drawing by, degrees.
constexpr double view_angle_step = 2;

// Moves both parts by their own scales, part 1 first: parts at equal
// settings move together and stay assembled.
void move_parts(int direction_x, int direction_y) {
    for (int p = 1; p <= part_count; ++p) {
        const int64_t scale = state.part_scale[p];
        state.part_offset_x[p] = add_clamped(state.part_offset_x[p], direction_x * scale);
        state.part_offset_y[p] = add_clamped(state.part_offset_y[p], direction_y * scale);
    }
}

void change_scales(int32_t by) {
    for (int p = 1; p <= part_count; ++p) state.part_scale[p] = add_clamped(state.part_scale[p], by);
}

void act_on_key() {
    switch (state.key) {
        case '1': edit_part(1); break;
        case '2': edit_part(2); break;
        case KEY_F1: show_main_help(); break;
        case KEY_F2: show_credits(); break;
        case 'a': reset_machine(); break;
        case 'p': state.crank_angle += state.crank_step; break;
        case 'o': state.crank_angle -= state.crank_step; break;
        case 'd': move_parts(-1, 0); break;
        case 'f': move_parts(1, 0); break;
        case 'g': move_parts(0, -1); break;
        case 'y': move_parts(0, 1); break;
        case 'x': change_scales(1); break;
        case 'z': change_scales(-1); break;
        case 'b': state.machine_reversed = !state.machine_reversed; break;
        case 'q': state.view_angle += view_angle_step; break;
        case 'w': state.view_angle -= view_angle_step; break;
        default: break;  // ESC and every other code only redraw
    }
}

}  // namespace

int32_t add_clamped(int32_t value, int64_t step) {
    const int64_t sum = value + step;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(sum);
}

void reset_machine() {
    SetViewPort(0, 0, static_cast<int16_t>(GetMaxX()), static_cast<int16_t>(GetMaxY()), 1);
    ClearDevice();
    SetBkColor(BLACK);
    for (int p = 1; p <= part_count; ++p) {
        state.part_scale[p] = start_part_scale;
        state.part_line_type[p] = start_part_line_type;
        state.part_color[p] = start_part_color(p);
        state.part_offset_x[p] = start_part_offset_x;
        state.part_offset_y[p] = start_part_offset_y;
    }
    state.crank_angle = start_crank_angle;
    state.machine_reversed = start_machine_reversed;
    state.view_angle = start_view_angle;
    compute_geometry();
    state.page = 0;
    SetActivePage(0);
    SetVisualPage(0);
    ClearDevice();
    draw_all_parts();
    state.page = 1;
}

void redraw_frame(bool with_geometry) {
    SetActivePage(state.page);
    // The viewport is the whole window, so both clears wipe the whole page.
    if (with_geometry) {
        ClearDevice();
        compute_geometry();
    } else {
        ClearViewPort();
    }
    draw_all_parts();
    SetVisualPage(state.page);
    state.page = static_cast<int16_t>(1 - state.page);
}

void command_loop() {
    do {
        state.key = static_cast<uint8_t>(ReadKey());
        act_on_key();
        // Every code, also one without an action, gives exactly one frame.
        redraw_frame(true);
    } while (state.key != KEY_ESC);
}

void run() {
    state = State{};
    const int16_t driver = DRIVER_256;
    const int16_t mode = MODE_800x600;
    InitGraph(driver, mode, "ANGRENAJE LOCOMOTIVA");
    reset_machine();
    command_loop();
    CloseGraph();
}

}  // namespace loco_drive
