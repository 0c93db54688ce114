// The UTF-8 decoder of the backends: well-formed characters of every length,
// and malformed input skipped without swallowing the character after it.
#include "platform/src/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What decoding the whole text gives, one entry per call: a code point, or
// -1 for a malformed part.
std::vector<int> decoded(const std::string& text) {
    std::vector<int> points;
    for (size_t at = 0; at < text.size();) points.push_back(next_code_point(text, at));
    return points;
}

struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> points;
};

TEST(Utf8, DecodesEachLengthToItsBoundaries) {
    const Case cases[] = {
        {"ASCII", "a;\x1B\x7F", {'a', ';', 27, 0x7F}},
        {"two bytes", "\xC2\x80\xC3\xA9\xDF\xBF", {0x80, 0xE9, 0x7FF}},
        {"three bytes", "\xE0\xA0\x80\xE2\x82\xAC\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",
         {0x800, 0x20AC, 0xD7FF, 0xE000, 0xFFFF}},
        {"four bytes", "\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", {0x10000, 0x1F600, 0x10FFFF}},
    };
    for (const Case& c : cases) EXPECT_EQ(decoded(c.bytes), c.points) << c.what;
}

// Each malformed part gives one -1, and decoding resumes at the first byte
// that could not continue it; a character right after is never lost.
TEST(Utf8, MalformedInputIsSkippedUpToTheNextPossibleCharacter) {
    const Case cases[] = {
        {"stray continuation bytes", "\x80" "a\xBF\xBF", {-1, 'a', -1, -1}},
        {"truncated at the end", "a\xC3", {'a', -1}},
        {"truncated three-byte", "\xE2\x82" "a", {-1, 'a'}},
        {"truncated four-byte", "\xF0\x9F\x98", {-1}},
        {"truncated by a new lead", "\xE2\xC3\xA9", {-1, 0xE9}},
        {"overlong ESC in two bytes", "\xC0\x9B", {-1, -1}},
        {"overlong A in two bytes", "\xC1\x81", {-1, -1}},
        {"overlong ESC in three bytes", "\xE0\x80\x9B", {-1, -1, -1}},
        {"overlong in four bytes", "\xF0\x8F\xBF\xBF", {-1, -1, -1, -1}},
        {"surrogate", "\xED\xA0\x80", {-1, -1, -1}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {-1, -1, -1, -1}},
        {"bytes UTF-8 never uses", "\xF5\x80\xFF" "b", {-1, -1, -1, 'b'}},
    };
    for (const Case& c : cases) EXPECT_EQ(decoded(c.bytes), c.points) << c.what;
}

TEST(Utf8, SingleCodePointOnlyForExactlyOneCharacter) {
    const struct {
        std::string text;
        int point;
    } cases[] = {
        {"a", 'a'}, {"\xC3\xA9", 0xE9}, {"\xE2\x82\xAC", 0x20AC}, {"\xF0\x9F\x98\x80", 0x1F600},
        {"", -1},   {"ab", -1},         {"Enter", -1},           {"\xC3", -1},
        {"\xC3\xA9" "a", -1},           {"\xC0\x9B", -1},        {"\x80", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(single_code_point(c.text), c.point) << '"' << c.text << '"';
}

TEST(Utf8, Latin1TextEncodesEveryByteAsItsCharacter) {
    EXPECT_EQ(utf8_from_latin1("A\xE9\xFF"), "A\xC3\xA9\xC3\xBF");
    EXPECT_EQ(utf8_from_latin1(""), "");
    for (int byte = 1; byte < 256; ++byte) {
        const char text[2] = {char(byte), '\0'};
        EXPECT_EQ(single_code_point(utf8_from_latin1(text)), byte) << byte;
    }
}

}  // namespace
