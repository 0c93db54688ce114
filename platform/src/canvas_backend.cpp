// The window backend of the browser build (emscripten): the page's canvas
// shows the visual page through the palette, the page's keys and the
// canvas's pointer become the platform's own events, and the programs' clock
// runs as the page's time controls say.
//
// The programs keep their blocking loops; the build's ASYNCIFY lets a wait
// hand control back to the browser (emscripten_sleep) and resume later. The
// browser paints the canvas and delivers input only while the program is
// away like that, so every wait sleeps, and a program that never waits
// (one that only looks at the keys between frames) is sent away for a moment
// once a display frame from `poll`.
//
// What the page provides and may use, all optional but the canvas:
//   <canvas id="canvas">   the drawing; the backend sets its size (in page
//                          pixels) and the page's title when it opens. The
//                          page may show it at any size: pointer positions
//                          are mapped back to page pixels.
//   Module.pressedKeys     an array of key tokens (platform/src/key_tokens.h)
//                          that the page's own keys add to; each is taken at
//                          the next look at the input as one press of that
//                          key, through the key table like a typed key.
//   Module.replayKeys      [[TOKEN, COUNT], ...]: keys to give the program
//                          before anything is shown, read when it opens.
//                          They reach it one at a time, as it reads them; the
//                          canvas shows nothing until it has read them all.
//                          If one token cannot be read, none is given, and
//                          Module.onReplayRefused(TOKEN) says which.
//   Module.onKeyGiven      called with a token for each key given to the
//                          program after the replay, typed or pressed, as it
//                          is queued (raw codes: one "#N" token a code).
//   Module.timeControls    {paused, speed, steps}: the programs' clock (the
//                          one Delay, WaitUntilMicros and ClockMicros read)
//                          runs `speed` times as fast as real time; paused,
//                          it stands still and the program waits at its next
//                          look at the input, its keys queued as usual; each
//                          step added lets it run until it shows its next
//                          frame (its next SetVisualPage).
// Every key typed anywhere on the page that gives the program a code is the
// program's, whatever has the focus.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/src/backend.h"
#include "platform/src/canvas_clock.h"
#include "platform/src/canvas_key_queue.h"
#include "platform/src/canvas_keys.h"
#include "platform/src/key_tokens.h"
#include "platform/src/keys.h"
#include "platform/src/palette_expand.h"

namespace {

// How often a paused program looks whether it may go on.
constexpr int64_t paused_look_micros = 10'000;

int64_t real_micros() { return static_cast<int64_t>(emscripten_get_now() * 1000.0); }

// Sizes the canvas and follows the pointer over it: the latest position of a
// mouse moved or pressed, a finger or a pen, in page pixels, as long as it is
// over the drawing (the page may show the canvas at any size). 0 when the
// page has no canvas.
EM_JS(int, canvas_open, (int width, int height, const char* title), {
    const canvas = document.getElementById("canvas");
    if (!canvas) return 0;
    canvas.width = width;
    canvas.height = height;
    let text = "";  // the platform's texts are single-byte Latin-1
    for (let p = title; HEAPU8[p] != 0; ++p) text += String.fromCharCode(HEAPU8[p]);
    document.title = text;
    Module.canvasContext = canvas.getContext("2d");
    Module.canvasImage = Module.canvasContext.createImageData(width, height);
    Module.canvasPointer = null;
    Module.canvasFollow = (event) => {
        const box = canvas.getBoundingClientRect();
        if (box.width <= 0 || box.height <= 0) return;
        const x = Math.floor((event.clientX - box.left) * width / box.width);
        const y = Math.floor((event.clientY - box.top) * height / box.height);
        if (x >= 0 && x < width && y >= 0 && y < height) Module.canvasPointer = [x, y];
    };
    for (const type of ["pointerdown", "pointermove", "pointerup"]) canvas.addEventListener(type, Module.canvasFollow);
    return 1;
});

EM_JS(void, canvas_close, (), {
    const canvas = document.getElementById("canvas");
    for (const type of ["pointerdown", "pointermove", "pointerup"]) canvas.removeEventListener(type, Module.canvasFollow);
    Module.canvasPointer = null;
});

// The pointer's position since the last call, if it moved: 1 and x, y.
EM_JS(int, take_pointer, (int* xy), {
    const at = Module.canvasPointer;
    if (!at) return 0;
    HEAP32[xy >> 2] = at[0];
    HEAP32[(xy >> 2) + 1] = at[1];
    Module.canvasPointer = null;
    return 1;
});

// The length in bytes (UTF-8) of the oldest token of Module.pressedKeys, or
// -1 when there is none; then take_pressed_key moves it into `buffer`.
EM_JS(int, pressed_key_length, (), {
    const keys = Module.pressedKeys;
    return keys && keys.length > 0 ? lengthBytesUTF8(keys[0]) : -1;
});

EM_JS(void, take_pressed_key, (char* buffer, int size), {
    stringToUTF8(Module.pressedKeys.shift(), buffer, size);
});

// `rgba` holds width * height pixels of 4 bytes, red first.
EM_JS(void, canvas_show, (const uint8_t* rgba), {
    const image = Module.canvasImage;
    image.data.set(HEAPU8.subarray(rgba, rgba + image.data.length));
    Module.canvasContext.putImageData(image, 0, 0);
});

// The runs of Module.replayKeys: how many; the length in bytes of run i's
// token; its token into `buffer` and its count.
EM_JS(int, replay_runs, (), {
    return Array.isArray(Module.replayKeys) ? Module.replayKeys.length : 0;
});

EM_JS(int, replay_token_length, (int run), {
    return lengthBytesUTF8(String(Module.replayKeys[run][0]));
});

EM_JS(int, replay_run, (int run, char* buffer, int size), {
    const [token, count] = Module.replayKeys[run];
    stringToUTF8(String(token), buffer, size);
    return Number.isInteger(count) && count > 0 ? count : 0;
});

EM_JS(void, replay_refused, (const char* token), {
    if (Module.onReplayRefused) Module.onReplayRefused(UTF8ToString(token));
});

EM_JS(void, key_given, (const char* token), {
    if (Module.onKeyGiven) Module.onKeyGiven(UTF8ToString(token));
});

// The page's time controls: whether paused, the speed, and the steps asked
// for since the last look (taken).
EM_JS(int, time_paused, (), {
    return Module.timeControls && Module.timeControls.paused ? 1 : 0;
});

EM_JS(double, time_speed, (), {
    return Module.timeControls ? Number(Module.timeControls.speed) : 1;
});

EM_JS(int, take_time_steps, (), {
    const controls = Module.timeControls;
    if (!controls || !(controls.steps > 0)) return 0;
    const steps = Math.floor(controls.steps);
    controls.steps = 0;
    return steps;
});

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
        controls.paused = time_paused() != 0;
        controls.speed = time_speed();
        controls.new_steps = take_time_steps();
        return controls;
    }
};

class CanvasBackend final : public Backend {
public:
    bool open(int width, int height, const char* title, std::string& reason) override;
    void close() override;
    bool present(const uint8_t* pixels, const uint32_t* palette) override;
    void poll(EventSink& sink) override;
    void wait(int64_t micros) override;
    int64_t now_micros() override { return clock_.now_micros(); }
    void visual_page_set() override;
    // The browser gives a page no clock of processor time; while the program
    // runs, its thread does nothing else, so real time stands in.
    int64_t cpu_micros() override { return real_micros(); }
    int64_t refresh_micros() override { return default_refresh_micros; }

private:
    static EM_BOOL key_down(int, const EmscriptenKeyboardEvent* event, void* self);
    void take_replay();
    void take_on_screen_keys();
    void deliver_input(EventSink& sink);
    void show(const uint8_t* pixels, const uint32_t* palette);
    void sleep(int64_t micros);

    int width_ = 0;
    int height_ = 0;
    bool open_ = false;
    int64_t last_present_ = 0;
    int64_t last_yield_ = 0;
    std::vector<uint8_t> rgba_;
    // The page the core asked to show last and whether it still waits to be.
    const uint8_t* asked_pixels_ = nullptr;
    const uint32_t* asked_palette_ = nullptr;
    bool unshown_ = false;

    // Keys on their way: they go to the program at the next poll.
    PageKeyQueue keys_;

    BrowserTime page_time_;
    ProgramClock clock_{page_time_};
};

bool CanvasBackend::open(int width, int height, const char* title, std::string& reason) {
    width_ = width;
    height_ = height;
    if (!canvas_open(width, height, title)) {
        reason = "the page has no canvas with the id \"canvas\"";
        return false;
    }
    if (emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, key_down) !=
        EMSCRIPTEN_RESULT_SUCCESS) {
        reason = "the page takes no keys";
        close();
        return false;
    }
    rgba_.assign(static_cast<size_t>(width) * height * 4, 0);
    for (size_t i = 3; i < rgba_.size(); i += 4) rgba_[i] = 0xFF;  // opaque black
    canvas_show(rgba_.data());
    unshown_ = false;
    take_replay();
    clock_.start();
    open_ = true;
    last_present_ = last_yield_ = real_micros();
    return true;
}

void CanvasBackend::close() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    canvas_close();
    open_ = false;
}

// Shows the page at most once a display frame, and not while a replay lasts;
// a page not shown is shown later, at the next wait, input check or look of a
// paused program.
bool CanvasBackend::present(const uint8_t* pixels, const uint32_t* palette) {
    if (!open_) return true;
    asked_pixels_ = pixels;
    asked_palette_ = palette;
    unshown_ = true;
    if (keys_.replaying() || real_micros() - last_present_ < default_refresh_micros) return false;
    show(pixels, palette);
    return true;
}

// Palette indices to RGBA bytes, through a table of the 256 entries; the
// browser paints the canvas once the program next hands it control.
void CanvasBackend::show(const uint8_t* pixels, const uint32_t* palette) {
    uint32_t table[256];
    rgba_table(palette, table);
    expand_through_palette(pixels, width_, height_, table, rgba_.data(), width_ * 4);
    canvas_show(rgba_.data());
    EM_ASM(performance.getEntriesByName("first-frame").length || performance.mark("first-frame"));  // page timing
    last_present_ = real_micros();
    unshown_ = false;
}

EM_BOOL CanvasBackend::key_down(int, const EmscriptenKeyboardEvent* event, void* self) {
    auto* backend = static_cast<CanvasBackend*>(self);
    BrowserKey browser;
    browser.key = std::string_view(event->key, strnlen(event->key, sizeof event->key));
    browser.code = std::string_view(event->code, strnlen(event->code, sizeof event->code));
    browser.shift = event->shiftKey;
    browser.ctrl = event->ctrlKey;
    browser.alt = event->altKey;
    const KeyEvent typed = browser_key_event(browser);
    // A key that gives the program a code is the program's: the browser
    // does not act on it as well (Tab moving the focus, F1 opening help,
    // Space and the arrows scrolling). Keys that give nothing keep their
    // usual action.
    std::vector<std::string> tokens = tokens_for_key(typed);
    if (tokens.empty()) return false;
    backend->take_on_screen_keys();  // the page's presses before this key come first
    backend->keys_.typed(typed, std::move(tokens));
    return true;
}

// The keys of the page's address, read whole before any is queued.
void CanvasBackend::take_replay() {
    std::vector<ReplayRun> replay;
    for (int run = 0, runs = replay_runs(); run < runs; ++run) {
        ReplayRun& read = replay.emplace_back();
        read.token = page_string(replay_token_length(run),
                                 [&](char* buffer, int size) { read.count = replay_run(run, buffer, size); });
    }
    if (const auto refused = keys_.start(replay)) replay_refused(refused->c_str());
}

// The presses of the page's on-screen keys, after the keys typed before them.
void CanvasBackend::take_on_screen_keys() {
    for (int length; (length = pressed_key_length()) >= 0;) keys_.on_screen(page_string(length, take_pressed_key));
}

void CanvasBackend::deliver_input(EventSink& sink) {
    take_on_screen_keys();
    keys_.deliver(sink, [](const std::string& token) { key_given(token.c_str()); });
    int xy[2];
    if (take_pointer(xy)) sink.mouse_moved(xy[0], xy[1]);
}

// A step of the time controls ends as the program sets the visual page it
// ran for.
void CanvasBackend::visual_page_set() { clock_.visual_page_set(); }

void CanvasBackend::poll(EventSink& sink) {
    if (!open_) return;
    // A program that draws frame after frame without waiting still lets the
    // browser paint and deliver input once a display frame.
    if (real_micros() - last_yield_ >= default_refresh_micros) sleep(0);
    clock_.follow();
    deliver_input(sink);
    // Paused, the program waits here, showing its last page, its keys queued.
    while (clock_.held()) {
        if (unshown_ && !keys_.replaying()) show(asked_pixels_, asked_palette_);
        sleep(paused_look_micros);
        clock_.follow();
        deliver_input(sink);
    }
}

// `micros` of the programs' clock.
void CanvasBackend::wait(int64_t micros) {
    if (micros > 0) sleep(clock_.real_micros_for(micros));
}

// Hands control to the browser for at least `micros` of real time (rounded
// up to whole milliseconds); the browser's timers may add a few more.
void CanvasBackend::sleep(int64_t micros) {
    emscripten_sleep(static_cast<unsigned>((micros + 999) / 1000));
    last_yield_ = real_micros();
}

}  // namespace

Backend* window_backend() {
    static CanvasBackend backend;
    return &backend;
}
