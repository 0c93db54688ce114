// The browser's keys without a browser: KeyboardEvents as browsers send them
// (their `key`, `code` and modifiers), the key events they become, and which
// of them the browser keeps for the page.
#include "platform/src/canvas_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* what;
    const char* key;
    const char* code;
    const char* held;  // the modifiers: S, C and A for Shift, Ctrl and Alt
    KeyId expected;
    int typed;
};

constexpr int none = -1;  // typed no character

const Case cases[] = {
    // Letters follow the layout.
    {"a", "a", "KeyA", "", KeyId::A, 'a'},
    {"Shift+a", "A", "KeyA", "S", KeyId::A, 'A'},
    {"Ctrl+a", "a", "KeyA", "C", KeyId::A, 'a'},
    {"q on a French keyboard", "q", "KeyA", "", KeyId::Q, 'q'},
    {"Cyrillic ef", "\xD1\x84", "KeyA", "", KeyId::Character, 0x444},
    {"Ctrl+Cyrillic ef: the key's place", "\xD1\x84", "KeyA", "C", KeyId::A, 0x444},
    {"Option+a on a Mac types a ring", "\xC3\xA5", "KeyA", "A", KeyId::A, 0xE5},
    // Digits go by their place.
    {"1", "1", "Digit1", "", KeyId::Digit1, '1'},
    {"Shift+1", "!", "Digit1", "S", KeyId::Digit1, '!'},
    {"the French 1 key", "&", "Digit1", "", KeyId::Digit1, '&'},
    {"0", "0", "Digit0", "", KeyId::Digit0, '0'},
    {"Ctrl+Alt+9", "9", "Digit9", "CA", KeyId::Digit9, '9'},
    {"Space", " ", "Space", "", KeyId::Space, ' '},
    {"punctuation", ";", "Semicolon", "", KeyId::Character, ';'},
    // The keypad with NumLock on types; off, its keys are named for the
    // cursor and editing keys printed on them.
    {"keypad 7, NumLock on", "7", "Numpad7", "", KeyId::Character, '7'},
    {"keypad 7, NumLock off", "Home", "Numpad7", "", KeyId::Home, none},
    {"keypad 5, NumLock off", "Clear", "Numpad5", "", KeyId::Keypad5, none},
    {"keypad 0, NumLock off", "Insert", "Numpad0", "", KeyId::Insert, none},
    {"keypad point, NumLock on", ".", "NumpadDecimal", "", KeyId::KeypadDecimal, '.'},
    {"keypad point of a comma keyboard", ",", "NumpadDecimal", "", KeyId::KeypadDecimal, ','},
    {"keypad point, NumLock off", "Delete", "NumpadDecimal", "", KeyId::Delete, none},
    {"keypad *", "*", "NumpadMultiply", "", KeyId::KeypadMultiply, '*'},
    {"Ctrl+keypad +", "+", "NumpadAdd", "C", KeyId::KeypadPlus, '+'},
    {"keypad Enter", "Enter", "NumpadEnter", "", KeyId::Enter, none},
    // Function, cursor and other named keys.
    {"F1", "F1", "F1", "", KeyId::F1, none},
    {"Shift+F12", "F12", "F12", "S", KeyId::F12, none},
    {"Alt+F4", "F4", "F4", "A", KeyId::F4, none},
    {"Escape", "Escape", "Escape", "", KeyId::Escape, none},
    {"Ctrl+Up", "ArrowUp", "ArrowUp", "C", KeyId::Up, none},
    {"Pause", "Pause", "Pause", "", KeyId::Pause, none},
    {"the menu key", "ContextMenu", "ContextMenu", "", KeyId::Application, none},
    {"Shift alone", "Shift", "ShiftLeft", "S", KeyId::Shift, none},
    // AltGr as Linux and macOS report it: a key of its own, then the sign it
    // types with no modifier.
    {"AltGr alone", "AltGraph", "AltRight", "", KeyId::Character, none},
    {"AltGr+q on a German keyboard", "@", "KeyQ", "", KeyId::Character, '@'},
    {"AltGr+7 on a German keyboard", "{", "Digit7", "", KeyId::Digit7, '{'},
    // A dead key types nothing; the key after it brings the composed letter.
    {"dead key", "Dead", "BracketLeft", "", KeyId::Character, none},
    {"e after a dead acute", "\xC3\xA9", "KeyE", "", KeyId::Character, 0xE9},
    // Keys the platform does not know, and codes no browser sends.
    {"F13", "F13", "F13", "", KeyId::Character, none},
    {"an unknown key", "Unidentified", "", "", KeyId::Character, none},
    {"volume up", "AudioVolumeUp", "AudioVolumeUp", "", KeyId::Character, none},
    {"the key left of Z", "<", "IntlBackslash", "", KeyId::Character, '<'},
    {"a made-up digit code", "x", "DigitX", "", KeyId::X, 'x'},
    {"a made-up letter code with Ctrl", "1", "Key1", "C", KeyId::Character, '1'},
    {"nothing at all", "", "", "", KeyId::Character, none},
};

// A KeyboardEvent with the modifiers `held` (S, C and A for Shift, Ctrl
// and Alt).
BrowserKey browser_key(const char* key, const char* code, const std::string& held) {
    BrowserKey browser;
    browser.key = key;
    browser.code = code;
    browser.shift = held.find('S') != std::string::npos;
    browser.ctrl = held.find('C') != std::string::npos;
    browser.alt = held.find('A') != std::string::npos;
    return browser;
}

TEST(BrowserKeys, EventsBecomeTheirKeys) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BrowserKey browser = browser_key(c.key, c.code, c.held);
        const KeyEvent event = browser_key_event(browser);
        EXPECT_EQ(event.key, c.expected);
        EXPECT_EQ(event.typed, c.typed);
        EXPECT_EQ(event.shift, browser.shift);
        EXPECT_EQ(event.ctrl, browser.ctrl);
        EXPECT_EQ(event.alt, browser.alt);
    }
}

struct Kept {
    const char* what;
    const char* key;
    const char* code;
    const char* held;
    // Kept with the focus on the page itself, on a link, on a control.
    bool on_page, on_link, on_control;
};

const Kept kept[] = {
    // Tab moves the focus wherever it is; with Ctrl or Alt it is no move
    // of the focus (the browser or the desktop may keep it all the same).
    {"Tab", "Tab", "Tab", "", true, true, true},
    {"Shift+Tab", "Tab", "Tab", "S", true, true, true},
    {"Ctrl+Tab", "Tab", "Tab", "C", false, false, false},
    {"Alt+Tab", "Tab", "Tab", "A", false, false, false},
    // Enter follows a link and presses a button, Space presses a button;
    // elsewhere they are the program's.
    {"Enter", "Enter", "Enter", "", false, true, true},
    {"keypad Enter", "Enter", "NumpadEnter", "", false, true, true},
    {"Shift+Enter", "Enter", "Enter", "S", false, true, true},
    {"Space", " ", "Space", "", false, false, true},
    {"Shift+Space", " ", "Space", "S", false, false, true},
    {"Ctrl+Enter", "Enter", "Enter", "C", false, false, false},
    {"Alt+Space", " ", "Space", "A", false, false, false},
    // Every other key is the program's, the ones a control would use too.
    {"p", "p", "KeyP", "", false, false, false},
    {"Escape", "Escape", "Escape", "", false, false, false},
    {"ArrowDown", "ArrowDown", "ArrowDown", "", false, false, false},
    {"Backspace", "Backspace", "Backspace", "", false, false, false},
    {"F1", "F1", "F1", "", false, false, false},
};

TEST(BrowserKeys, ThePageKeepsTabAndWhatActsOnTheFocus) {
    for (const Kept& c : kept) {
        SCOPED_TRACE(c.what);
        const BrowserKey browser = browser_key(c.key, c.code, c.held);
        EXPECT_EQ(page_keeps(browser, PageFocus::page), c.on_page);
        EXPECT_EQ(page_keeps(browser, PageFocus::link), c.on_link);
        EXPECT_EQ(page_keeps(browser, PageFocus::control), c.on_control);
    }
}

}  // namespace
