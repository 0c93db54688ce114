// snapshot: renders what a program shows into an image with the headless
// backend, so pictures come from the programs' own code.
//
//   snapshot PROGRAM [--keys "TOKENS[@FRAME]"]... [--frames N] [--mouse X,Y[@FRAME]]...
//            [--scale K] [--trace FILE] [--texts FILE] [--icon SIZE] [-o OUT.png] [--gif OUT.gif [--key-ms MS]]
//   snapshot --registry   the program registry (programs.json) as it was built in
//
// A key-driven program runs until it would wait for a key after the last
// scripted key; an animation runs N frames (default 1) with the keys queued at
// the start, or once FRAME frames have been shown; the mouse moves once FRAME
// (default 0) frames have been shown. The image is the visual page through
// the palette: binary PPM when OUT ends in ".ppm", PNG otherwise. With --icon
// it is a SIZE x SIZE PNG of the square around the drawing, on black (the
// installed icons). --gif records the whole run as an animated GIF (see
// gif_recorder.h), each key's picture shown MS milliseconds (default 400).
// --scale K (1 to 8, default 1) draws the pages at resolution K, so the PNG,
// the GIF and the icons are the crisp pictures of a window at scale K.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "graph_testing.h"
#include "platform/src/page.h"
#include "tools/registry/registry.h"
#include "tools/snapshot/gif_recorder.h"
#include "tools/snapshot/icon.h"

namespace {

constexpr int default_key_ms = 400;

int usage() {
    std::fprintf(stderr,
                 "usage: snapshot PROGRAM [--keys \"TOKENS[@FRAME]\"]... [--frames N] [--mouse X,Y[@FRAME]]... "
                 "[--scale K] [--trace FILE] [--texts FILE] [--icon SIZE] [-o OUT.png] [--gif OUT.gif [--key-ms MS]]\n"
                 "       snapshot --registry\nprograms:");
    for (const auto& p : registry::programs()) std::fprintf(stderr, " %s", p.name);
    std::fprintf(stderr, "\n");
    return 2;
}

// One line for an option that cannot be taken as given.
int bad_option(const char* why) {
    std::fprintf(stderr, "snapshot: %s\n", why);
    return 2;
}

// "TEXT@FRAME" -> TEXT and FRAME; without "@" and digits at the end, the
// whole value and `frame` unchanged. (A key token never ends in "@" and a
// digit, so "@" itself stays a key.)
std::string split_frame(const std::string& value, int& frame) {
    const auto at = value.rfind('@');
    if (at == std::string::npos || at + 1 == value.size() ||
        value.find_first_not_of("0123456789", at + 1) != std::string::npos)
        return value;
    frame = std::stoi(value.substr(at + 1));
    return value.substr(0, at);
}

// A whole number from 20 to 10000 that is a multiple of 10 (GIF delays are
// hundredths of a second), or -1.
int key_milliseconds(const std::string& value) {
    if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos) return -1;
    const int ms = std::stoi(value);
    return ms >= 20 && ms <= 10000 && ms % 10 == 0 ? ms : -1;
}

// A whole number from 1 to max_resolution, or -1.
int resolution_of(const std::string& value) {
    if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos) return -1;
    const int k = std::stoi(value);
    return k >= 1 && k <= max_resolution ? k : -1;
}

int print_registry() {
    const std::string_view text = registry::json();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

// Writes each line and a newline, the bytes as they are; says so on
// failure.
bool write_lines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream file(path, std::ios::binary);
    for (const auto& line : lines) file << line << '\n';
    file.close();
    if (file) return true;
    std::fprintf(stderr, "snapshot: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--registry") == 0) return print_registry();
    if (argc < 2) return usage();
    const registry::Program* program = registry::find(argv[1]);
    if (!program) return usage();
    const bool animation = program->kind == registry::Kind::animation;

    std::string out, gif, trace_file, texts_file;
    std::vector<std::pair<int, std::string>> keys;  // due frame, tokens
    std::vector<graph_testing::ScriptMouse> mouse;
    int frames = 1;
    int icon_size = 0;
    int key_ms = 0;
    int resolution = 1;
    try {
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            if (i + 1 >= argc) return usage();
            const std::string value = argv[++i];
            if (arg == "--keys") {
                int frame = graph_testing::on_read;
                std::string tokens = split_frame(value, frame);
                if (!animation && frame != graph_testing::on_read)
                    return bad_option("keys due at a frame are for animations only");
                keys.emplace_back(animation ? std::max(frame, 0) : frame, std::move(tokens));
            } else if (arg == "--frames") {
                frames = std::stoi(value);
            } else if (arg == "--mouse") {
                graph_testing::ScriptMouse move;
                const std::string at = split_frame(value, move.frame);
                const auto comma = at.find(',');
                if (comma == std::string::npos) return usage();
                move.x = std::stoi(at.substr(0, comma));
                move.y = std::stoi(at.substr(comma + 1));
                mouse.push_back(move);
            } else if (arg == "--icon") {
                icon_size = std::stoi(value);
                if (icon_size < 1 || icon_size > 4096) return usage();
            } else if (arg == "--trace") {
                trace_file = value;
            } else if (arg == "--texts") {
                texts_file = value;
            } else if (arg == "-o") {
                out = value;
            } else if (arg == "--gif") {
                gif = value;
            } else if (arg == "--scale") {
                resolution = resolution_of(value);
                if (resolution < 0)
                    return bad_option(("--scale takes a whole number from 1 to " + std::to_string(max_resolution)).c_str());
            } else if (arg == "--key-ms") {
                key_ms = key_milliseconds(value);
                if (key_ms < 0) return bad_option("--key-ms takes a whole number of tens from 20 to 10000");
            } else {
                return usage();
            }
        }
    } catch (const std::logic_error&) {
        return usage();
    }
    if ((out.empty() && gif.empty()) || frames < 0) return usage();
    if (!gif.empty() && icon_size > 0) return bad_option("--gif cannot be used with --icon");
    if (gif.empty() && key_ms > 0) return bad_option("--key-ms is for --gif");

    graph_testing::Script script;
    // Keys and moves are delivered in order, each once its frame has come.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::stable_sort(mouse.begin(), mouse.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
    try {
        for (const auto& [frame, tokens] : keys) script.tokens(tokens, frame);
    } catch (const std::invalid_argument& bad) {
        std::fprintf(stderr, "snapshot: %s\n", bad.what());
        return 2;
    }
    script.mouse = mouse;
    if (animation) script.frames = frames;
    script.trace = !trace_file.empty();
    script.resolution = resolution;

    if (gif.empty()) {
        graph_testing::run(program->run, script);
    } else if (!gif_recording::record_to_file(*program, script, key_ms > 0 ? key_ms : default_key_ms, gif)) {
        std::fprintf(stderr, "snapshot: cannot write %s\n", gif.c_str());
        return 1;
    }

    // The platform's calls; the texts the shown picture holds at the end, in
    // reading order (platform/src/page_texts.h). Both keep the texts' bytes.
    if (!trace_file.empty() && !write_lines(trace_file, graph_testing::to_text(graph_testing::calls()))) return 1;
    if (!texts_file.empty() && !write_lines(texts_file, graph_testing::texts(graph_testing::visual_page())))
        return 1;
    if (out.empty()) return 0;
    const bool written = icon_size > 0
                             ? write_icon(out, icon_size)
                             : graph_testing::write_image(out, graph_testing::visual_page());
    if (!written) {
        std::fprintf(stderr, "snapshot: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
