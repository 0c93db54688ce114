#include "platform/src/palette_expand.h"

#include <algorithm>
#include <cstring>

namespace {

// One row of the page, each pixel written `scale` times side by side. A page
// is mostly runs of one colour (the background, a filled bar): a block of 16
// equal indices is checked with two 8-byte compares and filled with one
// value, which costs little more than the memory it writes; any other block
// is looked up pixel by pixel. Unscaled, `scale` is the constant 1 and the
// loops are those of a plain lookup.
template <bool Scaled>
void expand_row(const uint8_t* pixels, int width, const uint32_t* table, uint32_t* out, int scale) {
    constexpr int block = 16;
    const int s = Scaled ? scale : 1;
    int x = 0;
    for (; x + block <= width; x += block) {
        const uint8_t* in = pixels + x;
        uint32_t* to = out + x * s;
        uint64_t front, back;
        std::memcpy(&front, in, 8);
        std::memcpy(&back, in + 8, 8);
        const uint64_t uniform = in[0] * 0x0101010101010101ull;
        if (front == uniform && back == uniform) {
            const uint32_t value = table[in[0]];
            for (int k = 0; k < block * s; ++k) to[k] = value;
        } else if (!Scaled) {
            for (int k = 0; k < block; ++k) to[k] = table[in[k]];
        } else {
            for (int k = 0; k < block; ++k) std::fill_n(to + k * s, s, table[in[k]]);
        }
    }
    for (; x < width; ++x) std::fill_n(out + x * s, s, table[pixels[x]]);
}

}  // namespace

void expand_through_palette(const uint8_t* pixels, int width, int height, const uint32_t* table,
                            void* target, int pitch, int scale) {
    auto* row = static_cast<uint8_t*>(target);
    if (scale <= 1) {
        for (int y = 0; y < height; ++y, pixels += width, row += pitch)
            expand_row<false>(pixels, width, table, reinterpret_cast<uint32_t*>(row), 1);
        return;
    }
    // Each page row is expanded once; the other rows of its blocks are copies
    // of it, taken while it is still in the cache.
    const size_t row_bytes = size_t(width) * scale * 4;
    for (int y = 0; y < height; ++y, pixels += width) {
        expand_row<true>(pixels, width, table, reinterpret_cast<uint32_t*>(row), scale);
        for (int copy = 1; copy < scale; ++copy) std::memcpy(row + size_t(copy) * pitch, row, row_bytes);
        row += size_t(scale) * pitch;
    }
}

bool update_copy(uint8_t* copy, const uint8_t* pixels, size_t count) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t here, kept;
        std::memcpy(&here, pixels + i, 8);
        std::memcpy(&kept, copy + i, 8);
        if (here != kept) break;
    }
    while (i < count && pixels[i] == copy[i]) ++i;
    if (i == count) return false;
    for (; i + 8 <= count; i += 8) {
        uint64_t here;
        std::memcpy(&here, pixels + i, 8);
        std::memcpy(copy + i, &here, 8);
    }
    for (; i < count; ++i) copy[i] = pixels[i];
    return true;
}

void rgba_table(const uint32_t* palette, uint32_t* table) {
    for (int i = 0; i < 256; ++i) {
        const uint8_t bytes[4] = {uint8_t(palette[i] >> 16), uint8_t(palette[i] >> 8), uint8_t(palette[i]), 0xFF};
        std::memcpy(&table[i], bytes, 4);
    }
}
