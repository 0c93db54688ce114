#include "platform/src/utf8.h"

int next_code_point(std::string_view text, size_t& at) {
    const unsigned lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return static_cast<int>(lead);
    // The length of the sequence, the bits of its lead byte, and the range
    // of its second byte: narrower after E0, ED, F0 and F4, which rules out
    // the overlong forms, the surrogates and what lies beyond U+10FFFF.
    int length = 0;
    int point = 0;
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return -1;  // a continuation byte without its lead, or a byte UTF-8 never uses
    }
    for (int i = 1; i < length; ++i, low = 0x80, high = 0xBF) {
        if (at >= text.size()) return -1;
        const unsigned next = static_cast<unsigned char>(text[at]);
        if (next < low || next > high) return -1;
        point = (point << 6) | static_cast<int>(next & 0x3F);
        ++at;
    }
    return point;
}

int single_code_point(std::string_view text) {
    if (text.empty()) return -1;
    size_t at = 0;
    const int point = next_code_point(text, at);
    return at == text.size() ? point : -1;
}

std::string utf8_from_latin1(const char* text) {
    std::string utf8;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < 0x80) {
            utf8 += char(*p);
        } else {
            utf8 += char(0xC0 | (*p >> 6));
            utf8 += char(0x80 | (*p & 0x3F));
        }
    }
    return utf8;
}
