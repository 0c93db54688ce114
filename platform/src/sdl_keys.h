// The keyboard of the SDL window: SDL's key and text events turned into the
// platform's key events, without a display of their own, so that they can be
// fed events made up by a test.
//
// Under X11 a key that types a character comes as two events: the key, and
// right behind it a text event with what it typed. Ctrl and Alt combinations
// may still bring text (Alt+letter, Ctrl+";", Ctrl with keypad keys) that no
// program is to see. And the modifiers SDL reports can be stale, so the X
// server's own state of each key press decides.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>

#include "platform/src/backend.h"
#include "platform/src/keys.h"

// Pairs each key with the text event that follows it. A key that may type a
// character is held back until its text comes, the next key comes, or its
// deadline passes; the text of a key pressed with Ctrl or Alt is dropped.
// Times are microseconds on any clock that does not go back.
class KeyTextPairing {
public:
    // How long a character key waits for the text that tells what it typed.
    // X11 sends the text right behind its key; an input method may take a
    // little longer.
    static constexpr int64_t text_wait_micros = 30'000;

    void reset();
    // A key pressed at `now`, its modifiers set.
    void key(const KeyEvent& key, int64_t now, EventSink& sink) { this->key(key, key, now, sink); }
    // A key that is `typing` when a text follows it and `silent` when none
    // does (or when Ctrl or Alt is held).
    void key(const KeyEvent& typing, const KeyEvent& silent, int64_t now, EventSink& sink);
    // The UTF-8 text of a text event. Each character either completes the
    // key held back, or is a key of its own (text from an input method, or a
    // second character of one key); malformed parts type nothing.
    void text(std::string_view utf8, EventSink& sink);
    // At `now`: delivers a key whose text has not come in time, and stops
    // waiting for a text to drop.
    void expire(int64_t now, EventSink& sink);
    // Delivers a key held back at once (something else is about to be
    // queued, and keys keep their order).
    void flush(EventSink& sink);

private:
    bool pending_ = false;
    KeyEvent pending_event_;
    KeyEvent pending_silent_;
    int64_t pending_deadline_ = 0;
    bool drop_text_ = false;
    int64_t drop_deadline_ = 0;
};

// The keyboard events of SDL's event queue, in the order they come: X key
// presses (SDL_SYSWMEVENT, with the server's modifier state), key presses
// and text. Other events pass it by.
class SdlKeyboard {
public:
    void reset();
    // One event of the queue, handled at `now`.
    void event(const SDL_Event& event, int64_t now, EventSink& sink);
    void expire(int64_t now, EventSink& sink) { pairing_.expire(now, sink); }
    void flush(EventSink& sink) { pairing_.flush(sink); }

private:
    KeyTextPairing pairing_;
    // The modifier state of the X key press whose key event comes next, or
    // -1 when the event just before was no X key press.
    int x_press_state_ = -1;
};
