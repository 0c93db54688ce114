#include "platform/src/page_texts.h"

#include <algorithm>

namespace {

bool overlap(const ClipRect& a, const ClipRect& b) {
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

bool is_empty(const ClipRect& box) { return box.x2 < box.x1 || box.y2 < box.y1; }

// The row halfway down an ink box, or for text whose baseline is nearer
// upright than level, the column halfway across it.
ClipRect middle_line(const ClipRect& ink, int direction) {
    const int turn = (direction % 180 + 180) % 180;
    if (turn > 45 && turn < 135) {
        const int x = ink.x1 + (ink.x2 - ink.x1) / 2;
        return {x, ink.y1, x, ink.y2};
    }
    const int y = ink.y1 + (ink.y2 - ink.y1) / 2;
    return {ink.x1, y, ink.x2, y};
}

}  // namespace

void PageTexts::reserve(size_t texts, size_t bytes) {
    entries_.reserve(texts);
    bytes_.reserve(bytes);
    spare_.reserve(bytes);
}

void PageTexts::clear() {
    entries_.clear();
    bytes_.clear();
}

void PageTexts::cover(const ClipRect& clip, int x1, int y1, int x2, int y2) {
    remove_under({std::max(std::min(x1, x2), clip.x1), std::max(std::min(y1, y2), clip.y1),
                  std::min(std::max(x1, x2), clip.x2), std::min(std::max(y1, y2), clip.y2)},
                 &Entry::ink);
}

void PageTexts::remove_under(const ClipRect& area, ClipRect Entry::*line) {
    if (is_empty(area)) return;
    std::erase_if(entries_, [&](const Entry& entry) { return overlap(entry.*line, area); });
    if (entries_.empty()) bytes_.clear();
}

void PageTexts::drawn(const ClipRect& cell, const ClipRect& ink, int direction, std::string_view text) {
    if (is_empty(ink)) return;
    remove_under(ink, &Entry::middle);
    make_room(text.size());
    const Entry entry{cell.y1, cell.x1, ink, middle_line(ink, direction), static_cast<uint32_t>(bytes_.size()),
                      static_cast<uint32_t>(text.size())};
    bytes_.append(text);
    const auto place = std::upper_bound(entries_.begin(), entries_.end(), entry, [](const Entry& a, const Entry& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    entries_.insert(place, entry);
}

std::string_view PageTexts::text(size_t index) const {
    const Entry& entry = entries_[index];
    return std::string_view(bytes_).substr(entry.start, entry.length);
}

void PageTexts::make_room(size_t more) {
    if (bytes_.size() + more <= bytes_.capacity()) return;
    spare_.clear();
    for (Entry& entry : entries_) {
        const uint32_t start = static_cast<uint32_t>(spare_.size());
        spare_.append(bytes_, entry.start, entry.length);
        entry.start = start;
    }
    bytes_.swap(spare_);
    if (bytes_.size() + more > bytes_.capacity()) {
        const size_t room = 2 * (bytes_.size() + more);
        bytes_.reserve(room);
        spare_.reserve(room);
    }
}
