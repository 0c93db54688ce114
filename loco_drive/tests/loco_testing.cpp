#include "loco_drive/tests/loco_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "loco_drive/loco_drive.h"

namespace loco_test {

Ending run_keys(const std::string& tokens) { return run_keys(tokens, graph_testing::Hooks{}); }

Ending run_keys(const std::string& tokens, const graph_testing::Hooks& hooks) {
    graph_testing::Script script;
    script.tokens(tokens);
    script.trace = true;
    return graph_testing::run_with(loco_drive::run, script, hooks);
}

int pages_shown() {
    const auto& trace = graph_testing::calls();
    return int(std::count_if(trace.begin(), trace.end(), [](const Call& call) { return call.name == "SetVisualPage"; }));
}

std::vector<Call> last_drawing() {
    const auto& trace = graph_testing::calls();
    size_t begin = trace.size();
    while (begin > 0 && trace[begin - 1].name != "ClearDevice" && trace[begin - 1].name != "ClearViewPort") --begin;
    std::vector<Call> calls;
    for (size_t i = begin; i < trace.size(); ++i) {
        if (trace[i].name == "SetVisualPage" || trace[i].kind == graph_testing::CallKind::KeyRead) break;
        if (trace[i].name != "GetMaxY") calls.push_back(trace[i]);
    }
    return calls;
}

std::vector<uint8_t> shown_page() { return graph_testing::page(graph_testing::visual_page()); }

const std::vector<uint8_t>& start_page() {
    static const std::vector<uint8_t> picture = [] {
        run_keys("");
        return shown_page();
    }();
    return picture;
}

namespace {

// Elements in drawing order: a line between two points, or a circle around
// one (second number 0).
struct Element {
    int from, to;
};
constexpr Element elements[] = {
    {2, 3}, {3, 4}, {4, 5}, {2, 5}, {6, 10}, {10, 9}, {9, 8}, {1, 0}, {11, 0},
    {12, 0}, {12, 0}, {12, 13}, {12, 14}, {12, 15}, {12, 16}, {12, 17}, {12, 18},
};

Call command(std::string name, std::vector<long> args) {
    return Call{graph_testing::CallKind::Command, std::move(name), std::move(args), std::nullopt, 0};
}

Call line_call(Pixel a, Pixel b) { return command("Line", {a.x, a.y, b.x, b.y}); }

Call circle_call(Pixel c, int r) { return command("Circle", {c.x, c.y, r}); }

}  // namespace

DrawnGear drawn_gear() {
    DrawnGear gear;
    std::vector<Call> shapes;
    for (const Call& call : last_drawing())
        if (call.name == "Line" || call.name == "Circle") shapes.push_back(call);
    EXPECT_EQ(shapes.size(), std::size(elements)) << "elements drawn in the newest frame";
    if (shapes.size() != std::size(elements)) return gear;
    auto place = [&](int point, Pixel at, const Call& call) {
        if (gear.point[point] != Pixel{}) {
            EXPECT_EQ(gear.point[point], at) << "P" << point << " drawn at two places, last by " << call;
        }
        gear.point[point] = at;
    };
    int circle = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const Element e = elements[i];
        const Call& shape = shapes[i];
        const std::vector<long>& v = shape.args;
        if (e.to != 0) {
            EXPECT_EQ(shape.name, "Line") << shape;
            place(e.from, Pixel{int(v[0]), int(v[1])}, shape);
            place(e.to, Pixel{int(v[2]), int(v[3])}, shape);
        } else {
            EXPECT_EQ(shape.name, "Circle") << shape;
            place(e.from, Pixel{int(v[0]), int(v[1])}, shape);
            gear.radius[circle++] = int(v[2]);
        }
    }
    return gear;
}

std::vector<Call> expected_frame(const std::array<Pixel, 19>& point, const std::array<int, 4>& radius,
                                 int color1, int color2, int style1, int style2) {
    std::vector<Call> calls;
    auto style = [&](int line_style, int color) {
        calls.push_back(command("SetLineStyle", {line_style, 1, 0}));
        calls.push_back(command("SetColor", {color}));
    };
    int circle = 0;
    style(style1, color1);
    for (const Element& e : elements) {
        if (e.from == 12 && circle == 2) style(style2, color2);
        if (e.to != 0)
            calls.push_back(line_call(point[e.from], point[e.to]));
        else
            calls.push_back(circle_call(point[e.from], radius[circle++]));
    }
    return calls;
}

std::array<Pixel, 19> start_pixels() {
    std::array<Pixel, 19> p;
    p[1] = {240, 419};
    p[2] = {240, 414};
    p[3] = {240, 424};
    p[4] = {336, 424};
    p[5] = {336, 414};
    p[6] = {336, 416};  // height 416.5, to even
    p[8] = {336, 422};  // height 421.5, to even
    p[9] = {540, 422};
    p[10] = {540, 416};
    p[11] = {540, 419};
    p[12] = {480, 419};
    p[13] = {534, 419};
    p[14] = {507, 380};
    p[15] = {453, 380};
    p[16] = {426, 419};
    p[17] = {453, 458};
    p[18] = {507, 458};
    return p;
}

}  // namespace loco_test
