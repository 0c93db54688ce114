#include "platform/src/drawing_list.h"

#include <cstring>

#include "platform/src/text.h"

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

void DrawingList::render(Page& page) {
    for (const Drawing& d : drawings_) {
        switch (d.kind) {
        case Drawing::Kind::Bar:
            raster_bar(page, d.clip, d.x1, d.y1, d.x2, d.y2, d.fill_pattern, d.pen.colour, d.background);
            break;
        case Drawing::Kind::Line: raster_line(page, d.clip, d.x1, d.y1, d.x2, d.y2, d.pen); break;
        case Drawing::Kind::Circle: raster_circle(page, d.clip, d.x1, d.y1, unsigned(d.x2), d.pen); break;
        case Drawing::Kind::Text:
            draw_text(page, d.clip, d.x1, d.y1, text_.data() + d.text_at, d.font, d.cell_height, d.pen.colour,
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
