// The one small interface between the platform's core and the thing that
// shows its pages: the SDL2 window (sdl_backend.cpp), the page's canvas in
// the browser build (canvas_backend.cpp), or the headless backend of the
// tests and tools (platform/testing/headless_backend.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/src/keys.h"

class PageTexts;

// One refresh of a 60 Hz display, the most common rate: the period kept
// where no display tells its own (no window open, the browser, the headless
// backend, a screen mode that gives no rate).
constexpr int64_t default_refresh_micros = 16'667;

// What a backend reports back while it looks at its input.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void key_event(const KeyEvent& event) = 0;  // a key pressed (or repeated)
    virtual void key_codes(const uint8_t* codes, int count) = 0;  // one key's codes, already translated
    virtual void close_box() = 0;
    virtual void mouse_moved(int x, int y) = 0;  // client-area coordinates
    virtual bool keys_queued() const = 0;  // the key queue holds a code
    // How many keys the key queue has been given: the number the next key
    // queued gets (Backend::key_read tells it back). 0 where there is no queue.
    virtual int64_t keys_pushed() const { return 0; }
};

class Backend {
public:
    virtual ~Backend() = default;
    // Opens a window of the given client size; on failure returns false with
    // a one-line reason. SDL opens a real window (never one on an invisible
    // video driver); the canvas backend sizes the page's canvas, titles the
    // page and starts taking its keys; the headless backend always opens.
    virtual bool open(int width, int height, const char* title, std::string& reason) = 0;
    virtual void close() = 0;
    // The resolution k (1 to 8) the core draws the pages at, asked once
    // after each successful open: each page pixel is a k x k block of the
    // pixels `present` gets. SDL draws at its window's scale (1 with
    // MECANISME_PIXELS=blocks), the headless backend at its script's; the
    // canvas at 1.
    virtual int resolution() { return 1; }
    // Shows `pixels` ((width * k) x (height * k) palette indices) through
    // `palette` (0x00RRGGBB per entry). May decline, returning false, and
    // the core asks again at its next wait or input check: SDL and the
    // canvas decline within a display refresh of the last picture, the
    // canvas also while it replays an address's keys or runs forward to an
    // address's frame; the headless backend takes every picture and shows
    // none. The pixels are the core's page: they stay in place until the
    // window closes, changing only where the program's drawing on that page
    // is rendered, so SDL repaints an exposed window from them.
    virtual bool present(const uint8_t* pixels, const uint32_t* palette) = 0;
    // Whether `present` would take a picture now. The core renders the
    // visual page's waiting drawing only then, so a backend that says no
    // while the display was refreshed too recently spares the drawing of
    // frames nobody sees (SDL says so; the others take a picture at every
    // chance).
    virtual bool present_due() { return true; }
    // Delivers the pending input events to `sink`. SDL and the headless
    // backend never wait here; the canvas lets the browser run once a display
    // refresh (it paints and delivers input only then), and while its time
    // controls pause the program it waits here, taking keys, until they let
    // it go on.
    virtual void poll(EventSink& sink) = 0;
    // Lets `micros` microseconds of now_micros's clock pass, or less: the
    // core waits at most one poll interval at a time and polls between, so
    // a backend may return early when input arrives. SDL sleeps; the canvas
    // hands the thread to the browser for the real time in which that much
    // of the programs' clock passes, and takes it back as soon as a key
    // arrives (while it runs a program forward to an address's frame, the
    // time passes at once); the headless backend moves its virtual clock on.
    virtual void wait(int64_t micros) = 0;
    // Microseconds on a steady clock: the machine's (SDL), the programs'
    // clock that the page's time controls run (canvas), or a virtual clock
    // that only waits move (headless).
    virtual int64_t now_micros() = 0;
    // Microseconds of processor time the program's thread has used (only
    // differences count). Drawing on the visual page is shown as it goes
    // once the program has drawn for longer than a refresh of it without
    // waiting. The browser has no such clock and gives real time; the
    // headless backend gives 0.
    virtual int64_t cpu_micros() = 0;
    // The display's refresh period in microseconds: the screen mode's under
    // SDL, default_refresh_micros elsewhere.
    virtual int64_t refresh_micros() = 0;
    // Called by the core each time the program calls SetVisualPage (one
    // frame of an animation), before anything is presented: the page may be
    // shown later, or never. The headless backend counts frames with it (a
    // script's frame limit, clock jumps and the tests' frame hook); the
    // canvas backend ends a step of its time controls. SDL does nothing.
    virtual void visual_page_set() {}
    // Called when a program waits for a key with nothing queued, after
    // `poll`: the headless backend delivers its next scripted key, or ends a
    // run whose script is exhausted.
    virtual void waiting_for_key(EventSink&) {}
    // Called each time a program calls ReadKey, with the number of codes
    // returned so far (a test hook: the previous key is fully handled).
    virtual void read_key_started(int /*keys_read*/) {}
    // The texts the picture of the next `present` holds (page_texts.h),
    // given before every call: the page's own list, which changes as the
    // program draws on the page, as the pixels `present` gets do. The canvas
    // hands them to the web page with the picture; the others ignore them.
    virtual void picture_texts(const PageTexts& /*texts*/) {}
    // Called when ReadKey returns the first code of a key, with the key's
    // number (EventSink::keys_pushed just before it was queued): the canvas
    // tells the page which keys the program has read. A key that a full
    // queue dropped is never read.
    virtual void key_read(int64_t /*key*/) {}
};

// The window backend of this build: the SDL2 window natively, the page's
// canvas in the browser build.
Backend* window_backend();
