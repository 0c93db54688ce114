// Lines and circles at a resolution k > 1, drawn from their own geometry
// instead of as blocks of the k = 1 figure.
//
// Positions are worked out in doubled device units, where the centre of
// device pixel d is 2d and the centre of page pixel p's block is
// 2kp + k - 1, so every centre is a whole number and every test is exact
// integer arithmetic. Each figure is found one column (or row) of device
// pixels at a time as at most a few runs that do not overlap, so no pixel is
// touched twice.
#include "platform/src/raster_fine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/src/raster_detail.h"

namespace {

using namespace raster_detail;

// A pen this wide, along a line anywhere 16-bit coordinates and a viewport
// can put it, covers every page pixel a wider one would; the arithmetic
// below stays within 64 bits per step.
constexpr i64 max_pen_width = i64(1) << 18;

// The largest s with s * s <= n (n >= 0).
template <typename Int>
i64 isqrt_floor(Int n) {
    i64 s = static_cast<i64>(std::sqrt(static_cast<double>(n)));
    while (s > 0 && Int(s) * s > n) --s;
    while (Int(s + 1) * (s + 1) <= n) ++s;
    return s;
}

// The smallest s >= 0 with s * s >= n.
i64 isqrt_ceil(i64 n) {
    if (n <= 0) return 0;
    const i64 s = isqrt_floor(n);
    return s * s < n ? s + 1 : s;
}

// floor(num / den) and ceil(num / den) for den > 0, in 64 bits whenever
// the numerator fits: a 128-bit division is a library call.
i64 floor_of(i128 num, i64 den) {
    const bool narrow = num >= INT64_MIN && num <= INT64_MAX;
    return narrow ? floor_div<i64>(static_cast<i64>(num), den) : floor_div<i128>(num, den);
}
i64 ceil_of(i128 num, i64 den) { return -floor_of(-num, den); }

// floor((num + i * step) / den) for i = 0, 1, 2, ..., one step at a time
// without a division per step (den > 0).
struct SteppedFloor {
    i64 q, r, dq, dr, den;
    SteppedFloor(i128 num, i64 step, i64 den) : den(den) {
        q = floor_of(num, den);
        r = static_cast<i64>(num - i128(q) * den);
        dq = floor_div<i64>(step, den);
        dr = step - dq * den;
    }
    void advance() {
        q += dq;
        r += dr;
        if (r >= den) {
            r -= den;
            ++q;
        }
    }
};

// ceil((num + i * step) / den), the same way.
struct SteppedCeil {
    SteppedFloor negated;
    SteppedCeil(i128 num, i64 step, i64 den) : negated(-num, -step, den) {}
    i64 value() const { return -negated.q; }
    void advance() { negated.advance(); }
};

// A span of minor coordinates, both ends included.
struct Span {
    i64 lo, hi;
    bool empty() const { return lo > hi; }
};

Span intersect(Span a, Span b) { return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

// --- Lines ----------------------------------------------------------------------

// A line in its own axes: major the axis of the larger extent (x on a tie),
// minor the other; page coordinates of its ends, and how the device box and
// the memory look along each axis.
struct LineAxes : LineFrame {
    i64 pm = 0, pn = 0, qm = 0, qn = 0;  // start and end, major and minor
};

// The pixels of one column of the line: the band's span together with the
// start cap's.
template <bool Xor>
class ColumnWriter {
public:
    ColumnWriter(Page& page, const LineAxes& axes, uint8_t colour) : page_(page), axes_(axes), colour_(colour) {}

    void write(i64 column, Span band, Span cap) {
        if (cap.empty() || band.empty()) {
            run(column, band.empty() ? cap : band);
        } else if (cap.lo <= band.hi + 1 && band.lo <= cap.hi + 1) {
            run(column, {std::min(band.lo, cap.lo), std::max(band.hi, cap.hi)});
        } else {
            run(column, band);
            run(column, cap);
        }
    }

private:
    void run(i64 column, Span span) {
        if (span.empty()) return;
        uint8_t* pixel = page_.pixels + column * axes_.major_stride + span.lo * axes_.minor_stride;
        plot_run<Xor>(pixel, axes_.minor_stride, span.hi - span.lo + 1, colour_);
    }

    Page& page_;
    const LineAxes& axes_;
    uint8_t colour_;
};

// The rectangle of the line's pixels at majors x minors, a row of memory at
// a time.
template <bool Xor>
void fill_rectangle(Page& page, const LineAxes& a, Span majors, Span minors, uint8_t colour) {
    if (majors.empty() || minors.empty()) return;
    const bool x_major = a.major_stride == 1;
    const Span rows = x_major ? minors : majors, columns = x_major ? majors : minors;
    for (i64 row = rows.lo; row <= rows.hi; ++row)
        plot_run<Xor>(page.pixels + row * page.width + columns.lo, 1, columns.hi - columns.lo + 1, colour);
}

// A level line (horizontal or vertical): its band across is exactly the
// rows of its start cap, so it is the rectangle of those rows over its
// columns first .. last, drawn a run of the pattern's drawn steps at a time.
template <bool Xor>
void draw_level(Page& page, const LineAxes& a, i64 first, i64 last, Span rows, uint16_t pattern, uint8_t colour) {
    const i64 k = page.k;
    i64 run_first = 0;
    bool running = false;
    for (i64 page_column = first / k; page_column <= last / k + 1; ++page_column) {
        const bool drawn = page_column <= last / k && pattern_bit(pattern, std::abs(page_column - a.pm));
        if (drawn && !running) run_first = std::max(first, page_column * k);
        if (!drawn && running) fill_rectangle<Xor>(page, a, {run_first, std::min(last, page_column * k - 1)}, rows, colour);
        running = drawn;
    }
}

// The band of a pen `width` page pixels wide along the segment between the
// centres of the end blocks, over the columns of the page pixels from the
// start's up to the one before the end's (the end's column is the end
// point's, which the line leaves alone), with a square cap: the blocks of the
// pen's run across the start point covered. A pen of width w covers minor
// offsets -w/2 .. w-1-w/2 around the line at k = 1, so an even width is
// centred half a page pixel towards smaller minor coordinates.
template <bool Xor>
void draw_band(Page& page, const LineAxes& a, i64 width, uint16_t pattern, uint8_t colour) {
    const i64 k = page.k;
    const i64 before = width / 2, after = width - 1 - width / 2;
    const DeviceSpan start_rows = blocks_of(a.pn - before, a.pn + after, int(k));
    const Span visible{a.minor_lo, a.minor_hi};
    const Span cap = intersect({start_rows.first, start_rows.last}, visible);

    // The band's centre line, from its end of smaller major coordinate: the
    // band is the same whichever way it is walked.
    const bool reversed = a.qm < a.pm;
    const i64 dm = reversed ? a.pm - a.qm : a.qm - a.pm;
    const i64 dn = reversed ? a.pn - a.qn : a.qn - a.pn;
    const i64 from_m = reversed ? a.qm : a.pm, from_n = reversed ? a.qn : a.pn;
    const i64 centre_m = 2 * k * from_m + k - 1;
    const i64 centre_n = 2 * k * from_n + k - 1 - (width % 2 == 0 ? k : 0);

    const i64 first = std::max(a.major_lo, reversed ? k * (a.qm + 1) : k * a.pm);
    const i64 last = std::min(a.major_hi, reversed ? k * a.pm + k - 1 : k * a.qm - 1);
    if (first > last) return;
    if (dn == 0) return draw_level<Xor>(page, a, first, last, cap, pattern, colour);
    ColumnWriter<Xor> writer(page, a, colour);

    // A pixel centre (m, n), doubled and taken from the centre line's start
    // (vm, vn), is in the band when its distance across the line is at most
    // half the band's width, |vm dn - vn dm| <= width k |d| (as whole
    // numbers: <= s), and its place along the line lies between the two
    // centres, 0 <= vm dm + vn dn <= t = 2k |d|^2. For a column the first
    // gives a span of n whose ends move by fixed steps from column to column.
    // The second cuts the band only within width k (doubled) of either
    // centre, where the span's far end reaches no further than that behind
    // or beyond the centre; elsewhere it holds for the whole span.
    const i128 length2 = i128(dm) * dm + i128(dn) * dn;
    const i64 s = isqrt_floor(i128(width) * width * k * k * length2);
    const i128 t = 2 * k * length2;
    const i64 vm0 = 2 * first - centre_m;
    // Across: vn dm in [vm dn - s, vm dn + s], vn = 2n - centre_n.
    SteppedCeil across_lo(i128(vm0) * dn - s + i128(centre_n) * dm, 2 * dn, 2 * dm);
    SteppedFloor across_hi(i128(vm0) * dn + s + i128(centre_n) * dm, 2 * dn, 2 * dm);
    // Along: vn dn in [-vm dm, t - vm dm].
    const i64 e = dn < 0 ? -dn : dn;
    const auto along = [&](i64 vm) -> Span {
        const i128 low = dn > 0 ? -i128(vm) * dm : i128(vm) * dm - t;
        const i128 high = dn > 0 ? t - i128(vm) * dm : i128(vm) * dm;
        return {ceil_of(low + i128(centre_n) * e, 2 * e), floor_of(high + i128(centre_n) * e, 2 * e)};
    };
    const i64 reach = width * k;
    const i128 far_end = 2 * k * i128(dm) - reach;

    i64 page_column = first / k, within = first % k;  // first >= 0: the box lies in the page
    bool drawn = pattern_bit(pattern, std::abs(page_column - a.pm));
    for (i64 column = first, vm = vm0; column <= last; ++column, vm += 2) {
        if (drawn) {
            Span band = intersect({across_lo.value(), across_hi.q}, visible);
            if (vm < reach || vm > far_end) band = intersect(band, along(vm));
            writer.write(column, band, page_column == a.pm ? cap : Span{1, 0});
        }
        across_lo.advance();
        across_hi.advance();
        if (++within == k) {
            within = 0;
            ++page_column;
            drawn = pattern_bit(pattern, std::abs(page_column - a.pm));
        }
    }
}

// The end point's block, set plainly.
void set_block(Page& page, const Box& box, i64 x, i64 y, uint8_t colour) {
    const DeviceSpan across = blocks_of(x, x, page.k), down = blocks_of(y, y, page.k);
    const i64 left = std::max(across.first, box.x1), right = std::min(across.last, box.x2);
    for (i64 row = std::max(down.first, box.y1); row <= std::min(down.last, box.y2); ++row)
        if (left <= right) plot_run<false>(page.pixels + row * page.width + left, 1, right - left + 1, colour);
}

// --- Circles ----------------------------------------------------------------------

// Whether the pattern draws the pixel at doubled offset (u, v) from the
// centre of a ring at k: the bit of the nearest point of the outline at
// k = 1, in the segment whose part of the plane holds the pixel.
bool ring_pixel_drawn(const Outline& outline, i64 k, i64 u, i64 v, uint16_t pattern) {
    for (int s = 0; s < 8; ++s) {
        const Segment& seg = kSegments[s];
        const i64 along_a = (seg.a_on_x ? u : v) * seg.a_sign;
        const i64 along_b = (seg.a_on_x ? v : u) * seg.b_sign;
        if (along_a < 0 || along_b <= 0 || along_a > along_b) continue;
        const i64 x = std::clamp(floor_div<i64>(along_a + k, 2 * k), outline.first(s), outline.last(s));
        return pattern_bit(pattern, outline.position(s, x));
    }
    return false;  // the centre, which no ring holds
}

template <bool Xor>
void draw_ring_row(Page& page, i64 row, Span columns, i64 centre_x, i64 v, const Outline* outline,
                   const Pen& pen) {
    if (columns.empty()) return;
    uint8_t* pixels = page.pixels + row * page.width;
    if (outline == nullptr) return plot_run<Xor>(pixels + columns.lo, 1, columns.hi - columns.lo + 1, pen.colour);
    for (i64 x = columns.lo; x <= columns.hi; ++x)
        if (ring_pixel_drawn(*outline, page.k, 2 * x - centre_x, v, pen.pattern)) plot<Xor>(pixels + x, pen.colour);
}

// The ring: pixels whose centres lie at a distance from the circle's
// centre of at least k (r - 1/2) and less than k (r + 1/2), so that rings of
// neighbouring radii meet without overlapping. In doubled units, inner^2 <=
// u^2 + v^2 < outer^2; each row is at most two runs.
template <bool Xor>
void draw_ring(Page& page, const Box& box, i64 cx, i64 cy, i64 r, const Pen& pen) {
    const i64 k = page.k;
    const i64 centre_x = 2 * k * cx + k - 1, centre_y = 2 * k * cy + k - 1;
    const i64 outer = k * (2 * r + 1), inner = k * (2 * r - 1);
    const Outline outline(r);
    const Outline* patterned = pen.pattern == 0xFFFF ? nullptr : &outline;
    const Span visible{box.x1, box.x2};
    const i64 top = std::max(box.y1, ceil_div<i64>(centre_y - outer + 1, 2));
    const i64 bottom = std::min(box.y2, floor_div<i64>(centre_y + outer - 1, 2));
    for (i64 row = top; row <= bottom; ++row) {
        const i64 v = 2 * row - centre_y;
        const i64 u_out = isqrt_floor(outer * outer - v * v - 1);
        const i64 left = ceil_div<i64>(centre_x - u_out, 2), right = floor_div<i64>(centre_x + u_out, 2);
        const i64 inside = inner * inner - v * v;
        if (inside <= 0) {
            draw_ring_row<Xor>(page, row, intersect({left, right}, visible), centre_x, v, patterned, pen);
            continue;
        }
        const i64 u_in = isqrt_ceil(inside);
        draw_ring_row<Xor>(page, row, intersect({left, floor_div<i64>(centre_x - u_in, 2)}, visible), centre_x, v,
                           patterned, pen);
        draw_ring_row<Xor>(page, row, intersect({ceil_div<i64>(centre_x + u_in, 2), right}, visible), centre_x, v,
                           patterned, pen);
    }
}

}  // namespace

void fine_line(Page& page, const ClipRect& clip, int x1, int y1, int x2, int y2, const Pen& pen) {
    const Box box = visible_box(page, clip);
    if (box.empty()) return;
    const i64 dx = i64(x2) - x1, dy = i64(y2) - y1;
    const bool x_major = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    LineAxes axes;
    axes.pm = x_major ? x1 : y1;
    axes.pn = x_major ? y1 : x1;
    axes.qm = x_major ? x2 : y2;
    axes.qn = x_major ? y2 : x2;
    static_cast<LineFrame&>(axes) = line_frame(box, x_major, page.width);
    const i64 width = std::clamp<i64>(pen.thickness, 1, max_pen_width);
    if (pen.exclusive_or)
        draw_band<true>(page, axes, width, pen.pattern, pen.colour);
    else
        draw_band<false>(page, axes, width, pen.pattern, pen.colour);
    if (pen.thickness == 1) set_block(page, box, x2, y2, pen.colour);
}

void fine_circle(Page& page, const ClipRect& clip, int x, int y, unsigned radius, const Pen& pen) {
    const Box box = visible_box(page, clip);
    if (box.empty()) return;
    if (radius == 0) {
        // The centre block, as the centre pixel at k = 1.
        if (!(pen.pattern & 0x8000)) return;
        const DeviceSpan across = blocks_of(x, x, page.k), down = blocks_of(y, y, page.k);
        const i64 left = std::max(across.first, box.x1), right = std::min(across.last, box.x2);
        for (i64 row = std::max(down.first, box.y1); row <= std::min(down.last, box.y2); ++row) {
            if (left > right) break;
            uint8_t* pixel = page.pixels + row * page.width + left;
            pen.exclusive_or ? plot_run<true>(pixel, 1, right - left + 1, pen.colour)
                             : plot_run<false>(pixel, 1, right - left + 1, pen.colour);
        }
        return;
    }
    pen.exclusive_or ? draw_ring<true>(page, box, x, y, radius, pen) : draw_ring<false>(page, box, x, y, radius, pen);
}
