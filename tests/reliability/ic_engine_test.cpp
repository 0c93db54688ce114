// ic_engine under a storm of random keys: bursts of keys from the whole key
// table arrive at random frames, many more than the key queue holds. The
// first key that gives any code ends the engine after the frame in progress
// and is left in the queue; keys that give no code (Shift alone, Ctrl with
// punctuation) never end it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ic_engine/ic_engine.h"
#include "ic_engine/state.h"
#include "tests/reliability/storm.h"

namespace {

using namespace reliability;

// The crank's time starts at 0.1 and runs on 0.0005 a frame, whatever the
// keys.
TEST(IcEngineStorm, AnyKeyEndsTheEngineAtTheFrameItArrives) {
    const uint64_t seed = storm_seed(5005);
    BurstStorm storm("ic_engine", ic_engine::run, seed);
    double time = 0.1;
    storm.set_up = [&](graph_testing::Script&, int) { time = 0.1; };
    storm.check_frame = [&](int) {
        const bool right = ic_engine::state.engine_time == time;
        time += 0.0005;
        return right ? "" : "the crank's time went wrong";
    };
    storm.run(storm_codes(100'000));
    std::printf("%s\n", storm.summary().c_str());
}

}  // namespace
