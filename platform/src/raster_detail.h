// What the raster primitives at k = 1 (raster.cpp) and at k > 1
// (raster_fine.cpp) share: exact integer division, setting one pixel, and
// how a circle's outline is numbered for its line style.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/src/page.h"

namespace raster_detail {

using i64 = int64_t;
// Only the set-up of a line uses 128 bits: with 32-bit end points the step
// count and the error terms need 33 bits, and their products twice that.
using i128 = __int128;

// In 64 or 128 bits: a 128-bit division is a library call, several times
// the cost of a short line, so lines whose products fit take 64 bits.
template <typename Int>
i64 floor_div(Int num, Int den) {  // den > 0
    Int q = num / den;
    if (num % den != 0 && num < 0) --q;
    return static_cast<i64>(q);
}

template <typename Int>
i64 ceil_div(Int num, Int den) {  // den > 0
    return -floor_div<Int>(-num, den);
}

template <bool Xor>
inline void plot(uint8_t* pixel, uint8_t colour) {
    if constexpr (Xor)
        *pixel ^= colour;
    else
        *pixel = colour;
}

// A run of `count` pixels `stride` bytes apart; a long row of them in copy
// mode is one fill (a short one costs less than the call).
template <bool Xor>
inline void plot_run(uint8_t* pixel, std::ptrdiff_t stride, i64 count, uint8_t colour) {
    if (!Xor && stride == 1 && count > 32) {
        std::memset(pixel, colour, static_cast<size_t>(count));
        return;
    }
    for (i64 i = 0; i < count; ++i, pixel += stride) plot<Xor>(pixel, colour);
}

// The rectangle of device pixels a primitive may touch: the blocks of the
// clip rectangle, cut to the page's memory.
struct Box {
    i64 x1, y1, x2, y2;
    bool empty() const { return x1 > x2 || y1 > y2; }
    bool contains(i64 x, i64 y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

inline Box visible_box(const Page& page, const ClipRect& clip) {
    const DeviceSpan x = blocks_of(clip.x1, clip.x2, page.k), y = blocks_of(clip.y1, clip.y2, page.k);
    return {std::max<i64>(x.first, 0), std::max<i64>(y.first, 0), std::min<i64>(x.last, page.width - 1),
            std::min<i64>(y.last, page.height - 1)};
}

// The box and the page's memory seen along a line's own axes: major the
// axis of the line's larger extent (x on a tie), minor the other.
struct LineFrame {
    i64 major_lo = 0, major_hi = 0, minor_lo = 0, minor_hi = 0;  // visible range of each axis
    std::ptrdiff_t major_stride = 0, minor_stride = 0;           // memory step of +1 along each
};

inline LineFrame line_frame(const Box& box, bool x_major, int page_width) {
    return {x_major ? box.x1 : box.y1, x_major ? box.x2 : box.y2, x_major ? box.y1 : box.x1,
            x_major ? box.y2 : box.x2, x_major ? 1 : page_width, x_major ? page_width : 1};
}

// --- A circle's outline at k = 1 ----------------------------------------------

// The outline is built from one octant: for x = 0, 1, ... while x <= y, the
// point (x, y) whose y is nearest the true circle, that is the y with
// y*y - y < r*r - x*x <= y*y + y. Its eight mirror images make the outline.
// The last octant x (the octant's extent) is the largest x with
// 2x*x - x < r*r.
inline i64 octant_y(i64 r2, i64 x) {
    const i64 rest = r2 - x * x;
    i64 y = static_cast<i64>(std::sqrt(static_cast<double>(rest)));
    while (y * y + y < rest) ++y;
    while (y > 0 && y * y - y >= rest) --y;
    return y;
}

inline i64 octant_last_x(i64 r2) {
    i64 x = static_cast<i64>(std::sqrt(static_cast<double>(r2) / 2));
    while (2 * (x + 1) * (x + 1) - (x + 1) < r2) ++x;
    while (x > 0 && 2 * x * x - x >= r2) --x;
    return x;
}

// One of the eight mirror images of the octant. The octant point (a, b),
// a <= b, lands at the centre plus a along one axis and b along the other.
// The outline is walked clockwise on the screen from its east point, one
// segment after the other; forward segments run from an axis point to the
// diagonal, the others back.
struct Segment {
    bool a_on_x;
    int a_sign, b_sign;
    bool forward;
};
constexpr Segment kSegments[8] = {
    {false, +1, +1, true}, {true, +1, +1, false},   // east to south
    {true, -1, +1, true},  {false, +1, -1, false},  // south to west
    {false, -1, -1, true}, {true, -1, -1, false},   // west to north
    {true, +1, -1, true},  {false, -1, +1, false},  // north to east
};

// The numbering of the outline's points along the walk, which the line
// style's pattern follows.
struct Outline {
    i64 r2 = 0;
    i64 last_x = 0;        // the octant's last x
    i64 forward_last = 0;  // the last x of a forward segment
    i64 pair_length = 0;   // points of one forward and one backward segment

    explicit Outline(i64 r) : r2(r * r), last_x(octant_last_x(r2)) {
        // An axis point belongs to the forward segment that starts there; a
        // point on the diagonal to the backward segment that starts there.
        const bool diagonal = r2 <= 2 * last_x * last_x + last_x;
        forward_last = diagonal ? last_x - 1 : last_x;
        pair_length = (forward_last + 1) + last_x;
    }
    // Octant x range of segment s.
    i64 first(int s) const { return kSegments[s].forward ? 0 : 1; }
    i64 last(int s) const { return kSegments[s].forward ? forward_last : last_x; }
    // The place along the walk of the point of segment s at octant x.
    i64 position(int s, i64 x) const {
        const i64 base = (s / 2) * pair_length;
        return kSegments[s].forward ? base + x : base + forward_last + 1 + (last_x - x);
    }
};

// Whether the pattern draws the point at `position` along a walk.
inline bool pattern_bit(uint16_t pattern, i64 position) { return (pattern << (position & 15)) & 0x8000; }

}  // namespace raster_detail
