// Text: FreeType renders each glyph once per (face, cell height, code) in
// monochrome, one bit per pixel and no anti-aliasing; the ink is kept as runs
// of pixels relative to the character cell, so drawing a glyph is a few plain
// copies of the drawing colour onto the page.
#include "platform/src/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include "fonts.h"
#include "pixel.h"

namespace {

// The largest cell height drawn: no window is near that tall, and the glyphs
// of a bigger cell would only cost time and memory.
constexpr int max_cell_height = 2048;
// The smallest height text_cell_height gives (size 6).
constexpr int min_cell_height = 6;

enum Face { Mono, Sans, Serif, face_count };

// Font 0 "Courier New" is Liberation Mono, 1 "MS Sans Serif" and 3 "Arial"
// are Liberation Sans, 2 "Times New Roman" is Liberation Serif.
Face face_of_font(int font) {
    switch (font) {
        case 1: case 3: return Sans;
        case 2: return Serif;
        default: return Mono;
    }
}

// A horizontal run of ink: pixels x0 .. x1 - 1 of one row, relative to the
// top-left corner of the character cell.
struct Run {
    int row;
    int x0;
    int x1;
};

struct Glyph {
    std::vector<Run> ink;
    int advance = 0;
    // The rectangle around the ink, relative to the cell's top-left corner
    // (right and bottom excluded); empty when there is none.
    int ink_left = 0, ink_top = 0, ink_right = 0, ink_bottom = 0;
};

// The 256 glyphs of one face at one cell height, rendered on first use.
struct GlyphSet {
    std::array<Glyph, 256> glyph;
    std::array<bool, 256> ready{};
};

// FreeType with the three faces, opened once on first use and kept for the
// life of the process; `sized` is the cell height each face is set to now.
struct FontLibrary {
    FT_Library library = nullptr;
    std::array<FT_Face, face_count> face{};
    std::array<int, face_count> sized{};

    FontLibrary() {
        FT_Error error = FT_Init_FreeType(&library);
        for (int i = 0; i < face_count && !error; ++i) {
            const FontFile file = font_file(i);  // the faces in the order of Face
            error = FT_New_Memory_Face(library, file.data, static_cast<FT_Long>(file.size), file.face_index,
                                       &face[i]);
        }
        if (error) {
            // The fonts are built into the library or made with the site, so
            // this is only ever a broken build or file, or no memory at all:
            // nothing sensible can go on.
            std::fprintf(stderr, "cannot load the fonts: FreeType error %d\n", error);
            std::abort();
        }
    }
    ~FontLibrary() { FT_Done_FreeType(library); }  // closes the faces too
};

FontLibrary& fonts() {
    static FontLibrary library;
    return library;
}

std::map<std::pair<int, int>, GlyphSet>& glyph_cache() {
    static std::map<std::pair<int, int>, GlyphSet> cache;
    return cache;
}

int clamp_cell_height(int cell_height) {
    return std::clamp(cell_height, min_cell_height, max_cell_height);
}

// Font 0's cells are half as wide as they are high, rounded down, so that a
// line of text never grows past the width the screens are laid out for.
int mono_advance(int cell_height) { return cell_height / 2; }

// The vertical scale puts the font's ascender plus descender inside the
// cell; font 0 is also narrowed so its advance fits half the cell height.
// Whole pixels per em, rounded down: the fonts' hinting works in whole ppem,
// and rounding up could push ink out of the cell.
void set_face_size(FontLibrary& library, Face f, int cell_height) {
    if (library.sized[f] == cell_height) return;
    FT_Face face = library.face[f];
    const long em = face->units_per_EM;
    const long body = face->ascender - face->descender;
    const long y_ppem = std::max(1L, cell_height * em / body);
    long x_ppem = y_ppem;
    if (f == Mono) x_ppem = std::max(1L, mono_advance(cell_height) * em / face->max_advance_width);
    FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(x_ppem), static_cast<FT_UInt>(y_ppem));
    library.sized[f] = cell_height;
}

// The baseline's distance below the cell's top: the cell divided in the
// ratio of the font's ascender to its descender.
int baseline_of(FT_Face face, int cell_height) {
    const double ascender = face->ascender;
    const double body = face->ascender - face->descender;
    return static_cast<int>(round_half_even(cell_height * ascender / body));
}

Glyph render_glyph(Face f, int cell_height, unsigned char code) {
    FontLibrary& library = fonts();
    set_face_size(library, f, cell_height);
    FT_Face face = library.face[f];
    Glyph glyph;

    // Latin-1 bytes are their own Unicode code points. A code the font
    // lacks (the control codes) is drawn blank, as wide as a space.
    FT_UInt index = FT_Get_Char_Index(face, code);
    const bool drawn = index != 0;
    if (!drawn) index = FT_Get_Char_Index(face, ' ');
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    glyph.advance = f == Mono ? mono_advance(cell_height)
                              : static_cast<int>(round_half_even(slot->advance.x / 64.0));
    if (!drawn || FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return glyph;

    // Ink is cut at the cell's top and bottom, and for font 0 at its sides
    // too: the screens wipe old text with bars of exactly the cell's size.
    const FT_Bitmap& bitmap = slot->bitmap;
    const int top = baseline_of(face, cell_height) - slot->bitmap_top;
    const int left = slot->bitmap_left;
    const int x_limit = f == Mono ? glyph.advance : left + static_cast<int>(bitmap.width);
    const int x_start = f == Mono ? 0 : left;
    for (unsigned r = 0; r < bitmap.rows; ++r) {
        const int row = top + static_cast<int>(r);
        if (row < 0 || row >= cell_height) continue;
        const unsigned char* bits = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
        auto ink_at = [&](unsigned c) { return (bits[c >> 3] >> (7 - (c & 7))) & 1; };
        for (unsigned c = 0; c < bitmap.width;) {
            if (!ink_at(c)) {
                ++c;
                continue;
            }
            const unsigned start = c;
            while (c < bitmap.width && ink_at(c)) ++c;
            const int x0 = std::max(left + static_cast<int>(start), x_start);
            const int x1 = std::min(left + static_cast<int>(c), x_limit);
            if (x0 < x1) glyph.ink.push_back({row, x0, x1});
        }
    }
    if (!glyph.ink.empty()) {
        glyph.ink_left = glyph.ink_top = max_cell_height;
        glyph.ink_right = glyph.ink_bottom = -max_cell_height;
    }
    for (const Run& run : glyph.ink) {
        glyph.ink_left = std::min(glyph.ink_left, run.x0);
        glyph.ink_right = std::max(glyph.ink_right, run.x1);
        glyph.ink_top = std::min(glyph.ink_top, run.row);
        glyph.ink_bottom = std::max(glyph.ink_bottom, run.row + 1);
    }
    return glyph;
}

const Glyph& glyph_for(Face f, int cell_height, unsigned char code) {
    GlyphSet& set = glyph_cache()[{f, cell_height}];
    if (!set.ready[code]) {
        set.glyph[code] = render_glyph(f, cell_height, code);
        set.ready[code] = true;
    }
    return set.glyph[code];
}

// Directions as 0 to 359 degrees.
int whole_turn(int direction) { return (direction % 360 + 360) % 360; }

// The sine of a whole number of degrees, exact where it is 0, 1/2 or 1, so
// that a position landing on a half pixel rounds to the even neighbour.
double sine_of_degrees(int degrees) {
    const int turn = whole_turn(degrees);
    const double sign = turn < 180 ? 1 : -1;
    const int in_quadrant = std::min(turn % 180, 180 - turn % 180);  // 0 to 90, the same sine
    switch (in_quadrant) {
        case 0: return 0;
        case 30: return sign * 0.5;
        case 90: return sign;
        default: return sign * std::sin(in_quadrant * std::numbers::pi / 180);
    }
}

// The text's own grid of device pixels at a multiple of 90 degrees: the
// device pixel where it starts, and the page's step for one pixel along the
// baseline (u) and one down the glyphs (v). The grid turns about the block
// of the page pixel (x, y) the text is drawn at: it starts in the corner of
// that block which is the block's top-left as read along the baseline.
struct TextGrid {
    int x0, y0;
    int ux, uy, vx, vy;
    int device_x(int u, int v) const { return x0 + u * ux + v * vx; }
    int device_y(int u, int v) const { return y0 + u * uy + v * vy; }
};

TextGrid text_grid(int x, int y, int degrees, int k) {
    TextGrid grid{0, 0, 1, 0, 0, 1};
    switch (degrees) {
        case 90: grid = {0, 0, 0, -1, 1, 0}; break;  // reads upwards, the glyphs' tops to the left
        case 180: grid = {0, 0, -1, 0, 0, -1}; break;
        case 270: grid = {0, 0, 0, 1, -1, 0}; break;
        default: break;
    }
    grid.x0 = k * x + (grid.ux < 0 || grid.vx < 0 ? k - 1 : 0);
    grid.y0 = k * y + (grid.uy < 0 || grid.vy < 0 ? k - 1 : 0);
    return grid;
}

// A run of ink in the text's grid (its row down the glyphs, its pixels along
// the baseline) set on the page, within `clip` (device pixels).
void draw_run(Page& page, const ClipRect& clip, const TextGrid& grid, const Run& run, uint8_t colour) {
    if (grid.ux == 1) {  // direction 0: a row of the page
        const int py = grid.y0 + run.row;
        if (py < clip.y1 || py > clip.y2) return;
        const int px0 = std::max(grid.x0 + run.x0, clip.x1);
        const int px1 = std::min(grid.x0 + run.x1 - 1, clip.x2);
        if (px0 <= px1) std::memset(&page.at(px0, py), colour, px1 - px0 + 1);
        return;
    }
    for (int u = run.x0; u < run.x1; ++u) {
        const int px = grid.device_x(u, run.row), py = grid.device_y(u, run.row);
        if (clip.contains(px, py)) page.at(px, py) = colour;
    }
}

// Where the ink of a character drawn at k may lie in the text's device
// grid: within the k-scaled rectangle of its ink at k = 1 widened by one
// block, and within its k-scaled cell where the ink at k = 1 is cut (the
// cell's top and bottom, and for font 0 its sides), so that a bar that wipes
// the text at k = 1 wipes it at k.
struct InkLimits {
    int u0, u1, v0, v1;  // u0 <= u < u1, v0 <= v < v1
};

InkLimits ink_limits(const Glyph& glyph, Face f, int pen, int cell_height, int k) {
    InkLimits limits{k * (pen + glyph.ink_left - 1), k * (pen + glyph.ink_right + 1), k * (glyph.ink_top - 1),
                     k * (glyph.ink_bottom + 1)};
    limits.v0 = std::max(limits.v0, 0);
    limits.v1 = std::min(limits.v1, k * cell_height);
    if (f == Mono) {
        limits.u0 = std::max(limits.u0, k * pen);
        limits.u1 = std::min(limits.u1, k * (pen + glyph.advance));
    }
    return limits;
}

// One character at k: its glyph rendered at k times the cell height, at k
// times its place at k = 1, cut to its limits; where the cell would be too
// tall to render, the glyph at k = 1 in k x k blocks.
void draw_character(Page& page, const ClipRect& clip, const TextGrid& grid, Face f, int h, unsigned char code,
                    int pen, uint8_t colour) {
    const Glyph& glyph = glyph_for(f, h, code);
    const int k = page.k;
    if (k == 1) {
        for (const Run& run : glyph.ink) draw_run(page, clip, grid, {run.row, pen + run.x0, pen + run.x1}, colour);
        return;
    }
    if (k * h > max_cell_height) {
        for (const Run& run : glyph.ink)
            for (int v = k * run.row; v < k * (run.row + 1); ++v)
                draw_run(page, clip, grid, {v, k * (pen + run.x0), k * (pen + run.x1)}, colour);
        return;
    }
    if (glyph.ink.empty()) return;
    const InkLimits limits = ink_limits(glyph, f, pen, h, k);
    for (const Run& run : glyph_for(f, k * h, code).ink) {
        if (run.row < limits.v0 || run.row >= limits.v1) continue;
        const Run cut{run.row, std::max(k * pen + run.x0, limits.u0), std::min(k * pen + run.x1, limits.u1)};
        if (cut.x0 < cut.x1) draw_run(page, clip, grid, cut, colour);
    }
}

// Text at an angle that is no multiple of 90 degrees: each glyph rendered by
// FreeType turned about the centre of the block of the page pixel (x, y),
// placed k times as far along as at direction 0 and cut at its cell as
// there. Not cached: no program draws such text.
int draw_turned_text(Page& page, const ClipRect& page_clip, int x, int y, const char* text, Face f, int h,
                     uint8_t colour, int degrees) {
    // The advances come from the direction-0 glyphs, rendered before the
    // face is turned.
    std::vector<int> advances;
    for (const char* p = text; *p != '\0'; ++p)
        advances.push_back(glyph_for(f, h, static_cast<unsigned char>(*p)).advance);

    const int k = page.k;
    const int height = std::min(k * h, max_cell_height);
    const ClipRect clip = device_clip(page_clip, k);
    FontLibrary& library = fonts();
    set_face_size(library, f, height);
    FT_Face face = library.face[f];
    const BaselineStep along = baseline_step(degrees);  // u on the page
    const BaselineStep down = {-along.y, along.x};      // v on the page
    // FreeType's y grows upwards: its matrix turns anticlockwise by the angle.
    const auto fixed = [](double value) { return static_cast<FT_Fixed>(std::lround(value * 65536)); };
    FT_Matrix matrix{fixed(along.x), fixed(along.y), fixed(-along.y), fixed(along.x)};
    const double pivot_x = k * x + 0.5 * k, pivot_y = k * y + 0.5 * k;
    const int baseline = baseline_of(face, height);

    int pen = 0;
    for (size_t i = 0; i < advances.size(); pen += advances[i], ++i) {
        const FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(text[i]));
        if (index == 0) continue;  // drawn blank, as at direction 0
        // The glyph's origin on its baseline, in the page's continuous
        // coordinates: a whole pixel corner, and the rest handed to FreeType.
        const double origin_x = pivot_x + (k * pen - 0.5) * along.x + (baseline - 0.5) * down.x;
        const double origin_y = pivot_y + (k * pen - 0.5) * along.y + (baseline - 0.5) * down.y;
        const double corner_x = std::floor(origin_x), corner_y = std::floor(origin_y);
        FT_Vector shift{std::lround((origin_x - corner_x) * 64), -std::lround((origin_y - corner_y) * 64)};
        FT_Set_Transform(face, &matrix, &shift);
        const bool rendered = FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) == 0 &&
                              FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0;
        if (!rendered) continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        for (unsigned r = 0; r < bitmap.rows; ++r) {
            const unsigned char* bits = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
            for (unsigned c = 0; c < bitmap.width; ++c) {
                if (!((bits[c >> 3] >> (7 - (c & 7))) & 1)) continue;
                const int px = static_cast<int>(corner_x) + face->glyph->bitmap_left + static_cast<int>(c);
                const int py = static_cast<int>(corner_y) - face->glyph->bitmap_top + static_cast<int>(r);
                if (!clip.contains(px, py)) continue;
                // The pixel in the text's own grid: cut at the cell's top and
                // bottom, and for font 0 at its sides, as at direction 0.
                const double u = 0.5 + (px + 0.5 - pivot_x) * along.x + (py + 0.5 - pivot_y) * along.y;
                const double v = 0.5 + (px + 0.5 - pivot_x) * down.x + (py + 0.5 - pivot_y) * down.y;
                if (v < 0 || v >= height) continue;
                if (f == Mono && (u < k * pen || u >= k * (pen + advances[i]))) continue;
                page.at(px, py) = colour;
            }
        }
    }
    FT_Set_Transform(face, nullptr, nullptr);  // the cached glyphs are rendered upright
    return pen;
}

}  // namespace

int text_cell_height(int size) {
    // A negative size is taken as 0, the default height.
    if (size <= 0) return 16;
    if (size <= 5) return 8 * size;
    return std::min(size, max_cell_height);
}

BaselineStep baseline_step(int direction) {
    const int degrees = whole_turn(direction);
    return {sine_of_degrees(degrees + 90), -sine_of_degrees(degrees)};
}

int text_advance(const char* text, int font, int cell_height) {
    const Face f = face_of_font(font);
    const int h = clamp_cell_height(cell_height);
    int pen = 0;
    for (const char* p = text; *p != '\0'; ++p) pen += glyph_for(f, h, static_cast<unsigned char>(*p)).advance;
    return pen;
}

int draw_text(Page& page, const ClipRect& clip, int x, int y, const char* text, int font, int cell_height,
              uint8_t colour, int direction) {
    if (text == nullptr) return 0;
    const Face f = face_of_font(font);
    const int h = clamp_cell_height(cell_height);
    const int degrees = whole_turn(direction);
    if (degrees % 90 != 0) return draw_turned_text(page, clip, x, y, text, f, h, colour, degrees);
    const TextGrid grid = text_grid(x, y, degrees, page.k);
    const ClipRect device = device_clip(clip, page.k);
    int pen = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto code = static_cast<unsigned char>(*p);
        draw_character(page, device, grid, f, h, code, pen, colour);
        pen += glyph_for(f, h, code).advance;
    }
    return pen;
}

// --- Where a text's ink lies ----------------------------------------------------------

namespace {

ClipRect intersection(const ClipRect& a, const ClipRect& b) {
    return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

bool is_empty(const ClipRect& box) { return box.x2 < box.x1 || box.y2 < box.y1; }

// The smallest rectangle holding both; an empty one adds nothing.
ClipRect enclosing(const ClipRect& a, const ClipRect& b) {
    if (is_empty(a)) return b;
    if (is_empty(b)) return a;
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

}  // namespace

ClipRect text_cell_box(int x, int y, int advance, int cell_height, int direction) {
    // The cells span [-1/2, advance - 1/2) along the baseline and
    // [-1/2, h - 1/2) down the glyphs from the centre of the pixel (x, y);
    // a pixel is in when its centre is, as draw_turned_text cuts the cells.
    if (advance <= 0) return {0, 0, -1, -1};
    const BaselineStep along = baseline_step(direction);
    const BaselineStep down = {-along.y, along.x};
    double low_x = x + 0.5, high_x = low_x, low_y = y + 0.5, high_y = low_y;
    for (const double a : {-0.5, advance - 0.5})
        for (const double b : {-0.5, clamp_cell_height(cell_height) - 0.5}) {
            const double corner_x = x + 0.5 + a * along.x + b * down.x;
            const double corner_y = y + 0.5 + a * along.y + b * down.y;
            low_x = std::min(low_x, corner_x);
            high_x = std::max(high_x, corner_x);
            low_y = std::min(low_y, corner_y);
            high_y = std::max(high_y, corner_y);
        }
    return {static_cast<int>(std::ceil(low_x - 0.5)), static_cast<int>(std::ceil(low_y - 0.5)),
            static_cast<int>(std::floor(high_x - 0.5)), static_cast<int>(std::floor(high_y - 0.5))};
}

ClipRect text_ink_box(const ClipRect& clip, int x, int y, const char* text, int font, int cell_height,
                      int direction) {
    constexpr ClipRect none{0, 0, -1, -1};
    if (text == nullptr) return none;
    const Face f = face_of_font(font);
    const int h = clamp_cell_height(cell_height);
    const int degrees = whole_turn(direction);
    // The rectangle around the glyphs' ink in the text's own grid: u along
    // the baseline, v down the glyphs (last pixels included).
    int u_first = INT_MAX, u_last = INT_MIN, v_first = INT_MAX, v_last = INT_MIN;
    int pen = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const Glyph& glyph = glyph_for(f, h, static_cast<unsigned char>(*p));
        if (!glyph.ink.empty()) {
            u_first = std::min(u_first, pen + glyph.ink_left);
            u_last = std::max(u_last, pen + glyph.ink_right - 1);
            v_first = std::min(v_first, glyph.ink_top);
            v_last = std::max(v_last, glyph.ink_bottom - 1);
        }
        pen += glyph.advance;
    }
    if (u_first > u_last) return none;
    if (degrees % 90 != 0) {
        const ClipRect box = intersection(text_cell_box(x, y, pen, h, degrees), clip);
        return is_empty(box) ? none : box;
    }

    // At a quarter turn the page's steps for a pixel along u and v are whole.
    const BaselineStep along = baseline_step(degrees);
    const int ux = static_cast<int>(along.x), uy = static_cast<int>(along.y);
    const int vx = -uy, vy = ux;
    const auto on_page = [&](int u0, int u1, int v0, int v1) {
        const int ax = x + u0 * ux + v0 * vx, ay = y + u0 * uy + v0 * vy;
        const int bx = x + u1 * ux + v1 * vx, by = y + u1 * uy + v1 * vy;
        return ClipRect{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
    };
    const ClipRect whole = on_page(u_first, u_last, v_first, v_last);
    if (clip.contains(whole.x1, whole.y1) && clip.contains(whole.x2, whole.y2)) return whole;
    // Cut by the clip: the rectangle around what is left of each run of ink.
    ClipRect box = none;
    pen = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const Glyph& glyph = glyph_for(f, h, static_cast<unsigned char>(*p));
        for (const Run& run : glyph.ink)
            box = enclosing(box, intersection(on_page(pen + run.x0, pen + run.x1 - 1, run.row, run.row), clip));
        pen += glyph.advance;
    }
    return is_empty(box) ? none : box;
}
