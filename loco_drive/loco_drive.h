// The locomotive drive gear: an oscillating cylinder whose piston rod drives
// the crank pin of a spoked wheel, turned 5 degrees a key, shown as two parts
// that can be moved, scaled, recoloured and restyled on their own.
//
// The program's whole state, with its start values, is in loco_drive/state.h.
#pragma once

#include <cstdint>

namespace loco_drive {

// Runs the program from its start state to its end, InitGraph to CloseGraph.
void run();

// --- Start-up and command loop -----------------------------------------------

// Puts the crank, the drawing's orientation and every part setting back to
// their start values, recomputes the mechanism and draws it on page 0, shown
// at once.
void reset_machine();
// Reads keys and acts on them until ESC.
void command_loop();
// Draws the next frame on the hidden page and shows it; with_geometry also
// recomputes the points first (the part editor redraws without).
void redraw_frame(bool with_geometry);

// value + step, held at the 32-bit limits instead of overflowing (offsets and
// scales have no limits of their own).
int32_t add_clamped(int32_t value, int64_t step);

}  // namespace loco_drive
