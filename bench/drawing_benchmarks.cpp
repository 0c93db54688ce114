// Drawing speed: a page clear against memset, whole animation frames
// through the platform and through SDL2's software renderer, random lines
// clipped to the page, and a screen of text drawn against listing it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/benchmarks.h"
#include "graph.h"
#include "bench/headless.h"
#include "bench/random_lines.h"
#include "bench/recorded_frames.h"
#include "bench/sdl_drawing.h"
#include "platform/src/page_texts.h"
#include "platform/src/text.h"

namespace {

constexpr int random_line_count = 10'000;

const std::vector<LineEnds>& the_random_lines() {
    static const std::vector<LineEnds> lines = random_lines(random_line_count);
    return lines;
}

void memset_page(benchmark::State& state, int width, int height) {
    std::vector<uint8_t> page(size_t(width) * height, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(page.data());
        std::memset(page.data(), 0, page.size());
        benchmark::ClobberMemory();
    }
}

// Each clear in another colour than the page has, so that it fills all of
// it (a clear to the colour a page already has fills only what was drawn).
void clear_device(benchmark::State& state) {
    open_headless(MODE_800x600);
    int colour = 0;
    for (auto _ : state) {
        SetBkColor(colour = 1 - colour);
        ClearDevice();
        render_pages();
        benchmark::ClobberMemory();
    }
}

// A frame's calls and their pixels, with the pages drawn at `resolution`.
void platform_frame(benchmark::State& state, const Frame* frame, bool with_clear, int resolution) {
    open_headless(MODE_800x600, resolution);
    for (auto _ : state) {
        draw_on_platform(*frame, with_clear);
        render_pages();
        benchmark::ClobberMemory();
    }
}

void sdl_frame(benchmark::State& state, const Frame* frame, int bits, bool with_clear, bool polylines) {
    SdlCanvas canvas(800, 600, bits);
    for (auto _ : state) canvas.draw(*frame, with_clear, polylines);
}

// The lines as the programs draw them: thickness 0, so no end point is set
// apart from the line's own pixels.
void platform_lines(benchmark::State& state, bool dashed_xor) {
    open_headless(MODE_800x600);
    SetLineStyle(dashed_xor ? DASHED_LINE : SOLID_LINE, 0, 0);
    SetWriteMode(dashed_xor ? XOR_PUT : COPY_PUT);
    SetColor(WHITE);
    const auto& lines = the_random_lines();
    for (auto _ : state) {
        for (const LineEnds& l : lines) Line(l.x1, l.y1, l.x2, l.y2);
        render_pages();
        benchmark::ClobberMemory();
    }
}

void sdl_lines(benchmark::State& state, int bits) {
    SdlCanvas canvas(800, 600, bits);
    const auto& lines = the_random_lines();
    for (auto _ : state) canvas.draw_lines(lines, WHITE);
}

// A help screen's text: 19 lines of 45 characters in 8 x 16 cells, 20
// pixels apart, as the programs write their key tables.
std::vector<std::string> help_screen_lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < 19; ++i) {
        std::string line;
        for (int c = 0; c < 45; ++c) line += char(c == 17 ? '|' : 'a' + (i * 7 + c * 3) % 26);
        lines.push_back(line);
    }
    return lines;
}

// Drawing the screen's text on a page, or listing it as the platform does
// for each text drawn (its cells and ink, and its place in the list).
void help_screen_text(benchmark::State& state, bool listed) {
    const std::vector<std::string> lines = help_screen_lines();
    std::vector<uint8_t> memory(640 * 480);
    Page page{640, 480, memory.data()};
    const ClipRect whole{0, 0, 639, 479};
    PageTexts texts;
    texts.reserve(64, 4096);
    for (auto _ : state) {
        texts.clear();
        int y = 10;
        for (const std::string& line : lines) {
            if (listed) {
                const int advance = int(line.size()) * 8;
                texts.drawn(text_cell_box(20, y, advance, 16), text_ink_box(whole, 20, y, line.c_str(), 0, 16), 0,
                            line);
            } else {
                draw_text(page, whole, 20, y, line.c_str(), 0, 16, WHITE);
            }
            y += 20;
        }
        benchmark::DoNotOptimize(texts.size());
        benchmark::ClobberMemory();
    }
}

}  // namespace

void register_drawing_benchmarks() {
    benchmark::RegisterBenchmark("memset/800x600", memset_page, 800, 600);
    benchmark::RegisterBenchmark("memset/640x480", memset_page, 640, 480);
    benchmark::RegisterBenchmark("ClearDevice/800x600", clear_device);

    // Recorded now, before anything is timed.
    const struct {
        const char* name;
        const Frame* frame;
    } frames[] = {{"gear_train", &gear_train_frame()}, {"ic_engine", &ic_engine_frame()}};
    for (const auto& f : frames) {
        const std::string name = std::string("frame/") + f.name;
        benchmark::RegisterBenchmark((name + "/platform").c_str(), platform_frame, f.frame, true, 1);
        benchmark::RegisterBenchmark((name + "/platform drawing only").c_str(), platform_frame, f.frame,
                                     false, 1);
        for (int k : frame_resolutions)
            benchmark::RegisterBenchmark((name + "/platform at k=" + std::to_string(k)).c_str(), platform_frame,
                                         f.frame, true, k);
        for (int bits : {8, 32}) {
            const std::string sdl = name + "/SDL " + std::to_string(bits) + "-bit";
            benchmark::RegisterBenchmark(sdl.c_str(), sdl_frame, f.frame, bits, true, false);
            benchmark::RegisterBenchmark((sdl + " drawing only").c_str(), sdl_frame, f.frame, bits, false,
                                         false);
        }
        benchmark::RegisterBenchmark((name + "/SDL 32-bit polylines drawing only").c_str(), sdl_frame, f.frame,
                                     32, false, true);
    }

    the_random_lines();
    benchmark::RegisterBenchmark("lines/platform", platform_lines, false);
    benchmark::RegisterBenchmark("lines/platform dashed xor", platform_lines, true);
    benchmark::RegisterBenchmark("lines/SDL 8-bit", sdl_lines, 8);
    benchmark::RegisterBenchmark("lines/SDL 32-bit", sdl_lines, 32);

    benchmark::RegisterBenchmark("text/help screen drawn", help_screen_text, false);
    benchmark::RegisterBenchmark("text/help screen listed", help_screen_text, true);
}
