# The fonts the text module draws with, built into the library as byte arrays
# so that a program never needs a font file at run time: Liberation 2 of
# Debian's fonts-liberation2, under the SIL Open Font License 1.1, unaltered.
# Sets PLATFORM_FONT_FILES to the font files (the text module's faces in
# order), PLATFORM_FONT_COPYRIGHT to the package's copyright file, which
# states their licence, and PLATFORM_FONT_SOURCES to the generated source
# that holds them.

set(PLATFORM_FONT_DIR /usr/share/fonts/truetype/liberation2)
set(PLATFORM_FONT_COPYRIGHT /usr/share/doc/fonts-liberation2/copyright)
set(font_names liberation_mono_regular liberation_sans_regular liberation_serif_regular)
set(font_files
  ${PLATFORM_FONT_DIR}/LiberationMono-Regular.ttf
  ${PLATFORM_FONT_DIR}/LiberationSans-Regular.ttf
  ${PLATFORM_FONT_DIR}/LiberationSerif-Regular.ttf)
foreach(font_file IN LISTS font_files ITEMS ${PLATFORM_FONT_COPYRIGHT})
  if(NOT EXISTS ${font_file})
    message(FATAL_ERROR "${font_file} not found: install the Debian package "
      "fonts-liberation2 (apt-get install fonts-liberation2); its fonts are built into the "
      "platform library.")
  endif()
endforeach()

set(PLATFORM_FONT_FILES ${font_files})

set(font_source ${CMAKE_CURRENT_BINARY_DIR}/embedded_fonts.cpp)
add_custom_command(
  OUTPUT ${font_source}
  COMMAND ${CMAKE_COMMAND}
    "-DOUTPUT=${font_source}"
    "-DNAMES=${font_names}"
    "-DFILES=${font_files}"
    -P ${CMAKE_CURRENT_LIST_DIR}/embed_files.cmake
  DEPENDS ${font_files} ${CMAKE_CURRENT_LIST_DIR}/embed_files.cmake
  COMMENT "Embedding the Liberation fonts"
  VERBATIM)
set(PLATFORM_FONT_SOURCES ${font_source})
