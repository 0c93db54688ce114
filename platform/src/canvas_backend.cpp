// The window backend of the browser build (emscripten): the page's canvas
// shows the visual page through the palette and the page learns the texts it
// holds, the page's keys and the canvas's pointer become the platform's own
// events, and the programs' clock runs as the page's time controls say. The
// page chooses the resolution the pages are drawn at when the program opens
// (its screen's, or 1 for the classic pixels). The canvas holds the picture
// at that resolution, or, when the page shows it in fewer device pixels, the
// picture made that much smaller by area (area_scale.h), which keeps each
// line's weight even where the browser's own scaling would not.
//
// The programs keep their blocking loops; the build's ASYNCIFY lets a wait
// hand control back to the browser (canvas_sleep) and resume later. The
// browser paints the canvas and delivers input only while the program is
// away like that, so every wait sleeps, and a program that never waits
// (one that only looks at the keys between frames) is sent away for a moment
// once a display frame from `poll`. A key that arrives ends the sleep, so a
// program waiting for a key has it at once.
//
// An animation's address may name a frame: the program then runs forward to
// it as fast as it draws, its clock moving only by its own waits (as the
// headless backend's does, so that each frame is the snapshot tool's), its
// keys due at their frames, and nothing shown until that frame.
//
// The page's side (what it provides and may use, and the functions called
// here) is the JavaScript library canvas_backend.js. The backend's parts
// that need no browser have files of their own: the keys of a KeyboardEvent
// (canvas_keys.cpp), the keys on their way to the program (canvas_key_queue.cpp)
// and the programs' clock (canvas_clock.cpp).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/src/area_scale.h"
#include "platform/src/backend.h"
#include "platform/src/canvas_clock.h"
#include "platform/src/canvas_key_queue.h"
#include "platform/src/canvas_keys.h"
#include "platform/src/key_tokens.h"
#include "platform/src/keys.h"
#include "platform/src/page_texts.h"
#include "platform/src/palette_expand.h"

// The page's side: canvas_backend.js.
extern "C" {
int canvas_open(int width, int height, const char* title);  // the resolution; 0: no canvas
void canvas_close();
int canvas_place(int* size);
void canvas_show(const uint8_t* rgba, int width, int height);
void canvas_picture_shown(const uint8_t* pixels, int width, int height, const uint32_t* palette, int asked);
int canvas_take_picture_asked();
void canvas_mark_first_frame();
void canvas_texts(const char* texts, int count);
int canvas_focus();
int canvas_take_pointer(int* xy);
int canvas_on_screen_key_length();
void canvas_take_on_screen_key(char* buffer, int size);
int canvas_replay_runs();
int canvas_replay_token_length(int run);
int canvas_replay_run(int run, char* buffer, int size);
void canvas_replay_refused(const char* token);
int canvas_replay_frame_of(int run);
int canvas_replay_frame();
int canvas_replay_mouse(int* xy);
void canvas_key_read(const char* token, int frame, int replayed);
void canvas_frame_shown(int frame);
void canvas_sleep(int milliseconds);
void canvas_wake();
int canvas_time_paused();
double canvas_time_speed();
int canvas_take_time_steps();
}

namespace {

// How often a paused program looks whether it may go on.
constexpr int64_t paused_look_micros = 10'000;

int64_t real_micros() { return static_cast<int64_t>(emscripten_get_now() * 1000.0); }

// A string of the page's JavaScript, `length` bytes in UTF-8, that `copy`
// writes into a buffer of the size it is given, its terminating zero
// included.
template <typename Copy>
std::string page_string(int length, Copy copy) {
    std::string text(static_cast<size_t>(length) + 1, '\0');
    copy(text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

// The programs' clock learns real time from the browser and follows the
// page's controls.
class BrowserTime final : public PageTime {
public:
    int64_t real_micros() override { return ::real_micros(); }
    TimeControls look() override {
        TimeControls controls;
        controls.paused = canvas_time_paused() != 0;
        controls.speed = canvas_time_speed();
        controls.new_steps = canvas_take_time_steps();
        return controls;
    }
};

class CanvasBackend final : public Backend {
public:
    bool open(int width, int height, const char* title, std::string& reason) override;
    void close() override;
    int resolution() override { return resolution_; }
    bool present(const uint8_t* pixels, const uint32_t* palette) override;
    bool present_due() override;
    void picture_texts(const PageTexts& texts) override { asked_texts_ = &texts; }
    void poll(EventSink& sink) override;
    void wait(int64_t micros) override;
    int64_t now_micros() override { return clock_.now_micros(); }
    void visual_page_set() override;
    void key_read(int64_t key) override;
    // The browser gives a page no clock of processor time; while the program
    // runs, its thread does nothing else, so real time stands in.
    int64_t cpu_micros() override { return real_micros(); }
    int64_t refresh_micros() override { return default_refresh_micros; }

private:
    static EM_BOOL key_down(int, const EmscriptenKeyboardEvent* event, void* self);
    void take_replay();
    bool refresh_due() const;
    void take_on_screen_keys();
    void deliver_input(EventSink& sink);
    void show(const uint8_t* pixels, const uint32_t* palette);
    void hand_asked_picture();
    bool colours_changed(const uint32_t* palette) const;
    bool fit_canvas();
    void paint();
    void tell_texts();
    void sleep(int64_t micros);
    size_t page_size() const { return static_cast<size_t>(width_) * height_; }

    int width_ = 0;  // the picture's size: the page's, times the resolution
    int height_ = 0;
    int resolution_ = 1;
    bool open_ = false;
    int frames_ = 0;   // SetVisualPage calls since the program opened the canvas
    int run_to_ = -1;  // the frame of the address's state (-1: none)
    std::optional<std::pair<int, int>> replay_mouse_;  // the address's, given first
    int64_t last_present_ = 0;
    int64_t last_yield_ = 0;
    // The page and palette of the picture the canvas shows; the canvas's
    // size, and its pixels (RGBA).
    std::unique_ptr<uint8_t[]> shown_pixels_;
    uint32_t shown_palette_[256] = {};
    int canvas_width_ = 0;
    int canvas_height_ = 0;
    std::unique_ptr<uint8_t[]> rgba_;  // left uninitialised: paint() writes it whole
    AreaScale area_scale_;
    // The page the core asked to show last and whether it still waits to be.
    const uint8_t* asked_pixels_ = nullptr;
    const uint32_t* asked_palette_ = nullptr;
    bool unshown_ = false;
    // The texts of the page the core asked to show; those the web page was
    // last told, and those of the picture being shown, each text followed
    // by a zero byte.
    const PageTexts* asked_texts_ = nullptr;
    std::string told_texts_;
    std::string shown_texts_;

    // Keys on their way: they go to the program at the next poll.
    PageKeyQueue keys_;

    BrowserTime page_time_;
    ProgramClock clock_{page_time_};
};

bool CanvasBackend::open(int width, int height, const char* title, std::string& reason) {
    resolution_ = canvas_open(width, height, title);
    if (resolution_ <= 0) {
        reason = "the page has no canvas with the id \"canvas\"";
        return false;
    }
    width_ = width * resolution_;
    height_ = height * resolution_;
    if (emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, key_down) !=
        EMSCRIPTEN_RESULT_SUCCESS) {
        reason = "the page takes no keys";
        close();
        return false;
    }
    // Black, as the pages start.
    shown_pixels_.reset(new uint8_t[page_size()]());
    std::fill(std::begin(shown_palette_), std::end(shown_palette_), 0);
    canvas_width_ = canvas_height_ = 0;
    fit_canvas();
    canvas_show(nullptr, canvas_width_, canvas_height_);  // the page fills it black
    unshown_ = false;
    asked_texts_ = nullptr;
    tell_texts();  // a black canvas holds none
    frames_ = 0;
    take_replay();
    clock_.start();
    if (run_to_ >= 0) clock_.run_ahead();
    open_ = true;
    // The program's first picture is shown as soon as it is drawn.
    last_yield_ = real_micros();
    last_present_ = last_yield_ - default_refresh_micros;
    return true;
}

void CanvasBackend::close() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    canvas_close();
    open_ = false;
}

// A picture is taken at most once a display frame, and not while a replay
// lasts or the program runs forward to the address's frame, so the core
// renders no page that would not be shown. While the page's controls pause
// the program, a picture is taken at any time: the paused program's poll
// shows the last one it was given, which must hold all its drawing.
bool CanvasBackend::present_due() {
    if (!open_) return true;
    if (keys_.replaying() || clock_.ahead()) return false;
    return refresh_due() || canvas_time_paused() != 0;
}

// Shows the page when a picture is due; a page not shown is shown later, at
// the next wait, input check or look of a paused program.
bool CanvasBackend::present(const uint8_t* pixels, const uint32_t* palette) {
    if (!open_) return true;
    asked_pixels_ = pixels;
    asked_palette_ = palette;
    unshown_ = true;
    if (keys_.replaying() || clock_.ahead() || !refresh_due()) return false;
    show(pixels, palette);
    return true;
}

bool CanvasBackend::refresh_due() const { return real_micros() - last_present_ >= default_refresh_micros; }

// The canvas is given the page's picture; the browser paints it once the
// program next hands it control. A picture the canvas shows already (the
// black the program opens with) is no present: the next picture is not held
// back by it. The next present is due a display frame after this one began.
void CanvasBackend::show(const uint8_t* pixels, const uint32_t* palette) {
    const int64_t now = real_micros();
    unshown_ = false;
    canvas_mark_first_frame();
    // The visual page set last shows the frame drawn before it (snapshot
    // --frames counts so).
    canvas_frame_shown(std::max(frames_ - 1, 0));
    tell_texts();
    // The page and the palette are compared rather than the RGBA bytes, four
    // times as many.
    const bool new_pixels = update_copy(shown_pixels_.get(), pixels, page_size());
    const bool new_colours = !new_pixels && colours_changed(palette);
    std::memcpy(shown_palette_, palette, sizeof shown_palette_);
    if (!fit_canvas() && !new_pixels && !new_colours) return;
    paint();
    // A recording on the page takes each changed picture, as palette indices.
    if (new_pixels || new_colours) canvas_picture_shown(shown_pixels_.get(), width_, height_, shown_palette_, 0);
    last_present_ = now;
}

// Sizes the canvas for the place the page shows it in: the picture as drawn,
// or as many pixels as the place has when that is fewer. Whether the size
// changed.
bool CanvasBackend::fit_canvas() {
    int place[2];
    int width = width_, height = height_;
    if (canvas_place(place) && (place[0] < width_ || place[1] < height_)) {
        width = std::clamp(place[0], 1, width_);
        height = std::clamp(place[1], 1, height_);
    }
    if (width == canvas_width_ && height == canvas_height_) return false;
    canvas_width_ = width;
    canvas_height_ = height;
    rgba_.reset(new uint8_t[static_cast<size_t>(width) * height * 4]);
    if (width < width_ || height < height_) area_scale_.set_sizes(width_, height_, width, height);
    return true;
}

// The canvas given the picture shown, at its size.
void CanvasBackend::paint() {
    if (canvas_width_ < width_ || canvas_height_ < height_) {
        area_scale_.scale(shown_pixels_.get(), shown_palette_, rgba_.get());
    } else {
        uint32_t table[256];
        rgba_table(shown_palette_, table);
        expand_through_palette(shown_pixels_.get(), width_, height_, table, rgba_.get(), width_ * 4);
    }
    canvas_show(rgba_.get(), canvas_width_, canvas_height_);
}

// Whether `palette` gives the page shown other colours than the canvas
// shows: a changed entry (or the black the canvas opened with) only counts
// for the indices the page uses.
bool CanvasBackend::colours_changed(const uint32_t* palette) const {
    if (std::memcmp(palette, shown_palette_, sizeof shown_palette_) == 0) return false;
    bool used[256] = {};
    for (size_t i = 0; i < page_size(); ++i) used[shown_pixels_[i]] = true;
    for (int i = 0; i < 256; ++i)
        if (used[i] && ((palette[i] ^ shown_palette_[i]) & 0xFFFFFF) != 0) return true;
    return false;
}

// The picture the canvas shows, as palette indices, when the web page has
// asked for it (a PNG of it, a recording's first picture).
void CanvasBackend::hand_asked_picture() {
    if (canvas_take_picture_asked()) canvas_picture_shown(shown_pixels_.get(), width_, height_, shown_palette_, 1);
}

// The web page learns the texts of the picture shown whenever they differ
// from the ones it was last told, and only then.
void CanvasBackend::tell_texts() {
    shown_texts_.clear();
    const size_t count = asked_texts_ ? asked_texts_->size() : 0;
    for (size_t i = 0; i < count; ++i) {
        shown_texts_.append(asked_texts_->text(i));
        shown_texts_.push_back('\0');
    }
    if (shown_texts_ == told_texts_) return;
    told_texts_.swap(shown_texts_);
    canvas_texts(told_texts_.data(), static_cast<int>(count));
}

EM_BOOL CanvasBackend::key_down(int, const EmscriptenKeyboardEvent* event, void* self) {
    auto* backend = static_cast<CanvasBackend*>(self);
    BrowserKey browser;
    browser.key = std::string_view(event->key, strnlen(event->key, sizeof event->key));
    browser.code = std::string_view(event->code, strnlen(event->code, sizeof event->code));
    browser.shift = event->shiftKey;
    browser.ctrl = event->ctrlKey;
    browser.alt = event->altKey;
    // Tab moves the focus through the page, and Enter and Space act on a
    // focused control: those never reach the program.
    if (page_keeps(browser, static_cast<PageFocus>(canvas_focus()))) return false;
    const KeyEvent typed = browser_key_event(browser);
    // A key that gives the program a code is the program's: the browser
    // does not act on it as well (F1 opening help, Space and the arrows
    // scrolling, a focused control taking the arrows). Keys that give
    // nothing keep their usual action.
    std::vector<std::string> tokens = tokens_for_key(typed);
    if (tokens.empty()) return false;
    backend->take_on_screen_keys();  // the page's presses before this key come first
    backend->keys_.typed(typed, std::move(tokens));
    canvas_wake();
    return true;
}

// The state of the page's address: its keys, read whole before any is
// queued (a key that cannot be read refuses the whole address, and the page
// then starts afresh), its frame and its mouse position.
void CanvasBackend::take_replay() {
    std::vector<ReplayRun> replay;
    for (int run = 0, runs = canvas_replay_runs(); run < runs; ++run) {
        ReplayRun& read = replay.emplace_back();
        read.token = page_string(canvas_replay_token_length(run),
                                 [&](char* buffer, int size) { read.count = canvas_replay_run(run, buffer, size); });
        read.frame = canvas_replay_frame_of(run);
    }
    if (const auto refused = keys_.start(replay)) canvas_replay_refused(refused->c_str());
    run_to_ = canvas_replay_frame();
    int xy[2];
    replay_mouse_.reset();
    if (canvas_replay_mouse(xy)) replay_mouse_.emplace(xy[0], xy[1]);
}

// The presses of the page's on-screen keys, after the keys typed before them.
void CanvasBackend::take_on_screen_keys() {
    for (int length; (length = canvas_on_screen_key_length()) >= 0;)
        keys_.on_screen(page_string(length, canvas_take_on_screen_key));
}

// The page's own keys and pointer wait while the program runs forward to the
// address's frame.
void CanvasBackend::deliver_input(EventSink& sink) {
    take_on_screen_keys();
    keys_.deliver(sink, frames_, clock_.ahead());
    if (replay_mouse_) {
        sink.mouse_moved(replay_mouse_->first, replay_mouse_->second);
        replay_mouse_.reset();
    }
    int xy[2];
    if (!clock_.ahead() && canvas_take_pointer(xy)) sink.mouse_moved(xy[0], xy[1]);
}

// A frame: the address's frame reached ends running forward (its picture is
// the next to be shown); a step of the time controls ends as the program
// sets the visual page it ran for.
void CanvasBackend::visual_page_set() {
    ++frames_;
    if (clock_.ahead() && frames_ > run_to_) clock_.caught_up();
    clock_.visual_page_set();
}

// The page learns each key the program read, at the frame it read it.
void CanvasBackend::key_read(int64_t key) {
    keys_.key_read(key, frames_, [](const KeyRead& read) {
        if (read.replayed) {
            canvas_key_read(read.tokens.empty() ? nullptr : read.tokens.front().c_str(), read.frame, 1);
            return;
        }
        for (const std::string& token : read.tokens) canvas_key_read(token.c_str(), read.frame, 0);
    });
}

void CanvasBackend::poll(EventSink& sink) {
    if (!open_) return;
    // The page's place for the drawing changed size: the picture shown is
    // made again for it.
    if (fit_canvas()) paint();
    // A program that draws frame after frame without waiting still lets the
    // browser paint and deliver input once a display frame.
    if (real_micros() - last_yield_ >= default_refresh_micros) sleep(0);
    clock_.follow();
    deliver_input(sink);
    hand_asked_picture();
    // Paused, the program waits here, showing its last page, its keys queued.
    while (clock_.held()) {
        if (unshown_ && !keys_.replaying()) show(asked_pixels_, asked_palette_);
        if (fit_canvas()) paint();
        sleep(paused_look_micros);
        clock_.follow();
        deliver_input(sink);
        hand_asked_picture();
    }
}

// `micros` of the programs' clock, or less if a key arrives; running
// forward, at once.
void CanvasBackend::wait(int64_t micros) {
    if (micros <= 0) return;
    if (clock_.ahead()) {
        clock_.pass(micros);
    } else {
        sleep(clock_.real_micros_for(micros));
    }
}

// Hands control to the browser for `micros` of real time (rounded up to
// whole milliseconds; the browser's timers may add a few more), or until a
// key arrives; 0: just long enough for the browser to paint and deliver
// what waits.
void CanvasBackend::sleep(int64_t micros) {
    canvas_sleep(static_cast<int>((micros + 999) / 1000));
    last_yield_ = real_micros();
}

}  // namespace

Backend* window_backend() {
    static CanvasBackend backend;
    return &backend;
}
