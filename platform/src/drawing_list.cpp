#include "platform/src/drawing_list.h"

#include <algorithm>
#include <cstring>


void DrawingList::reserve(size_t drawings, size_t text_bytes) {
    drawings_.reserve(drawings);
    text_.reserve(text_bytes);
}

void DrawingList::add(const Drawing& drawing) { drawings_.push_back(drawing); }

void DrawingList::add_text(Drawing drawing, const char* text) {
    drawing.text_at = static_cast<uint32_t>(text_.size());
    text_.append(text, std::strlen(text));
    text_.push_back('\0');
    drawings_.push_back(drawing);
}

void DrawingList::clear_page(int width, int height, uint8_t background) {
    forget();
    Drawing clear;
    clear.clip = {0, 0, width - 1, height - 1};
    clear.x2 = width - 1;
    clear.y2 = height - 1;
    clear.background = background;  // fill pattern 0: solid background
    drawings_.push_back(clear);
    whole_picture_ = true;
}

namespace {

ClipRect united(const ClipRect& a, const ClipRect& b) {
    if (a.x2 < a.x1 || a.y2 < a.y1) return b;
    if (b.x2 < b.x1 || b.y2 < b.y1) return a;
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

ClipRect cut(const ClipRect& a, const ClipRect& b) {
    return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

// Page pixels a drawing may set within `within`, with a page pixel to spare
// on each side for a line's band at k; a text's by its cells and as much
// again around them for the ink a font may put outside them. Worked out in
// 64 bits: a pen may be any width.
ClipRect reach_of(const Drawing& d, const ClipRect& within) {
    int64_t x1 = std::min(d.x1, d.x2), y1 = std::min(d.y1, d.y2), x2 = std::max(d.x1, d.x2),
            y2 = std::max(d.y1, d.y2), spare = 0;
    switch (d.kind) {
    case Drawing::Kind::Line: spare = int64_t(std::max(d.pen.thickness, 1)) + 1; break;
    case Drawing::Kind::Circle:
        x1 = x2 = d.x1;
        y1 = y2 = d.y1;
        spare = int64_t(d.x2) + 1;
        break;
    case Drawing::Kind::Text: {
        const int64_t h = d.cell_height;
        x1 = x2 = d.x1;
        y1 = y2 = d.y1;
        if (d.direction % 360 == 0) {
            x2 += d.advance;
            y2 += h;
            spare = h;
        } else {
            spare = d.advance + 2 * h;
        }
        break;
    }
    case Drawing::Kind::Bar: break;
    }
    return {int(std::max<int64_t>(x1 - spare, within.x1)), int(std::max<int64_t>(y1 - spare, within.y1)),
            int(std::min<int64_t>(x2 + spare, within.x2)), int(std::min<int64_t>(y2 + spare, within.y2))};
}

// Whether the drawing fills the whole page in one colour, and which.
bool fills_page(const Drawing& d, int width, int height, uint8_t& colour) {
    const ClipRect whole{0, 0, width - 1, height - 1};
    if (d.kind != Drawing::Kind::Bar || (d.fill_pattern != 0 && d.fill_pattern != 1)) return false;
    if (reach_of(d, whole) != whole || cut(d.clip, whole) != whole) return false;
    colour = d.fill_pattern == 0 ? d.background : d.pen.colour;
    return true;
}

}  // namespace

void DrawingList::render(Page& page, DrawnArea& area) {
    const ClipRect whole{0, 0, page.width / page.k - 1, page.height / page.k - 1};
    for (const Drawing& d : drawings_) {
        uint8_t colour;
        if (fills_page(d, whole.x2 + 1, whole.y2 + 1, colour)) {
            // Outside the drawn part the page has the colour already.
            const ClipRect& fill = area.known && area.colour == colour ? area.drawn : whole;
            raster_bar(page, whole, fill.x1, fill.y1, fill.x2, fill.y2, 1, colour, colour);
            area = {true, colour, {}};
            continue;
        }
        area.drawn = united(area.drawn, reach_of(d, cut(d.clip, whole)));
        switch (d.kind) {
        case Drawing::Kind::Bar:
            raster_bar(page, d.clip, d.x1, d.y1, d.x2, d.y2, d.fill_pattern, d.pen.colour, d.background);
            break;
        case Drawing::Kind::Line: raster_line(page, d.clip, d.x1, d.y1, d.x2, d.y2, d.pen); break;
        case Drawing::Kind::Circle: raster_circle(page, d.clip, d.x1, d.y1, unsigned(d.x2), d.pen); break;
        case Drawing::Kind::Text:
            d.draw_text(page, d.clip, d.x1, d.y1, text_.data() + d.text_at, d.font, d.cell_height, d.pen.colour,
                        d.direction);
            break;
        }
    }
    forget();
}

void DrawingList::forget() {
    drawings_.clear();
    text_.clear();
    whole_picture_ = false;
}

bool DrawingList::operator==(const DrawingList& other) const {
    return whole_picture_ == other.whole_picture_ && drawings_ == other.drawings_ && text_ == other.text_;
}
