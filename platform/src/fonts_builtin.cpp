// The native build's fonts: the Liberation font files built into the library
// as byte arrays (embedded_fonts.cpp is generated from them at build time),
// so that a program never looks for a font file.
#include "platform/src/fonts.h"

extern const unsigned char liberation_mono_regular[];
extern const std::size_t liberation_mono_regular_size;
extern const unsigned char liberation_sans_regular[];
extern const std::size_t liberation_sans_regular_size;
extern const unsigned char liberation_serif_regular[];
extern const std::size_t liberation_serif_regular_size;

namespace {

FontFile collection;  // set by use_font_collection; empty: the built-in files

}  // namespace

FontFile font_file(int face) {
    if (collection.data != nullptr) return {collection.data, collection.size, face};
    switch (face) {
        case 1: return {liberation_sans_regular, liberation_sans_regular_size, 0};
        case 2: return {liberation_serif_regular, liberation_serif_regular_size, 0};
        default: return {liberation_mono_regular, liberation_mono_regular_size, 0};
    }
}

void use_font_collection(const unsigned char* data, std::size_t size) { collection = {data, size, 0}; }
