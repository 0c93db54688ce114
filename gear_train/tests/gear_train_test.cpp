// gear_train run headless: what each frame draws, and what the keys do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gear_train/gear_train.h"
#include "graph.h"
#include "graph_testing.h"
#include "gear_train/state.h"

namespace gear_train {
namespace {

using graph_testing::Call;
using graph_testing::Ending;
using graph_testing::Hooks;
using graph_testing::Script;

// The calls of frame n (1 for the first): from its SetActivePage up to the next.
std::vector<Call> frame_calls(int n) {
    std::vector<Call> calls;
    int frame = 0;
    for (const Call& call : graph_testing::calls()) {
        // Calls before the first SetActivePage, such as InitGraph, count as frame 0 and are left
        // out.
        if (call.name == "SetActivePage") ++frame;
        if (frame == n) calls.push_back(call);
        // Stops once frame n + 1 begins, so the last frame runs to the end of the trace.
        if (frame > n) break;
    }
    return calls;
}

// Pixel coordinates taken from a call's first two arguments.
struct XY {
    int x;
    int y;
};

// The points of the outlines drawn in a frame, one list per MoveTo.
std::vector<std::vector<XY>> outlines(const std::vector<Call>& calls) {
    std::vector<std::vector<XY>> result;
    for (const Call& call : calls) {
        // Each MoveTo opens a new outline, which the LineTo points after it extend.
        if (call.name == "MoveTo") result.emplace_back();
        if (call.name == "MoveTo" || call.name == "LineTo")
            result.back().push_back({int(call.args[0]), int(call.args[1])});
    }
    return result;
}

TEST(GearTrain, FirstFrameShowsTheBlankPageAndTheSecondTheGearsAt001Rad) {
    Script script;
    script.frames = 1;
    script.trace = true;
    bool page_one_blank = false;
    int first_visual = -1, second_visual = -1;
    std::vector<uint8_t> second_shown;
    Hooks hooks;
    // The hook fires at each SetVisualPage. With one scripted frame it fires twice: first showing
    // page 1, which nothing has drawn on, then page 0, which holds frame 1.
    hooks.on_frame = [&](int frame) {
        if (frame == 1) {
            first_visual = graph_testing::visual_page();
            const auto& page = graph_testing::page(first_visual);
            page_one_blank = std::all_of(page.begin(), page.end(), [](uint8_t c) { return c == BLACK; });
        } else {
            second_visual = graph_testing::visual_page();
            second_shown = graph_testing::page(second_visual);
        }
    };
    ASSERT_EQ(graph_testing::run_with(run, script, hooks), Ending::FramesDone);
    EXPECT_EQ(graph_testing::title(), "ANGRENAJ DINTAT CU DINTI IN NUMAR PAR");
    // DRIVER_256 and MODE_800x600 are traced as the numbers 3 and 6.
    EXPECT_EQ(to_text(graph_testing::calls().front()), "InitGraph(3, 6, \"ANGRENAJ DINTAT CU DINTI IN NUMAR PAR\")");
    EXPECT_EQ(first_visual, 1);
    EXPECT_TRUE(page_one_blank);
    EXPECT_EQ(second_visual, 0);

    const auto calls = frame_calls(1);
    // The page swap, the clear and the colour come before any outline.
    const std::vector<std::string> opening = to_text(std::vector<Call>(calls.begin(), calls.begin() + 4));
    EXPECT_EQ(opening, (std::vector<std::string>{"SetActivePage(0)", "SetVisualPage(1)", "ClearDevice()",
                                                 "SetColor(15)"}));
    // The frame ends by polling for a key, finding none, and waiting 10 ms.
    EXPECT_EQ(to_text(calls.end()[-2]), "KeyPressed() = 0");
    EXPECT_EQ(to_text(calls.back()), "Delay(10)");

    // Centre, right, top, left, bottom, each starting at parameter 0 turned
    // by +-0.01 rad; centres on half pixels go to the even neighbour.
    const XY starts[] = {{449, 300}, {564, 299}, {454, 189}, {344, 299}, {454, 409}};
    const XY seconds[] = {{455, 304}, {571, 303}, {461, 193}, {351, 303}, {461, 413}};
    // Point 50 of 100 chords lies halfway round. For the centre gear, x 350 and the start x 449
    // are each 49.5 from the centre 399.5.
    const XY halfway[] = {{350, 299}, {455, 300}, {345, 190}, {235, 300}, {345, 410}};
    const auto drawn = outlines(calls);
    // Five gears: centre, right, top, left, bottom.
    ASSERT_EQ(drawn.size(), 5u);
    for (size_t g = 0; g < drawn.size(); ++g) {
        SCOPED_TRACE(g);
        // One MoveTo and 100 LineTo calls, the last point returning to the first.
        ASSERT_EQ(drawn[g].size(), 101u);
        EXPECT_EQ(drawn[g][0].x, starts[g].x);
        EXPECT_EQ(drawn[g][0].y, starts[g].y);
        EXPECT_EQ(drawn[g][1].x, seconds[g].x);
        EXPECT_EQ(drawn[g][1].y, seconds[g].y);
        EXPECT_EQ(drawn[g][50].x, halfway[g].x);
        EXPECT_EQ(drawn[g][50].y, halfway[g].y);
        EXPECT_EQ(drawn[g][100].x, drawn[g][0].x);
        EXPECT_EQ(drawn[g][100].y, drawn[g][0].y);
        // Every vertex is drawn, in white, on the page shown next.
        for (const XY& p : drawn[g]) EXPECT_EQ(second_shown[size_t(p.y) * 800 + p.x], WHITE);
    }
}

TEST(GearTrain, FramesAlternatePagesAndEachTakes10Milliseconds) {
    Script script;
    script.frames = 6;
    script.trace = true;
    std::vector<int64_t> clock;
    Hooks hooks;
    hooks.on_frame = [&](int) { clock.push_back(ClockMicros()); };
    graph_testing::run_with(run, script, hooks);
    for (int n = 1; n <= 6; ++n) {
        const auto calls = frame_calls(n);
        // Frame n draws on page (n - 1) % 2 and shows n % 2, so each frame shows the page the one
        // before it drew.
        EXPECT_EQ(to_text(calls[0]), "SetActivePage(" + std::to_string((n - 1) % 2) + ")");
        EXPECT_EQ(to_text(calls[1]), "SetVisualPage(" + std::to_string(n % 2) + ")");
    }
    // Hook calls fall exactly 10000 µs apart, one Delay(10) per frame.
    for (size_t i = 1; i < clock.size(); ++i) EXPECT_EQ(clock[i] - clock[i - 1], 10000);
}

// The tooth count drawn in each frame, for a script of keys.
std::vector<int> tooth_counts(const Script& keys, int frames) {
    Script script = keys;
    // The hook fires once more than the scripted frames, so counts ends up with frames entries.
    script.frames = frames - 1;
    std::vector<int> counts;
    Hooks hooks;
    // At SetVisualPage the new frame has not been drawn yet.
    hooks.on_frame = [&](int) { counts.push_back(state.tooth_count); };
    EXPECT_EQ(graph_testing::run_with(run, script, hooks), Ending::FramesDone);
    return counts;
}

TEST(GearTrain, ToothCountFollowsTheKeysOneKeyAFrame) {
    struct Case {
        const char* keys;
        int due_frame;  // graph_testing::on_read: one key whenever the queue is empty
        std::vector<int> counts;
    };
    // In "z z z a" the third z is refused because 4 - 2 < 4. In "C-F4 A-3 A-3" the second codes 97
    // and 122 act as a and z, giving 10, 8, 6.
    const Case cases[] = {
        {"z z z a", graph_testing::on_read, {8, 6, 4, 4, 6}},  // 4 is the least
        {"a a z a", graph_testing::on_read, {8, 10, 12, 10, 12}},
        {"A Z", graph_testing::on_read, {8, 8, 8}},             // capitals do nothing
        {"C-F4 A-3 A-3", graph_testing::on_read, {8, 10, 8, 6}},  // 0,97 and 0,122
        {"CLOSE x F1 ;", graph_testing::on_read, {8, 8, 8, 8, 8}},  // close box ignored
        {"a a a", 0, {8, 10, 12, 14, 14}},                      // held key: a burst in the queue
        {"A-3 a", 0, {8, 6, 8}},
    };
    for (const Case& c : cases) {
        Script script;
        // With due frame 0 all keys are queued at once, yet only one is taken a frame.
        script.tokens(c.keys, c.due_frame);
        EXPECT_EQ(tooth_counts(script, int(c.counts.size())), c.counts) << c.keys;
    }
}

TEST(GearTrain, EscEndsAfterItsFrameLeavingLaterKeysQueued) {
    Script script;
    script.trace = true;
    script.tokens("a ESC a", 0);
    int frames = 0;
    Hooks hooks;
    hooks.on_frame = [&](int frame) { frames = frame; };
    // ESC stops the loop after the second frame. The a behind it stays queued, and the count keeps
    // the first a's 10.
    ASSERT_EQ(graph_testing::run_with(run, script, hooks), Ending::Returned);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(state.tooth_count, 10);
    EXPECT_EQ(graph_testing::queued_codes(), 1);
    const auto& trace = graph_testing::calls();
    ASSERT_GE(trace.size(), 2u);
    // The key test follows the Delay, so Delay(10) comes just before CloseGraph.
    EXPECT_EQ(to_text(trace.end()[-2]), "Delay(10)");
    EXPECT_EQ(to_text(trace.back()), "CloseGraph()");
}

TEST(GearTrain, FiftyTeethAreDrawnAsAPolygonOfThePitchRadius) {
    Script script;
    // 21 presses from 8 in steps of 2 reach 50 after frame 21, so frame 22 draws 50 teeth.
    for (int i = 0; i < 21; ++i) script.key('a');
    script.frames = 22;
    script.trace = true;
    ASSERT_EQ(graph_testing::run(run, script), Ending::FramesDone);
    ASSERT_EQ(state.tooth_count, 50);
    // Each gear's centre x, centre y and pitch radius.
    const double centres[5][3] = {
        {399.5, 299.5, 50}, {509.5, 299.5, 55}, {399.5, 189.5, 55}, {289.5, 299.5, 55}, {399.5, 409.5, 55}};
    const auto drawn = outlines(frame_calls(22));
    ASSERT_EQ(drawn.size(), 5u);
    // 0.7072 just exceeds half a pixel's diagonal, the furthest rounding can move a vertex.
    for (size_t g = 0; g < 5; ++g)
        for (const XY& p : drawn[g])
            EXPECT_NEAR(std::hypot(p.x - centres[g][0], p.y - centres[g][1]), centres[g][2], 0.7072) << g;
}

TEST(GearTrain, EveryRunStartsFromTheStartState) {
    Script first;
    first.frames = 2;
    first.trace = true;
    graph_testing::run(run, first);
    const std::vector<Call> fresh = graph_testing::calls();

    Script busy;
    // This run leaves a changed tooth count and angle in state.
    busy.tokens("a a a z");
    busy.frames = 7;
    graph_testing::run(run, busy);

    graph_testing::run(run, first);
    // The repeat matches the first trace exactly only because run() resets state at its start.
    EXPECT_EQ(graph_testing::calls(), fresh);
}

}  // namespace
}  // namespace gear_train
