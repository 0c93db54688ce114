// The browser build's fonts: one font collection for the whole site
// (fonts.ttc, the three faces cut down to the single-byte characters, made by
// web/make_fonts.py), fetched by fonts_fetched.js while the program's
// WebAssembly loads, so a page that never draws text never fetches it.
#include <cstddef>

#include "platform/src/fonts.h"

// fonts_fetched.js: copies the fetched collection into the program's memory
// and returns it (never null: the program does not start without it).
extern "C" unsigned char* platform_font_collection(std::size_t* size);

FontFile font_file(int face) {
    static std::size_t size = 0;
    static const unsigned char* const data = platform_font_collection(&size);
    return {data, size, face};
}
