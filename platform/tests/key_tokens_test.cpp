// Key tokens: what each kind of token gives the program, the texts that are
// no token, and the token written for a key the user pressed.
#include "platform/src/key_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Codes = std::vector<int>;

Codes codes_of(const KeyCodes& keys) { return Codes(keys.codes, keys.codes + keys.count); }

struct TokenCase {
    const char* token;
    Codes codes;
    bool through_key_table;  // not raw codes
};

const TokenCase token_cases[] = {
    {"a", {97}, true},
    {"P", {80}, true},          // Shift+p
    {"S-p", {80}, true},
    {"S-1", {33}, true},        // a US keyboard's "!"
    {";", {59}, true},
    {"#", {35}, true},          // one character, not a raw code
    {"SPACE", {32}, true},
    {"ESC", {27}, true},
    {"F1", {0, 59}, true},
    {"S-F1", {0, 84}, true},
    {"C-F4", {0, 97}, true},
    {"A-S-C-F1", {0, 84}, true},  // Shift before Ctrl before Alt
    {"C-a", {1}, true},
    {"A-x", {0, 45}, true},
    {"C-A-1", {0, 1, 0, 120}, true},  // two two-code keys
    {"KP5", {0, 76}, true},
    {"KP*", {42}, true},
    {"CLOSE", {0, 107}, false},
    {"#7", {7}, false},
    {"#0,59", {0, 59}, false},
    {"#255,0", {255, 0}, false},
    // Numbers as C's strtol reads them: sign, digits, the rest ignored.
    {"#12abc", {12}, false},
    {"#+5", {5}, false},
    {"#-0", {0}, false},
    {"#007", {7}, false},
    {"#0,59,3", {0, 59}, false},
};

TEST(KeyTokens, EachKindGivesItsCodes) {
    for (const TokenCase& c : token_cases) {
        SCOPED_TRACE(c.token);
        const auto key = parse_key_token(c.token);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(key->through_key_table, c.through_key_table);
        EXPECT_EQ(codes_of(token_codes(*key)), c.codes);
    }
}

TEST(KeyTokens, TextsThatAreNoToken) {
    for (const char* text : {"", "F13", "esc", "C-", "C-CLOSE", "a b", "p\t", "#256", "#-1", "#,5", "#5,",
                             "#x", "#99999999999", "#5,99999999999", "KP", "\xC3\xA9"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse_key_token(text).has_value());
    }
}

KeyEvent pressed(KeyId key, int typed, bool shift = false, bool ctrl = false, bool alt = false) {
    KeyEvent event;
    event.key = key;
    event.typed = typed;
    event.shift = shift;
    event.ctrl = ctrl;
    event.alt = alt;
    return event;
}

// The token written for a key is the plainest one: what it typed, its name,
// its letter with the modifiers; raw codes only where no token gives them.
TEST(KeyTokens, TheTokenWrittenForAPressedKey) {
    struct Case {
        KeyEvent event;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {pressed(KeyId::P, 'p'), {"p"}},
        {pressed(KeyId::P, 'P', true), {"P"}},
        {pressed(KeyId::Digit1, '!', true), {"!"}},
        {pressed(KeyId::Digit7, '/', true), {"/"}},  // a German keyboard's Shift+7
        {pressed(KeyId::Character, ','), {","}},
        {pressed(KeyId::F1, -1), {"F1"}},
        {pressed(KeyId::F1, -1, true), {"S-F1"}},
        {pressed(KeyId::F4, -1, false, true), {"C-F4"}},
        {pressed(KeyId::Space, ' '), {"SPACE"}},
        {pressed(KeyId::Escape, -1), {"ESC"}},
        {pressed(KeyId::A, 'a', false, true), {"C-a"}},
        {pressed(KeyId::X, 'x', false, false, true), {"A-x"}},
        {pressed(KeyId::Digit1, '1', false, true, true), {"C-A-1"}},
        {pressed(KeyId::Character, 0xE9), {"#233"}},  // é: a single-byte code no token spells
        {pressed(KeyId::Shift, -1, true), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tokens.empty() ? "(none)" : c.tokens.front());
        EXPECT_EQ(tokens_for_key(c.event), c.tokens);
    }
}

// Whatever is written for any key, read back it gives the key's own codes.
TEST(KeyTokens, EveryKeyReadsBackAsItsCodes) {
    for (int id = int(KeyId::Character); id <= int(KeyId::Alt); ++id) {
        for (int typed : {-1, int('a'), int('Q'), int('7'), int('*'), int(' '), int(','), int('#'), 0xE9, 0x20AC}) {
            for (int mods = 0; mods < 8; ++mods) {
                const KeyEvent event = pressed(KeyId(id), typed, mods & 1, mods & 2, mods & 4);
                Codes read_back;
                for (const std::string& token : tokens_for_key(event)) {
                    const auto key = parse_key_token(token);
                    ASSERT_TRUE(key.has_value()) << token;
                    const Codes codes = codes_of(token_codes(*key));
                    read_back.insert(read_back.end(), codes.begin(), codes.end());
                }
                EXPECT_EQ(read_back, codes_of(translate_key(event)))
                    << "key " << id << ", typed " << typed << ", modifiers " << mods;
            }
        }
    }
}

}  // namespace
