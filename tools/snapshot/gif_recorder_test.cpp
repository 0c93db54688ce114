// Recorded GIFs against the pages the headless runs show: each frame is the
// picture of a separate run stopped at that frame's moment (after that many
// keys, or that many frames of the program's clock), each lasting what it
// stands for.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "graph.h"
#include "graph_testing.h"
#include "tools/registry/registry.h"
#include "tools/snapshot/gif_decoder_for_tests.h"
#include "tools/snapshot/gif_recorder.h"

namespace {

namespace gt = graph_testing;

const registry::Program& program_named(const char* name) {
    const registry::Program* program = registry::find(name);
    if (!program) throw std::runtime_error(std::string("no program ") + name);
    return *program;
}

std::vector<uint8_t> record(const registry::Program& program, const gt::Script& script, int key_ms = 400) {
    std::vector<uint8_t> bytes;
    const bool written = gif_recording::record(program, script, key_ms, [&](const uint8_t* data, size_t count) {
        bytes.insert(bytes.end(), data, data + count);
        return true;
    });
    EXPECT_TRUE(written);
    return bytes;
}

std::vector<uint8_t> shown_after(const registry::Program& program, const gt::Script& script) {
    gt::run(program.run, script);
    return gt::page(gt::visual_page());
}

std::vector<uint32_t> platform_palette() {
    std::vector<uint32_t> palette;
    for (int i = 0; i < 256; ++i) palette.push_back(gt::palette_rgb(i));
    return palette;
}

// --- Key-driven programs ----------------------------------------------------------

struct KeyCase {
    const char* program;
    const char* keys;  // "j" changes nothing in any of them
    int key_ms;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.program << " \"" << c.keys << '"'; }

class KeyRecording : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyRecording, OneFrameForEachKeyThatChangesThePicture) {
    const KeyCase& c = GetParam();
    const registry::Program& program = program_named(c.program);
    gt::Script script;
    script.tokens(c.keys);
    const DecodedGif gif = decode_gif(record(program, script, c.key_ms));
    ASSERT_TRUE(gif.ok);
    EXPECT_TRUE(gif.loops_forever);
    EXPECT_EQ(gif.palette, platform_palette());

    // The picture after each whole key, from runs with only the keys before.
    std::vector<std::vector<uint8_t>> expected;
    for (size_t keys = 0; keys <= script.keys.size(); ++keys) {
        gt::Script prefix;
        prefix.keys.assign(script.keys.begin(), script.keys.begin() + long(keys));
        std::vector<uint8_t> page = shown_after(program, prefix);
        if (expected.empty() || page != expected.back()) expected.push_back(std::move(page));
    }
    ASSERT_LT(expected.size(), script.keys.size() + 1) << "the script should hold a key that changes nothing";
    ASSERT_EQ(gif.frames.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_TRUE(gif.frames[i].screen == expected[i]);
        const bool last = i + 1 == expected.size();
        EXPECT_EQ(gif.frames[i].delay_cs, last ? gif_recording::last_key_frame_ms / 10 : c.key_ms / 10);
    }
}

// cab_lift draws its graph and moves its parts by exclusive-or (erase, then
// draw anew); F1 and F2 are two-code keys.
INSTANTIATE_TEST_SUITE_P(
    Scripts, KeyRecording,
    testing::Values(KeyCase{"cab_lift", "p p j g p p o F1 x d a", 400},
                    KeyCase{"backhoe", "p l j m t 3 f f ESC F2 x", 250},
                    KeyCase{"loco_drive", "p p j q b F1 x z", 20}),
    [](const auto& info) { return std::string(info.param.program); });

// --- Animations -------------------------------------------------------------------

struct AnimationCase {
    const char* program;
    int frames;
    std::vector<std::pair<const char*, int>> keys;  // tokens, due frame
    std::vector<gt::ScriptMouse> mouse;
};

void PrintTo(const AnimationCase& c, std::ostream* out) { *out << c.program << ", " << c.frames << " frames"; }

class AnimationRecording : public testing::TestWithParam<AnimationCase> {};

// The program's frames in one 40 ms step of the GIF, and the run's length
// by the program's own clock (a frame a step when it has none).
int frames_per_step(const registry::Program& program) {
    return program.frame_ms > 0 ? gif_recording::animation_step_ms / program.frame_ms : 1;
}

int64_t elapsed_ms(const registry::Program& program, const gt::Script& script) {
    if (program.frame_ms == 0) return int64_t(script.frames) * gif_recording::animation_step_ms;
    int64_t first = -1, last = 0;
    gt::Hooks hooks;
    hooks.on_frame = [&](int) {
        last = ClockMicros();
        if (first < 0) first = last;
    };
    gt::run_with(program.run, script, hooks);
    return (last - first) / 1000;
}

TEST_P(AnimationRecording, FramesAreThePagesOfTheProgramsOwnTime) {
    const AnimationCase& c = GetParam();
    const registry::Program& program = program_named(c.program);
    gt::Script script;
    for (const auto& [tokens, frame] : c.keys) script.tokens(tokens, frame);
    script.mouse = c.mouse;
    script.frames = c.frames;
    const DecodedGif gif = decode_gif(record(program, script));
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.palette, platform_palette());

    const int64_t elapsed = elapsed_ms(program, script);
    const size_t steps = size_t(elapsed / gif_recording::animation_step_ms);
    ASSERT_EQ(gif.frames.size(), steps);
    for (size_t i = 0; i < steps; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const bool last = i + 1 == steps;
        // The last frame is the page the run ends on and lasts the rest.
        gt::Script until = script;
        until.frames = last ? c.frames : int(i + 1) * frames_per_step(program);
        EXPECT_TRUE(gif.frames[i].screen == shown_after(program, until));
        if (!last) {
            EXPECT_EQ(gif.frames[i].delay_cs, gif_recording::animation_step_ms / 10);
        }
    }
    EXPECT_EQ(gif.total_cs(), (elapsed + 5) / 10);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AnimationRecording,
    testing::Values(AnimationCase{"gear_train", 45, {{"a", 0}, {"a", 13}, {"z", 30}}, {}},
                    AnimationCase{"ic_engine", 133, {}, {}},  // 266 ms
                    AnimationCase{"jointed_arm", 12, {}, {{0, 300, 150}, {4, 600, 420}, {9, 100, 500}}}),
    [](const auto& info) { return std::string(info.param.program); });

TEST(AnimationRecording, TenSecondsOfGearTrainStayUnderOneMegabyte) {
    gt::Script script;
    script.frames = 1000;  // 10 ms each
    const std::vector<uint8_t> bytes = record(program_named("gear_train"), script);
    EXPECT_LT(bytes.size(), 1'000'000u);
    const DecodedGif gif = decode_gif(bytes, false);
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.frames.size(), 250u);
    EXPECT_EQ(gif.total_cs(), 1000);
}

}  // namespace
