// The suite's programs as the registry (programs.json at the repository
// root) lists them, for the tools and tests that work on every program: the
// snapshot tool, the benchmark, the fuzzers and the reliability tests. The
// table is generated from the registry at build time.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace registry {

enum class Kind {
    keys,       // waits in ReadKey and acts on each key
    animation,  // draws frame after frame, looking at the keys between frames
};

struct Program {
    const char* name;  // folder, executable and namespace of `run`
    const char* title;  // the window's title
    int width;  // client area
    int height;
    Kind kind;
    void (*run)();  // the program, InitGraph to CloseGraph
    const char* end_key;  // a key token that ends it
    bool any_key_ends;
    bool close_box_ends;
    bool follows_mouse;
    int frame_ms;  // an animation's own pace, milliseconds a frame (0: none)
    const char* comment;  // its menu entry's comment
    // The state its icon shows, as snapshot options (frames 0: the default).
    const char* icon_keys;
    int icon_frames;
    const char* icon_mouse;
    // A run through every screen it has, back where it started to read:
    // keys on read (key-driven), or keys due at the start of `tour_frames`
    // frames (animations).
    const char* tour_keys;
    int tour_frames;
    int fuzz_frames;  // an animation's frame limit for one fuzzing input
};

std::span<const Program> programs();

// The program of that name, or nullptr.
inline const Program* find(std::string_view name) {
    for (const Program& program : programs())
        if (name == program.name) return &program;
    return nullptr;
}

// The registry's own text.
std::string_view json();

// GoogleTest names a parameter by this.
inline void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

}  // namespace registry
