// Presenting expands the page through the palette block by block, filling
// blocks of one colour at once: every pixel must come out exactly as its own
// table entry, whatever the width, the pitch, the runs of equal indices and
// the scale (each page pixel an s x s block of the target).
// The browser's table puts each entry's bytes in the canvas's order, and a
// backend's copy of the page it shows learns every change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/src/palette_expand.h"

namespace {

struct PageCase {
    const char* name;
    int width;
    int height;
    // The index of pixel (x, y).
    uint8_t (*index)(int x, int y);
};

uint8_t noise(int x, int y) { return uint8_t((x * 2654435761u + y * 40503u) >> 13); }
// Runs of one colour that start and end anywhere inside a 16-pixel block.
uint8_t runs(int x, int y) { return uint8_t((x + 3 * y) / 7 % 3); }
// Equal blocks but for one pixel at a changing place, the last one included.
uint8_t one_off(int x, int y) { return x % 16 == (y + 15) % 16 ? 9 : 200; }

const PageCase page_cases[] = {
    {"uniform_800", 800, 6, [](int, int) -> uint8_t { return 102; }},
    {"noise_800", 800, 6, noise},
    {"runs_800", 800, 6, runs},
    {"one_off_800", 800, 32, one_off},
    {"runs_width_1", 1, 4, runs},
    {"runs_width_15", 15, 4, runs},
    {"one_off_width_16", 16, 16, one_off},
    {"runs_width_17", 17, 4, runs},
    {"one_off_width_47", 47, 16, one_off},
};

class Expansion : public testing::TestWithParam<std::tuple<PageCase, int>> {};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

TEST_P(Expansion, EveryPixelIsItsTableEntryAndThePaddingIsLeftAlone) {
    const auto& [c, scale] = GetParam();
    uint32_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = 0x00010203u * uint32_t(i) ^ 0x00A5C3E1u;
    std::vector<uint8_t> pixels(size_t(c.width) * c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) pixels[size_t(y) * c.width + x] = c.index(x, y);
    // Rows with padding after them, which must keep its bytes.
    const int width = c.width * scale, height = c.height * scale;
    const int pitch = width * 4 + 12;
    std::vector<uint8_t> target(size_t(pitch) * height, 0xEE);
    expand_through_palette(pixels.data(), c.width, c.height, table, target.data(), pitch, scale);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = target.data() + size_t(y) * pitch;
        for (int x = 0; x < width; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, row + 4 * x, 4);
            ASSERT_EQ(pixel, table[c.index(x / scale, y / scale)]) << "target pixel (" << x << ", " << y << ")";
        }
        for (int b = width * 4; b < pitch; ++b) ASSERT_EQ(row[b], 0xEE) << "padding of row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, Expansion, testing::Combine(testing::ValuesIn(page_cases), testing::Values(1, 2, 3)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_scale_" +
                                    std::to_string(std::get<1>(info.param));
                         });

// The browser's ImageData takes bytes red, green, blue, alpha.
TEST(RgbaTable, EntriesAreRedGreenBlueOpaqueInMemory) {
    uint32_t palette[256] = {};
    palette[1] = 0x00123456;
    palette[255] = 0x00FFFFFF;
    uint32_t table[256];
    rgba_table(palette, table);
    const uint8_t expected[3][4] = {{0, 0, 0, 0xFF}, {0x12, 0x34, 0x56, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}};
    const int entries[3] = {0, 1, 255};
    for (int i = 0; i < 3; ++i) {
        uint8_t bytes[4];
        std::memcpy(bytes, &table[entries[i]], 4);
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), std::vector<uint8_t>(expected[i], expected[i] + 4))
            << "entry " << entries[i];
    }
}

// A backend's copy of the page shown: made equal, and the answer whether it
// differed, wherever the one differing byte lies (in the first, a middle or
// the last block of eight, or in the bytes after the last whole block).
TEST(UpdateCopy, CopiesAndSaysWhetherAnyByteDiffered) {
    for (const size_t count : {size_t(1), size_t(8), size_t(21), size_t(64)}) {
        std::vector<uint8_t> page(count);
        for (size_t i = 0; i < count; ++i) page[i] = uint8_t(i * 7 + 1);
        std::vector<uint8_t> copy = page;
        EXPECT_FALSE(update_copy(copy.data(), page.data(), count)) << count << " equal bytes";
        for (const size_t at : {size_t(0), count / 2, count - 1}) {
            std::vector<uint8_t> changed = page;
            changed[at] ^= 0x40;
            if (at + 1 < count) changed[count - 1] ^= 0x01;  // and a later one
            copy = page;
            EXPECT_TRUE(update_copy(copy.data(), changed.data(), count)) << count << " bytes, at " << at;
            EXPECT_EQ(copy, changed) << count << " bytes, at " << at;
        }
    }
}

}  // namespace
