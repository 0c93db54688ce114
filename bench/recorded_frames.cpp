#include "bench/recorded_frames.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "gear_train/gear_train.h"
#include "graph.h"
#include "graph_testing.h"
#include "ic_engine/ic_engine.h"

namespace {

// Calls that only steer the run: the window, pages and pacing.
bool steers_the_run(const std::string& name) {
    return name == "SetActivePage" || name == "SetVisualPage" || name == "Delay" ||
           name == "InitGraph" || name == "CloseGraph";
}

[[noreturn]] void unexpected(const graph_testing::Call& call) {
    std::fprintf(stderr, "bench: a recorded frame holds a call it cannot replay: %s\n",
                 graph_testing::to_text(call).c_str());
    std::exit(2);
}

// A recorded command to a call to replay; false for the calls that draw
// nothing.
bool replayable(const graph_testing::Call& recorded, DrawCall& call) {
    if (steers_the_run(recorded.name)) return false;
    static const std::pair<const char*, DrawCall::Op> ops[] = {
        {"ClearDevice", DrawCall::ClearDevice}, {"SetColor", DrawCall::SetColor},
        {"SetBkColor", DrawCall::SetBkColor},   {"SetWriteMode", DrawCall::SetWriteMode},
        {"SetLineStyle", DrawCall::SetLineStyle}, {"SetFillStyle", DrawCall::SetFillStyle},
        {"MoveTo", DrawCall::MoveTo},           {"LineTo", DrawCall::LineTo},
        {"Line", DrawCall::Line},               {"Circle", DrawCall::Circle},
        {"Bar", DrawCall::Bar},
    };
    bool known = false;
    for (const auto& [op_name, op] : ops)
        if (recorded.name == op_name) {
            call.op = op;
            known = true;
        }
    if (!known || recorded.args.size() > 4) unexpected(recorded);
    int* const args[] = {&call.a, &call.b, &call.c, &call.d};
    for (size_t i = 0; i < recorded.args.size(); ++i) *args[i] = static_cast<int>(recorded.args[i]);
    return true;
}

// The frames of a headless run of `frames` frames: each starts where the
// program makes a page active for its next picture.
std::vector<Frame> record(void (*program)(), int frames) {
    graph_testing::Script script;
    script.trace = true;
    script.frames = frames;
    graph_testing::run(program, script);
    std::vector<Frame> recorded;
    for (const graph_testing::Call& traced : graph_testing::commands()) {
        if (traced.name == "SetActivePage") recorded.emplace_back();
        DrawCall call;
        if (!recorded.empty() && replayable(traced, call)) recorded.back().push_back(call);
    }
    return recorded;
}

}  // namespace

const Frame& gear_train_frame() {
    static const Frame frame = record(gear_train::run, 3).at(2);
    return frame;
}

const Frame& ic_engine_frame() {
    // The crank turns 0.005 rad a frame: 1300 frames hold one whole turn.
    static const Frame frame = [] {
        Frame heaviest;
        for (Frame& f : record(ic_engine::run, 1300))
            if (f.size() > heaviest.size()) heaviest = std::move(f);
        return heaviest;
    }();
    return frame;
}

void draw_on_platform(const Frame& frame, bool with_clear) {
    for (const DrawCall& c : frame) {
        switch (c.op) {
            case DrawCall::ClearDevice: if (with_clear) ClearDevice(); break;
            case DrawCall::SetColor: SetColor(c.a); break;
            case DrawCall::SetBkColor: SetBkColor(c.a); break;
            case DrawCall::SetWriteMode: SetWriteMode(c.a); break;
            case DrawCall::SetLineStyle: SetLineStyle(c.a, unsigned(c.b), c.c); break;
            case DrawCall::SetFillStyle: SetFillStyle(c.a, c.b); break;
            case DrawCall::MoveTo: MoveTo(int16_t(c.a), int16_t(c.b)); break;
            case DrawCall::LineTo: LineTo(int16_t(c.a), int16_t(c.b)); break;
            case DrawCall::Line: Line(int16_t(c.a), int16_t(c.b), int16_t(c.c), int16_t(c.d)); break;
            case DrawCall::Circle: Circle(int16_t(c.a), int16_t(c.b), uint16_t(c.c)); break;
            case DrawCall::Bar: Bar(int16_t(c.a), int16_t(c.b), int16_t(c.c), int16_t(c.d)); break;
        }
    }
}
