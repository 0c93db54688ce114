// The SDL window's keyboard without a display: SDL events made up here, fed
// with the times they are handled at, and the key events that come out.
#include "platform/src/sdl_keys.h"

#include <gtest/gtest.h>
// After GoogleTest: the X11 headers define macros (None, Bool) that would
// clash with its names.
#include <SDL_syswm.h>

#include <string>
#include <vector>

namespace {

struct Recorder : EventSink {
    std::vector<KeyEvent> keys;
    void key_event(const KeyEvent& event) override { keys.push_back(event); }
    void key_codes(const uint8_t*, int) override {}
    void close_box() override {}
    void mouse_moved(int, int) override {}
    bool keys_queued() const override { return false; }
};

KeyEvent key(KeyId id, int typed, bool shift = false, bool ctrl = false, bool alt = false) {
    KeyEvent event;
    event.key = id;
    event.typed = typed;
    event.shift = shift;
    event.ctrl = ctrl;
    event.alt = alt;
    return event;
}

void expect_keys(const std::vector<KeyEvent>& got, const std::vector<KeyEvent>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("key " + std::to_string(i));
        EXPECT_EQ(got[i].key, want[i].key);
        EXPECT_EQ(got[i].typed, want[i].typed);
        EXPECT_EQ(got[i].shift, want[i].shift);
        EXPECT_EQ(got[i].ctrl, want[i].ctrl);
        EXPECT_EQ(got[i].alt, want[i].alt);
    }
}

// The raw X key press that SDL hands over before its key event, with the
// modifier state the X server gave it.
SDL_SysWMmsg x_key_press(unsigned state) {
    SDL_SysWMmsg message{};
    SDL_VERSION(&message.version);
    message.subsystem = SDL_SYSWM_X11;
    message.msg.x11.event.type = KeyPress;
    message.msg.x11.event.xkey.state = state;
    return message;
}

// A keyboard fed events one after another, each handled at the time given
// last; the clock stands still unless a test moves it.
class Keyboard : public testing::Test {
protected:
    void press(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        feed(event);
    }
    void text(const char* utf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
        feed(event);
    }
    void x_press(SDL_SysWMmsg& message) {
        SDL_Event event{};
        event.type = SDL_SYSWMEVENT;
        event.syswm.msg = &message;
        feed(event);
    }
    void feed(const SDL_Event& event) { keyboard.event(event, now, recorder); }
    // The end of a poll: what is due by now is delivered.
    void expire() { keyboard.expire(now, recorder); }

    SdlKeyboard keyboard;
    Recorder recorder;
    int64_t now = 1'000'000;
};

TEST_F(Keyboard, KeyAndItsTextBecomeOneKey) {
    press(SDL_SCANCODE_A, SDLK_a);
    text("a");
    press(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT);
    text("A");
    expire();
    expect_keys(recorder.keys, {key(KeyId::A, 'a'), key(KeyId::A, 'A', true)});
}

// A character key waits for its text exactly until its deadline; a text
// that comes later is a character of its own.
TEST_F(Keyboard, CharacterKeyWaitsForItsTextUntilADeadline) {
    press(SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON);
    expire();
    EXPECT_TRUE(recorder.keys.empty()) << "delivered before its text could come";
    text(";");
    expire();
    expect_keys(recorder.keys, {key(KeyId::Character, ';')});

    recorder = Recorder{};
    press(SDL_SCANCODE_GRAVE, 0);  // a dead key: no text comes
    now += KeyTextPairing::text_wait_micros - 1;
    expire();
    EXPECT_TRUE(recorder.keys.empty()) << "delivered before its deadline";
    now += 1;
    expire();
    expect_keys(recorder.keys, {key(KeyId::Character, -1)});

    recorder = Recorder{};
    press(SDL_SCANCODE_B, SDLK_b);
    now += KeyTextPairing::text_wait_micros;
    expire();
    text("b");
    expect_keys(recorder.keys, {key(KeyId::B, -1), key(KeyId::Character, 'b')});
}

TEST_F(Keyboard, NextKeyDeliversAKeyStillWaitingForText) {
    press(SDL_SCANCODE_A, SDLK_a);
    press(SDL_SCANCODE_F1, SDLK_F1);
    press(SDL_SCANCODE_B, SDLK_b);
    text("b");
    expire();
    expect_keys(recorder.keys, {key(KeyId::A, -1), key(KeyId::F1, -1), key(KeyId::B, 'b')});
}

TEST_F(Keyboard, FlushDeliversAKeyWaitingForText) {
    press(SDL_SCANCODE_A, SDLK_a);
    keyboard.flush(recorder);
    expect_keys(recorder.keys, {key(KeyId::A, -1)});
}

// The text of a Ctrl or Alt key is dropped whenever it comes before the
// next key, and only until the deadline.
TEST_F(Keyboard, TextOfKeysWithCtrlOrAltIsDropped) {
    press(SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, KMOD_LCTRL);
    text(";");
    press(SDL_SCANCODE_A, SDLK_a, KMOD_LALT);
    text("a");
    press(SDL_SCANCODE_A, SDLK_a, KMOD_RCTRL);  // X11 sends no text here
    press(SDL_SCANCODE_B, SDLK_b);
    text("b");
    expire();
    expect_keys(recorder.keys, {key(KeyId::Character, -1, false, true), key(KeyId::A, -1, false, false, true),
                                key(KeyId::A, -1, false, true), key(KeyId::B, 'b')});

    recorder = Recorder{};
    press(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_LCTRL);
    now += KeyTextPairing::text_wait_micros;
    expire();
    text("+");
    expect_keys(recorder.keys, {key(KeyId::KeypadPlus, -1, false, true), key(KeyId::Character, '+')});
}

TEST_F(Keyboard, TextWithoutAKeyIsTypedCharacters) {
    text("\xC3\xA9" "a\xE2\x82\xAC");  // e acute, a, euro sign
    text("\xC0\x9B" "b");               // an overlong ESC types nothing
    expect_keys(recorder.keys, {key(KeyId::Character, 0xE9), key(KeyId::Character, 'a'),
                                key(KeyId::Character, 0x20AC), key(KeyId::Character, 'b')});
}

TEST_F(Keyboard, KeysThatTypeNothingComeAtOnce) {
    press(SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT);
    press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    press(SDL_SCANCODE_APPLICATION, SDLK_APPLICATION);
    press(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT);
    expect_keys(recorder.keys, {key(KeyId::F12, -1, true), key(KeyId::Escape, -1), key(KeyId::Application, -1),
                                key(KeyId::Alt, -1, false, false, true)});
}

// In a burst of keys SDL may skip the release of a modifier and report it as
// held; the X server's state of the key press decides, and only for the key
// event right after it.
TEST_F(Keyboard, ModifiersComeFromTheXKeyPress) {
    SDL_SysWMmsg none = x_key_press(0);
    SDL_SysWMmsg ctrl_alt = x_key_press(ControlMask | Mod1Mask);
    SDL_SysWMmsg shift = x_key_press(ShiftMask);
    x_press(none);
    press(SDL_SCANCODE_P, SDLK_p, KMOD_LCTRL);  // a Ctrl that SDL still thinks held
    text("p");
    x_press(ctrl_alt);
    press(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
    x_press(shift);
    press(SDL_SCANCODE_F1, SDLK_F1, KMOD_LALT);
    press(SDL_SCANCODE_F2, SDLK_F2, KMOD_LALT);  // no X event before it: SDL's modifiers
    x_press(shift);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    feed(motion);  // another event between the X key press and the key
    press(SDL_SCANCODE_F3, SDLK_F3);
    expect_keys(recorder.keys, {key(KeyId::P, 'p'), key(KeyId::Right, -1, false, true, true),
                                key(KeyId::F1, -1, true), key(KeyId::F2, -1, false, false, true),
                                key(KeyId::F3, -1)});
}

TEST_F(Keyboard, LettersFollowTheLayout) {
    press(SDL_SCANCODE_A, SDLK_q);  // the key that types q on a French keyboard
    text("q");
    press(SDL_SCANCODE_1, SDLK_AMPERSAND);  // the French 1 key types & without Shift
    text("&");
    expect_keys(recorder.keys, {key(KeyId::Q, 'q'), key(KeyId::Character, '&')});
}

TEST_F(Keyboard, KeypadFollowsNumLock) {
    press(SDL_SCANCODE_KP_7, SDLK_KP_7);
    press(SDL_SCANCODE_KP_5, SDLK_KP_5);
    press(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD);
    press(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM | KMOD_LSHIFT);  // Shift turns NumLock round
    press(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM);
    text("7");
    press(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM);
    text(".");
    press(SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY);
    text("*");
    press(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER);
    expect_keys(recorder.keys, {key(KeyId::Home, -1), key(KeyId::Keypad5, -1), key(KeyId::Delete, -1),
                                key(KeyId::Insert, -1, true), key(KeyId::Character, '7'),
                                key(KeyId::KeypadDecimal, '.'), key(KeyId::KeypadMultiply, '*'),
                                key(KeyId::Enter, -1)});
}

// The keypad's decimal point is one key whatever it types: the decimal point
// when a text follows it or NumLock is on (Shift with NumLock on types
// nothing under X11), Delete otherwise; never Delete and a character too.
TEST_F(Keyboard, KeypadDecimalPointIsOneKey) {
    struct Case {
        const char* what;
        Uint16 mod;
        const char* text;  // what X11 types with it, or null
        KeyEvent expected;
    };
    const Case cases[] = {
        {"NumLock on", KMOD_NUM, ".", key(KeyId::KeypadDecimal, '.')},
        {"NumLock on, a comma keyboard", KMOD_NUM, ",", key(KeyId::KeypadDecimal, ',')},
        {"Shift, NumLock on", KMOD_NUM | KMOD_LSHIFT, nullptr, key(KeyId::KeypadDecimal, '.', true)},
        {"NumLock off", KMOD_NONE, nullptr, key(KeyId::Delete, -1)},
        {"Shift, NumLock off", KMOD_LSHIFT, nullptr, key(KeyId::Delete, -1, true)},
        // The extra keypad key that is the decimal point at every level.
        {"decimal key, NumLock off", KMOD_NONE, ".", key(KeyId::KeypadDecimal, '.')},
        {"decimal key, Shift, NumLock off", KMOD_LSHIFT, ".", key(KeyId::KeypadDecimal, '.', true)},
        {"decimal key, Shift, NumLock on", KMOD_NUM | KMOD_LSHIFT, ".", key(KeyId::KeypadDecimal, '.', true)},
        {"Ctrl, NumLock on", KMOD_NUM | KMOD_LCTRL, ".", key(KeyId::KeypadDecimal, '.', false, true)},
        {"Ctrl, NumLock off", KMOD_LCTRL, nullptr, key(KeyId::Delete, -1, false, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder = Recorder{};
        press(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, c.mod);
        if (c.text) text(c.text);
        now += KeyTextPairing::text_wait_micros;
        expire();
        expect_keys(recorder.keys, {c.expected});
    }
}

TEST_F(Keyboard, ResetForgetsAKeyWaitingForText) {
    press(SDL_SCANCODE_A, SDLK_a);
    keyboard.reset();
    now += KeyTextPairing::text_wait_micros;
    expire();
    EXPECT_TRUE(recorder.keys.empty());
}

}  // namespace
