// The GIF writer: frames decode to exactly the pictures given, through the
// palette given, each storing only the smallest rectangle that changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/snapshot/gif_decoder_for_tests.h"
#include "tools/snapshot/gif_writer.h"

namespace {

constexpr int width = 40;
constexpr int height = 30;

using Picture = std::vector<uint8_t>;

// Every entry a different colour, so a wrong index shows in the colours too.
std::vector<uint32_t> test_palette() {
    std::vector<uint32_t> palette(256);
    for (uint32_t i = 0; i < 256; ++i) palette[i] = (i * 0x9E3779u) & 0xFFFFFFu;
    return palette;
}

Picture noise(uint32_t seed) {
    Picture picture(size_t(width) * height);
    for (uint8_t& index : picture) {
        seed = seed * 1664525u + 1013904223u;
        index = uint8_t(seed >> 24);
    }
    return picture;
}

uint8_t& at(Picture& picture, int x, int y) { return picture[size_t(y) * width + x]; }

struct Written {
    std::vector<uint8_t> bytes;
    bool finished = false;
};

Written write(const std::vector<Picture>& pictures, const std::vector<int>& delays) {
    Written out;
    GifWriter writer(width, height, test_palette().data(), [&](const uint8_t* bytes, size_t count) {
        out.bytes.insert(out.bytes.end(), bytes, bytes + count);
        return true;
    });
    for (size_t i = 0; i < pictures.size(); ++i) writer.add_frame(pictures[i].data(), delays[i]);
    out.finished = writer.finish();
    return out;
}

TEST(GifWriter, FramesDecodeToThePicturesWithTheirDelays) {
    const Picture first = noise(1);
    Picture second = first;
    for (int y = 7; y <= 12; ++y)
        for (int x = 5; x <= 9; ++x) at(second, x, y) ^= 0x5A;
    at(second, 33, 2) ^= 1;
    const std::vector<Picture> pictures = {first, second, second, noise(2)};
    const Written written = write(pictures, {4, 7, 200, 1});
    ASSERT_TRUE(written.finished);

    const DecodedGif gif = decode_gif(written.bytes);
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.version, "GIF89a");
    EXPECT_EQ(gif.width, width);
    EXPECT_EQ(gif.height, height);
    EXPECT_EQ(gif.palette, test_palette());
    EXPECT_TRUE(gif.loops_forever);
    ASSERT_EQ(gif.frames.size(), pictures.size());
    const struct {
        int delay, left, top, width, height;
    } expected[] = {
        {4, 0, 0, width, height},
        {7, 5, 2, 29, 11},  // the block and the lone pixel
        {200, 0, 0, 1, 1},  // nothing changed: one pixel as it is
        {1, 0, 0, width, height},
    };
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const DecodedGif::Frame& frame = gif.frames[i];
        EXPECT_EQ(frame.screen, pictures[i]);
        EXPECT_FALSE(frame.local_colour_table);
        EXPECT_EQ(frame.delay_cs, expected[i].delay);
        EXPECT_EQ(frame.left, expected[i].left);
        EXPECT_EQ(frame.top, expected[i].top);
        EXPECT_EQ(frame.width, expected[i].width);
        EXPECT_EQ(frame.height, expected[i].height);
    }
}

// The rectangle's edges where the scan for them starts or stops: the page's
// corners and sides, and changes whose left and right ends lie in different
// rows.
TEST(GifWriter, StoresTheSmallestChangedRectangle) {
    const struct {
        std::vector<std::pair<int, int>> changed;
        int left, top, right, bottom;
    } cases[] = {
        {{{0, 0}}, 0, 0, 0, 0},
        {{{width - 1, height - 1}}, width - 1, height - 1, width - 1, height - 1},
        {{{0, height - 1}}, 0, height - 1, 0, height - 1},
        {{{width - 1, 0}}, width - 1, 0, width - 1, 0},
        {{{20, 10}, {3, 1}}, 3, 1, 20, 10},
        {{{3, 10}, {20, 1}, {11, 5}}, 3, 1, 20, 10},
        {{{0, 15}, {width - 1, 16}}, 0, 15, width - 1, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("case with its first change at " + std::to_string(c.changed[0].first) + "," +
                     std::to_string(c.changed[0].second));
        const Picture before = noise(3);
        Picture after = before;
        for (const auto& [x, y] : c.changed) at(after, x, y) ^= 0x80;
        const DecodedGif gif = decode_gif(write({before, after}, {4, 4}).bytes);
        ASSERT_TRUE(gif.ok);
        ASSERT_EQ(gif.frames.size(), 2u);
        const DecodedGif::Frame& frame = gif.frames[1];
        EXPECT_EQ(frame.screen, after);
        EXPECT_EQ(frame.left, c.left);
        EXPECT_EQ(frame.top, c.top);
        EXPECT_EQ(frame.width, c.right - c.left + 1);
        EXPECT_EQ(frame.height, c.bottom - c.top + 1);
    }
}

// A picture through a palette, as the screen shows it.
std::vector<uint32_t> colours(const Picture& picture, const std::vector<uint32_t>& palette) {
    std::vector<uint32_t> out;
    for (uint8_t index : picture) out.push_back(palette[index]);
    return out;
}

// After a palette change the same indices stand for other colours: the next
// frame is stored whole, and every frame through a palette other than the
// global one carries it.
TEST(GifWriter, FramesThroughAnotherPaletteCarryIt) {
    const std::vector<uint32_t> global = test_palette();
    std::vector<uint32_t> other = global;
    other[0] = 0xFFFFFF;
    other[200] = 0x123456;
    const Picture first = noise(6);
    Picture changed = first;
    at(changed, 12, 3) ^= 0x11;
    const struct {
        const std::vector<uint32_t>* palette;
        const Picture* picture;
        bool whole, local;
    } frames[] = {
        {&global, &first, true, false},
        {&other, &first, true, true},     // the same indices, other colours
        {&other, &changed, false, true},  // one pixel, through the other palette
        {&other, &changed, false, true},  // unchanged
        {&global, &changed, true, false},
    };
    std::vector<uint8_t> bytes;
    GifWriter writer(width, height, global.data(), [&](const uint8_t* data, size_t count) {
        bytes.insert(bytes.end(), data, data + count);
        return true;
    });
    for (const auto& frame : frames) {
        writer.set_palette(frame.palette->data());
        writer.add_frame(frame.picture->data(), 5);
    }
    ASSERT_TRUE(writer.finish());

    const DecodedGif gif = decode_gif(bytes);
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.palette, global);
    ASSERT_EQ(gif.frames.size(), std::size(frames));
    for (size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const DecodedGif::Frame& frame = gif.frames[i];
        EXPECT_EQ(frame.colours, colours(*frames[i].picture, *frames[i].palette));
        EXPECT_EQ(frame.local_colour_table, frames[i].local);
        EXPECT_EQ(frame.width == width && frame.height == height, frames[i].whole);
    }
}

TEST(GifWriter, RefusesSidesAGifCannotHold) {
    for (const auto& [w, h] : {std::pair{0, 10}, {10, 0}, {65536, 1}, {1, 65536}, {-1, 5}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        size_t written = 0;
        GifWriter writer(w, h, test_palette().data(), [&](const uint8_t*, size_t count) {
            written += count;
            return true;
        });
        const Picture nothing;
        writer.add_frame(nothing.data(), 4);
        EXPECT_FALSE(writer.finish());
        EXPECT_EQ(written, 0u);
    }
}

TEST(GifWriter, ReportsASinkThatFails) {
    for (size_t room : {size_t(0), size_t(10), size_t(2000)}) {
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
        size_t taken = 0;
        GifWriter writer(width, height, test_palette().data(), [&](const uint8_t*, size_t count) {
            taken += count;
            return taken <= room;
        });
        writer.add_frame(noise(4).data(), 4);
        writer.add_frame(noise(5).data(), 4);
        EXPECT_FALSE(writer.finish());
    }
}

}  // namespace
