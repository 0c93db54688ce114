// Key tokens: one key written as a short text, the way the snapshot tool's
// scripts and the browser pages' addresses and on-screen keys name keys.
//
//   a single character   that key typed: "a", ";", "P" (Shift+p), "#"
//   a key's name         ESC ENTER TAB BKSP SPACE F1..F12 UP DOWN LEFT RIGHT
//                        HOME END PGUP PGDN INS DEL PAUSE MENU
//                        KP* KP+ KP- KP/ KP. KP5 (the keypad)
//   prefixes             C- A- S- for Ctrl, Alt and Shift, in any order, before
//                        a character or a name: "C-F4", "A-a", "S-F1"
//   CLOSE                the window's close box
//   #N or #N,M           raw codes, 0 to 255, given as one key
//
// Everything but CLOSE and the raw codes is a key event: it reaches the
// program through the key table, like a key of a real keyboard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/src/keys.h"

// What one token stands for: a key event, or one key's codes as they are.
struct TokenKey {
    bool through_key_table = true;  // `event` is the key; otherwise `codes`
    KeyEvent event;
    int count = 0;  // raw codes: 1 or 2
    uint8_t codes[2] = {};
};

// The key of a token, or nothing when the text is not a token (white space
// never is).
std::optional<TokenKey> parse_key_token(std::string_view token);

// The codes a token's key gives the program.
KeyCodes token_codes(const TokenKey& key);

// The raw token of one key's codes (1 or 2): "#N" or "#N,M".
std::string raw_key_token(const uint8_t* codes, int count);

// Tokens for a key the user pressed: one token that gives the same codes
// ("p", "P", "F1", "C-F4", "SPACE"), or else raw codes ("#233"), one token a
// code. Empty when the key gives no code.
std::vector<std::string> tokens_for_key(const KeyEvent& event);
