// build/bin/bench: runs every benchmark with repetitions in random
// interleaved order (so each pair of a ratio shares the machine's noise),
// then prints the table of ratios of medians, each beside its target.
//
// Google Benchmark's own flags work (--benchmark_filter, ...). Unless given,
// 15 repetitions of at least 0.05 s each, interleaved. The programs' cost
// in a real window (the key-driven ones waiting for a key, jointed_arm with
// the pointer still, ic_engine running at window scale 3 crisp and in
// blocks) is measured only in a run without a filter.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/benchmarks.h"
#include "bench/idle_cpu.h"
#include "bench/ratio_table.h"
#include "bench/xvfb.h"
#include "tools/registry/registry.h"

namespace {

constexpr double idle_seconds = 5;
// The animation paced to the display: with the pointer still, it draws a
// frame a refresh and waits in between.
constexpr const char* paced_animation = "jointed_arm";
// The animation that draws far more frames than the display shows.
constexpr const char* fast_animation = "ic_engine";
// The window scale of the crisp and blocks rows, and a screen that holds a
// window at that scale.
constexpr int crisp_scale = 3;
constexpr int screen_width = 2500, screen_height = 1900;

std::vector<std::string> key_driven() {
    std::vector<std::string> names;
    for (const auto& program : registry::programs())
        if (program.kind == registry::Kind::keys) names.push_back(program.name);
    return names;
}

// The name of a program's cost in a real window among the results.
std::string window_cost(const std::string& program) {
    return (program == paced_animation ? "running/" : "idle/") + program;
}

// The same at crisp_scale, drawn crisp or shown in blocks.
std::string scaled_cost(const std::string& program, const std::string& pixels) {
    return "running/" + program + " at scale " + std::to_string(crisp_scale) + ", " + pixels;
}

std::vector<RatioRow> table_rows() {
    std::vector<RatioRow> rows = {
        {"ClearDevice of an 800 x 600 page", "memset of the page", "ClearDevice/800x600", "memset/800x600",
         1.1, "<= 1.1"},
    };
    for (const char* program : {"gear_train", "ic_engine"}) {
        const std::string frame = std::string("frame/") + program;
        rows.push_back({std::string(program) + " frame, platform", "memset of the page", frame + "/platform",
                        "memset/800x600", 3, "<= 3"});
    }
    for (const char* program : {"gear_train", "ic_engine"}) {
        const std::string frame = std::string("frame/") + program;
        for (const char* bits : {"8", "32"}) {
            const std::string sdl = frame + "/SDL " + bits + "-bit";
            rows.push_back({std::string(program) + " frame, platform", std::string("SDL software ") + bits + "-bit",
                            frame + "/platform", sdl, 0.1, "<= 0.1 (10 x faster)"});
            rows.push_back({std::string(program) + " drawing only, platform",
                            std::string("SDL software ") + bits + "-bit", frame + "/platform drawing only",
                            sdl + " drawing only", 1 / 1.5, "<= 0.667 (1.5 x faster)"});
        }
    }
    for (const char* program : {"gear_train", "ic_engine"}) {
        const std::string frame = std::string("frame/") + program;
        rows.push_back({std::string(program) + " drawing only, platform", "SDL 32-bit, chains as polylines",
                        frame + "/platform drawing only", frame + "/SDL 32-bit polylines drawing only", 0,
                        "report"});
    }
    rows.push_back({"10,000 random lines, platform", "SDL software 8-bit", "lines/platform", "lines/SDL 8-bit",
                    0.7, "<= 0.7"});
    rows.push_back({"10,000 random lines, platform", "SDL software 32-bit", "lines/platform", "lines/SDL 32-bit",
                    0.7, "<= 0.7"});
    rows.push_back({"listing a help screen's texts", "drawing them", "text/help screen listed",
                    "text/help screen drawn", 0.25, "<= 0.25"});
    rows.push_back({"the lines dashed, exclusive-or", "solid lines, copy", "lines/platform dashed xor",
                    "lines/platform", 1.5, "<= 1.5"});
    for (const char* program : {"gear_train", "ic_engine"}) {
        const std::string frame = std::string("frame/") + program + "/platform";
        for (int k : frame_resolutions) {
            const double target = 1.25 * k * k;
            char shown[32];
            std::snprintf(shown, sizeof shown, "<= %g (1.25 k^2)", target);
            rows.push_back({std::string(program) + " frame at k=" + std::to_string(k), "the same frame at k=1",
                            frame + " at k=" + std::to_string(k), frame, target, shown});
        }
    }
    rows.push_back({"palette expansion to 32-bit", "memcpy of the 32-bit frame", "expand/page to 32-bit",
                    "memcpy/32-bit frame", 3, "<= 3"});
    rows.push_back({"the same, a page of random pixels", "memcpy of the 32-bit frame",
                    "expand/random page to 32-bit", "memcpy/32-bit frame", 0, "report"});
    for (const char* scale : {"2", "4"}) {
        const std::string at = std::string(", scale ") + scale;
        rows.push_back({"palette expansion to 32-bit" + at, "memcpy of the 32-bit frame" + at,
                        "expand/page to 32-bit" + at, "memcpy/32-bit frame" + at, 2, "<= 2"});
    }
    for (int k : frame_resolutions) {
        const std::string at = std::to_string(k);
        rows.push_back({"presenting the page drawn at k=" + at, "memcpy of as many 32-bit pixels",
                        "expand/page drawn at k=" + at, "memcpy/32-bit frame, scale " + at, 2, "<= 2"});
    }
    rows.push_back({"GIF encoding of a gear_train frame", "the frame's own drawing", "gif/gear_train frame",
                    "frame/gear_train/platform", 0, "report"});
    rows.push_back({"present in a window (Xvfb), platform", "SDL default renderer", "present/platform window",
                    "present/SDL default renderer", 0.2, "<= 0.2 (5 x faster)"});
    for (const KeyBenchmark& key : key_benchmarks())
        rows.push_back({key.what + ", key to next wait", "memset of the page", key.name,
                        "memset/" + std::to_string(key.width) + "x" + std::to_string(key.height), 0, "report"});
    for (const std::string& program : key_driven())
        rows.push_back({program + " waiting in ReadKey 5 s (window)", "one core", window_cost(program), "idle/wall",
                        0.01, "<= 0.01"});
    rows.push_back({std::string(paced_animation) + " running 5 s, pointer still (window)", "one core",
                    window_cost(paced_animation), "idle/wall", 0.1, "<= 0.1"});
    const std::string at_scale = " at scale " + std::to_string(crisp_scale);
    rows.push_back({std::string(paced_animation) + " running 5 s, pointer still, crisp" + at_scale, "one core",
                    scaled_cost(paced_animation, "crisp"), "idle/wall", 0.1, "<= 0.1"});
    rows.push_back({std::string(fast_animation) + " running 5 s, crisp" + at_scale, "the same in blocks",
                    scaled_cost(fast_animation, "crisp"), scaled_cost(fast_animation, "blocks"), 1.5, "<= 1.5"});
    for (const char* pixels : {"crisp", "blocks"})
        rows.push_back({std::string(fast_animation) + " running 5 s, " + pixels + at_scale, "one core",
                        scaled_cost(fast_animation, pixels), "idle/wall", 0, "report"});
    return rows;
}

bool has_flag(int argc, char** argv, const char* prefix) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) return true;
    return false;
}

std::string own_directory() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    const std::string exe(path, size_t(length));
    return exe.substr(0, exe.find_last_of('/'));
}

// The programs in real windows, all at once: the key-driven ones waiting
// for a key and the paced animation with the pointer still at scale 1, and
// at crisp_scale the paced animation crisp and the fast one crisp and in
// blocks, side by side.
void measure_idle(CollectingReporter& results, bool display, const std::string& no_display) {
    const std::string scale = "MECANISME_SCALE=" + std::to_string(crisp_scale);
    std::vector<MeasuredProgram> programs;
    for (const std::string& program : key_driven()) programs.push_back({window_cost(program), program, {}});
    programs.push_back({window_cost(paced_animation), paced_animation, {}});
    programs.push_back({scaled_cost(paced_animation, "crisp"), paced_animation, {scale, "MECANISME_PIXELS=crisp"}});
    for (const char* pixels : {"crisp", "blocks"})
        programs.push_back({scaled_cost(fast_animation, pixels), fast_animation,
                            {scale, std::string("MECANISME_PIXELS=") + pixels}});
    if (!display) {
        for (const MeasuredProgram& program : programs) results.errors[program.name] = no_display;
        return;
    }
    // Scale 1 unless said otherwise, whatever this desktop asks for.
    for (MeasuredProgram& program : programs) {
        program.path = own_directory() + "/" + program.path;
        if (program.environment.empty()) program.environment = {"MECANISME_SCALE=1"};
    }
    std::printf("measuring the key-driven programs waiting for a key, %s with the pointer still and %s "
                "running, %g s...\n",
                paced_animation, fast_animation, idle_seconds);
    std::fflush(stdout);
    for (const IdleCost& cost : measure_idle_programs(programs, idle_seconds)) {
        if (!cost.failure.empty()) results.errors[cost.program] = cost.failure;
        results.seconds[cost.program] = {cost.cpu_seconds};
        results.seconds["idle/wall"] = {cost.wall_seconds};
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=15";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char min_time[] = "--benchmark_min_time=0.05";
    if (!has_flag(argc, argv, "--benchmark_repetitions")) args.push_back(repetitions);
    if (!has_flag(argc, argv, "--benchmark_enable_random_interleaving")) args.push_back(interleaving);
    if (!has_flag(argc, argv, "--benchmark_min_time")) args.push_back(min_time);
    const bool filtered = has_flag(argc, argv, "--benchmark_filter");
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

    PrivateXServer x_server;
    std::string no_display;
    const bool display = x_server.start(screen_width, screen_height, no_display);
    if (!display) no_display = "no display: " + no_display;

    register_drawing_benchmarks();
    register_present_benchmarks(display, no_display);
    register_key_benchmarks();
    register_gif_benchmarks();
    CollectingReporter results;
    benchmark::RunSpecifiedBenchmarks(&results);
    close_present_windows();
    if (!filtered) measure_idle(results, display, no_display);
    x_server.stop();

    const int unmet = print_ratio_table(table_rows(), results);
    std::printf("\nratio: median time of \"what\" over median time of \"measured against\", both measured\n"
                "in this run, %s.\n", unmet == 0 ? "every target met" : "SOME TARGETS NOT MET");
    benchmark::Shutdown();
    return 0;
}
