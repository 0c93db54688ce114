// Text drawn onto plain pages: cell geometry, font 0's fixed cells, copy
// mode in one colour, placement from the top-left corner and clipping.
#include "platform/src/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/src/raster.h"

namespace {

// A page over its own memory, filled with a background of varied colours
// (never the ink's) so that a stray write or an exclusive-or shows up.
struct Canvas {
    static constexpr uint8_t background(int x, int y) {
        return static_cast<uint8_t>(16 + (x * 7 + y * 3) % 200);
    }

    std::vector<uint8_t> memory;
    Page page;

    // width x height page pixels at resolution k.
    Canvas(int width, int height, int k = 1) : memory(static_cast<size_t>(width) * k * height * k) {
        page = {width * k, height * k, memory.data(), k};
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) page.at(x, y) = background(x, y);
    }
    ClipRect whole() const { return {0, 0, page.width / page.k - 1, page.height / page.k - 1}; }
    bool inked(int x, int y) const { return page.at(x, y) != background(x, y); }

    // The smallest rectangle holding every changed pixel (device pixels);
    // x2 < x1 when none.
    ClipRect ink_box() const {
        ClipRect box{page.width, page.height, -1, -1};
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x)
                if (inked(x, y)) {
                    box.x1 = std::min(box.x1, x);
                    box.y1 = std::min(box.y1, y);
                    box.x2 = std::max(box.x2, x);
                    box.y2 = std::max(box.y2, y);
                }
        return box;
    }
};

constexpr uint8_t ink = 14;

// The advance of `text`, drawn where the clip lets none of it through.
int advance_of(const char* text, int font, int cell_height) {
    Canvas canvas(1, 1);
    return draw_text(canvas.page, {0, 0, -1, -1}, 0, 0, text, font, cell_height, ink);
}

std::string printable_latin1() {
    std::string all;
    for (int c = 32; c < 256; ++c)
        if (c < 127 || c >= 160) all += static_cast<char>(c);
    return all;
}

TEST(TextCellHeight, SizesGiveTheCharacterCellHeight) {
    const struct { int size, height; } cases[] = {
        {0, 16}, {1, 8}, {2, 16}, {3, 24}, {4, 32}, {5, 40}, {6, 6}, {7, 7}, {8, 8},
        {120, 120}, {-4, 16},  // a negative size is the default
        {30000, 2048},         // capped: no window is that tall
    };
    for (const auto& c : cases) EXPECT_EQ(text_cell_height(c.size), c.height) << "size " << c.size;
}

// Font 0 advances exactly half the cell height per character and keeps every
// pixel of every glyph inside its own cell: the screens wipe old digits with
// bars of exactly that cell.
TEST(TextFont0, EveryCharacterStaysInsideItsHalfWidthCell) {
    for (int size : {0, 2, 7, 12, 3, 4}) {
        const int h = text_cell_height(size);
        const int w = h / 2;
        for (char c : printable_latin1()) {
            const char text[2] = {c, '\0'};
            Canvas canvas(3 * h, 3 * h);
            const int x = h, y = h;
            ASSERT_EQ(draw_text(canvas.page, canvas.whole(), x, y, text, 0, h, ink), w)
                << "size " << size << " code " << int(static_cast<unsigned char>(c));
            const ClipRect box = canvas.ink_box();
            if (box.x2 < box.x1) continue;  // blank glyph (space, no-break space)
            EXPECT_TRUE(box.x1 >= x && box.x2 < x + w && box.y1 >= y && box.y2 < y + h)
                << "size " << size << " code " << int(static_cast<unsigned char>(c)) << " ink ("
                << box.x1 - x << ", " << box.y1 - y << ") .. (" << box.x2 - x << ", " << box.y2 - y
                << ") in a " << w << " x " << h << " cell";
        }
        const std::string all = printable_latin1();
        EXPECT_EQ(advance_of(all.c_str(), 0, h), w * static_cast<int>(all.size())) << "size " << size;
    }
}

TEST(TextFont0, VisibleAsciiCharactersAllHaveInkAndDiffer) {
    std::vector<std::vector<uint8_t>> seen;
    for (int c = 33; c < 127; ++c) {
        const char text[2] = {static_cast<char>(c), '\0'};
        Canvas canvas(8, 16);
        draw_text(canvas.page, canvas.whole(), 0, 0, text, 0, 16, ink);
        EXPECT_LE(canvas.ink_box().x1, canvas.ink_box().x2) << "no ink for '" << text << "'";
        for (const auto& other : seen) EXPECT_NE(canvas.memory, other) << "'" << text << "' repeats a glyph";
        seen.push_back(canvas.memory);
    }
}

TEST(Text, CopiesTheColourOverThePageAndLeavesTheRestUntouched) {
    for (int font = 0; font < 4; ++font) {
        Canvas canvas(200, 40);
        const int advance = draw_text(canvas.page, canvas.whole(), 5, 10, "WAg#5", font, 16, ink);
        const std::vector<uint8_t> once = canvas.memory;
        int inked = 0;
        for (int y = 0; y < canvas.page.height; ++y)
            for (int x = 0; x < canvas.page.width; ++x)
                if (canvas.inked(x, y)) {
                    ++inked;
                    ASSERT_EQ(canvas.page.at(x, y), ink) << "font " << font << " at " << x << ", " << y;
                }
        EXPECT_GT(inked, 40) << "font " << font;
        EXPECT_EQ(advance, advance_of("WAg#5", font, 16)) << "font " << font << ": the clip changes the advance";
        // Copy, never exclusive-or: the same text again changes nothing.
        draw_text(canvas.page, canvas.whole(), 5, 10, "WAg#5", font, 16, ink);
        EXPECT_EQ(canvas.memory, once) << "font " << font;
    }
}

// (x, y) is the top-left corner of the first cell: a capital's ink starts at
// or right of x and at or below y, and capitals with descenders fit the cell.
TEST(Text, CapitalsAndDescendersSitInsideTheCellBelowItsTopLeftCorner) {
    for (int font = 0; font < 4; ++font)
        for (int h : {16, 7, 40}) {
            Canvas capital(4 * h, 3 * h), descender(4 * h, 3 * h);
            const int x = h, y = h;
            draw_text(capital.page, capital.whole(), x, y, "H", font, h, ink);
            draw_text(descender.page, descender.whole(), x, y, "gjpy", font, h, ink);
            const ClipRect c = capital.ink_box(), d = descender.ink_box();
            const std::string where = "font " + std::to_string(font) + " height " + std::to_string(h);
            EXPECT_GE(c.x1, x) << where;
            EXPECT_GE(c.y1, y) << where;
            EXPECT_LT(d.y2, y + h) << where;
            EXPECT_GT(d.y2, c.y2) << where << ": descenders go below the baseline";
            EXPECT_GE(c.y2 - c.y1 + 1, h * 4 / 10) << where << ": capitals are not shrunk";
        }
}

TEST(Text, ClipsToTheRectangleAndDrawsTheRestAsUnclipped) {
    const char* text = "MASA 12.5";
    Canvas reference(200, 40);
    draw_text(reference.page, reference.whole(), 10, 12, text, 0, 16, ink);

    // Rectangles cutting through the text on each side, and text partly off
    // the page's left and top edges.
    const ClipRect clips[] = {{30, 15, 60, 22}, {0, 0, 199, 17}, {41, 0, 199, 39}, {0, 0, -1, -1}};
    for (const ClipRect& clip : clips) {
        Canvas canvas(200, 40);
        EXPECT_EQ(draw_text(canvas.page, clip, 10, 12, text, 0, 16, ink), 72);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x) {
                const uint8_t expected = clip.contains(x, y) ? reference.page.at(x, y) : Canvas::background(x, y);
                ASSERT_EQ(canvas.page.at(x, y), expected) << "clip " << clip.x1 << ", " << clip.y1 << ", "
                                                          << clip.x2 << ", " << clip.y2 << " at " << x << ", " << y;
            }
    }
    Canvas shifted(200, 40);
    draw_text(shifted.page, shifted.whole(), -30, -6, text, 0, 16, ink);
    for (int y = 0; y + 18 < 40; ++y)
        for (int x = 0; x + 40 < 200; ++x)
            ASSERT_EQ(shifted.inked(x, y), reference.inked(x + 40, y + 18)) << x << ", " << y;
}

TEST(Text, GlyphsAreRenderedNotBlocks) {
    for (int font = 0; font < 4; ++font) {
        Canvas m(40, 20), w(40, 20);
        draw_text(m.page, m.whole(), 0, 0, "M", font, 16, ink);
        draw_text(w.page, w.whole(), 0, 0, "W", font, 16, ink);
        EXPECT_NE(m.memory, w.memory) << "font " << font;
    }
}

TEST(Text, ProportionalFontsAdvanceByEachGlyphsWidth) {
    for (int font = 1; font < 4; ++font) {
        EXPECT_GT(advance_of("MMM", font, 16), advance_of("iii", font, 16)) << "font " << font;
        EXPECT_GT(advance_of("iii", font, 16), 0) << "font " << font;
    }
    EXPECT_EQ(advance_of("MMM", 0, 16), advance_of("iii", 0, 16));
}

TEST(Text, EmptyOrMissingTextDrawsNothing) {
    for (const char* text : {"", static_cast<const char*>(nullptr)}) {
        Canvas canvas(20, 20);
        const std::vector<uint8_t> before = canvas.memory;
        EXPECT_EQ(draw_text(canvas.page, canvas.whole(), 2, 2, text, 1, 16, ink), 0);
        EXPECT_EQ(canvas.memory, before);
    }
}

// --- Where a text lies, for the list of a page's texts -------------------------

bool empty_box(const ClipRect& box) { return box.x2 < box.x1 || box.y2 < box.y1; }

std::string box_text(const ClipRect& box) {
    if (empty_box(box)) return "empty";
    return std::to_string(box.x1) + ", " + std::to_string(box.y1) + " .. " + std::to_string(box.x2) + ", " +
           std::to_string(box.y2);
}

// The ink box is exactly the rectangle around the pixels draw_text sets, in
// every font and quarter turn, whole, cut by the clip, or cut away; blanks
// and empty texts have none.
TEST(TextInkBox, IsTheRectangleAroundThePixelsDrawTextSets) {
    constexpr int size = 160, x = 80, y = 80;
    const ClipRect clips[] = {
        {0, 0, size - 1, size - 1},  // the whole page
        {x - 6, y - 9, x + 11, y + 7},  // through the first characters, every way they turn
        {x + 3, y + 3, x + 3, y + 3},   // one pixel, inked or not
        {0, 0, 10, 10},                 // nothing of the text
    };
    for (const char* text : {"Ag5", "  MASA:  ", "_", "j", " ", ""})
        for (int font = 0; font < 4; ++font)
            for (int degrees : {0, 90, 180, 270, -90})
                for (const ClipRect& clip : clips) {
                    Canvas canvas(size, size);
                    draw_text(canvas.page, clip, x, y, text, font, 16, ink, degrees);
                    const ClipRect drawn = canvas.ink_box(), box = text_ink_box(clip, x, y, text, font, 16, degrees);
                    const bool same = empty_box(drawn) ? empty_box(box)
                                                       : box.x1 == drawn.x1 && box.y1 == drawn.y1 &&
                                                             box.x2 == drawn.x2 && box.y2 == drawn.y2;
                    EXPECT_TRUE(same) << "\"" << text << "\" font " << font << " at " << degrees << " in "
                                      << box_text(clip) << ": " << box_text(box) << ", drawn " << box_text(drawn);
                }
    EXPECT_TRUE(empty_box(text_ink_box({0, 0, 99, 99}, 5, 5, nullptr, 0, 16)));
}

// The cells of a text are its advance times the cell height, turning with
// it about the pixel it is drawn at; font 0's ink never leaves them. At
// other angles the box holds the turned cells, and so the ink.
TEST(TextCellBox, IsTheAdvanceTimesTheCellHeightTurnedWithTheText) {
    constexpr int x = 80, y = 80;
    const int advance = advance_of("ABC", 0, 16);
    ASSERT_EQ(advance, 24);
    const struct {
        int degrees;
        ClipRect cell;
    } cases[] = {
        {0, {x, y, x + 23, y + 15}},
        {90, {x, y - 23, x + 15, y}},  // reads upwards, the glyphs' tops to the left
        {180, {x - 23, y - 15, x, y}},
        {270, {x - 15, y, x, y + 23}},
    };
    for (const auto& c : cases) {
        const ClipRect cell = text_cell_box(x, y, advance, 16, c.degrees);
        EXPECT_EQ(box_text(cell), box_text(c.cell)) << c.degrees;
        Canvas canvas(160, 160);
        draw_text(canvas.page, canvas.whole(), x, y, "ABC", 0, 16, ink, c.degrees);
        const ClipRect drawn = canvas.ink_box();
        EXPECT_TRUE(cell.contains(drawn.x1, drawn.y1) && cell.contains(drawn.x2, drawn.y2)) << c.degrees;
    }
    EXPECT_TRUE(empty_box(text_cell_box(x, y, 0, 16, 0)));

    for (int degrees : {45, 200}) {
        Canvas canvas(160, 160);
        const int turned = draw_text(canvas.page, canvas.whole(), x, y, "Ag", 3, 24, ink, degrees);
        const ClipRect drawn = canvas.ink_box(), cell = text_cell_box(x, y, turned, 24, degrees);
        EXPECT_TRUE(cell.contains(drawn.x1, drawn.y1) && cell.contains(drawn.x2, drawn.y2))
            << degrees << ": " << box_text(cell) << ", drawn " << box_text(drawn);
        EXPECT_EQ(box_text(text_ink_box(canvas.whole(), x, y, "Ag", 3, 24, degrees)), box_text(cell)) << degrees;
    }
}

// --- Direction ------------------------------------------------------------------

// The page pixel where a turned text puts the pixel (u, v) of the upright
// text's grid (u along the baseline, v down the glyphs), for text drawn at
// (x, y): 90 reads upwards with the glyphs' tops to the left.
struct Turn {
    int degrees;
    int ux, uy, vx, vy;
};
constexpr Turn quarter_turns[] = {
    {90, 0, -1, 1, 0}, {180, -1, 0, 0, -1}, {270, 0, 1, -1, 0},
    {-90, 0, 1, -1, 0}, {450, 0, -1, 1, 0}, {360, 1, 0, 0, 1},  // other names of the same turns
};

// At multiples of 90 degrees the glyphs are exactly those of direction 0,
// turned about the pixel the text is drawn at; a clip cuts the turned text
// as it would any drawing.
TEST(TextDirection, QuarterTurnsAreTheUprightGlyphsTurnedExactly) {
    const char* text = "Ag5";
    constexpr int size = 120, x = 60, y = 60;
    for (int font : {0, 2}) {
        Canvas upright(size, size);
        const int advance = draw_text(upright.page, upright.whole(), x, y, text, font, 16, ink);
        for (const Turn& turn : quarter_turns) {
            const std::string where = "font " + std::to_string(font) + " at " + std::to_string(turn.degrees);
            Canvas turned(size, size);
            EXPECT_EQ(draw_text(turned.page, turned.whole(), x, y, text, font, 16, ink, turn.degrees), advance)
                << where;
            std::vector<uint8_t> expected(turned.memory.size());
            for (int py = 0; py < size; ++py)
                for (int px = 0; px < size; ++px) expected[size_t(py * size + px)] = Canvas::background(px, py);
            for (int v = -y; v < size - y; ++v)
                for (int u = -x; u < size - x; ++u)
                    if (upright.inked(x + u, y + v)) {
                        const int px = x + u * turn.ux + v * turn.vx, py = y + u * turn.uy + v * turn.vy;
                        ASSERT_TRUE(px >= 0 && px < size && py >= 0 && py < size) << where;
                        expected[size_t(py * size + px)] = ink;
                    }
            EXPECT_TRUE(turned.memory == expected) << where;

            const ClipRect clip{x - 10, y - 15, x + 5, y + 12};
            Canvas clipped(size, size);
            draw_text(clipped.page, clip, x, y, text, font, 16, ink, turn.degrees);
            for (int py = 0; py < size; ++py)
                for (int px = 0; px < size; ++px)
                    ASSERT_EQ(clipped.page.at(px, py),
                              clip.contains(px, py) ? turned.page.at(px, py) : Canvas::background(px, py))
                        << where << " clipped, at " << px << ", " << py;
        }
    }
}

// At other angles FreeType turns the glyphs: their ink lies in the text's
// cells along the baseline, and each inked pixel, taken back into the
// upright text's grid, falls on or beside the upright glyphs' ink (and the
// other way round), so the glyphs are the right ones, the right way round.
TEST(TextDirection, OtherAnglesLayTheGlyphsAlongTheBaseline) {
    const char* text = "Ag5#";
    constexpr int size = 200, x = 100, y = 100, h = 24;
    for (int font : {0, 3})
        for (int degrees : {45, 30, 135, 200, 315, -20}) {
            const std::string where = "font " + std::to_string(font) + " at " + std::to_string(degrees);
            Canvas upright(size, size), turned(size, size);
            const int advance = draw_text(upright.page, upright.whole(), x, y, text, font, h, ink);
            ASSERT_EQ(draw_text(turned.page, turned.whole(), x, y, text, font, h, ink, degrees), advance) << where;
            const BaselineStep along = baseline_step(degrees);
            // The text grid's (u, v) of a page pixel, as fractions.
            auto grid = [&](int px, int py, double& u, double& v) {
                u = (px - x) * along.x + (py - y) * along.y;
                v = (px - x) * -along.y + (py - y) * along.x;
            };
            auto inked_near = [](const Canvas& canvas, double fx, double fy) {
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int px = int(std::lround(fx)) + dx, py = int(std::lround(fy)) + dy;
                        if (px >= 0 && py >= 0 && px < size && py < size && canvas.inked(px, py)) return true;
                    }
                return false;
            };
            int turned_ink = 0, turned_matched = 0, upright_ink = 0, upright_matched = 0;
            for (int py = 0; py < size; ++py)
                for (int px = 0; px < size; ++px) {
                    double u, v;
                    if (turned.inked(px, py)) {
                        ++turned_ink;
                        grid(px, py, u, v);
                        EXPECT_TRUE(u > -1 && u < advance && v > -1 && v < h) << where << ": ink at u " << u << ", v " << v;
                        turned_matched += inked_near(upright, x + u, y + v);
                    }
                    if (upright.inked(px, py)) {
                        ++upright_ink;
                        u = px - x;
                        v = py - y;
                        upright_matched += inked_near(turned, x + u * along.x - v * along.y, y + u * along.y + v * along.x);
                    }
                }
            EXPECT_GT(turned_ink, upright_ink * 8 / 10) << where;
            EXPECT_LT(turned_ink, upright_ink * 5 / 4) << where;
            EXPECT_GE(turned_matched, turned_ink * 9 / 10) << where;
            EXPECT_GE(upright_matched, upright_ink * 9 / 10) << where;
        }
}

// --- At a resolution k -----------------------------------------------------------

const char* const texts_at_k[] = {"WAg#5 ,.iM", "0123456789", "MASA OMULUI: 75.0 kg"};

// Each character stands at k times its place at k = 1 (so the text is k
// times as long, whatever the hinting does at the larger size), and its ink
// lies within the k-scaled rectangle of its ink at k = 1 widened by one
// block. The glyphs are rendered at k times the height, not enlarged: the
// text at k is not its k = 1 picture in blocks.
TEST(TextAtResolution, EachCharacterAtKTimesItsPlaceWithinItsWidenedInk) {
    for (int k : {2, 3, 4})
        for (int font = 0; font < 4; ++font)
            for (int h : {16, 8, 7, 24})
                for (const char* text : texts_at_k) {
                    const std::string where = "k " + std::to_string(k) + " font " + std::to_string(font) +
                                              " height " + std::to_string(h) + " \"" + text + "\"";
                    constexpr int x = 6, y = 5;
                    Canvas whole(260, 40, k), pieces(260, 40, k);
                    ASSERT_EQ(draw_text(whole.page, whole.whole(), x, y, text, font, h, ink),
                              advance_of(text, font, h)) << where;
                    int pen = 0;
                    for (const char* p = text; *p != '\0'; ++p) {
                        const char one[2] = {*p, '\0'};
                        draw_text(pieces.page, pieces.whole(), x + pen, y, one, font, h, ink);
                        Canvas classic(260, 40), fine(260, 40, k);
                        draw_text(classic.page, classic.whole(), x + pen, y, one, font, h, ink);
                        draw_text(fine.page, fine.whole(), x + pen, y, one, font, h, ink);
                        pen += advance_of(one, font, h);
                        const ClipRect c = classic.ink_box(), f = fine.ink_box();
                        if (c.x2 < c.x1) {
                            EXPECT_LT(f.x2, f.x1) << where << ": ink at k for the blank '" << one << "'";
                            continue;
                        }
                        ASSERT_LE(f.x1, f.x2) << where << ": no ink at k for '" << one << "'";
                        EXPECT_TRUE(f.x1 >= k * (c.x1 - 1) && f.x2 < k * (c.x2 + 2) && f.y1 >= k * (c.y1 - 1) &&
                                    f.y2 < k * (c.y2 + 2))
                            << where << ": the ink of '" << one << "' leaves its widened box";
                    }
                    EXPECT_TRUE(whole.memory == pieces.memory) << where << ": the characters are not at k times "
                                                                  "their places";
                    Canvas classic(260, 40);
                    draw_text(classic.page, classic.whole(), x, y, text, font, h, ink);
                    int enlarged = 0;
                    for (int py = 0; py < whole.page.height; ++py)
                        for (int px = 0; px < whole.page.width; ++px)
                            enlarged += whole.inked(px, py) == classic.inked(px / k, py / k);
                    EXPECT_LT(enlarged, whole.page.width * whole.page.height) << where << ": blocks, not glyphs";
                }
}

// The screens wipe a number with a bar of exactly its cells before writing
// the next: at k the same bar wipes it.
TEST(TextAtResolution, ABarOverTheCellsAtOneWipesTheTextAtK) {
    for (int k : {2, 3, 4})
        for (int size : {0, 2, 7, 12}) {
            const int h = text_cell_height(size);
            constexpr int x = 3, y = 4;
            Canvas canvas(200, 60, k);
            const int advance = draw_text(canvas.page, canvas.whole(), x, y, "-0123456789.", 0, h, ink);
            ASSERT_LE(canvas.ink_box().x1, canvas.ink_box().x2);
            raster_bar(canvas.page, canvas.whole(), x, y, x + advance - 1, y + h - 1, 1, 0, 0);
            for (int py = 0; py < canvas.page.height; ++py)
                for (int px = 0; px < canvas.page.width; ++px)
                    ASSERT_NE(canvas.page.at(px, py), ink) << "k " << k << " size " << size << " at " << px << ", " << py;
        }
}

// At the four quarter turns the text at k is the upright text at k turned
// about the block of the pixel it is drawn at.
TEST(TextAtResolution, QuarterTurnsAreTheUprightTextTurned) {
    const char* text = "Ag5";
    constexpr int size = 60, x = 30, y = 30;
    for (int k : {2, 3})
        for (int font : {0, 3}) {
            Canvas upright(size, size, k);
            draw_text(upright.page, upright.whole(), x, y, text, font, 16, ink);
            const int n = size * k;
            for (const Turn& turn : quarter_turns) {
                const std::string where = "k " + std::to_string(k) + " font " + std::to_string(font) + " at " +
                                          std::to_string(turn.degrees);
                Canvas turned(size, size, k);
                draw_text(turned.page, turned.whole(), x, y, text, font, 16, ink, turn.degrees);
                // Device pixel (u, v) of the upright grid from the block's
                // corner lands at the corner of the block that is its
                // top-left as read along the turned baseline.
                const int corner_x = k * x + (turn.ux < 0 || turn.vx < 0 ? k - 1 : 0);
                const int corner_y = k * y + (turn.uy < 0 || turn.vy < 0 ? k - 1 : 0);
                std::vector<uint8_t> expected(turned.memory.size());
                for (int py = 0; py < n; ++py)
                    for (int px = 0; px < n; ++px) expected[size_t(py * n + px)] = Canvas::background(px, py);
                for (int v = -k * y; v < n - k * y; ++v)
                    for (int u = -k * x; u < n - k * x; ++u)
                        if (upright.inked(k * x + u, k * y + v)) {
                            const int px = corner_x + u * turn.ux + v * turn.vx;
                            const int py = corner_y + u * turn.uy + v * turn.vy;
                            ASSERT_TRUE(px >= 0 && px < n && py >= 0 && py < n) << where;
                            expected[size_t(py * n + px)] = ink;
                        }
                EXPECT_TRUE(turned.memory == expected) << where;
            }
        }
}

}  // namespace
