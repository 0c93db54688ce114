// The browser's keys: what the canvas backend reads of a page's KeyboardEvent
// turned into the platform's key event, without a browser, so that a test
// can make events up.
#pragma once

#include <string_view>

#include "platform/src/keys.h"

// A KeyboardEvent as the canvas backend reads it.
struct BrowserKey {
    // What the key means in the user's layout, Shift and NumLock applied:
    // the character it types ("a", "A", "7", "é") or a name ("Enter",
    // "Home", "Dead", "Unidentified").
    std::string_view key;
    // Where the key is on the keyboard, whatever the layout: "KeyA",
    // "Digit1", "Numpad7", "NumpadDecimal", "Space".
    std::string_view code;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// Letters follow the layout, as in the window backend; digits go by their
// place, so Shift+1 is still the key 1; the keypad is what NumLock makes it
// (the browser says so in `key`). A key's name types nothing.
KeyEvent browser_key_event(const BrowserKey& browser);

// What has the keyboard's focus on the page: the page itself (where a click
// or a tap leaves it), a link, or a control (a button, a list to choose
// from); numbered as the page's side of the canvas backend tells it.
enum class PageFocus { page = 0, link = 1, control = 2 };

// Whether the browser keeps a key for the page instead of giving it to the
// program: Tab and Shift+Tab always, which move the focus through the page's
// links and controls (a keyboard user must be able to leave the drawing);
// Enter on a focused link or control and Space on a focused control (with
// Shift or not), which act on it. Every other key is the program's,
// wherever the focus is.
bool page_keeps(const BrowserKey& browser, PageFocus focus);
