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
