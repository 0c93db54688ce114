#include "platform/src/sdl_keys.h"

#include <SDL_syswm.h>

#include "platform/src/utf8.h"

namespace {

// Keypad keys with NumLock off act as the cursor and editing keys printed on
// them.
KeyId keypad_navigation(SDL_Scancode scancode) {
    switch (scancode) {
    case SDL_SCANCODE_KP_7: return KeyId::Home;
    case SDL_SCANCODE_KP_8: return KeyId::Up;
    case SDL_SCANCODE_KP_9: return KeyId::PageUp;
    case SDL_SCANCODE_KP_4: return KeyId::Left;
    case SDL_SCANCODE_KP_5: return KeyId::Keypad5;
    case SDL_SCANCODE_KP_6: return KeyId::Right;
    case SDL_SCANCODE_KP_1: return KeyId::End;
    case SDL_SCANCODE_KP_2: return KeyId::Down;
    case SDL_SCANCODE_KP_3: return KeyId::PageDown;
    case SDL_SCANCODE_KP_0: return KeyId::Insert;
    default: return KeyId::Character;
    }
}

bool is_keypad_digit(SDL_Scancode scancode) {
    return scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0;
}

// Keys known by their position on the keyboard, whatever the layout.
KeyId key_at(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<KeyId>(static_cast<int>(KeyId::F1) + (scancode - SDL_SCANCODE_F1));
    switch (scancode) {
    case SDL_SCANCODE_ESCAPE: return KeyId::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER: return KeyId::Enter;
    case SDL_SCANCODE_BACKSPACE: return KeyId::Backspace;
    case SDL_SCANCODE_TAB: return KeyId::Tab;
    case SDL_SCANCODE_SPACE: return KeyId::Space;
    case SDL_SCANCODE_HOME: return KeyId::Home;
    case SDL_SCANCODE_UP: return KeyId::Up;
    case SDL_SCANCODE_PAGEUP: return KeyId::PageUp;
    case SDL_SCANCODE_LEFT: return KeyId::Left;
    case SDL_SCANCODE_RIGHT: return KeyId::Right;
    case SDL_SCANCODE_END: return KeyId::End;
    case SDL_SCANCODE_DOWN: return KeyId::Down;
    case SDL_SCANCODE_PAGEDOWN: return KeyId::PageDown;
    case SDL_SCANCODE_INSERT: return KeyId::Insert;
    case SDL_SCANCODE_DELETE: return KeyId::Delete;
    case SDL_SCANCODE_KP_MULTIPLY: return KeyId::KeypadMultiply;
    case SDL_SCANCODE_KP_PLUS: return KeyId::KeypadPlus;
    case SDL_SCANCODE_KP_MINUS: return KeyId::KeypadMinus;
    case SDL_SCANCODE_KP_DIVIDE: return KeyId::KeypadDivide;
    case SDL_SCANCODE_PAUSE: return KeyId::Pause;
    case SDL_SCANCODE_APPLICATION: return KeyId::Application;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return KeyId::Shift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return KeyId::Ctrl;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return KeyId::Alt;
    default: return KeyId::Character;
    }
}

// The key of an SDL key event, as it is when it types a character. Letters
// and digits follow the layout (the key that types "a" is A), everything
// else the key's position.
KeyId key_of(const SDL_Keysym& keysym) {
    if (is_keypad_digit(keysym.scancode)) {
        // Shift turns NumLock round for the keypad digits, as X11 does.
        bool types = (keysym.mod & KMOD_NUM) != 0 && (keysym.mod & KMOD_SHIFT) == 0;
        return types ? KeyId::Character : keypad_navigation(keysym.scancode);
    }
    if (keysym.scancode == SDL_SCANCODE_KP_PERIOD) return KeyId::KeypadDecimal;
    if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z)
        return static_cast<KeyId>(static_cast<int>(KeyId::A) + (keysym.sym - SDLK_a));
    if (keysym.sym >= SDLK_1 && keysym.sym <= SDLK_9)
        return static_cast<KeyId>(static_cast<int>(KeyId::Digit1) + (keysym.sym - SDLK_1));
    if (keysym.sym == SDLK_0) return KeyId::Digit0;
    return key_at(keysym.scancode);
}

// Whether a key pressed without Ctrl and Alt may type a character, whose
// text event then follows the key event.
bool may_type(KeyId key) {
    switch (key) {
    case KeyId::Character:
    case KeyId::Space:
    case KeyId::KeypadMultiply:
    case KeyId::KeypadPlus:
    case KeyId::KeypadMinus:
    case KeyId::KeypadDivide:
    case KeyId::KeypadDecimal: return true;
    default:
        return (key >= KeyId::Digit1 && key <= KeyId::Digit0) || (key >= KeyId::A && key <= KeyId::Z);
    }
}

// SDL keeps its own record of the modifiers held, and skips a key's release
// when a press of the same key waits less than 2 ms behind it (taking the two
// for auto-repeat). In a burst of keys (a remote desktop typing a text, a
// test) a release of Ctrl or Alt is skipped so, and SDL goes on reporting
// the modifier for keys typed without it. Each X key press carries the
// server's own modifier state, and SDL hands the raw event over right before
// its key event: that state is the one to trust. -1: no such event.
int x_key_press_state(const SDL_SysWMmsg& message) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (message.subsystem == SDL_SYSWM_X11 && message.msg.x11.event.type == KeyPress)
        return static_cast<int>(message.msg.x11.event.xkey.state);
#else
    (void)message;
#endif
    return -1;
}

SDL_Keysym with_x_modifiers(SDL_Keysym keysym, int x_state) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (x_state < 0) return keysym;
    int mod = keysym.mod & ~(KMOD_SHIFT | KMOD_CTRL | KMOD_ALT);
    if (x_state & ShiftMask) mod |= KMOD_LSHIFT;
    if (x_state & ControlMask) mod |= KMOD_LCTRL;
    if (x_state & Mod1Mask) mod |= KMOD_LALT;
    keysym.mod = static_cast<Uint16>(mod);
#else
    (void)x_state;
#endif
    return keysym;
}

KeyEvent key_event_of(const SDL_Keysym& keysym) {
    KeyEvent key;
    key.key = key_of(keysym);
    key.shift = (keysym.mod & KMOD_SHIFT) != 0;
    key.ctrl = (keysym.mod & KMOD_CTRL) != 0;
    key.alt = (keysym.mod & KMOD_ALT) != 0;
    return key;
}

// What a key is when no text follows it. The keypad's decimal point is the
// decimal point with NumLock on, with Shift too (X11 then types nothing, but
// the key table gives the character), and Delete with NumLock off, unless it
// types: the extra keypad key of some national keyboards (X keycode 129) is
// the decimal point at every level and types it whatever NumLock says.
KeyEvent silent_form(const SDL_Keysym& keysym, KeyEvent key) {
    if (keysym.scancode != SDL_SCANCODE_KP_PERIOD) return key;
    if (keysym.mod & KMOD_NUM)
        key.typed = '.';
    else
        key.key = KeyId::Delete;
    return key;
}

}  // namespace

// --- Pairing keys with their text ---------------------------------------------

void KeyTextPairing::reset() {
    pending_ = false;
    drop_text_ = false;
}

void KeyTextPairing::key(const KeyEvent& typing, const KeyEvent& silent, int64_t now, EventSink& sink) {
    flush(sink);  // its text never came
    drop_text_ = false;
    if (typing.ctrl || typing.alt) {
        // X11 still types a character for Alt+letter, Ctrl+";" and Ctrl
        // with keypad keys; the key and its modifiers decide alone.
        drop_text_ = true;
        drop_deadline_ = now + text_wait_micros;
        sink.key_event(silent);
    } else if (may_type(typing.key)) {
        pending_ = true;
        pending_event_ = typing;
        pending_silent_ = silent;
        pending_deadline_ = now + text_wait_micros;
    } else {
        sink.key_event(silent);
    }
}

void KeyTextPairing::text(std::string_view utf8, EventSink& sink) {
    if (drop_text_) {
        drop_text_ = false;
        return;
    }
    for (size_t at = 0; at < utf8.size();) {
        const int point = next_code_point(utf8, at);
        if (point < 0) continue;
        if (pending_) {
            pending_ = false;
            pending_event_.typed = point;
            sink.key_event(pending_event_);
        } else {
            KeyEvent key;
            key.typed = point;
            sink.key_event(key);
        }
    }
}

void KeyTextPairing::expire(int64_t now, EventSink& sink) {
    if (pending_ && now >= pending_deadline_) flush(sink);
    if (drop_text_ && now >= drop_deadline_) drop_text_ = false;
}

void KeyTextPairing::flush(EventSink& sink) {
    if (!pending_) return;
    pending_ = false;
    sink.key_event(pending_silent_);
}

// --- SDL's keyboard events ----------------------------------------------------------

void SdlKeyboard::reset() {
    pairing_.reset();
    x_press_state_ = -1;
}

void SdlKeyboard::event(const SDL_Event& event, int64_t now, EventSink& sink) {
    const int x_state = x_press_state_;
    x_press_state_ = -1;
    switch (event.type) {
    case SDL_SYSWMEVENT: x_press_state_ = x_key_press_state(*event.syswm.msg); break;
    case SDL_KEYDOWN: {
        const SDL_Keysym keysym = with_x_modifiers(event.key.keysym, x_state);
        const KeyEvent key = key_event_of(keysym);
        pairing_.key(key, silent_form(keysym, key), now, sink);
        break;
    }
    case SDL_TEXTINPUT: pairing_.text(event.text.text, sink); break;
    default: break;
    }
}
