// Raster primitives over one page: pure functions of memory, no state and no
// I/O. Coordinates are page coordinates (the viewport offset already added),
// 32-bit so that a 16-bit coordinate plus an offset never wraps; everything
// outside `clip` is left untouched.
//
// A page at resolution k > 1 gets each figure drawn from its own geometry
// at k, in the blocks of the page pixels the figure has at k = 1 and their
// neighbours; at k = 1 the figures are exactly the classic ones. At every k
// a primitive touches each pixel at most once, so exclusive-or twice
// restores the page.
#pragma once

#include <cstdint>

#include "platform/src/page.h"

// How a line or an outline is drawn.
struct Pen {
    uint8_t colour = 15;
    bool exclusive_or = false;  // pixel ^= colour instead of pixel = colour
    // 16-bit on/off pattern, the most significant bit first, restarted at
    // each line; 0 draws nothing, 0xFFFF is solid.
    uint16_t pattern = 0xFFFF;
    int thickness = 1;  // pen width in pixels; 0 and 1 both draw 1-pixel lines

    bool operator==(const Pen&) const = default;
};

// The 16-bit patterns of line styles 0 to 4 (solid, dotted, dash-dot, dashed,
// dash-dot-dot).
uint16_t line_style_pattern(int style);

// A line from (x1, y1) to (x2, y2). Every pixel of the line except the end
// point is drawn with the pen (pattern and exclusive-or); the end point is
// then set to the pen colour by a plain set when thickness is exactly 1, and
// not drawn at all otherwise. A line whose ends coincide is a single point
// treated as the end point.
//
// At k > 1: a band k times the pen's width wide (measured across it) along
// the segment that joins the centres of the end points' blocks, with the
// start point's block covered (a square cap, so a polyline's joints have no
// gaps). The end point's column (row, for a steep line) holds nothing but
// its block, set plainly when the end point is drawn. The pattern's bits lie
// along the major axis, each covering the k pixels of one page pixel's
// column (or row).
void raster_line(Page& page, const ClipRect& clip, int x1, int y1, int x2, int y2, const Pen& pen);

// The outline of the circle of centre (x, y) and the given radius; each pixel
// of the outline is touched exactly once, so exclusive-or twice restores the
// page. Radius 0 is the centre pixel. At k > 1: the ring of width k around
// the circle of radius k * radius about the centre block's centre (radius 0:
// the centre block), each pixel drawn where the pattern draws the nearest
// point of the outline at k = 1.
void raster_circle(Page& page, const ClipRect& clip, int x, int y, unsigned radius, const Pen& pen);

// Fills the rectangle (both corners included, either order): `pattern` 0
// solid background, 1 solid colour, 2..7 hatchings in colour over background,
// 9 (and any other) nothing. Always a plain copy. At k > 1 exactly the
// blocks of its page pixels, each bit of a hatching a block.
void raster_bar(Page& page, const ClipRect& clip, int x1, int y1, int x2, int y2, int pattern,
                uint8_t colour, uint8_t background);

// Whether raster_bar paints every pixel of its rectangle with `pattern`:
// patterns 0 to 7 do, any other paints none.
inline bool bar_paints(int pattern) { return pattern >= 0 && pattern <= 7; }
