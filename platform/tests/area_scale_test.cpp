// A picture made smaller by area: each smaller pixel is its area's average
// colour (within a couple of levels of the exact average, the weights being
// whole 256ths), one colour stays exactly that colour, and a line's ink
// across it is the same wherever it falls between the smaller pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/src/area_scale.h"

namespace {

struct Sizes {
    int width, height, out_width, out_height;
};

// The programs' pages at k = 2 and 3 on a desktop's and a phone's place, a
// whole ratio, no change at all, odd sizes and a single column.
const Sizes sizes[] = {
    {1280, 960, 934, 700}, {1920, 1440, 1140, 855}, {2400, 1800, 934, 700}, {64, 48, 32, 24},
    {40, 30, 40, 30},      {7, 5, 3, 2},            {13, 11, 13, 4},        {1, 9, 1, 4},
};

uint32_t palette_entry(int i) { return (uint32_t(i) * 0x9E3779B1u) & 0xFFFFFF; }

std::vector<uint8_t> noise_picture(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height);
    uint32_t state = 12345;
    for (auto& pixel : pixels) {
        state = state * 1103515245u + 12345u;
        pixel = uint8_t(state >> 24) % 16;
    }
    return pixels;
}

std::vector<uint8_t> scaled(AreaScale& scale, const std::vector<uint8_t>& pixels, const uint32_t* palette) {
    std::vector<uint8_t> rgba(size_t(scale.out_width()) * scale.out_height() * 4);
    scale.scale(pixels.data(), palette, rgba.data());
    return rgba;
}

// The exact average of channel `c` over the area of smaller pixel (x, y).
double exact_average(const std::vector<uint8_t>& pixels, const uint32_t* palette, const Sizes& s, int x, int y,
                     int c) {
    const double sx = double(s.width) / s.out_width, sy = double(s.height) / s.out_height;
    double sum = 0;
    for (int py = int(y * sy); py < std::min(s.height, int(std::ceil((y + 1) * sy))); ++py) {
        const double dy = std::min((y + 1) * sy, py + 1.0) - std::max(y * sy, double(py));
        for (int px = int(x * sx); px < std::min(s.width, int(std::ceil((x + 1) * sx))); ++px) {
            const double dx = std::min((x + 1) * sx, px + 1.0) - std::max(x * sx, double(px));
            if (dx > 0 && dy > 0) sum += dx * dy * double(palette[pixels[size_t(py) * s.width + px]] >> (16 - 8 * c) & 0xFF);
        }
    }
    return sum / (sx * sy);
}

TEST(AreaScale, EachPixelIsItsAreasAverageAndOneColourStaysExact) {
    uint32_t palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = palette_entry(i);
    for (const Sizes& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " to " << s.out_width << "x" << s.out_height);
        AreaScale scale;
        scale.set_sizes(s.width, s.height, s.out_width, s.out_height);
        const std::vector<uint8_t> noise = noise_picture(s.width, s.height);
        const std::vector<uint8_t> rgba = scaled(scale, noise, palette);
        double worst = 0;
        for (int y = 0; y < s.out_height; y += std::max(1, s.out_height / 40))
            for (int x = 0; x < s.out_width; x += std::max(1, s.out_width / 40))
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(rgba[(size_t(y) * s.out_width + x) * 4 + c] -
                                                     exact_average(noise, palette, s, x, y, c)));
        EXPECT_LE(worst, 2.0);
        if (s.width == s.out_width && s.height == s.out_height) {
            EXPECT_EQ(worst, 0.0);  // no change
        }

        const std::vector<uint8_t> plain(size_t(s.width) * s.height, 7);
        const std::vector<uint8_t> one = scaled(scale, plain, palette);
        const uint8_t expected[4] = {uint8_t(palette[7] >> 16), uint8_t(palette[7] >> 8), uint8_t(palette[7]), 0xFF};
        for (size_t i = 0; i < one.size(); ++i) ASSERT_EQ(one[i], expected[i % 4]) << "byte " << i;
    }
}

// A white band k rows high on black, at every height between the smaller
// picture's rows: the ink in each column is k times the ratio of the sizes,
// to within the rounding of the pixels it covers.
TEST(AreaScale, ALinesInkIsTheSameWhereverItFalls) {
    uint32_t palette[256] = {0x000000, 0xFFFFFF};
    for (const auto& [k, height, out_height] : {std::tuple{2, 960, 700}, {3, 1440, 855}, {3, 1800, 700}}) {
        AreaScale scale;
        scale.set_sizes(8, height, 8, out_height);
        const double expected = 255.0 * k * out_height / height;
        for (int top = 100; top < 130; ++top) {
            std::vector<uint8_t> band(size_t(8) * height, 0);
            std::fill_n(band.begin() + top * 8, 8 * k, 1);
            const std::vector<uint8_t> rgba = scaled(scale, band, palette);
            int ink = 0;
            for (int y = 0; y < out_height; ++y) ink += rgba[size_t(y) * 8 * 4];
            EXPECT_NEAR(ink, expected, 4.0) << "k " << k << ", band at " << top;
        }
    }
}

// Made again after the palette changed, or for another picture whose first
// rows are those of the last one, nothing of the last one is kept.
TEST(AreaScale, NothingIsKeptFromTheLastPicture) {
    uint32_t palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = palette_entry(i);
    const Sizes s{97, 61, 41, 27};
    AreaScale scale, fresh;
    scale.set_sizes(s.width, s.height, s.out_width, s.out_height);
    fresh.set_sizes(s.width, s.height, s.out_width, s.out_height);
    std::vector<uint8_t> picture = noise_picture(s.width, s.height);
    scaled(scale, picture, palette);
    palette[3] = 0x123456;
    EXPECT_EQ(scaled(scale, picture, palette), scaled(fresh, picture, palette));
    picture[size_t(s.width) * 40 + 5] ^= 1;
    EXPECT_EQ(scaled(scale, picture, palette), scaled(fresh, picture, palette));
}

}  // namespace
