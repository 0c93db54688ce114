// jointed_arm under a storm of random keys and mouse positions: bursts of
// keys from the whole key table arrive at random frames while the mouse
// jumps anywhere, inside the window or far outside it. The first key that
// gives any code ends the arm after the frame in progress and is left in the
// queue; keys that give no code never end it; every frame is the pose of the
// mouse of that frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "jointed_arm/arm.h"
#include "jointed_arm/jointed_arm.h"
#include "pixel.h"
#include "tests/reliability/storm.h"

namespace {

using namespace reliability;
namespace gt = graph_testing;

TEST(JointedArmStorm, AnyKeyEndsTheArmAtTheFrameItArrivesWhereverTheMouseIs) {
    const uint64_t seed = storm_seed(6006);
    BurstStorm storm("jointed_arm", jointed_arm::run, seed);
    auto& random = storm.random();
    std::vector<std::pair<int, int>> mouse;  // of each frame of the run
    storm.set_up = [&](gt::Script& script, int burst_frame) {
        script.trace = true;
        mouse.clear();
        for (int f = 0; f <= burst_frame + 3; ++f) {
            const bool far = std::bernoulli_distribution(0.2)(random);
            const int x = far ? std::uniform_int_distribution<int>(-100000, 100000)(random)
                              : std::uniform_int_distribution<int>(0, 799)(random);
            const int y = far ? std::uniform_int_distribution<int>(-100000, 100000)(random)
                              : std::uniform_int_distribution<int>(0, 599)(random);
            script.mouse_at(x, y, f);
            mouse.emplace_back(x, y);
        }
    };
    // The mouse of frame n is set once n - 1 pages have been shown: the
    // first link of the last complete frame starts at the base. The last
    // frame drawn is the pose of the mouse it read; a run stopped by its
    // frame limit stops as the next frame begins.
    storm.check_run = [&](gt::Ending end, int frames) -> std::string {
        const int last_drawn = end == gt::Ending::FramesDone ? frames - 1 : frames;
        const auto& [x, y] = mouse[size_t(last_drawn - 1)];
        const jointed_arm::ArmPose pose =
            jointed_arm::arm_pose(static_cast<uint16_t>(x), static_cast<uint16_t>(y), 799, 599);
        const jointed_arm::Link& last = pose.back();
        const std::vector<long> expected = {to_pixel(last.from_x), to_pixel(last.from_y), to_pixel(last.to_x),
                                            to_pixel(last.to_y)};
        const auto& calls = gt::calls();
        bool drawn = false;
        int pages_passed = 0;
        for (size_t i = calls.size(); i-- > 0 && pages_passed <= frames - last_drawn;) {
            if (calls[i].name == "SetVisualPage") ++pages_passed;
            drawn = drawn || (pages_passed == frames - last_drawn && calls[i].name == "Line" &&
                              calls[i].args == expected);
        }
        return drawn ? "" : "the last frame is not the pose of its mouse";
    };
    storm.run(storm_codes(100'000));
    std::printf("%s\n", storm.summary().c_str());
}

}  // namespace
