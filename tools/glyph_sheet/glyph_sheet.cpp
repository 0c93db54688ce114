// glyph_sheet: what the text module draws for every single-byte code (1 to
// 255) in each of its three faces (fonts 0, 1 and 2) at every cell height
// from 6 to 64 pixels, which holds every size the programs use, drawn from
// the built-in fonts or from a font collection file such as the browser
// build's.
//
//   glyph_sheet [--fonts COLLECTION]
//
// Prints one line for each font and height: the ink pixels drawn and a
// 64-bit FNV-1a hash of every glyph's advance and pixels. Two sheets with the
// same lines draw the same glyphs pixel for pixel.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/src/fonts.h"
#include "platform/src/text.h"

namespace {

constexpr int first_height = 6;
constexpr int last_height = 64;
constexpr uint8_t ink = 15;

struct Hash {
    uint64_t value = 0xcbf29ce484222325u;
    void add(uint8_t byte) { value = (value ^ byte) * 0x100000001b3u; }
    void add_int(int number) {
        for (int shift = 0; shift < 32; shift += 8) add(static_cast<uint8_t>(number >> shift));
    }
};

// Each glyph is drawn alone on a blank page two cells wide on either side of
// its pen, so that ink left of the pen (a proportional font's negative
// bearing) and past its advance is seen too.
void print_sheet_line(int font, int height) {
    const int width = 4 * height;
    std::vector<uint8_t> memory(static_cast<size_t>(width) * height);
    Page page{width, height, memory.data()};
    const ClipRect whole{0, 0, width - 1, height - 1};
    Hash hash;
    long ink_pixels = 0;
    for (int code = 1; code < 256; ++code) {
        std::fill(memory.begin(), memory.end(), 0);
        const char text[2] = {static_cast<char>(code), '\0'};
        hash.add_int(draw_text(page, whole, 2 * height, 0, text, font, height, ink));
        for (uint8_t pixel : memory) {
            hash.add(pixel);
            ink_pixels += pixel == ink;
        }
    }
    std::printf("font %d height %d ink %ld hash %016" PRIx64 "\n", font, height, ink_pixels, hash.value);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<unsigned char> collection;
    if (argc == 3 && std::strcmp(argv[1], "--fonts") == 0) {
        std::ifstream file(argv[2], std::ios::binary);
        collection.assign(std::istreambuf_iterator<char>(file), {});
        if (!file || collection.empty()) {
            std::fprintf(stderr, "glyph_sheet: cannot read %s\n", argv[2]);
            return 1;
        }
        use_font_collection(collection.data(), collection.size());
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: glyph_sheet [--fonts COLLECTION]\n");
        return 2;
    }
    for (int font = 0; font < 3; ++font)
        for (int height = first_height; height <= last_height; ++height) print_sheet_line(font, height);
    return 0;
}
