// Animated GIFs of palette pages: each frame is a page of palette indices,
// written through the page's own 256-entry palette, so nothing is lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct GifFileType;

class GifWriter {
public:
    // Receives the GIF's bytes in order; false when they could not be kept.
    using Sink = std::function<bool(const uint8_t* bytes, size_t count)>;

    // Writes the header: a width x height screen whose global colour table is
    // `palette` (256 entries, 0x00RRGGBB), looping forever.
    GifWriter(int width, int height, const uint32_t* palette, Sink sink);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Adds a frame of width * height indices, shown `delay_cs` hundredths of
    // a second. After the first, a frame stores only the smallest rectangle
    // holding every pixel that differs from the frame before, on top of it.
    void add_frame(const uint8_t* indices, int delay_cs);
    // Writes the trailer; true when every byte reached the sink.
    bool finish();

private:
    struct Rect {
        int left, top, width, height;
    };
    Rect changed_rect(const uint8_t* indices) const;
    void write_frame(const uint8_t* indices, const Rect& rect, int delay_cs);

    int width_;
    int height_;
    Sink sink_;
    GifFileType* gif_ = nullptr;
    bool ok_ = true;
    std::vector<uint8_t> previous_;  // the last frame; empty before the first
};
