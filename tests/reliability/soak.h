// The check the soaks share: an animation run for a great many frames still
// shows, late in the run, exactly the frames drawn afresh for the running
// variable (time or angle) it has reached.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace reliability {

// A page an animation showed, with the running variable it was drawn for.
struct Sample {
    int frame;
    double variable;
    std::vector<uint8_t> shown;
};

// Runs `program` for `frames` frames. As frame n is shown,
// `shown_variable(n)` gives the running variable the page now shown was
// drawn for: the one frame n - 1 drew. The pages of the frames n > 1 that
// `keep(n)` picks are kept, numbered frame_offset + n - 1.
std::vector<Sample> sample_frames(void (*program)(), int frames, int frame_offset,
                                  const std::function<double(int frame)>& shown_variable,
                                  const std::function<bool(int frame)>& keep);

// The page `draw(variable)` leaves on a cleared page of a reference window
// of the given mode.
std::vector<uint8_t> fresh_frame(int mode, const std::function<void(double variable)>& draw, double variable);

// Expects every sample to be its fresh frame; a failure names the frame.
void expect_drawn_afresh(const std::vector<Sample>& samples, int mode,
                         const std::function<void(double variable)>& draw);

}  // namespace reliability
