// The check the extreme-settings tests share: a key held down moves a
// picture far off the window, past the 16-bit range and past where a
// coordinate wrapped around at 16 bits would bring it back, and after every
// press the window shows exactly the picture moved that far, cut at the
// window's edges.
#pragma once

#include <functional>
#include <vector>

#include "graph_testing.h"

namespace reliability {

// A key held down in a script: `presses` presses that follow the script's
// first `before` codes, each moving the picture (dx, dy) pixels.
struct HeldKey {
    int before;
    int presses;
    long dx, dy;
};

// Runs `program` with `script` and compares the visual page with
// `expected(dx, dy)`, the page the picture moved (dx, dy) pixels should
// give, as far as the presses so far have moved it: before the first press
// and after a choice of the presses (every press while the picture leaves
// the window, every fifth near 32768 and 65536 pixels, where a wrapped
// coordinate would bring it back, every 25th elsewhere, and the last).
// Expects the program to return at the end of the script and every page
// compared to be the one expected (a failure names the first press where it
// is not); returns how many pages it compared.
int check_held_key(void (*program)(), const graph_testing::Script& script, const HeldKey& hold,
                   const std::function<std::vector<uint8_t>(long dx, long dy)>& expected);

// A part editor's move key held down: the part's digit opens the editor,
// each of `presses` presses of `key` moves the part (dx, dy) pixels, and two
// ESC leave the editor and the program.
struct EditorHold {
    int part;
    const char* key;
    int dx, dy;
    int presses;
};

// check_held_key over the script of an editor hold.
int check_editor_hold(void (*program)(), const EditorHold& hold,
                      const std::function<std::vector<uint8_t>(long dx, long dy)>& expected);

// Each part alone: the page of a reference window of the given mode after
// `draw_alone(part)` has cleared it and drawn the part, for every part
// number from 1 up to `part_count` (index 0 is empty).
std::vector<std::vector<uint8_t>> part_layers(int mode, int part_count,
                                              const std::function<void(int part)>& draw_alone);

// The parts painted in order over `background`, each from its layer, with
// part `moved` shifted (dx, dy) pixels and cut at the window's edges.
std::vector<uint8_t> parts_with_one_moved(const std::vector<std::vector<uint8_t>>& layers, int moved, long dx,
                                          long dy, int width, int height, uint8_t background);

}  // namespace reliability
