// Start-up and frame loop: the five gears turn 0.01 rad a frame; a and z
// change the tooth count by 2, ESC ends the program.
#include "gear_train/gear_train.h"

#include "gear_train/gear.h"
#include "graph.h"
#include "gear_train/state.h"

namespace gear_train {

namespace {

constexpr uint8_t key_more_teeth = 'a';
constexpr uint8_t key_fewer_teeth = 'z';
constexpr int32_t tooth_step = 2;  // keeps the count even
// The fewest teeth z leaves: it takes teeth away only from 6 upwards.
constexpr int32_t fewest_teeth = 4;
constexpr double angle_step = 0.01;  // radians a frame
constexpr int frame_delay_ms = 10;

// Draws the scene on the hidden page while the window shows the last frame.
void draw_frame() {
    SetActivePage(state.page);
    state.page = 1 - state.page;
    SetVisualPage(state.page);
    ClearDevice();
    state.gear_angle += angle_step;
    SetColor(WHITE);
    const int max_x = GetMaxX();
    const int max_y = GetMaxY();
    for (const SceneGear& gear : scene) {
        const Point centre = gear_centre(gear, max_x, max_y);
        draw_gear(state.tooth_count, gear.direction, centre.x, centre.y, gear.pitch_radius,
                  state.gear_angle);
    }
}

// At most one key a frame; of a two-code key the second code is the key.
void read_key() {
    state.key = 0;
    if (KeyPressed()) {
        state.key = static_cast<uint8_t>(ReadKey());
        if (state.key == KEY_PREFIX) state.key = static_cast<uint8_t>(ReadKey());
    }
    if (state.key == key_more_teeth) {
        state.tooth_count += tooth_step;
    } else if (state.key == key_fewer_teeth && state.tooth_count - tooth_step >= fewest_teeth) {
        state.tooth_count -= tooth_step;
    }
}

}  // namespace

void run() {
    state = State{};
    InitGraph(DRIVER_256, MODE_800x600, "ANGRENAJ DINTAT CU DINTI IN NUMAR PAR");
    do {
        draw_frame();
        read_key();
        Delay(frame_delay_ms);
    } while (state.key != KEY_ESC);
    CloseGraph();
}

}  // namespace gear_train
