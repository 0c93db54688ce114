#include "tests/reliability/held_key.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/reliability/storm.h"

namespace reliability {

namespace gt = graph_testing;

namespace {

// Whether a key held `presses` times of `last`, which has moved a picture
// `shift` pixels, is followed by a check.
bool checked_press(long shift, long presses, long last) {
    const long distance = std::labs(shift);
    const bool near_a_wrap = std::labs(distance - 32768) <= 1000 || std::labs(distance - 65536) <= 1000;
    return distance <= 1000 || (near_a_wrap && presses % 5 == 0) || presses % 25 == 0 || presses == last;
}

}  // namespace

int check_held_key(void (*program)(), const gt::Script& script, const HeldKey& hold,
                   const std::function<std::vector<uint8_t>(long dx, long dy)>& expected) {
    std::string problem;
    int checks = 0;
    gt::Hooks hooks;
    hooks.on_read_key = [&](int keys_read) {
        const long moves = keys_read - hold.before;
        if (moves < 0 || moves > hold.presses || !problem.empty()) return;
        const long dx = moves * hold.dx, dy = moves * hold.dy;
        if (!checked_press(dx + dy, moves, hold.presses)) return;
        ++checks;
        const std::string difference = page_difference(gt::page(gt::visual_page()), expected(dx, dy), gt::width());
        if (!difference.empty())
            problem = "after " + std::to_string(moves) + " presses (" + std::to_string(dx + dy) +
                      " pixels): " + difference;
    };
    EXPECT_EQ(gt::run_with(program, script, hooks), gt::Ending::Returned);
    EXPECT_EQ(problem, "");
    return checks;
}

int check_editor_hold(void (*program)(), const EditorHold& hold,
                      const std::function<std::vector<uint8_t>(long dx, long dy)>& expected) {
    gt::Script script;
    script.key(uint8_t('0' + hold.part));
    for (int i = 0; i < hold.presses; ++i) script.tokens(hold.key);
    script.tokens("ESC ESC");
    return check_held_key(program, script, {1, hold.presses, hold.dx, hold.dy}, expected);
}

std::vector<std::vector<uint8_t>> part_layers(int mode, int part_count,
                                              const std::function<void(int part)>& draw_alone) {
    std::vector<std::vector<uint8_t>> layers(size_t(part_count) + 1);
    run_reference(mode, [&] {
        for (int p = 1; p <= part_count; ++p) {
            draw_alone(p);
            layers[size_t(p)] = gt::page(gt::active_page());
        }
    });
    return layers;
}

std::vector<uint8_t> parts_with_one_moved(const std::vector<std::vector<uint8_t>>& layers, int moved, long dx,
                                          long dy, int width, int height, uint8_t background) {
    std::vector<uint8_t> page(size_t(width) * size_t(height), background);
    for (size_t p = 1; p < layers.size(); ++p)
        paint_over(page, int(p) == moved ? shifted(layers[p], width, height, dx, dy, background) : layers[p],
                   background);
    return page;
}

}  // namespace reliability
