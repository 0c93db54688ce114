// A picture of palette indices made smaller for a screen that shows it in
// fewer pixels than it was drawn in: each pixel of the smaller picture is the
// average colour of the part of the larger one it covers, weighted by area.
// So a line keeps its weight wherever it falls between the smaller picture's
// pixels. (Smooth scaling that samples the larger picture between its four
// nearest pixels, as browsers scale a canvas, does not: as a line crosses the
// smaller picture's rows, the ink across it wavers by up to a third.)
//
// Weights are whole 256ths: along each axis, the weights that make one pixel
// of the smaller picture add up to exactly 256, so a picture of one colour
// stays exactly that colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class AreaScale {
public:
    // Pictures of width x height made out_width x out_height, each no larger
    // and at least 1.
    void set_sizes(int width, int height, int out_width, int out_height);
    int out_width() const { return int(columns_.footprints.size()); }
    int out_height() const { return int(rows_.footprints.size()); }
    // The smaller picture of `pixels` (rows of `width` indices) through
    // `palette` (0x00RRGGBB each) as RGBA bytes, rows of out_width * 4 bytes,
    // each pixel opaque.
    void scale(const uint8_t* pixels, const uint32_t* palette, uint8_t* rgba);

private:
    // The pixels of the larger picture that make one pixel of the smaller
    // along an axis: `count` of them from `first`, with their weights.
    struct Footprint {
        int first;
        int count;
    };
    struct Axis {
        std::vector<Footprint> footprints;  // one for each pixel of the smaller picture
        std::vector<uint32_t> weights;      // `most` for each footprint, those past its count 0
        int most = 0;
        void set(int size, int out_size);
        const uint32_t* weights_of(int j) const { return weights.data() + size_t(j) * most; }
    };
    const uint64_t* narrow_row(const uint8_t* pixels, int y);
    void find_edges(const uint8_t* row);

    int width_ = 0, height_ = 0;
    Axis columns_, rows_;
    uint64_t colours_[256] = {};  // the palette, channels apart (see area_scale.cpp)
    // The rows of the larger picture made narrower last, each in the slot of
    // its number modulo rows_.most, so that those of one footprint are kept
    // together, and which rows they are.
    std::vector<uint64_t> narrow_;
    std::vector<int> narrow_y_;
    std::vector<int> edges_;  // of the row being made narrower (find_edges)
    std::vector<uint64_t> sums_;
};
