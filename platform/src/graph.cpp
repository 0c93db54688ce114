// The platform's core: the pages and the drawing state, the operations the
// programs call, and the points where the backend gets to show the visual
// page and deliver input (the operations that wait or look at input).
#include "graph.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "pixel.h"
#include "platform/src/backend.h"
#include "platform/src/core.h"
#include "platform/src/drawing_list.h"
#include "platform/src/raster.h"
#include "platform/src/text.h"

extern "C" char* program_invocation_short_name;  // glibc: the program's name

namespace {

// The key queue's poll interval while a program waits for a key.
constexpr int64_t poll_micros = 10'000;
// A page's drawing waits to be rendered until the page is shown or looked
// at, or until it grows past these (a page drawn on for ever and never shown
// or cleared); the lists are made this large at the start.
constexpr size_t pending_drawings = 4096;
constexpr size_t pending_text_bytes = 16384;

struct Settings {
    uint8_t colour = WHITE;
    uint8_t background = BLACK;
    bool exclusive_or = false;
    int line_style = SOLID_LINE;
    uint16_t user_pattern = 0xFFFF;
    int thickness = 1;
    int fill_pattern = SOLID_FILL;
    uint8_t fill_colour = WHITE;
    int font = 0;
    int text_direction = 0;
    int text_size = 0;
    // Viewport in page coordinates, and whether drawing is cut off at it.
    int view_x1 = 0, view_y1 = 0, view_x2 = 0, view_y2 = 0;
    bool view_clip = false;
};

struct Core : EventSink {
    platform_core::View view;
    Settings settings;
    Backend* backend = nullptr;
    Backend* chosen_backend = nullptr;  // for the next InitGraph; null: the window
    bool changed = false;  // the window does not show the visual page as it is
    // The last wait or input check, on the backend's clock and in the
    // thread's processor time; busy: drawn for longer than a refresh since.
    int64_t serviced_at = 0;
    int64_t serviced_cpu = 0;
    bool busy = false;
    int64_t last_shown = 0;         // when the window last got a picture
    int64_t last_refresh_wait = 0;  // when WaitForRefresh last returned
    // Each page's drawing not yet in its memory, and what its memory holds.
    DrawingList pending[4];
    DrawnArea areas[4];
    // The drawing of the picture the window shows, when a list alone made it
    // (valid); a picture drawn again the same need not be shown again.
    DrawingList shown;
    bool shown_valid = false;
    DrawingList showing;  // the one about to be shown
    int keys_read = 0;
    int mouse_x = 0, mouse_y = 0;
    std::vector<platform_core::Call>* trace = nullptr;

    void key_event(const KeyEvent& event) override { view.queue.push(translate_key(event)); }
    void key_codes(const uint8_t* codes, int count) override { view.queue.push_key(codes, count); }
    void close_box() override { view.queue.push(close_box_codes()); }
    void mouse_moved(int x, int y) override {
        mouse_x = x;
        mouse_y = y;
    }
    bool keys_queued() const override { return !view.queue.empty(); }
    int64_t keys_pushed() const override { return view.queue.keys_pushed(); }
};

Core core;

// --- Trace ------------------------------------------------------------------

using platform_core::Call;
using platform_core::CallKind;

void trace_arg(Call& call, long value) { call.args.push_back(value); }
void trace_arg(Call& call, const char* text) { call.text = text ? text : ""; }

// A command: its integer arguments, then its text if it has one.
template <typename... Args>
void trace_call(const char* name, Args... args) {
    if (!core.trace) return;
    Call call;
    call.name = name;
    (trace_arg(call, args), ...);
    core.trace->push_back(std::move(call));
}

void trace_result(CallKind kind, const char* name, int result) {
    if (!core.trace) return;
    Call call;
    call.kind = kind;
    call.name = name;
    call.result = result;
    core.trace->push_back(std::move(call));
}

void trace_query(const char* name, int result) { trace_result(CallKind::Query, name, result); }
void trace_key_read(int code) { trace_result(CallKind::KeyRead, "ReadKey", code); }

// --- Drawing state helpers ---------------------------------------------------

// Renders what waits to be drawn on a page.
void render_page(int number) {
    auto& v = core.view;
    if (core.pending[number].size() == 0) return;
    Page page{v.width * v.resolution, v.height * v.resolution, v.pages[number].data(), v.resolution};
    core.pending[number].render(page, core.areas[number]);
}

DrawingList& active_list() { return core.pending[core.view.active_page]; }

// A drawing for the active page, rendered later.
void record(const Drawing& drawing, const char* text = nullptr) {
    DrawingList& list = active_list();
    if (text)
        list.add_text(drawing, text);
    else
        list.add(drawing);
    if (list.size() > pending_drawings || list.text_bytes() > pending_text_bytes) render_page(core.view.active_page);
}

PageTexts& active_texts() { return core.view.texts[core.view.active_page]; }

// Where drawing may touch: the viewport when it clips, else the whole page.
ClipRect drawing_clip() {
    const auto& s = core.settings;
    ClipRect clip{0, 0, core.view.width - 1, core.view.height - 1};
    if (s.view_clip) {
        clip.x1 = std::max(clip.x1, s.view_x1);
        clip.y1 = std::max(clip.y1, s.view_y1);
        clip.x2 = std::min(clip.x2, s.view_x2);
        clip.y2 = std::min(clip.y2, s.view_y2);
    }
    return clip;
}

// A drawing of `kind` cut at the drawing clip, whose first point is (x, y)
// of the viewport, in page coordinates.
Drawing drawing_at(Drawing::Kind kind, int x, int y) {
    const auto& s = core.settings;
    Drawing drawing;
    drawing.kind = kind;
    drawing.clip = drawing_clip();
    drawing.x1 = s.view_x1 + x;
    drawing.y1 = s.view_y1 + y;
    return drawing;
}

// Shows the visual page when it changed and the backend would take a
// picture now: only then is its drawing rendered, so frames the display
// never shows cost no pixels. A picture drawn exactly as the one shown (an
// animation standing still) is not shown again.
void show_visual_page() {
    core.backend->picture_texts(core.view.texts[core.view.visual_page]);
    auto& v = core.view;
    if (!core.changed || !core.backend->present_due()) return;
    DrawingList& drawing = core.pending[v.visual_page];
    if (drawing.whole_picture() && core.shown_valid && drawing == core.shown) {
        core.changed = false;
        return;
    }
    core.showing = drawing;
    render_page(v.visual_page);
    if (!core.backend->present(v.pages[v.visual_page].data(), v.palette)) return;
    core.changed = false;
    core.last_shown = core.backend->now_micros();
    std::swap(core.shown, core.showing);
    core.shown_valid = core.shown.whole_picture();
}

// A drawing operation on the visual page is to be shown: at the next wait or
// input check, or from within the drawing once the program has been busy for
// longer than a refresh since it last waited or looked at its input. A quick
// redraw (cab_lift draws the new pose before it erases the old one) is thus
// never shown half done, and a long one is shown as it goes. Busy time is the
// thread's processor time, so a redraw that other processes interrupt still
// counts as quick.
void touched() {
    auto& v = core.view;
    if (v.active_page != v.visual_page) return;
    core.changed = true;
    if (!v.open) return;
    if (!core.busy) {
        const int64_t refresh = core.backend->refresh_micros();
        // Processor time never runs ahead of the wall clock, which is cheaper to read.
        if (core.backend->now_micros() - core.serviced_at <= refresh) return;
        if (core.backend->cpu_micros() - core.serviced_cpu <= refresh) return;
        core.busy = true;
    }
    show_visual_page();  // the backend shows at most one picture a refresh
}

Pen line_pen() {
    const auto& s = core.settings;
    Pen pen;
    pen.colour = s.colour;
    pen.exclusive_or = s.exclusive_or;
    pen.pattern = s.line_style == USER_LINE   ? s.user_pattern
                  : s.line_style == NULL_LINE ? 0
                                              : line_style_pattern(s.line_style);
    // The user pattern is always drawn 1 pixel wide; the end-point rule
    // still follows the thickness asked for.
    pen.thickness = s.line_style == USER_LINE && s.thickness > 1 ? 0 : s.thickness;
    return pen;
}

int valid_page(int page) { return page >= 0 && page <= 3 ? page : 0; }

// Room in each page's list of texts, taken when the window opens: more than
// any of the programs' screens holds.
constexpr size_t texts_reserved = 64;
constexpr size_t text_bytes_reserved = 4096;

// A bar with these corners (viewport coordinates) takes the texts under it
// off the active page's list when its fill paints.
void bar_drawn(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const auto& s = core.settings;
    if (bar_paints(s.fill_pattern))
        active_texts().cover(drawing_clip(), s.view_x1 + x1, s.view_y1 + y1, s.view_x1 + x2, s.view_y1 + y2);
}

// A text drawn on the active page at (x, y) (page pixels) with the text
// style now set, `advance` pixels long, joins its list.
void text_drawn(int x, int y, const char* text, int advance) {
    const auto& s = core.settings;
    const int height = text_cell_height(s.text_size);
    active_texts().drawn(text_cell_box(x, y, advance, height, s.text_direction),
                         text_ink_box(drawing_clip(), x, y, text, s.font, height, s.text_direction),
                         s.text_direction, text);
}

void reset_settings() {
    core.settings = Settings{};
    auto& s = core.settings;
    s.view_x2 = core.view.width - 1;
    s.view_y2 = core.view.height - 1;
    core.view.current_x = 0;
    core.view.current_y = 0;
}

// --- Window work --------------------------------------------------------------

// Shows the visual page if it changed and the backend takes it now, then
// collects input.
void service() {
    show_visual_page();
    core.backend->poll(core);
    core.serviced_at = core.backend->now_micros();
    core.serviced_cpu = core.backend->cpu_micros();
    core.busy = false;
}

void fail_to_open(const std::string& reason) {
    std::fprintf(stderr, "%s: cannot open the graphics window: %s\n", program_invocation_short_name,
                 reason.c_str());
    std::exit(1);
}

}  // namespace

// --- Window and pages -----------------------------------------------------------

void InitGraph(int driver, int mode, const char* title) {
    trace_call("InitGraph", long(driver), long(mode), title);
    if (core.view.open) CloseGraph();
    auto& v = core.view;
    // Driver 3 is the only mode there is; mode 6 is 800 x 600, any other 640 x 480.
    v.width = mode == MODE_800x600 ? 800 : 640;
    v.height = mode == MODE_800x600 ? 600 : 480;
    v.title = title ? title : "";
    v.active_page = 0;
    v.visual_page = 0;
    std::memcpy(v.palette, platform_core::default_palette(), sizeof v.palette);
    v.queue.clear();
    for (auto& texts : v.texts) {
        texts.clear();
        texts.reserve(texts_reserved, text_bytes_reserved);
    }
    reset_settings();
    core.keys_read = 0;
    core.mouse_x = 0;
    core.mouse_y = 0;

    core.backend = core.chosen_backend ? core.chosen_backend : window_backend();
    std::string reason;
    if (!core.backend->open(v.width, v.height, v.title.c_str(), reason)) fail_to_open(reason);
    v.resolution = std::clamp(core.backend->resolution(), 1, max_resolution);
    const size_t device_pixels = size_t(v.width) * v.resolution * v.height * v.resolution;
    for (auto& page : v.pages) page.assign(device_pixels, BLACK);
    for (auto& area : core.areas) area = {true, BLACK, {}};
    for (auto& list : core.pending) {
        list.forget();
        list.reserve(pending_drawings + 1, pending_text_bytes + 1);
    }
    core.shown_valid = false;
    core.shown.reserve(pending_drawings + 1, pending_text_bytes + 1);
    core.showing.reserve(pending_drawings + 1, pending_text_bytes + 1);
    v.open = true;
    core.last_shown = core.last_refresh_wait = core.backend->now_micros();  // the window opens black
    core.changed = true;
    service();
}

void CloseGraph() {
    trace_call("CloseGraph");
    if (!core.view.open) return;
    core.backend->close();
    core.view.open = false;
}

int GetMaxX() {
    trace_query("GetMaxX", core.view.width - 1);
    return core.view.width - 1;
}

int GetMaxY() {
    trace_query("GetMaxY", core.view.height - 1);
    return core.view.height - 1;
}

void SetActivePage(int page) {
    trace_call("SetActivePage", long(page));
    core.view.active_page = valid_page(page);
}

void SetVisualPage(int page) {
    trace_call("SetVisualPage", long(page));
    core.view.visual_page = valid_page(page);
    core.changed = true;
    if (core.view.open) core.backend->visual_page_set();
}

void ClearDevice() {
    trace_call("ClearDevice");
    auto& v = core.view;
    active_list().clear_page(v.width, v.height, core.settings.background);
    v.current_x = 0;
    v.current_y = 0;
    active_texts().clear();
    touched();
}

void ClearViewPort() {
    trace_call("ClearViewPort");
    const auto& s = core.settings;
    Drawing bar;
    bar.clip = {0, 0, core.view.width - 1, core.view.height - 1};
    bar.x1 = s.view_x1;
    bar.y1 = s.view_y1;
    bar.x2 = s.view_x2;
    bar.y2 = s.view_y2;
    bar.fill_pattern = EMPTY_FILL;
    bar.background = s.background;
    record(bar);
    core.view.current_x = 0;
    core.view.current_y = 0;
    active_texts().cover({0, 0, core.view.width - 1, core.view.height - 1}, s.view_x1, s.view_y1, s.view_x2,
                         s.view_y2);
    touched();
}

void SetViewPort(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int clip) {
    trace_call("SetViewPort", long(x1), long(y1), long(x2), long(y2), long(clip));
    if (x2 < x1 || y2 < y1) return;
    auto& s = core.settings;
    s.view_x1 = x1;
    s.view_y1 = y1;
    s.view_x2 = x2;
    s.view_y2 = y2;
    s.view_clip = clip != 0;
    core.view.current_x = 0;
    core.view.current_y = 0;
}

// --- Colours and write mode ---------------------------------------------------------

void SetColor(int colour) {
    trace_call("SetColor", long(colour));
    core.settings.colour = uint8_t(colour & 0xFF);
}

void SetBkColor(int colour) {
    trace_call("SetBkColor", long(colour));
    core.settings.background = uint8_t(colour & 0xFF);
}

void SetWriteMode(int mode) {
    trace_call("SetWriteMode", long(mode));
    if (mode == COPY_PUT || mode == XOR_PUT) core.settings.exclusive_or = mode == XOR_PUT;
}

int RgbColor(int red, int green, int blue) {
    return platform_core::nearest_entry(core.view.open ? core.view.palette : platform_core::default_palette(),
                                        red, green, blue);
}

int NamedColor(NamedColour colour) {
    switch (colour) {
        case LIGHT_BLUE_RGB: return RgbColor(173, 216, 230);
        case WHITE_RGB: return RgbColor(255, 255, 255);
        case YELLOW_RGB: return RgbColor(255, 255, 0);
        case DARK_GREEN_RGB: return RgbColor(0, 128, 0);
        case LIGHT_RED_RGB: return RgbColor(255, 128, 128);
        case RED_RGB: return RgbColor(255, 0, 0);
    }
    return WHITE;
}

// --- Lines, circles, fills ------------------------------------------------------------

void SetLineStyle(int style, unsigned pattern, int thickness) {
    trace_call("SetLineStyle", long(style), long(pattern), long(thickness));
    if (style < SOLID_LINE || style > NULL_LINE || thickness < 0) return;
    auto& s = core.settings;
    s.line_style = style;
    if (style == USER_LINE) s.user_pattern = uint16_t(pattern);
    s.thickness = thickness;
}

void MoveTo(int16_t x, int16_t y) {
    trace_call("MoveTo", long(x), long(y));
    core.view.current_x = x;
    core.view.current_y = y;
}

void LineTo(int16_t x, int16_t y) {
    trace_call("LineTo", long(x), long(y));
    auto& v = core.view;
    const auto& s = core.settings;
    Drawing line = drawing_at(Drawing::Kind::Line, v.current_x, v.current_y);
    line.x2 = s.view_x1 + x;
    line.y2 = s.view_y1 + y;
    line.pen = line_pen();
    record(line);
    v.current_x = x;
    v.current_y = y;
    touched();
}

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    trace_call("Line", long(x1), long(y1), long(x2), long(y2));
    auto* trace = core.trace;
    core.trace = nullptr;  // one call in the trace, not three
    MoveTo(x1, y1);
    LineTo(x2, y2);
    core.trace = trace;
}

void Circle(int16_t x, int16_t y, uint16_t radius) {
    trace_call("Circle", long(x), long(y), long(radius));
    Drawing circle = drawing_at(Drawing::Kind::Circle, x, y);
    circle.x2 = radius;
    circle.pen = line_pen();
    circle.pen.thickness = 1;
    record(circle);
    touched();
}

void SetFillStyle(int pattern, int colour) {
    trace_call("SetFillStyle", long(pattern), long(colour));
    core.settings.fill_pattern = pattern;
    core.settings.fill_colour = uint8_t(colour & 0xFF);
}

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    trace_call("Bar", long(x1), long(y1), long(x2), long(y2));
    bar_drawn(x1, y1, x2, y2);
    const auto& s = core.settings;
    Drawing bar = drawing_at(Drawing::Kind::Bar, x1, y1);
    bar.x2 = s.view_x1 + x2;
    bar.y2 = s.view_y1 + y2;
    bar.fill_pattern = s.fill_pattern;
    bar.pen.colour = s.fill_colour;
    bar.background = s.background;
    record(bar);
    touched();
}

// --- Text ------------------------------------------------------------------------------

void SetTextStyle(int font, int direction, int size) {
    trace_call("SetTextStyle", long(font), long(direction), long(size));
    auto& s = core.settings;
    s.font = font >= 0 && font <= 3 ? font : 0;
    s.text_direction = direction;
    s.text_size = size;
}

void OutTextXY(int16_t x, int16_t y, const char* text) {
    trace_call("OutTextXY", long(x), long(y), text);
    auto& v = core.view;
    const auto& s = core.settings;
    Drawing drawn = drawing_at(Drawing::Kind::Text, x, y);
    drawn.pen.colour = s.colour;
    drawn.font = s.font;
    drawn.cell_height = text_cell_height(s.text_size);
    drawn.direction = s.text_direction;
    drawn.advance = text_advance(text ? text : "", s.font, drawn.cell_height);
    drawn.draw_text = draw_text;
    record(drawn, text ? text : "");
    const int advance = drawn.advance;
    // The end of the text along its baseline.
    const BaselineStep step = baseline_step(s.text_direction);
    v.current_x = to_pixel(x + advance * step.x);
    v.current_y = to_pixel(y + advance * step.y);
    text_drawn(s.view_x1 + x, s.view_y1 + y, text ? text : "", advance);
    touched();
}

// --- Keyboard, timing, mouse -----------------------------------------------------------

int ReadKey() {
    if (!core.view.open) {
        trace_key_read(0);
        return 0;
    }
    core.backend->read_key_started(core.keys_read);
    auto& queue = core.view.queue;
    for (;;) {
        service();
        if (!queue.empty()) break;
        core.backend->waiting_for_key(core);
        if (!queue.empty()) break;
        core.backend->wait(poll_micros);
    }
    ++core.keys_read;
    const int64_t key = queue.next_key();
    const int code = queue.pop();
    if (key >= 0) core.backend->key_read(key);
    trace_key_read(code);
    return code;
}

bool KeyPressed() {
    bool pressed = false;
    if (core.view.open) {
        service();
        pressed = !core.view.queue.empty();
    }
    trace_query("KeyPressed", int(pressed));
    return pressed;
}

int64_t ClockMicros() {
    if (core.view.open) return core.backend->now_micros();
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void WaitUntilMicros(int64_t micros) {
    if (!core.view.open) {
        const int64_t left = micros - ClockMicros();
        if (left > 0) std::this_thread::sleep_for(std::chrono::microseconds(left));
        return;
    }
    for (;;) {
        service();
        const int64_t left = micros - core.backend->now_micros();
        if (left <= 0) return;
        core.backend->wait(std::min(left, poll_micros));
    }
}

void WaitForRefresh() {
    if (!core.view.open) {
        WaitUntilMicros(ClockMicros() + default_refresh_micros);
        return;
    }
    service();
    WaitUntilMicros(std::max(core.last_shown, core.last_refresh_wait) + core.backend->refresh_micros());
    core.last_refresh_wait = core.backend->now_micros();
}

void Delay(int ms) {
    trace_call("Delay", long(ms));
    WaitUntilMicros(ClockMicros() + int64_t(std::max(ms, 0)) * 1000);
}

int GetMouseX() {
    trace_query("GetMouseX", core.mouse_x);
    return core.mouse_x;
}

int GetMouseY() {
    trace_query("GetMouseY", core.mouse_y);
    return core.mouse_y;
}

// --- The core as tests see it ------------------------------------------------------------

namespace platform_core {

const View& view() {
    for (int page = 0; page < 4; ++page) render_page(page);
    return core.view;
}
void use_backend(Backend* backend) { core.chosen_backend = backend; }
void set_trace(std::vector<Call>* calls) { core.trace = calls; }
void abandon() { core.view.open = false; }

}  // namespace platform_core
