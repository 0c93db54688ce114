#include "platform/src/key_tokens.h"

#include <climits>

namespace {

// What a US keyboard types with Shift for the keys that are not letters.
char shifted(char c) {
    static constexpr std::string_view plain = "1234567890-=[];'`\\,./";
    static constexpr std::string_view with_shift = "!@#$%^&*()_+{}:\"~|<>?";
    const auto at = plain.find(c);
    return at == std::string_view::npos ? c : with_shift[at];
}

KeyEvent character_key(char c) {
    KeyEvent event;
    event.typed = static_cast<unsigned char>(c);
    if (c >= 'a' && c <= 'z') {
        event.key = KeyId(int(KeyId::A) + (c - 'a'));
    } else if (c >= 'A' && c <= 'Z') {
        event.key = KeyId(int(KeyId::A) + (c - 'A'));
        event.shift = true;
    } else if (c >= '1' && c <= '9') {
        event.key = KeyId(int(KeyId::Digit1) + (c - '1'));
    } else if (c == '0') {
        event.key = KeyId::Digit0;
    } else if (c == ' ') {
        event.key = KeyId::Space;
    } else {
        event.key = KeyId::Character;
    }
    return event;
}

struct NamedKey {
    std::string_view name;
    KeyId key;
    int typed;
};

constexpr NamedKey named_keys[] = {
    {"ESC", KeyId::Escape, -1},      {"ENTER", KeyId::Enter, -1},     {"TAB", KeyId::Tab, -1},
    {"BKSP", KeyId::Backspace, -1},  {"SPACE", KeyId::Space, ' '},    {"F1", KeyId::F1, -1},
    {"F2", KeyId::F2, -1},           {"F3", KeyId::F3, -1},           {"F4", KeyId::F4, -1},
    {"F5", KeyId::F5, -1},           {"F6", KeyId::F6, -1},           {"F7", KeyId::F7, -1},
    {"F8", KeyId::F8, -1},           {"F9", KeyId::F9, -1},           {"F10", KeyId::F10, -1},
    {"F11", KeyId::F11, -1},         {"F12", KeyId::F12, -1},         {"UP", KeyId::Up, -1},
    {"DOWN", KeyId::Down, -1},       {"LEFT", KeyId::Left, -1},       {"RIGHT", KeyId::Right, -1},
    {"HOME", KeyId::Home, -1},       {"END", KeyId::End, -1},         {"PGUP", KeyId::PageUp, -1},
    {"PGDN", KeyId::PageDown, -1},   {"INS", KeyId::Insert, -1},      {"DEL", KeyId::Delete, -1},
    {"PAUSE", KeyId::Pause, -1},     {"MENU", KeyId::Application, -1},
    {"KP*", KeyId::KeypadMultiply, '*'}, {"KP+", KeyId::KeypadPlus, '+'}, {"KP-", KeyId::KeypadMinus, '-'},
    {"KP/", KeyId::KeypadDivide, '/'},   {"KP.", KeyId::KeypadDecimal, '.'}, {"KP5", KeyId::Keypad5, -1},
};

// The whole number a text starts with, read as C's strtol reads it (an
// optional sign, then decimal digits, the rest ignored), when there is one
// and it fits an int.
std::optional<int> leading_int(std::string_view text) {
    size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const size_t digits = at;
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > -static_cast<long long>(INT_MIN)) return std::nullopt;
    }
    if (at == digits) return std::nullopt;
    if (negative) value = -value;
    if (value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

// "#N" or "#N,M": the first number up to the comma, the second from after it.
std::optional<TokenKey> raw_key(std::string_view token) {
    TokenKey key;
    key.through_key_table = false;
    const auto comma = token.find(',');
    const auto first = leading_int(token.substr(1, comma == std::string_view::npos ? token.npos : comma - 1));
    if (!first || *first < 0 || *first > 255) return std::nullopt;
    key.codes[0] = uint8_t(*first);
    key.count = 1;
    if (comma != std::string_view::npos) {
        const auto second = leading_int(token.substr(comma + 1));
        if (!second || *second < 0 || *second > 255) return std::nullopt;
        key.codes[1] = uint8_t(*second);
        key.count = 2;
    }
    return key;
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool same_codes(const KeyCodes& a, const KeyCodes& b) {
    if (a.count != b.count) return false;
    for (int i = 0; i < a.count; ++i)
        if (a.codes[i] != b.codes[i]) return false;
    return true;
}

}  // namespace

std::optional<TokenKey> parse_key_token(std::string_view token) {
    if (token.empty()) return std::nullopt;
    for (char c : token)
        if (is_space(c)) return std::nullopt;
    if (token.size() > 1 && token[0] == '#') return raw_key(token);
    if (token == "CLOSE") {
        const KeyCodes close = close_box_codes();
        TokenKey key;
        key.through_key_table = false;
        key.count = close.count;
        for (int i = 0; i < close.count; ++i) key.codes[i] = close.codes[i];
        return key;
    }
    bool shift = false, ctrl = false, alt = false;
    std::string_view rest = token;
    while (rest.size() > 2 && rest[1] == '-' && (rest[0] == 'C' || rest[0] == 'A' || rest[0] == 'S')) {
        (rest[0] == 'C' ? ctrl : rest[0] == 'A' ? alt : shift) = true;
        rest.remove_prefix(2);
    }
    TokenKey key;
    if (rest.size() == 1) {
        key.event = character_key(shift ? shifted(rest[0]) : rest[0]);
        if (shift && rest[0] >= 'a' && rest[0] <= 'z') key.event.typed = rest[0] - 'a' + 'A';
    } else {
        const NamedKey* found = nullptr;
        for (const NamedKey& named : named_keys)
            if (rest == named.name) found = &named;
        if (!found) return std::nullopt;
        key.event.key = found->key;
        key.event.typed = found->typed;
    }
    key.event.shift = key.event.shift || shift;
    key.event.ctrl = ctrl;
    key.event.alt = alt;
    return key;
}

KeyCodes token_codes(const TokenKey& key) {
    if (key.through_key_table) return translate_key(key.event);
    KeyCodes codes;
    codes.count = key.count;
    for (int i = 0; i < key.count; ++i) codes.codes[i] = key.codes[i];
    return codes;
}

std::vector<std::string> tokens_for_key(const KeyEvent& event) {
    const KeyCodes codes = translate_key(event);
    if (codes.count == 0) return {};
    std::string prefix;
    if (event.ctrl) prefix += "C-";
    if (event.alt) prefix += "A-";
    if (event.shift) prefix += "S-";

    // From the most natural writing down: the character typed, the key's
    // name, its letter or digit with the modifiers.
    std::vector<std::string> candidates;
    if (!event.ctrl && !event.alt && event.typed > ' ' && event.typed < 0x7F)
        candidates.push_back(std::string(1, char(event.typed)));
    for (const NamedKey& named : named_keys)
        if (named.key == event.key) candidates.push_back(prefix + std::string(named.name));
    if (event.key >= KeyId::A && event.key <= KeyId::Z)
        candidates.push_back(prefix + char('a' + (int(event.key) - int(KeyId::A))));
    if (event.key >= KeyId::Digit1 && event.key <= KeyId::Digit9)
        candidates.push_back(prefix + char('1' + (int(event.key) - int(KeyId::Digit1))));
    if (event.key == KeyId::Digit0) candidates.push_back(prefix + '0');
    if (event.typed > ' ' && event.typed < 0x7F) candidates.push_back(prefix + char(event.typed));

    for (const std::string& candidate : candidates) {
        const auto key = parse_key_token(candidate);
        if (key && same_codes(token_codes(*key), codes)) return {candidate};
    }
    std::vector<std::string> raw;
    for (int i = 0; i < codes.count; ++i) raw.push_back(raw_key_token(codes.codes + i, 1));
    return raw;
}

std::string raw_key_token(const uint8_t* codes, int count) {
    std::string token = "#" + std::to_string(codes[0]);
    if (count == 2) token += "," + std::to_string(codes[1]);
    return token;
}
