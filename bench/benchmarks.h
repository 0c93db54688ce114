// The benchmark families, registered with Google Benchmark by main under
// the names the ratio table refers to.
#pragma once

#include <string>
#include <vector>

// The resolutions besides 1 at which the animation frames are drawn and
// presented, as ratios to k = 1.
constexpr int frame_resolutions[] = {2, 3, 4};

// Clears, memset and memcpy, the two animation frames through the platform
// (at k = 1 and at each of frame_resolutions) and through SDL's software
// renderer, the random lines.
void register_drawing_benchmarks();
// The palette expansion, of the page at window scales and of the page drawn
// at each of frame_resolutions; with a display, presenting in a real window
// by the platform's path and by SDL's default renderer. Without one those
// two are registered to report `no_display` as the reason they were skipped.
void register_present_benchmarks(bool display, const std::string& no_display);
// Closes the windows the present benchmarks opened.
void close_present_windows();
// The heaviest key of each key-driven program, headless.
void register_key_benchmarks();
// Encoding a gear_train frame into a GIF.
void register_gif_benchmarks();

// A key benchmark: its registered name, what it times, and the client area
// of its program (the page a memset is measured against).
struct KeyBenchmark {
    std::string name;
    std::string what;
    int width;
    int height;
};
const std::vector<KeyBenchmark>& key_benchmarks();
