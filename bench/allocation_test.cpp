// After start-up no program allocates memory per frame or per key. Every
// allocation of the process is counted (malloc and its kin are replaced
// below; operator new allocates through malloc), and a scripted run is
// counted over N frames or keys after a warm-up and over 2N: the two counts
// must be the same, so no frame and no key allocates.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "graph_testing.h"
#include "tools/registry/registry.h"

// --- Counting allocations -------------------------------------------------

// AddressSanitizer brings its own malloc, which must stay in charge; there
// the allocations are counted by the plain build only.
#if defined(__SANITIZE_ADDRESS__)
#define COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef COUNT_ALLOCATIONS
#define COUNT_ALLOCATIONS 1
#endif

namespace {
// One thread allocates here (the programs have one), so a plain counter.
long allocations = 0;
}  // namespace

#if COUNT_ALLOCATIONS
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

extern "C" {
void* malloc(size_t size) noexcept {
    ++allocations;
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
    ++allocations;
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) noexcept {
    ++allocations;
    return __libc_realloc(pointer, size);
}
void* memalign(size_t alignment, size_t size) noexcept {
    ++allocations;
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) noexcept { return memalign(alignment, size); }
int posix_memalign(void** pointer, size_t alignment, size_t size) noexcept {
    *pointer = memalign(alignment, size);
    return *pointer == nullptr ? ENOMEM : 0;
}
void free(void* pointer) noexcept { __libc_free(pointer); }
}
#endif

// Where the allocations are not counted, a test is skipped.
#define SKIP_UNLESS_COUNTING() \
    if (!COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are counted in the build without AddressSanitizer"

namespace {

using graph_testing::Script;

// The allocation count at three points of a run: after the warm-up, after N
// more frames or keys, after 2N.
struct Counts {
    long at[3] = {-1, -1, -1};
    long over_n() const { return at[1] - at[0]; }
    long over_2n() const { return at[2] - at[0]; }
};

// --- Animations: counted at frames -------------------------------------------

// The counted stretches of an animation are its registry tour: its keys due
// at the stretch's start, and the mouse sweeping the window, re-posing the
// arm every frame, where the program follows it.
constexpr int warm_up_frames = 20;

void tour_events(const registry::Program& program, Script& script, int from, int frames) {
    script.tokens(program.tour_keys, from);
    if (!program.follows_mouse) return;
    for (int i = 0; i < frames; ++i)
        script.mouse_at((i * 37) % program.width, (i * 23) % program.height, from + i);
}

std::vector<registry::Program> of_kind(registry::Kind kind) {
    std::vector<registry::Program> found;
    for (const auto& program : registry::programs())
        if (program.kind == kind) found.push_back(program);
    return found;
}

// Counts a run of the animation; `per_frame` runs at every frame besides.
Counts count_frames(const registry::Program& program, void (*per_frame)()) {
    const int n = program.tour_frames;
    Script script;
    tour_events(program, script, 0, warm_up_frames);
    tour_events(program, script, warm_up_frames, n);
    tour_events(program, script, warm_up_frames + n, n);
    script.frames = warm_up_frames + 2 * n;
    Counts counts;
    graph_testing::Hooks hooks;
    hooks.on_frame = [&](int frame) {
        if (per_frame) per_frame();
        for (int i = 0; i < 3; ++i)
            if (frame == warm_up_frames + i * n) counts.at[i] = allocations;
    };
    EXPECT_EQ(graph_testing::run_with(program.run, script, hooks), graph_testing::Ending::FramesDone);
    EXPECT_GE(counts.at[2], 0) << "the run ended before frame " << warm_up_frames + 2 * n;
    return counts;
}

class AnimationAllocations : public testing::TestWithParam<registry::Program> {};

TEST_P(AnimationAllocations, NoFrameAllocates) {
    SKIP_UNLESS_COUNTING();
    const registry::Program& program = GetParam();
    const Counts counts = count_frames(program, nullptr);
    EXPECT_EQ(counts.over_2n(), counts.over_n())
        << counts.over_n() << " allocations over " << program.tour_frames << " frames, " << counts.over_2n()
        << " over " << 2 * program.tour_frames;
}

// The count sees an allocation made once a frame (here by the hook itself).
TEST(AllocationCount, SeesOneAllocationAFrame) {
    SKIP_UNLESS_COUNTING();
    static void* volatile block;
    const registry::Program animation = of_kind(registry::Kind::animation).front();
    const Counts counts = count_frames(animation, [] {
        block = std::malloc(8);
        std::free(block);
    });
    EXPECT_EQ(counts.over_2n() - counts.over_n(), animation.tour_frames);
}

INSTANTIATE_TEST_SUITE_P(Programs, AnimationAllocations, testing::ValuesIn(of_kind(registry::Kind::animation)),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Key-driven programs: counted at keys ------------------------------------

// The counted rounds are the program's registry tour: every command, the
// part editor, the help and credits screens, ending back in the command loop.
class KeyAllocations : public testing::TestWithParam<registry::Program> {};

TEST_P(KeyAllocations, NoKeyAllocates) {
    SKIP_UNLESS_COUNTING();
    const registry::Program& program = GetParam();
    constexpr int rounds_per_stretch = 3;
    Script script;
    for (int round = 0; round < 1 + 2 * rounds_per_stretch; ++round) script.tokens(program.tour_keys);
    const int round_codes = int(graph_testing::parse_key_tokens(program.tour_keys).size());
    const int n = rounds_per_stretch * round_codes;
    Counts counts;
    graph_testing::Hooks hooks;
    hooks.on_read_key = [&](int keys_read) {
        for (int i = 0; i < 3; ++i)
            if (keys_read == round_codes + i * n) counts.at[i] = allocations;
    };
    ASSERT_EQ(graph_testing::run_with(program.run, script, hooks), graph_testing::Ending::ScriptEnded);
    ASSERT_GE(counts.at[2], 0) << "the run ended before reading all its keys";
    EXPECT_EQ(counts.over_2n(), counts.over_n())
        << counts.over_n() << " allocations over " << n << " keys, " << counts.over_2n() << " over " << 2 * n;
}

INSTANTIATE_TEST_SUITE_P(Programs, KeyAllocations, testing::ValuesIn(of_kind(registry::Kind::keys)),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
