// The benchmark families, registered with Google Benchmark by main under
// the names the ratio table refers to.
#pragma once

#include <string>
#include <vector>

// Clears, memset and memcpy, the two animation frames through the platform
// and through SDL's software renderer, the random lines.
void register_drawing_benchmarks();
// The palette expansion; with a display, presenting in a real window by the
// platform's path and by SDL's default renderer. Without one those two are
// registered to report `no_display` as the reason they were skipped.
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
