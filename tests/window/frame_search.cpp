// frame_search: runs an animation on the headless backend and tells at which
// frames its visual page looks exactly like each of the given pictures. The
// window tests use it to place a capture of a running animation in the
// program's own sequence of frames.
//
//   frame_search PROGRAM --frames N [--keys "TOKENS"] [--scale K] [--at X,Y] IMAGE.ppm...
//
// Prints one line per match, "IMAGE-INDEX FRAME" (index from 0, frame as the
// platform counts shown pages, from 1). The keys are queued at the start;
// the pages are drawn at resolution K (default 1). With --at the pictures
// are parts of the window whose top-left corner is device pixel (X, Y).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "graph_testing.h"
#include "tools/registry/registry.h"

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// Binary PPM (P6) with 255 as the largest value, as the tests write it.
bool read_ppm(const char* path, Image& image) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int largest = 0;
    in >> magic >> image.width >> image.height >> largest;
    in.get();
    if (!in || magic != "P6" || largest != 255 || image.width <= 0 || image.height <= 0) return false;
    image.rgb.resize(size_t(image.width) * image.height * 3);
    in.read(reinterpret_cast<char*>(image.rgb.data()), std::streamsize(image.rgb.size()));
    return bool(in);
}

// Whether the visual page holds `image` with its top-left corner at device
// pixel (x0, y0), as the whole page unless `part`.
bool shows(const Image& image, int x0, int y0, bool part) {
    const int width = graph_testing::device_width();
    const int height = graph_testing::device_height();
    if (!part && (image.width != width || image.height != height)) return false;
    if (x0 < 0 || y0 < 0 || x0 + image.width > width || y0 + image.height > height) return false;
    uint32_t palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = graph_testing::palette_rgb(i);
    const auto& page = graph_testing::page(graph_testing::visual_page());
    const size_t count = size_t(image.width) * image.height;
    const auto differs = [&](size_t i) {
        const int x = x0 + int(i % size_t(image.width)), y = y0 + int(i / size_t(image.width));
        const uint32_t colour = palette[page[size_t(y) * width + x]];
        const uint8_t* rgb = image.rgb.data() + 3 * i;
        return rgb[0] != ((colour >> 16) & 0xFF) || rgb[1] != ((colour >> 8) & 0xFF) || rgb[2] != (colour & 0xFF);
    };
    // A sample first: most frames differ from a picture in many places.
    for (size_t i = 0; i < count; i += 61)
        if (differs(i)) return false;
    for (size_t i = 0; i < count; ++i)
        if (differs(i)) return false;
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: frame_search ANIMATION --frames N [--keys \"TOKENS\"] [--scale K] [--at X,Y] IMAGE.ppm...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const registry::Program* program = registry::find(argv[1]);
    if (program == nullptr || program->kind != registry::Kind::animation) return usage();

    graph_testing::Script script;
    std::vector<Image> images;
    int x0 = 0, y0 = 0;
    bool part = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            script.frames = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--at") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d,%d", &x0, &y0) != 2) return usage();
            part = true;
        } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            script.resolution = std::atoi(argv[++i]);
            if (script.resolution < 1 || script.resolution > 8) return usage();
        } else if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc) {
            try {
                script.tokens(argv[++i], 0);
            } catch (const std::invalid_argument& bad) {
                std::fprintf(stderr, "frame_search: %s\n", bad.what());
                return 2;
            }
        } else {
            images.emplace_back();
            if (!read_ppm(argv[i], images.back())) {
                std::fprintf(stderr, "frame_search: cannot read %s\n", argv[i]);
                return 1;
            }
        }
    }
    if (script.frames < 1 || images.empty()) return usage();

    graph_testing::Hooks hooks;
    hooks.on_frame = [&](int frame) {
        for (size_t i = 0; i < images.size(); ++i)
            if (shows(images[i], x0, y0, part)) std::printf("%zu %d\n", i, frame);
    };
    graph_testing::run_with(program->run, script, hooks);
    return 0;
}
