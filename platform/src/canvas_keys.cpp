#include "platform/src/canvas_keys.h"

#include "platform/src/utf8.h"

namespace {

struct Named {
    std::string_view name;
    KeyId id;
};

// Keys known by the name the browser gives them in `key`: with NumLock off
// the keypad's digits and point are named for the cursor and editing keys
// printed on them ("Home", "Clear" for 5, "Delete").
constexpr Named by_key[] = {
    {"Escape", KeyId::Escape},     {"Enter", KeyId::Enter},       {"Backspace", KeyId::Backspace},
    {"Tab", KeyId::Tab},           {"F1", KeyId::F1},             {"F2", KeyId::F2},
    {"F3", KeyId::F3},             {"F4", KeyId::F4},             {"F5", KeyId::F5},
    {"F6", KeyId::F6},             {"F7", KeyId::F7},             {"F8", KeyId::F8},
    {"F9", KeyId::F9},             {"F10", KeyId::F10},           {"F11", KeyId::F11},
    {"F12", KeyId::F12},           {"Home", KeyId::Home},         {"ArrowUp", KeyId::Up},
    {"PageUp", KeyId::PageUp},     {"ArrowLeft", KeyId::Left},    {"Clear", KeyId::Keypad5},
    {"ArrowRight", KeyId::Right},  {"End", KeyId::End},           {"ArrowDown", KeyId::Down},
    {"PageDown", KeyId::PageDown}, {"Insert", KeyId::Insert},     {"Delete", KeyId::Delete},
    {"Pause", KeyId::Pause},       {"ContextMenu", KeyId::Application},
    {"Shift", KeyId::Shift},       {"Control", KeyId::Ctrl},      {"Alt", KeyId::Alt},
};

// The keypad's operators, and its point while NumLock is on, by their place.
constexpr Named by_code[] = {
    {"NumpadMultiply", KeyId::KeypadMultiply}, {"NumpadAdd", KeyId::KeypadPlus},
    {"NumpadSubtract", KeyId::KeypadMinus},    {"NumpadDivide", KeyId::KeypadDivide},
    {"NumpadDecimal", KeyId::KeypadDecimal},
};

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

KeyId key_of(std::string_view key, std::string_view code, bool ctrl_or_alt) {
    for (const Named& n : by_key)
        if (key == n.name) return n.id;
    for (const Named& n : by_code)
        if (code == n.name) return n.id;
    if (code == "Space") return KeyId::Space;
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
        const char digit = code[5];
        return digit == '0' ? KeyId::Digit0 : static_cast<KeyId>(static_cast<int>(KeyId::Digit1) + (digit - '1'));
    }
    char letter = 0;
    if (key.size() == 1 && is_ascii_letter(key[0]))
        letter = static_cast<char>(key[0] | 0x20);
    else if (ctrl_or_alt && code.size() == 4 && code.substr(0, 3) == "Key" && is_ascii_letter(code[3]))
        letter = static_cast<char>(code[3] | 0x20);  // Alt may type another sign
    if (letter != 0) return static_cast<KeyId>(static_cast<int>(KeyId::A) + (letter - 'a'));
    return KeyId::Character;
}

}  // namespace

KeyEvent browser_key_event(const BrowserKey& browser) {
    KeyEvent event;
    event.shift = browser.shift;
    event.ctrl = browser.ctrl;
    event.alt = browser.alt;
    event.key = key_of(browser.key, browser.code, browser.ctrl || browser.alt);
    event.typed = single_code_point(browser.key);  // -1 for a key's name ("Enter", "Dead")
    return event;
}

bool page_keeps(const BrowserKey& browser, PageFocus focus) {
    if (browser.ctrl || browser.alt) return false;
    if (browser.key == "Tab") return true;
    if (browser.key == "Enter") return focus != PageFocus::page;
    return browser.code == "Space" && focus == PageFocus::control;
}
