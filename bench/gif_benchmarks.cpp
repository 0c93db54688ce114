// Recording GIFs: the cost of encoding one animation frame, the smallest
// changed rectangle against the frame before and its LZW codes, beside the
// cost of drawing it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "bench/benchmarks.h"
#include "gear_train/gear_train.h"
#include "graph_testing.h"
#include "tools/snapshot/gif_writer.h"

namespace {

namespace gt = graph_testing;

struct ShownPages {
    int width = 0, height = 0;
    std::vector<uint8_t> before, after;
    uint32_t palette[256];
};

// Two pictures gear_train shows one after the other, the gears turned by a
// frame's step.
const ShownPages& gear_train_pages() {
    static const ShownPages pages = [] {
        ShownPages shown;
        gt::Script script;
        script.frames = 4;
        gt::Hooks hooks;
        hooks.on_frame = [&](int frame) {
            if (frame == 3) shown.before = gt::page(gt::visual_page());
            if (frame == 4) shown.after = gt::page(gt::visual_page());
        };
        gt::run_with(gear_train::run, script, hooks);
        shown.width = gt::width();
        shown.height = gt::height();
        for (int i = 0; i < 256; ++i) shown.palette[i] = gt::palette_rgb(i);
        return shown;
    }();
    return pages;
}

// Each iteration encodes one frame against the one before: the two pictures
// in turn, so every frame differs from its predecessor as in a recording.
void encode_gif_frame(benchmark::State& state) {
    const ShownPages& pages = gear_train_pages();
    size_t bytes = 0;
    GifWriter writer(pages.width, pages.height, pages.palette, [&](const uint8_t*, size_t count) {
        bytes += count;
        return true;
    });
    writer.add_frame(pages.before.data(), 4);
    bool flip = false;
    for (auto _ : state) {
        writer.add_frame((flip ? pages.before : pages.after).data(), 4);
        flip = !flip;
    }
    writer.finish();
    state.counters["bytes/frame"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
}

}  // namespace

void register_gif_benchmarks() {
    gear_train_pages();
    benchmark::RegisterBenchmark("gif/gear_train frame", encode_gif_frame);
}
