// A full scripted run of each program, through every screen it has (its
// registry tour) to its end key, and then a leak check. LeakSanitizer is
// there to ask in the SANITIZE build; in other builds the runs still go
// through and the check is skipped.
#include <gtest/gtest.h>

#include <string>

#include "graph_testing.h"
#include "tools/registry/registry.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

namespace gt = graph_testing;

class FullRunLeaks : public testing::TestWithParam<registry::Program> {};

TEST_P(FullRunLeaks, LeaveNothingAllocated) {
    const registry::Program& program = GetParam();
    gt::Script script;
    if (program.kind == registry::Kind::keys) {
        script.tokens(program.tour_keys);
        script.tokens(program.end_key);
    } else {
        script.tokens(program.tour_keys, 0);
        script.tokens(program.end_key, program.tour_frames);
    }
    for (int frame = 0; frame < 40; ++frame)
        script.mouse_at(frame * program.width / 40, program.height - frame * program.height / 40, frame);
    ASSERT_EQ(gt::run(program.run, script), gt::Ending::Returned);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "leaks after a full run of " << program.name;
#else
    GTEST_SKIP() << "the leak check needs the SANITIZE build";
#endif
}

INSTANTIATE_TEST_SUITE_P(EachProgram, FullRunLeaks, testing::ValuesIn(registry::programs()),
                         [](const testing::TestParamInfo<registry::Program>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
