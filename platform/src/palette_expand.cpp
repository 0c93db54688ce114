#include "platform/src/palette_expand.h"

#include <cstring>

// A page is mostly runs of one colour (the background, a filled bar): a
// block of 16 equal indices is checked with two 8-byte compares and filled
// with one value, which costs little more than the memory it writes; any
// other block is looked up pixel by pixel.
void expand_through_palette(const uint8_t* pixels, int width, int height, const uint32_t* table,
                            void* target, int pitch) {
    constexpr int block = 16;
    auto* row = static_cast<uint8_t*>(target);
    for (int y = 0; y < height; ++y, pixels += width, row += pitch) {
        auto* out = reinterpret_cast<uint32_t*>(row);
        int x = 0;
        for (; x + block <= width; x += block) {
            const uint8_t* in = pixels + x;
            uint64_t front, back;
            std::memcpy(&front, in, 8);
            std::memcpy(&back, in + 8, 8);
            const uint64_t uniform = in[0] * 0x0101010101010101ull;
            if (front == uniform && back == uniform) {
                const uint32_t value = table[in[0]];
                for (int k = 0; k < block; ++k) out[x + k] = value;
            } else {
                for (int k = 0; k < block; ++k) out[x + k] = table[in[k]];
            }
        }
        for (; x < width; ++x) out[x] = table[pixels[x]];
    }
}

void rgba_table(const uint32_t* palette, uint32_t* table) {
    for (int i = 0; i < 256; ++i) {
        const uint8_t bytes[4] = {uint8_t(palette[i] >> 16), uint8_t(palette[i] >> 8), uint8_t(palette[i]), 0xFF};
        std::memcpy(&table[i], bytes, 4);
    }
}
