// A page's drawing not yet rendered: the primitives in the order they were
// called, each with everything it needs. The core keeps one list a page and
// renders it into the page's memory only when the page is to be shown or
// looked at, so an animation that draws more frames than the display shows
// pays for the pixels of the shown ones alone, and a clear of the whole page
// drops what is still waiting beneath it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/src/page.h"
#include "platform/src/raster.h"

// How a text is drawn: draw_text (text.h), given by the call that records a
// text, so that a program that draws no text links no text module and no
// fonts (the browser build then never fetches them).
using TextDrawer = int (*)(Page& page, const ClipRect& clip, int x, int y, const char* text, int font,
                           int cell_height, uint8_t colour, int direction);

// One primitive, in page pixels (the viewport offset already added).
struct Drawing {
    enum class Kind : uint8_t { Bar, Line, Circle, Text };
    Kind kind = Kind::Bar;
    ClipRect clip;
    // Bar: two corners; Line: the ends; Circle: the centre and, in x2, the
    // radius; Text: where it starts.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Pen pen;  // Line and Circle; its colour is also a Bar's and a Text's
    int fill_pattern = 0;    // Bar
    uint8_t background = 0;  // Bar
    int font = 0, cell_height = 0, direction = 0;  // Text
    int advance = 0;       // Text: its length along the baseline
    uint32_t text_at = 0;  // Text: where its bytes start in the list's store
    TextDrawer draw_text = nullptr;  // Text

    bool operator==(const Drawing&) const = default;
};

// What a page's memory holds outside the part drawn on since the page was
// last filled whole: one colour, so that the next clear to that colour need
// only fill the drawn part again (an animation's clear costs the area its
// frames cover, not the whole page at every resolution).
struct DrawnArea {
    bool known = false;  // outside `drawn` the memory is all `colour`
    uint8_t colour = 0;
    ClipRect drawn;  // page pixels, empty when nothing was drawn
};

class DrawingList {
public:
    // Room for this many drawings and text bytes, so that a program's
    // frames do not allocate once it runs.
    void reserve(size_t drawings, size_t text_bytes);
    void add(const Drawing& drawing);
    // A Text drawing and its bytes (up to the first NUL).
    void add_text(Drawing drawing, const char* text);
    // What was waiting is dropped: the whole page becomes `background`.
    void clear_page(int width, int height, uint8_t background);
    // Everything onto the page whose memory `area` describes (and keeps
    // describing), then the list is empty.
    void render(Page& page, DrawnArea& area);
    void forget();

    size_t size() const { return drawings_.size(); }
    size_t text_bytes() const { return text_.size(); }
    // The list begins with a clear of the whole page, so it alone makes the
    // page's picture.
    bool whole_picture() const { return whole_picture_; }
    bool operator==(const DrawingList& other) const;

private:
    std::vector<Drawing> drawings_;
    std::string text_;  // each text followed by a NUL
    bool whole_picture_ = false;
};
