// A headless run of a program recorded as an animated GIF: what the window
// showed, frame by frame, at the pace it showed it.
//
// Key-driven programs: the picture before the first key, then the picture
// after each whole key that changed it (taken when the program next asks for
// a key, its redraw finished), each shown `key_ms`; the last picture, the
// one the run ends on, is shown 2 s.
//
// Animations: the program's own time, sampled every 40 ms of its clock (the
// headless backend's virtual clock; one program frame per 40 ms for a
// program with no clock of its own, frame_ms 0). A GIF frame is the page
// shown when the clock reached or passed a 40 ms step and lasts the time
// since the previous one; the last is the page the run ends on, standing
// for the time since the last step, so the GIF plays exactly as long as the
// run took (to the hundredth of a second).
#pragma once

#include <string>

#include "graph_testing.h"
#include "tools/registry/registry.h"
#include "tools/snapshot/gif_writer.h"

namespace gif_recording {

constexpr int last_key_frame_ms = 2000;
constexpr int animation_step_ms = 40;

// Runs the program with the script and writes the GIF through `sink`; false
// when the sink failed.
bool record(const registry::Program& program, const graph_testing::Script& script, int key_ms,
            const GifWriter::Sink& sink);

// The same into the file at `path`: written under a temporary name beside it
// and renamed into place once complete, so that on failure (false) nothing
// is left there. The program does not run when the file cannot be created.
bool record_to_file(const registry::Program& program, const graph_testing::Script& script, int key_ms,
                    const std::string& path);

}  // namespace gif_recording
