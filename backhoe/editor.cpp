// The part editor: moves, recolours, rescales and restyles one part, so the
// machine can be shown taken apart. It never moves the mechanism.
#include "graph.h"

#include "backhoe/backhoe.h"
#include "backhoe/state.h"

namespace backhoe {

namespace {

constexpr int offset_step = 20;    // pixels (in x before the horizontal stretch)
constexpr int largest_scale = 15;  // pixels per model unit; s wraps round to 1 after it
constexpr int last_color = 15;
constexpr int last_line_type = 4;

void act_on_editor_key(int key, int p) {
    switch (key) {
    case KEY_F1: show_editor_help(); break;
    case 'c':
        state.part_color[p] = static_cast<int16_t>(state.part_color[p] + 1);
        if (state.part_color[p] > last_color) state.part_color[p] = 0;
        break;
    case 'd': state.part_offset_x[p] -= offset_step; break;
    case 'f': state.part_offset_x[p] += offset_step; break;
    case 'g': state.part_offset_y[p] -= offset_step; break;
    case 'y': state.part_offset_y[p] += offset_step; break;
    case 's':
        state.part_scale[p] += 1;
        if (state.part_scale[p] > largest_scale) state.part_scale[p] = 1;
        break;
    case 't':
        state.part_line_type[p] = static_cast<int16_t>(state.part_line_type[p] + 1);
        if (state.part_line_type[p] > last_line_type) state.part_line_type[p] = 0;
        break;
    default: break;  // digits, ESC, the first code of a two-code key and the rest
    }
}

}  // namespace

// The editor reads its keys into a variable of its own: the command loop's
// key (the digit that opened the editor) must survive the ESC that closes
// it, or that ESC would end the program too.
void edit_part(int p) {
    for (;;) {
        const int key = ReadKey();
        act_on_editor_key(key, p);
        redraw_frame(false);
        if (key == KEY_ESC) return;
    }
}

}  // namespace backhoe
