// Start-up, the reset to the assembled machine, the double-buffered redraw
// and the command loop.
#include "backhoe/backhoe.h"
#include "backhoe/state.h"

#include "graph.h"

namespace backhoe {

// reset_excavator and both help screens set this background again after changing it.
int background_color() { return NamedColor(LIGHT_BLUE_RGB); }

namespace {

// The step is applied to the stored value; only a value strictly beyond the
// limit is replaced by the limit itself.
void lengthen(double& stroke, double step, double max) {
    stroke = stroke + step;
    if (stroke > max) stroke = max;
}

// The mirror of lengthen: a boom stroke of 2.9 less the step 0.3 gives 2.6, below 2.7, so it
// becomes 2.7.
void shorten(double& stroke, double step, double min) {
    stroke = stroke - step;
    if (stroke < min) stroke = min;
}

void toggle_running_gear() {
    // Only the body flag is raised, and only around this call, so the body points are rebuilt for
    // the new running gear while the equipment keeps its points; the redraw that follows
    // recomputes nothing more.
    state.body_changed = 1;
    state.on_tyres = 1 - state.on_tyres;
    compute_geometry();
    state.body_changed = 0;
}

void act_on_key(uint8_t key) {
    // A digit opens the editor on that part, for example '3' gives 3, the stick cylinder; the
    // editor keeps its own key loop until ESC.
    if (key >= '1' && key <= '8') {
        edit_part(key - '0');
        return;
    }
    switch (key) {
    case KEY_F1: show_main_help(); break;
    case KEY_F2: show_credits(); break;
    case 'a': reset_excavator(); break;
    case 't': toggle_running_gear(); break;
    // Every other key ends here, ESC included; change_stroke ignores any key it does not know.
    default: change_stroke(key); break;
    }
}

}  // namespace

bool change_stroke(uint8_t key) {
    switch (key) {
    case 'p':
        // A boom stroke of 14.9 plus 0.3 gives 15.2, which is past 15 and so becomes 15. The boom
        // flag also makes compute_geometry rebuild the stick and the bucket, which hang from the
        // boom.
        lengthen(state.boom_cylinder_stroke, boom_stroke_step, boom_stroke_max);
        state.boom_changed = 1;
        return true;
    case 'o':
        shorten(state.boom_cylinder_stroke, boom_stroke_step, boom_stroke_min);
        state.boom_changed = 1;
        return true;
    case 'l':
        lengthen(state.stick_cylinder_stroke, stick_stroke_step, stick_stroke_max);
        state.stick_changed = 1;
        return true;
    case 'k':
        shorten(state.stick_cylinder_stroke, stick_stroke_step, stick_stroke_min);
        state.stick_changed = 1;
        return true;
    case 'm':
        lengthen(state.bucket_cylinder_stroke, bucket_stroke_step, bucket_stroke_max);
        state.bucket_changed = 1;
        return true;
    case 'n':
        shorten(state.bucket_cylinder_stroke, bucket_stroke_step, bucket_stroke_min);
        state.bucket_changed = 1;
        return true;
    default:
        return false;
    }
}

void reset_excavator() {
    // The full-screen viewport, with clipping on, lets ClearViewPort in redraw_frame clear the
    // whole page.
    SetViewPort(0, 0, static_cast<int16_t>(GetMaxX()), static_cast<int16_t>(GetMaxY()), 1);
    ClearDevice();
    SetBkColor(background_color());
    for (int p = 1; p <= part_count; ++p) {
        state.part_scale[p] = start_part_scale;
        state.part_line_type[p] = start_part_line_type;
        state.part_color[p] = start_part_color(p);
        state.part_offset_x[p] = start_part_offset_x;
        state.part_offset_y[p] = start_part_offset_y;
    }
    state.boom_cylinder_stroke = start_boom_cylinder_stroke;
    state.stick_cylinder_stroke = start_stick_cylinder_stroke;
    state.bucket_cylinder_stroke = start_bucket_cylinder_stroke;
    // All four flags are set, so every point is rebuilt from the start strokes.
    state.body_changed = 1;
    state.boom_changed = 1;
    state.stick_changed = 1;
    state.bucket_changed = 1;
    state.on_tyres = start_on_tyres;
    compute_geometry();

    // The first frame is drawn straight onto the page being shown. The page then flips to 1, so
    // the next frame is built out of sight.
    state.page = 0;
    SetActivePage(0);
    SetVisualPage(0);
    ClearDevice();
    draw_all_parts();
    state.page = 1 - state.page;
    // The other three flags stay set until the next key clears them.
    state.body_changed = 0;
}

void redraw_frame(bool with_geometry) {
    // Draws on the hidden page, shows it, then flips: page 1 is drawn and shown, and the next
    // frame goes to page 0.
    SetActivePage(state.page);
    ClearViewPort();
    // The editor passes false because it changes only the mapping, never the model points.
    if (with_geometry) compute_geometry();
    draw_all_parts();
    SetVisualPage(state.page);
    state.page = 1 - state.page;
}

void command_loop() {
    for (;;) {
        state.key = static_cast<uint8_t>(ReadKey());
        // The flags are cleared each turn so that only the chain this key touches, and the chains
        // after it, are recomputed.
        state.boom_changed = 0;
        state.stick_changed = 0;
        state.bucket_changed = 0;
        act_on_key(state.key);
        redraw_frame(true);
        // ESC is checked after the redraw, so the last frame is still shown. The editor's ESC
        // never reaches here, because state.key still holds the digit.
        if (state.key == KEY_ESC) return;
    }
}

void run() {
    // Restores every start value, including page 0 and all flags set.
    state = State{};
    InitGraph(DRIVER_256, MODE_640x480, "FUNCTIONAREA EXCAVATORULUI CU LINGURA INTOARSA");
    reset_excavator();
    command_loop();
    CloseGraph();
}

}  // namespace backhoe
