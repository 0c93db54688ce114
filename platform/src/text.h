// Text: glyphs of the four embedded fonts rasterised by FreeType in
// monochrome and copied onto a page in one colour, without a background box.
#pragma once

#include <cstdint>

#include "platform/src/page.h"

// The pixel height of the character cell for a SetTextStyle size: 1..5 give
// 8 x size, 6 or more the size itself (at most 2048), 0 or less the default
// of 16.
int text_cell_height(int size);

// Draws `text` (single-byte Latin-1) in font 0..3 with the given cell height
// along a baseline at `direction` degrees (0 left to right, 90 upwards),
// with (x, y) the pixel of its first character cell that is the cell's
// top-left when read along the baseline. At 90, 180 and 270 degrees the
// glyphs are those of direction 0 turned exactly. Returns the advance in
// pixels: the length of the text along its baseline.
//
// On a page at k > 1 the glyphs are rendered at k times the cell height, each
// character at k times its place at k = 1 (so the text is k times as long
// whatever the hinting does at the larger size), its ink within the k-scaled
// rectangle of its ink at k = 1 widened by one block, and within its cell
// where the ink at k = 1 is cut there. Positions and the advance stay in
// page pixels.
int draw_text(Page& page, const ClipRect& clip, int x, int y, const char* text, int font,
              int cell_height, uint8_t colour, int direction = 0);

// The advance draw_text returns, without drawing.
int text_advance(const char* text, int font, int cell_height);

// One pixel's step along a baseline at `direction` degrees on the page (y
// grows downwards): (1, 0) at 0, (0, -1) at 90; exact at multiples of 90.
struct BaselineStep {
    double x;
    double y;
};
BaselineStep baseline_step(int direction);

// The rectangle of page pixels that the character cells of a text cover
// when draw_text draws it at (x, y) with these arguments and it advances
// `advance` pixels (what draw_text returned): the advance along the
// baseline times the cell height, turned about the pixel (x, y) as the text
// is; at angles that are not multiples of 90 degrees, the rectangle around
// the turned cells. Empty (x2 < x1) when the advance is 0. Not clipped.
ClipRect text_cell_box(int x, int y, int advance, int cell_height, int direction = 0);

// The smallest rectangle holding every pixel that draw_text with the same
// arguments sets; empty (x2 < x1) when it sets none (an empty text, blanks
// only, or all of it outside `clip`). Exact at multiples of 90 degrees; at
// other angles the rectangle around the turned character cells, within
// `clip`.
ClipRect text_ink_box(const ClipRect& clip, int x, int y, const char* text, int font, int cell_height,
                      int direction = 0);
