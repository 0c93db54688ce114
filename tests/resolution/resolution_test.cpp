// Every screen of every program's tour drawn at k = 2, 3 and 4, held against
// the same screen at k = 1: areas of one colour (bars, cleared pages, the
// inside of anything) are exactly their blocks, and every colour lies where
// it lies at k = 1, within one block, both ways. Left out: texts, which are
// rendered afresh at k, and the places where figures drawn in exclusive-or
// cross or touch (their colours mix or cancel there, a little differently
// at k) or where figures of different colours do (the one drawn last
// covers a little more or less of the other at k). And cab_lift's
// exclusive-or redraws leave no trace at k.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "graph.h"
#include "graph_testing.h"
#include "platform/src/raster.h"
#include "platform/src/text.h"
#include "tools/registry/registry.h"

namespace {

namespace gt = graph_testing;

using Colours = std::bitset<256>;

// A rectangle of page pixels, both corners included.
struct Rect {
    int x1, y1, x2, y2;
};

// A line or a circle, in page pixels, with its pen.
struct Figure {
    bool circle = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a circle: centre and, in x2, radius
    Pen pen;
    bool operator==(const Figure&) const = default;
};

// What the trace of a run tells of each page so far: where its texts are,
// each text's cells widened by two page pixels for the ink a proportional
// font puts beside its cells and the block by which ink at k may stray; and
// which figures stand on it, a figure drawn twice in exclusive-or being
// gone. A clear of the page forgets both.
class DrawnSoFar {
public:
    // Follows the calls recorded since the last look.
    void follow(const std::vector<gt::Call>& calls) {
        for (; seen_ < calls.size(); ++seen_) {
            const gt::Call& call = calls[seen_];
            if (call.kind == gt::CallKind::Command) follow(call);
        }
    }
    const std::vector<Rect>& texts_on(int page) const { return texts_[page & 3]; }
    const std::vector<Figure>& figures_on(int page) const { return figures_[page & 3]; }

private:
    void follow(const gt::Call& call) {
        const auto& a = call.args;
        const std::string& name = call.name;
        if (name == "SetWriteMode") {
            if (a[0] == COPY_PUT || a[0] == XOR_PUT) exclusive_or_ = a[0] == XOR_PUT;
        } else if (name == "SetLineStyle" && a[0] >= SOLID_LINE && a[0] <= NULL_LINE && a[2] >= 0) {
            pen_.pattern = a[0] == USER_LINE   ? uint16_t(a[1])
                           : a[0] == NULL_LINE ? uint16_t(0)
                                               : line_style_pattern(int(a[0]));
            pen_.thickness = a[0] == USER_LINE && a[2] > 1 ? 0 : int(a[2]);
        } else if (name == "SetActivePage") {
            active_ = a[0] >= 0 && a[0] <= 3 ? int(a[0]) : 0;
        } else if (name == "SetTextStyle") {
            font_ = int(a[0]);
            direction_ = int(a[1]);
            size_ = int(a[2]);
        } else if (name == "SetViewPort" && a[2] >= a[0] && a[3] >= a[1]) {
            view_x_ = int(a[0]);
            view_y_ = int(a[1]);
            x_ = y_ = 0;
        } else if (name == "ClearDevice") {
            texts_[active_].clear();
            figures_[active_].clear();
            x_ = y_ = 0;
        } else if (name == "ClearViewPort") {
            x_ = y_ = 0;
        } else if (name == "MoveTo") {
            x_ = int(a[0]);
            y_ = int(a[1]);
        } else if (name == "Line" || name == "LineTo") {
            const bool line = name == "Line";
            const int x1 = line ? int(a[0]) : x_, y1 = line ? int(a[1]) : y_;
            x_ = int(a[line ? 2 : 0]);
            y_ = int(a[line ? 3 : 1]);
            add({false, view_x_ + x1, view_y_ + y1, view_x_ + x_, view_y_ + y_, pen_});
        } else if (name == "SetColor") {
            pen_.colour = uint8_t(a[0] & 0xFF);
        } else if (name == "Circle") {
            Pen pen = pen_;
            pen.thickness = 1;
            add({true, view_x_ + int(a[0]), view_y_ + int(a[1]), int(a[2]), 0, pen});
        } else if (name == "OutTextXY") {
            const int h = text_cell_height(size_);
            const int length = text_advance(call.text ? call.text->c_str() : "", font_, h);
            const int x = view_x_ + int(a[0]), y = view_y_ + int(a[1]);
            // Along any other baseline than the programs' own, the square the
            // text may turn in.
            const int reach = direction_ % 360 == 0 ? 0 : length + h;
            texts_[active_].push_back({x - reach - 2, y - reach - 2, x + length + 1, y + h + reach + 1});
            x_ = int(a[0]) + length;
        }
    }
    void add(Figure figure) {
        figure.pen.exclusive_or = exclusive_or_;
        auto& figures = figures_[active_];
        const auto same = std::find(figures.begin(), figures.end(), figure);
        if (exclusive_or_ && same != figures.end())
            figures.erase(same);
        else
            figures.push_back(figure);
    }

    size_t seen_ = 0;
    std::vector<Rect> texts_[4];
    std::vector<Figure> figures_[4];
    bool exclusive_or_ = false;
    Pen pen_;
    int active_ = 0, font_ = 0, direction_ = 0, size_ = 0, view_x_ = 0, view_y_ = 0, x_ = 0, y_ = 0;
};

// A screen as the window shows it: the visual page's colours, and the page
// pixels where the drawing at k may differ from the drawing at k = 1 in more
// than fineness: texts, and where figures of different colours, or drawn in
// exclusive-or, meet or cross (the one drawn last covers a little more or
// less of the other at k, and exclusive-or mixes or cancels their colours
// there), with their neighbours.
struct Screen {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // device pixels
    std::vector<uint8_t> apart;   // 1 for each page pixel left out of the colour checks
};

void mark(std::vector<uint8_t>& apart, int width, int height, const Rect& r) {
    for (int y = std::max(r.y1, 0); y <= std::min(r.y2, height - 1); ++y)
        for (int x = std::max(r.x1, 0); x <= std::min(r.x2, width - 1); ++x) apart[size_t(y) * width + x] = 1;
}

// The page pixels where figures meet: within a pixel of two figures of
// different colours, or of two figures one of which is drawn in
// exclusive-or.
std::vector<uint8_t> meetings(const std::vector<Figure>& figures, int width, int height) {
    struct Reached {
        bool any = false, exclusive_or = false, met = false;
        uint8_t colour = 0;
    };
    std::vector<Reached> reached(size_t(width) * height);
    std::vector<uint8_t> drawn(reached.size(), 0), near(reached.size(), 0);
    Page page{width, height, drawn.data()};
    const ClipRect whole{0, 0, width - 1, height - 1};
    for (const Figure& f : figures) {
        Pen pen = f.pen;
        pen.colour = 1;
        pen.exclusive_or = false;
        Rect reach;
        if (f.circle) {
            raster_circle(page, whole, f.x1, f.y1, unsigned(f.x2), pen);
            reach = {f.x1 - f.x2 - 1, f.y1 - f.x2 - 1, f.x1 + f.x2 + 1, f.y1 + f.x2 + 1};
        } else {
            raster_line(page, whole, f.x1, f.y1, f.x2, f.y2, pen);
            const int t = std::max(pen.thickness, 1) + 1;
            reach = {std::min(f.x1, f.x2) - t, std::min(f.y1, f.y2) - t, std::max(f.x1, f.x2) + t,
                     std::max(f.y1, f.y2) + t};
        }
        reach = {std::max(reach.x1, 0), std::max(reach.y1, 0), std::min(reach.x2, width - 1),
                 std::min(reach.y2, height - 1)};
        for (int y = reach.y1; y <= reach.y2; ++y)
            for (int x = reach.x1; x <= reach.x2; ++x)
                if (drawn[size_t(y) * width + x]) mark(near, width, height, {x - 1, y - 1, x + 1, y + 1});
        for (int y = reach.y1; y <= reach.y2; ++y)
            for (int x = reach.x1; x <= reach.x2; ++x) {
                const size_t i = size_t(y) * width + x;
                if (near[i]) {
                    Reached& r = reached[i];
                    if (r.any && (r.exclusive_or || f.pen.exclusive_or || r.colour != f.pen.colour)) r.met = true;
                    r.any = true;
                    r.exclusive_or = r.exclusive_or || f.pen.exclusive_or;
                    r.colour = f.pen.colour;
                }
                drawn[i] = near[i] = 0;
            }
    }
    std::vector<uint8_t> met(reached.size());
    for (size_t i = 0; i < met.size(); ++i) met[i] = reached[i].met;
    return met;
}

Screen take_screen(DrawnSoFar& drawn) {
    drawn.follow(gt::calls());
    Screen screen;
    const int w = screen.width = gt::width(), h = screen.height = gt::height();
    screen.pixels = gt::page(gt::visual_page());
    screen.apart.assign(size_t(w) * h, 0);
    for (const Rect& r : drawn.texts_on(gt::visual_page())) mark(screen.apart, w, h, r);
    const std::vector<uint8_t> met = meetings(drawn.figures_on(gt::visual_page()), w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (met[size_t(y) * w + x]) mark(screen.apart, w, h, {x - 1, y - 1, x + 1, y + 1});
    return screen;
}

// The failures of a screen at k against the same screen at k = 1, the
// first eight described.
std::vector<std::string> compare(const Screen& classic, const Screen& fine, int k) {
    const int w = classic.width, h = classic.height, fw = w * k;
    std::vector<std::string> failures;
    auto fail = [&](const std::string& what, int x, int y) {
        if (failures.size() < 8) failures.push_back(what + " at page pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")");
    };
    auto at = [&](int x, int y) { return classic.pixels[size_t(y) * w + x]; };
    // The colours of each block at k, and the background: the commonest
    // colour at k = 1.
    std::vector<Colours> blocks(size_t(w) * h);
    for (int y = 0; y < h * k; ++y)
        for (int x = 0; x < fw; ++x) blocks[size_t(y / k) * w + x / k].set(fine.pixels[size_t(y) * fw + x]);
    std::map<int, long> counts;
    for (uint8_t c : classic.pixels) ++counts[c];
    int background = 0;
    for (auto [colour, count] : counts)
        if (count > counts[background]) background = colour;

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Colours around_classic, around_fine;
            bool uniform = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    around_classic.set(at(nx, ny));
                    around_fine |= blocks[size_t(ny) * w + nx];
                    uniform = uniform && at(nx, ny) == at(x, y);
                }
            if (classic.apart[size_t(y) * w + x]) continue;
            const Colours& mine = blocks[size_t(y) * w + x];
            if (uniform && (mine.count() != 1 || !mine[at(x, y)]))
                fail("an area of colour " + std::to_string(at(x, y)) + " is not its blocks", x, y);
            const int colour = at(x, y);
            if (colour != background && !around_fine[size_t(colour)])
                fail("colour " + std::to_string(colour) + " has no pixel at k within a block", x, y);
            Colours stray = mine & ~around_classic;
            stray.reset(size_t(background));
            if (stray.any())
                fail("colour " + std::to_string(stray._Find_first()) + " at k lies beyond a block of it at k = 1", x, y);
        }
    return failures;
}

// A run of a program's tour: its screens (key-driven: each picture a
// ReadKey finds; animations: a sample of frames) taken at k.
struct TourRun {
    gt::Script script;
    bool keys = false;
    int frame_step = 1;
};

TourRun tour_of(const registry::Program& program) {
    TourRun run;
    run.keys = program.kind == registry::Kind::keys;
    run.script.tokens(program.tour_keys, run.keys ? gt::on_read : 0);
    run.script.trace = true;
    if (!run.keys) {
        run.script.frames = program.tour_frames;
        run.frame_step = std::max(1, program.tour_frames / 10);
        if (program.follows_mouse)
            for (int i = 0; i < program.tour_frames; ++i)
                run.script.mouse_at((i * 37) % program.width, (i * 23) % program.height, i);
    }
    return run;
}

// Runs the tour at resolution k, handing each screen to `screen`.
void run_tour(const registry::Program& program, int k, const std::function<void(const Screen&)>& screen) {
    TourRun run = tour_of(program);
    run.script.resolution = k;
    DrawnSoFar drawn;
    gt::Hooks hooks;
    if (run.keys)
        hooks.on_read_key = [&](int) { screen(take_screen(drawn)); };
    else
        hooks.on_frame = [&](int frame) {
            if (frame % run.frame_step == 0) screen(take_screen(drawn));
        };
    gt::run_with(program.run, run.script, hooks);
}

class EveryScreen : public testing::TestWithParam<registry::Program> {};

TEST_P(EveryScreen, AtKIsTheScreenAtOneDrawnFiner) {
    const registry::Program& program = GetParam();
    std::vector<Screen> classic;
    run_tour(program, 1, [&](const Screen& screen) { classic.push_back(screen); });
    ASSERT_GT(classic.size(), 1u);
    for (int k : {2, 3, 4}) {
        size_t index = 0;
        run_tour(program, k, [&](const Screen& fine) {
            ASSERT_LT(index, classic.size());
            const std::vector<std::string> failures = compare(classic[index], fine, k);
            EXPECT_TRUE(failures.empty()) << "k " << k << ", screen " << index << ": " << testing::PrintToString(failures);
            ++index;
        });
        EXPECT_EQ(index, classic.size()) << "k " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(EachProgram, EveryScreen, testing::ValuesIn(registry::programs()),
                         [](const testing::TestParamInfo<registry::Program>& info) { return std::string(info.param.name); });

// cab_lift moves by drawing the new pose and then the old one again in
// exclusive-or, and rewrites the masses panel's numbers over bars: after a
// long run of such keys the picture at k is exactly that of the same state
// reached by a few keys.
TEST(ExclusiveOrAtK, CabLiftAfterLongRedrawsEqualsAFreshDrawing) {
    const char* long_way = "p p p p p p p p p p p p o o o o o o m m m m n n n r r y y e t p o y t t y r e";
    const char* short_way = "p p p p p p m r y";
    for (int k : {1, 2, 3, 4}) {
        std::vector<uint8_t> pictures[2];
        for (int i = 0; i < 2; ++i) {
            gt::Script script;
            script.tokens(i == 0 ? long_way : short_way);
            script.resolution = k;
            gt::run(registry::find("cab_lift")->run, script);
            pictures[i] = gt::page(gt::visual_page());
        }
        EXPECT_TRUE(pictures[0] == pictures[1]) << "k " << k;
    }
}

}  // namespace
