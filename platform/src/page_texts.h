// The texts a page's picture holds, for whoever cannot see the picture (a
// screen reader beside the browser's canvas, the tests): each text drawn on
// the page, in reading order, exactly as the program passed it.
//
// A text joins its page's list when it is drawn. It leaves it when a clear
// or a bar that paints covers any part of its ink box (the rectangle around
// the pixels it set), or when another text's ink box reaches across its
// middle line (the row halfway down its ink box; the column for text that
// reads upwards or downwards): written over it, that text garbles it, while
// an underline written over the foot of a heading (the part editors' help
// screens) leaves the heading readable. Lines and circles never remove a
// text: they cross it, and it stays readable. Where the ink is, rather than
// the whole of the character cells, decides, so that a bar that ends on the
// blank top row of a label's cells (cab_lift's masses panel) leaves the
// label listed, and a text with no pixel on the picture (an empty text,
// blanks only, or wholly outside the clip) is never listed.
//
// The list allocates only while it grows past the most texts and bytes it
// has held, so a program that redraws the same texts allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/src/page.h"

class PageTexts {
public:
    // Room for this many texts of this many bytes in all, taken at once.
    void reserve(size_t texts, size_t bytes);
    // The page is cleared: every text is covered.
    void clear();
    // Something painted over the rectangle of these corners (page pixels,
    // both included, in either order) where `clip` lets it: every text with
    // ink there leaves the list.
    void cover(const ClipRect& clip, int x1, int y1, int x2, int y2);
    // A text drawn along a baseline at `direction` degrees: it covers the
    // texts whose middle line its ink box reaches, then joins the list in
    // reading order, after any text of the same place drawn before it.
    // `cell` is the rectangle of its character cells on the page, `ink` that
    // of its pixels (text.h gives both); an empty `ink` draws nothing, and
    // the text neither joins nor covers.
    void drawn(const ClipRect& cell, const ClipRect& ink, int direction, std::string_view text);

    // The texts in reading order: by the top of their character cells, then
    // by their left edge; texts of the same place in the order drawn.
    size_t size() const { return entries_.size(); }
    std::string_view text(size_t index) const;

private:
    struct Entry {
        int top, left;  // of the character cells, where the text reads from
        ClipRect ink;
        ClipRect middle;  // the middle line of the ink box
        uint32_t start, length;  // in bytes_
    };
    // Every text whose `line` (ink or middle) meets `area` leaves the list.
    void remove_under(const ClipRect& area, ClipRect Entry::*line);
    // Copies the listed texts to the front of the store, dropping the bytes
    // of texts that left, so that `more` bytes fit; grows the store only when
    // they still do not.
    void make_room(size_t more);

    std::vector<Entry> entries_;  // in reading order
    std::string bytes_;           // the texts' bytes, each appended as it is drawn
    std::string spare_;           // where make_room gathers the texts
};
