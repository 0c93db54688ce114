#include "platform/src/area_scale.h"

#include <algorithm>
#include <cstring>

namespace {

// A colour's three channels 21 bits apart in one 64-bit word, so that one
// multiply-add weighs all three: a sum of weights of 256 in all times
// channels of up to 255 stays within its 21 bits.
constexpr int field = 21;
constexpr uint64_t field_mask = (uint64_t(1) << field) - 1;

uint64_t spread(uint32_t rgb) {
    return uint64_t(rgb >> 16 & 0xFF) | uint64_t(rgb >> 8 & 0xFF) << field | uint64_t(rgb & 0xFF) << 2 * field;
}

// A channel weighed by 256 in all, back to 0..255, rounded.
uint64_t channel(uint64_t sums, int at) { return ((sums >> at & field_mask) + 128) >> 8; }

uint64_t weighed(uint64_t sums) {
    return channel(sums, 0) | channel(sums, field) << field | channel(sums, 2 * field) << 2 * field;
}

// Whether two rows of `count` indices are equal, eight at a time. (The
// loops here call nothing of the C library: the browser build links its
// smallest and slowest compare and copy.)
bool same_row(const uint8_t* a, const uint8_t* b, int count) {
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        uint64_t here, there;
        std::memcpy(&here, a + x, 8);
        std::memcpy(&there, b + x, 8);
        if (here != there) return false;
    }
    for (; x < count; ++x)
        if (a[x] != b[x]) return false;
    return true;
}

}  // namespace

// On a line of size * out_size units, pixel i of the larger picture spans
// [i * out_size, (i + 1) * out_size) and pixel j of the smaller one
// [j * size, (j + 1) * size). The weight of a larger pixel in a smaller one
// is the 256ths of the smaller pixel that it covers, each end of the overlap
// rounded to a whole 256th, so the weights of a footprint add up to 256.
void AreaScale::Axis::set(int size, int out_size) {
    footprints.resize(size_t(out_size));
    most = (size + out_size - 1) / out_size + 1;
    weights.assign(size_t(out_size) * most, 0);
    for (int j = 0; j < out_size; ++j) {
        const int64_t begin = int64_t(j) * size, end = begin + size;
        // The 256ths of pixel j before `position`, rounded.
        const auto before = [&](int64_t position) {
            return uint32_t((512 * (std::clamp(position, begin, end) - begin) + size) / (2 * int64_t(size)));
        };
        Footprint& footprint = footprints[size_t(j)];
        footprint.first = int(begin / out_size);
        footprint.count = int((end + out_size - 1) / out_size) - footprint.first;
        uint32_t* weight = weights.data() + size_t(j) * most;
        for (int t = 0; t < footprint.count; ++t) {
            const int64_t from = int64_t(footprint.first + t) * out_size;
            weight[t] = before(from + out_size) - before(from);
        }
    }
}

void AreaScale::set_sizes(int width, int height, int out_width, int out_height) {
    if (width == width_ && height == height_ && out_width == this->out_width() && out_height == this->out_height())
        return;
    width_ = width;
    height_ = height;
    columns_.set(width, out_width);
    rows_.set(height, out_height);
    narrow_.assign(size_t(rows_.most) * out_width, 0);
    narrow_y_.assign(size_t(rows_.most), -1);
    edges_.reserve(size_t(width) + 1);
    sums_.assign(size_t(out_width), 0);
}

// Row y of the larger picture made out_width pixels wide, each channel
// 0..255 in its field: a row made already for this picture costs nothing
// again, nor one equal to the row before it when that one was made. A
// footprint within a run of one colour (most of a drawing made of lines) is
// that colour; only those across the edge of a run are weighed.
const uint64_t* AreaScale::narrow_row(const uint8_t* pixels, int y) {
    const int most = rows_.most;
    uint64_t* row = narrow_.data() + size_t(y % most) * out_width();
    if (narrow_y_[size_t(y % most)] == y) return row;
    narrow_y_[size_t(y % most)] = y;
    const uint8_t* in = pixels + size_t(y) * width_;
    const int before = (y + most - 1) % most;
    if (y > 0 && narrow_y_[size_t(before)] == y - 1 && same_row(in, in - width_, width_)) {
        const uint64_t* made = narrow_.data() + size_t(before) * out_width();
        for (int x = 0; x < out_width(); ++x) row[x] = made[x];
        return row;
    }
    find_edges(in);
    size_t edge = 0;  // the first edge past the footprint's first pixel
    for (int x = 0; x < out_width(); ++x) {
        const Footprint footprint = columns_.footprints[size_t(x)];
        while (edges_[edge] <= footprint.first) ++edge;
        const uint8_t* p = in + footprint.first;
        if (edges_[edge] >= footprint.first + footprint.count) {
            row[x] = colours_[p[0]];
            continue;
        }
        const uint32_t* weight = columns_.weights_of(x);
        uint64_t sums = 0;
        for (int t = 0; t < footprint.count; ++t) sums += weight[t] * colours_[p[t]];
        row[x] = weighed(sums);
    }
    return row;
}

// The places x where a row's index differs from the one before it, in
// order, and then width_ (which ends the list): found eight pixels at a time.
void AreaScale::find_edges(const uint8_t* in) {
    edges_.clear();
    int x = 1;
    for (; x + 8 <= width_; x += 8) {
        uint64_t here, left;
        std::memcpy(&here, in + x, 8);
        std::memcpy(&left, in + x - 1, 8);
        if (here == left) continue;
        for (int t = 0; t < 8; ++t)
            if (in[x + t] != in[x + t - 1]) edges_.push_back(x + t);
    }
    for (; x < width_; ++x)
        if (in[x] != in[x - 1]) edges_.push_back(x);
    edges_.push_back(width_);
}

void AreaScale::scale(const uint8_t* pixels, const uint32_t* palette, uint8_t* rgba) {
    for (int i = 0; i < 256; ++i) colours_[i] = spread(palette[i]);
    std::fill(narrow_y_.begin(), narrow_y_.end(), -1);  // nothing made yet for this picture
    const int out_width = this->out_width();
    for (int j = 0; j < out_height(); ++j) {
        const Footprint footprint = rows_.footprints[size_t(j)];
        const uint32_t* weight = rows_.weights_of(j);
        // The first row starts the sums, whatever its weight.
        const uint64_t* first = narrow_row(pixels, footprint.first);
        for (int x = 0; x < out_width; ++x) sums_[size_t(x)] = weight[0] * first[x];
        for (int t = 1; t < footprint.count; ++t) {
            if (weight[t] == 0) continue;
            const uint64_t* row = narrow_row(pixels, footprint.first + t);
            for (int x = 0; x < out_width; ++x) sums_[size_t(x)] += weight[t] * row[x];
        }
        uint8_t* out = rgba + size_t(j) * out_width * 4;
        for (int x = 0; x < out_width; ++x, out += 4) {
            const uint64_t sums = sums_[size_t(x)];
            out[0] = uint8_t(channel(sums, 0));
            out[1] = uint8_t(channel(sums, field));
            out[2] = uint8_t(channel(sums, 2 * field));
            out[3] = 0xFF;
        }
    }
}
