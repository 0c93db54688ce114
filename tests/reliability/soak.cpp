#include "tests/reliability/soak.h"

#include <gtest/gtest.h>

#include "graph.h"
#include "graph_testing.h"
#include "tests/reliability/storm.h"

namespace reliability {

namespace gt = graph_testing;

std::vector<Sample> sample_frames(void (*program)(), int frames, int frame_offset,
                                  const std::function<double(int frame)>& shown_variable,
                                  const std::function<bool(int frame)>& keep) {
    gt::Script script;
    script.frames = frames;
    std::vector<Sample> samples;
    gt::Hooks hooks;
    hooks.on_frame = [&](int frame) {
        const double variable = shown_variable(frame);
        if (frame > 1 && keep(frame))
            samples.push_back({frame_offset + frame - 1, variable, gt::page(gt::visual_page())});
    };
    EXPECT_EQ(gt::run_with(program, script, hooks), gt::Ending::FramesDone);
    return samples;
}

std::vector<uint8_t> fresh_frame(int mode, const std::function<void(double variable)>& draw, double variable) {
    std::vector<uint8_t> page;
    run_reference(mode, [&] {
        ClearDevice();
        draw(variable);
        page = gt::page(gt::active_page());
    });
    return page;
}

void expect_drawn_afresh(const std::vector<Sample>& samples, int mode,
                         const std::function<void(double variable)>& draw) {
    for (const Sample& sample : samples)
        EXPECT_EQ(page_difference(sample.shown, fresh_frame(mode, draw, sample.variable), gt::width()), "")
            << "frame " << sample.frame;
}

}  // namespace reliability
