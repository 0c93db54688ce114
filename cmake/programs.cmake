# add_program(NAME SOURCES files... [TESTS files...])
#
# A program is a library NAME_lib with its procedures and state (namespace
# NAME, entry point NAME::run), the executable NAME built from main.cpp and
# its window icon, and a GoogleTest binary NAME_tests run headless (when
# BUILD_TESTS is on). `cmake --install` puts the executable in bin/.
include(GNUInstallDirs)

# The window's icon is the installed one (desktop/icons), built into the
# executable alone as the bytes `window_icon_png`, where the platform looks
# for them; the library, which tests and tools link, has none.
function(add_window_icon name)
  set(icon ${PROJECT_SOURCE_DIR}/desktop/icons/256x256/${name}.png)
  if(NOT EXISTS ${icon})
    message(FATAL_ERROR "${icon} is missing: make it with the snapshot tool (see desktop/CMakeLists.txt).")
  endif()
  set(icon_source ${CMAKE_CURRENT_BINARY_DIR}/${name}_window_icon.cpp)
  set(embed ${PROJECT_SOURCE_DIR}/platform/embed_files.cmake)
  add_custom_command(
    OUTPUT ${icon_source}
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${icon_source}" -DNAMES=window_icon_png "-DFILES=${icon}" -P ${embed}
    DEPENDS ${icon} ${embed}
    COMMENT "Embedding the window icon of ${name}"
    VERBATIM)
  target_sources(${name} PRIVATE ${icon_source})
endfunction()

function(add_program name)
  cmake_parse_arguments(PROGRAM "" "" "SOURCES;TESTS" ${ARGN})
  add_library(${name}_lib STATIC ${PROGRAM_SOURCES})
  target_link_libraries(${name}_lib PUBLIC platform)
  add_executable(${name} main.cpp)
  add_window_icon(${name})
  target_link_libraries(${name} PRIVATE ${name}_lib)
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Installed without its debug information, which holds the source and
  # build paths, nor the compiler's notes (as Debian's packaging strips).
  if(CMAKE_STRIP)
    install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${name}>\"
      COMMAND_ERROR_IS_FATAL ANY)")
  endif()
  if(PROGRAM_TESTS AND BUILD_TESTS)
    add_executable(${name}_tests ${PROGRAM_TESTS})
    target_link_libraries(${name}_tests PRIVATE ${name}_lib platform_testing GTest::gtest_main)
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
