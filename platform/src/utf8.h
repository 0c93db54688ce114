// UTF-8: the encoding of the text a window system or a browser hands over
// with a key, and of the window titles SDL takes. Only well-formed UTF-8 is
// decoded (no overlong forms, no surrogates, nothing above U+10FFFF), so that
// no byte sequence can pass for a character it does not spell: "C0 9B" is not
// ESC.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Decodes the character that starts at `at` (which must be inside `text`)
// and moves `at` past it. A malformed sequence gives -1 and moves `at` past
// the longest start of it that could have become a character (at least one
// byte), so decoding resumes at the first byte that did not fit.
int next_code_point(std::string_view text, size_t& at);

// The code point of a text that is exactly one character; -1 for an empty,
// longer or malformed text.
int single_code_point(std::string_view text);

// The platform's single-byte Latin-1 text in UTF-8.
std::string utf8_from_latin1(const char* text);
