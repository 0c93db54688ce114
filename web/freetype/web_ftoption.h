/*
 * FreeType's options for the browser build: the ones of the source (Debian's,
 * as its native library is built), less the support for what the suite's
 * fonts never hold and how the browser never loads them, so that none of it
 * is compiled. Nothing here changes how a TrueType glyph is hinted or drawn.
 */
#include <freetype/config/ftoption.h>

/* Fonts come from memory, never from a file or a stream. */
#define FT_CONFIG_OPTION_DISABLE_STREAM_SUPPORT
/* No compressed fonts (gzip, LZW, WOFF). */
#undef FT_CONFIG_OPTION_USE_ZLIB
#undef FT_CONFIG_OPTION_USE_LZW
/* No FREETYPE_PROPERTIES from the environment, which a page has none of. */
#undef FT_CONFIG_OPTION_ENVIRONMENT_PROPERTIES
/* No Macintosh resource-fork fonts. */
#undef FT_CONFIG_OPTION_MAC_FONTS
#undef FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK
