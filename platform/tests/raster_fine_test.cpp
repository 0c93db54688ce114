// The raster primitives on pages at resolution k = 2, 3 and 4, held against
// the same figure at k = 1: bars exactly in blocks; lines as bands k wide
// with square start caps, the end-point rule by blocks and their patterns
// in k-pixel steps; circles as rings k wide; every figure near its k = 1
// pixels, cut cleanly at the clip rectangle, and undone by exclusive-or.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/src/raster.h"
#include "platform/tests/raster_canvas.h"

namespace {

Pen pen_of(uint8_t colour, bool exclusive_or = false, uint16_t pattern = 0xFFFF, int thickness = 0) {
    Pen pen;
    pen.colour = colour;
    pen.exclusive_or = exclusive_or;
    pen.pattern = pattern;
    pen.thickness = thickness;
    return pen;
}

// The device pixels that do not lie within one block of a point of `page_points`
// (page pixels): those beyond the blocks of the points and their 8 neighbours.
std::vector<Point> beyond_neighbours(const PointSet& device_points, const PointSet& page_points, int k) {
    std::vector<Point> beyond;
    for (auto [x, y] : device_points) {
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
            for (int dx = -1; dx <= 1 && !near; ++dx) near = page_points.count({x / k + dx, y / k + dy}) > 0;
        if (!near) beyond.push_back({x, y});
    }
    return beyond;
}

// The page pixels that have no device point within one block of their own.
std::vector<Point> without_device_points(const PointSet& page_points, const PointSet& device_points, int k) {
    PointSet blocks;
    for (auto [x, y] : device_points) blocks.insert({x / k, y / k});
    std::vector<Point> bare;
    for (auto [x, y] : page_points) {
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
            for (int dx = -1; dx <= 1 && !near; ++dx) near = blocks.count({x + dx, y + dy}) > 0;
        if (!near) bare.push_back({x, y});
    }
    return bare;
}

// Whether the pixels form one piece, each reachable from any other in steps
// to a pixel beside, above or below.
bool four_connected(const PointSet& points) {
    if (points.empty()) return true;
    PointSet seen{*points.begin()};
    std::vector<Point> todo{*points.begin()};
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        for (Point next : {Point{x + 1, y}, Point{x - 1, y}, Point{x, y + 1}, Point{x, y - 1}})
            if (points.count(next) && seen.insert(next).second) todo.push_back(next);
    }
    return seen.size() == points.size();
}

class Fine : public testing::TestWithParam<int> {};

// --- Bars -----------------------------------------------------------------------

// A bar at k is its picture at k = 1 with every pixel a k x k block: solid,
// background and every hatching, clipped or not, corners in either order.
TEST_P(Fine, BarsAreExactlyTheBlocksOfTheirPixels) {
    const int k = GetParam();
    std::mt19937 random(11);
    for (int i = 0; i < 200; ++i) {
        const int x1 = int(random() % 40) - 5, y1 = int(random() % 30) - 5;
        const int x2 = int(random() % 40) - 5, y2 = int(random() % 30) - 5;
        const int pattern = int(random() % 11) - 1;  // -1 .. 9, some of them drawing nothing
        const ClipRect clip = i % 3 ? ClipRect{0, 0, 31, 23} : ClipRect{3, 4, 20, 15};
        SCOPED_TRACE(testing::Message() << "bar (" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2
                                        << ") pattern " << pattern);
        Canvas classic(32, 24, 7), fine(32, 24, 7, k);
        raster_bar(classic.page, clip, x1, y1, x2, y2, pattern, 4, 1);
        raster_bar(fine.page, clip, x1, y1, x2, y2, pattern, 4, 1);
        int differing = 0;
        for (int y = 0; y < fine.page.height; ++y)
            for (int x = 0; x < fine.page.width; ++x) differing += fine.at(x, y) != classic.at(x / k, y / k);
        ASSERT_EQ(differing, 0);
    }
}

// --- Lines ----------------------------------------------------------------------

// The table: from 0 to 90 degrees in 5-degree steps, in each quadrant, every
// style, thickness 0 and 1, a line of about 40 page pixels from (60, 60).
struct TableLine {
    int x1, y1, x2, y2;
    int style;
    int thickness;
};

std::vector<TableLine> line_table() {
    std::vector<TableLine> lines;
    for (int degrees = 0; degrees <= 90; degrees += 5)
        for (int quadrant = 0; quadrant < 4; ++quadrant)
            for (int style = 0; style <= 4; ++style)
                for (int thickness : {0, 1}) {
                    const double angle = (degrees + 90 * quadrant) * std::numbers::pi / 180;
                    const int dx = int(std::lround(40 * std::cos(angle)));
                    const int dy = int(std::lround(-40 * std::sin(angle)));
                    lines.push_back({60, 60, 60 + dx, 60 + dy, style, thickness});
                }
    return lines;
}

// Along a line's major axis: for each page pixel's step from the start, the
// device columns (rows, for a steep line) of its block that hold a pixel.
std::vector<int> drawn_columns_per_step(const Canvas& canvas, const TableLine& l, int k) {
    const bool x_major = std::abs(l.x2 - l.x1) >= std::abs(l.y2 - l.y1);
    const int start = x_major ? l.x1 : l.y1, end = x_major ? l.x2 : l.y2;
    const int n = std::abs(end - start), sign = end >= start ? 1 : -1;
    std::vector<int> columns(size_t(n) + 1, 0);
    for (int step = 0; step <= n; ++step) {
        const int page_major = start + sign * step;
        for (int d = page_major * k; d < page_major * k + k; ++d) {
            bool any = false;
            for (int across = 0; across < (x_major ? canvas.page.height : canvas.page.width) && !any; ++across)
                any = (x_major ? canvas.at(d, across) : canvas.at(across, d)) != 0;
            columns[size_t(step)] += any;
        }
    }
    return columns;
}

TEST_P(Fine, LineTableKeepsWidthPatternEndsAndNeighbourhood) {
    const int k = GetParam();
    for (const TableLine& l : line_table()) {
        SCOPED_TRACE(testing::Message() << "(" << l.x1 << ", " << l.y1 << ")-(" << l.x2 << ", " << l.y2
                                        << ") style " << l.style << " thickness " << l.thickness);
        const uint16_t pattern = line_style_pattern(l.style);
        const Pen pen = pen_of(5, false, pattern, l.thickness);
        Canvas classic(120, 120), fine(120, 120, 0, k);
        raster_line(classic.page, classic.all, l.x1, l.y1, l.x2, l.y2, pen);
        raster_line(fine.page, fine.all, l.x1, l.y1, l.x2, l.y2, pen);
        const PointSet drawn = fine.non_zero();

        // Near the k = 1 line, and near all of it.
        ASSERT_TRUE(beyond_neighbours(drawn, classic.non_zero(), k).empty());
        ASSERT_TRUE(without_device_points(classic.non_zero(), drawn, k).empty());

        // Each pattern bit covers the k columns of its step, or none; the
        // end's column holds only the end point's block, set with
        // thickness 1 whatever the pattern.
        const std::vector<int> columns = drawn_columns_per_step(fine, l, k);
        const int n = int(columns.size()) - 1;
        for (int step = 0; step < n; ++step) {
            const bool bit = (pattern << (step & 15)) & 0x8000;
            ASSERT_EQ(columns[size_t(step)], bit ? k : 0) << "step " << step;
        }
        ASSERT_EQ(columns[size_t(n)], l.thickness == 1 ? k : 0);
        for (int y = l.y2 * k; y < l.y2 * k + k; ++y) {
            for (int x = l.x2 * k; x < l.x2 * k + k; ++x) ASSERT_EQ(fine.at(x, y), l.thickness == 1 ? 5 : 0);
        }
        // The start block is covered (when the pattern starts on).
        if (pattern & 0x8000) {
            for (int y = l.y1 * k; y < l.y1 * k + k; ++y)
                for (int x = l.x1 * k; x < l.x1 * k + k; ++x) ASSERT_EQ(fine.at(x, y), 5);
        }

        // k wide across the line (within a device pixel): the pixels of a
        // column (or row) near its middle, times the cosine of its slope.
        const bool x_major = std::abs(l.x2 - l.x1) >= std::abs(l.y2 - l.y1);
        int middle = n / 2;
        while (!((pattern << (middle & 15)) & 0x8000)) ++middle;
        const int sign = (x_major ? l.x2 - l.x1 : l.y2 - l.y1) >= 0 ? 1 : -1;
        const int major = ((x_major ? l.x1 : l.y1) + sign * middle) * k + k / 2;
        int count = 0;
        for (int across = 0; across < fine.page.height; ++across)
            count += (x_major ? fine.at(major, across) : fine.at(across, major)) != 0;
        const double length = std::hypot(l.x2 - l.x1, l.y2 - l.y1);
        const double width = count * n / length;
        ASSERT_NEAR(width, k, 1.0) << count << " pixels at step " << middle;
    }
}

// A line touches each pixel at most once: drawn in exclusive-or on a blank
// page it sets the very pixels it sets in copy mode (a pixel touched twice
// would be blank again), and drawn twice it restores any page. For the
// lines of the table and random ones, thin and wide, partly off the page.
TEST_P(Fine, LinesTouchEachPixelOnceSoExclusiveOrTwiceRestores) {
    const int k = GetParam();
    std::mt19937 random(5);
    Canvas canvas(120, 120, 0, k);
    canvas.randomise(random);
    const std::vector<uint8_t> before = canvas.pixels;
    std::vector<TableLine> lines = line_table();
    for (int i = 0; i < 300; ++i)
        lines.push_back({int(random() % 200) - 40, int(random() % 200) - 40, int(random() % 200) - 40,
                         int(random() % 200) - 40, int(random() % 5), int(random() % 4) == 0 ? 3 : 0});
    for (const TableLine& l : lines) {
        if (l.thickness == 1) continue;  // its end point is set plainly
        SCOPED_TRACE(testing::Message() << "(" << l.x1 << ", " << l.y1 << ")-(" << l.x2 << ", " << l.y2
                                        << ") style " << l.style << " thickness " << l.thickness);
        const Pen pen = pen_of(0x5A, true, line_style_pattern(l.style), l.thickness);
        Canvas copied(120, 120, 0, k), xored(120, 120, 0, k);
        raster_line(copied.page, copied.all, l.x1, l.y1, l.x2, l.y2, pen_of(0x5A, false, pen.pattern, pen.thickness));
        raster_line(xored.page, xored.all, l.x1, l.y1, l.x2, l.y2, pen);
        ASSERT_EQ(xored.pixels, copied.pixels);
        raster_line(canvas.page, canvas.all, l.x1, l.y1, l.x2, l.y2, pen);
        raster_line(canvas.page, canvas.all, l.x1, l.y1, l.x2, l.y2, pen);
        ASSERT_EQ(canvas.pixels, before);
    }
}

// The segments of a polyline meet without a gap, at any turn: each covers
// its start block, where the one before it ends.
TEST_P(Fine, PolylineJointsHaveNoGap) {
    const int k = GetParam();
    const std::vector<std::vector<Point>> polylines = {
        {{10, 60}, {50, 20}, {90, 60}, {50, 100}, {10, 60}},
        {{10, 10}, {100, 13}, {15, 20}, {110, 40}, {12, 70}, {60, 110}, {61, 15}},
        {{60, 60}, {100, 62}, {62, 100}, {20, 58}, {58, 20}, {95, 30}, {30, 95}},
    };
    for (const auto& points : polylines) {
        Canvas canvas(120, 120, 0, k);
        for (size_t i = 1; i < points.size(); ++i)
            raster_line(canvas.page, canvas.all, points[i - 1].first, points[i - 1].second, points[i].first,
                        points[i].second, pen_of(3));
        EXPECT_TRUE(four_connected(canvas.non_zero())) << "polyline from (" << points[0].first << ", "
                                                        << points[0].second << ")";
    }
}

// A wide pen at k is k times as wide: a level line of thickness 3 covers the
// blocks of the rows above and below.
TEST_P(Fine, ThickLineIsThreeBlocksWide) {
    const int k = GetParam();
    Canvas classic(20, 12), fine(20, 12, 0, k);
    raster_line(classic.page, classic.all, 3, 6, 15, 6, pen_of(2, false, 0xFFFF, 3));
    raster_line(fine.page, fine.all, 3, 6, 15, 6, pen_of(2, false, 0xFFFF, 3));
    for (int y = 0; y < fine.page.height; ++y)
        for (int x = 0; x < fine.page.width; ++x) ASSERT_EQ(fine.at(x, y), classic.at(x / k, y / k));
}

// Cut at the clip rectangle, a line is exactly the part of the whole line
// inside the rectangle's blocks, however far off the page its ends lie.
TEST_P(Fine, ClippedLinesAreTheWholeLinesCut) {
    const int k = GetParam();
    std::mt19937 random(3);
    const ClipRect clip{7, 11, 52, 40};
    for (int i = 0; i < 300; ++i) {
        const int spread = i < 200 ? 90 : 40000;
        const int x1 = int(random() % spread) - spread / 3, y1 = int(random() % spread) - spread / 3;
        const int x2 = int(random() % spread) - spread / 3, y2 = int(random() % spread) - spread / 3;
        const Pen pen = pen_of(6, false, line_style_pattern(int(random() % 5)), int(random() % 3));
        if (spread > 90 && (std::abs(x1) > 200 || std::abs(y1) > 200)) {
            // The whole of a line this long is not drawn: only its cut.
            Canvas cut(60, 50, 0, k);
            raster_line(cut.page, clip, x1, y1, x2, y2, pen);
            for (auto [x, y] : cut.non_zero()) ASSERT_TRUE(clip.contains(x / k, y / k));
            continue;
        }
        Canvas whole(300, 300, 0, k), cut(300, 300, 0, k);
        const auto moved = [](int v) { return v + 100; };  // keep the whole line on the page
        const ClipRect moved_clip{moved(clip.x1), moved(clip.y1), moved(clip.x2), moved(clip.y2)};
        raster_line(whole.page, whole.all, moved(x1), moved(y1), moved(x2), moved(y2), pen);
        raster_line(cut.page, moved_clip, moved(x1), moved(y1), moved(x2), moved(y2), pen);
        PointSet expected;
        for (auto [x, y] : whole.non_zero())
            if (moved_clip.contains(x / k, y / k)) expected.insert({x, y});
        ASSERT_EQ(cut.non_zero(), expected) << "(" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2 << ")";
    }
}

// --- Circles ----------------------------------------------------------------------

TEST_P(Fine, CirclesAreRingsKWideNearTheirPixels) {
    const int k = GetParam();
    for (int r : {1, 2, 3, 4, 5, 7, 10, 13, 20, 33}) {
        for (int style : {0, 1, 2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << "radius " << r << " style " << style);
            const Pen pen = pen_of(9, false, line_style_pattern(style));
            Canvas classic(80, 80), fine(80, 80, 0, k);
            raster_circle(classic.page, classic.all, 40, 40, unsigned(r), pen);
            raster_circle(fine.page, fine.all, 40, 40, unsigned(r), pen);
            const PointSet drawn = fine.non_zero();
            ASSERT_TRUE(beyond_neighbours(drawn, classic.non_zero(), k).empty());
            ASSERT_TRUE(without_device_points(classic.non_zero(), drawn, k).empty());
            if (style != 0) continue;
            // k pixels across the ring on each axis through the centre block.
            const int middle = 40 * k + k / 2;
            int east = 0, north = 0;
            for (int d = middle; d < fine.page.width; ++d) east += fine.at(d, middle) != 0;
            for (int d = middle; d >= 0; --d) north += fine.at(middle, d) != 0;
            EXPECT_EQ(east, k);
            EXPECT_EQ(north, k);
        }
    }
    // Radius 0 is the centre block.
    Canvas fine(10, 10, 0, k);
    raster_circle(fine.page, fine.all, 4, 6, 0, pen_of(9));
    PointSet block;
    for (int y = 6 * k; y < 7 * k; ++y)
        for (int x = 4 * k; x < 5 * k; ++x) block.insert({x, y});
    EXPECT_EQ(fine.non_zero(), block);
}

// A circle touches each pixel once (in exclusive-or each changed pixel
// changed by the pen's colour, exactly the pixels of the ring), and is
// exactly the whole ring cut at the clip rectangle's blocks.
TEST_P(Fine, CirclesCutAtTheClipAndUndoneByExclusiveOr) {
    const int k = GetParam();
    std::mt19937 random(9);
    Canvas canvas(100, 100, 0, k);
    canvas.randomise(random);
    const std::vector<uint8_t> before = canvas.pixels;
    const ClipRect clip{20, 25, 70, 80};
    for (int i = 0; i < 100; ++i) {
        const int x = int(random() % 140) - 20, y = int(random() % 140) - 20;
        const unsigned r = i % 10 == 0 ? unsigned(random() % 60000) : unsigned(random() % 60);
        const Pen pen = pen_of(0x3C, true, line_style_pattern(int(random() % 5)));
        raster_circle(canvas.page, clip, x, y, r, pen);
        PointSet changed;
        for (int py = 0; py < canvas.page.height; ++py)
            for (int px = 0; px < canvas.page.width; ++px)
                if (canvas.at(px, py) != before[size_t(py) * canvas.page.width + px]) changed.insert({px, py});
        for (auto [px, py] : changed) ASSERT_EQ(canvas.at(px, py) ^ before[size_t(py) * canvas.page.width + px], 0x3C);
        raster_circle(canvas.page, clip, x, y, r, pen);
        ASSERT_EQ(canvas.pixels, before) << "circle (" << x << ", " << y << ") radius " << r;
        if (r > 200) continue;
        // The cut is the whole ring within the clip's blocks.
        Canvas whole(300, 300, 0, k);
        raster_circle(whole.page, whole.all, x + 100, y + 100, r, pen_of(1, false, pen.pattern));
        PointSet expected;
        for (auto [px, py] : whole.non_zero()) {
            const int cx = px - 100 * k, cy = py - 100 * k;
            if (clip.contains(cx / k, cy / k) && cx >= 0 && cy >= 0) expected.insert({cx, cy});
        }
        ASSERT_EQ(changed, expected) << "circle (" << x << ", " << y << ") radius " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, Fine, testing::Values(2, 3, 4),
                         [](const testing::TestParamInfo<int>& info) { return "k" + std::to_string(info.param); });

}  // namespace
