// Animated GIFs of palette pages: each frame is a page of palette indices,
// written through the page's own 256-entry palette, so nothing is lost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct GifFileType;

class GifWriter {
public:
    // Receives the GIF's bytes in order; false when they could not be kept.
    using Sink = std::function<bool(const uint8_t* bytes, size_t count)>;

    // Writes the header: a width x height screen (each side 1 to 65535, else
    // nothing is written and finish fails) whose global colour table is
    // `palette` (256 entries, 0x00RRGGBB), looping forever. The frames are
    // drawn through it until set_palette says otherwise.
    GifWriter(int width, int height, const uint32_t* palette, Sink sink);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // The palette the next frames are drawn through (256 entries). A frame
    // drawn through another palette than the global colour table carries
    // its own (a local colour table), and the first frame after a change is
    // stored whole, since the same index may now stand for another colour.
    void set_palette(const uint32_t* palette);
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
    using Palette = std::array<uint32_t, 256>;
    Palette global_palette_;
    Palette palette_;  // the one the next frame is drawn through
    std::vector<uint8_t> previous_;  // the last frame; empty before the first and after a palette change
};
