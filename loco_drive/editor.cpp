#include "loco_drive/editor.h"

#include <cstdint>

#include "graph.h"
#include "loco_drive/loco_drive.h"
#include "loco_drive/screens.h"
#include "loco_drive/state.h"

namespace loco_drive {

namespace {

constexpr int32_t move_step = 20;  // pixels (in x before the stretch), whatever the scale
constexpr int32_t largest_scale = 15;
constexpr uint16_t last_color = 15;
constexpr uint16_t last_line_type = 4;

void act_on_editor_key(int p, uint8_t editor_key) {
    switch (editor_key) {
        case KEY_F1: show_editor_help(); break;
        case 'c':
            state.part_color[p] += 1;
            if (state.part_color[p] > last_color) state.part_color[p] = 0;
            break;
        case 'd': state.part_offset_x[p] = add_clamped(state.part_offset_x[p], -move_step); break;
        case 'f': state.part_offset_x[p] = add_clamped(state.part_offset_x[p], move_step); break;
        case 'g': state.part_offset_y[p] = add_clamped(state.part_offset_y[p], -move_step); break;
        case 'y': state.part_offset_y[p] = add_clamped(state.part_offset_y[p], move_step); break;
        case 's': {
            // Wraps only above the largest scale: a scale the command loop
            // left below 1 counts up from where it is.
            const int32_t scale = add_clamped(state.part_scale[p], 1);
            state.part_scale[p] = scale > largest_scale ? 1 : scale;
            break;
        }
        case 't':
            state.part_line_type[p] += 1;
            if (state.part_line_type[p] > last_line_type) state.part_line_type[p] = 0;
            break;
        default: break;  // ESC, digits, the first code of a two-code key and the rest
    }
}

}  // namespace

void edit_part(int p) {
    uint8_t editor_key;
    // Nothing is drawn on entry: the picture stays until the first key.
    do {
        editor_key = static_cast<uint8_t>(ReadKey());
        act_on_editor_key(p, editor_key);
        redraw_frame(false);
    } while (editor_key != KEY_ESC);
}

}  // namespace loco_drive
