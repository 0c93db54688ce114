// Where the text module's font files come from. Natively they are built into
// the library (fonts_builtin.cpp); the browser build draws with the same
// fonts cut down to the single-byte characters, from one font collection
// file that the page fetches before the program starts (fonts_fetched.cpp).
#pragma once

#include <cstddef>

// A face: the bytes of the font file (or collection) that holds it and the
// face's index in it, as FreeType opens it. The bytes live as long as the
// process.
struct FontFile {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    long face_index = 0;
};

// Face 0 is Liberation Mono, 1 Liberation Sans, 2 Liberation Serif.
FontFile font_file(int face);

// Tools and tests of the native build: draw with the faces of a collection
// in memory (Mono, Sans, Serif in that order) instead of the built-in fonts,
// as the browser does. Takes effect if called before the first text is drawn;
// the bytes must outlive the process's text.
void use_font_collection(const unsigned char* data, std::size_t size);
