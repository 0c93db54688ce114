# The flags of an optimised build, the one ./run builds, installs and packs:
#
# - Debian's hardening, as every Debian package gets it: the flags of
#   `DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags` where that tool
#   is, else those it gives on Debian 12 (stack protector, fortified C library
#   calls, format checks, position-independent executables, read-only
#   relocations bound at start-up), and stack clash and control-flow
#   protection where the compiler has them. The build type keeps choosing the
#   optimisation and the debug information.
# - The same bytes from any checkout: the source and build directories are
#   left out of what the compiler writes (debug information, file names), so
#   each program's build-id, which covers its debug information, does not
#   depend on where the build ran.
#
# Fortifying needs optimisation, so a Debug build has none of this, and
# neither have the sanitizer and fuzzer builds: they are tools for finding
# faults, not what is installed.
include(CheckCCompilerFlag)
include(CheckCXXCompilerFlag)

# _debian_build_flags(VAR NAME): dpkg-buildflags' NAME (CXXFLAGS, LDFLAGS,
# ...) as a list, without the optimisation and debugging flags of its own
# and without its file prefix map, which names the directory CMake runs in.
function(_debian_build_flags var name)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    ${DPKG_BUILDFLAGS} --get ${name}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^(-g.*|-O.*|-f(file|debug|macro)-prefix-map=.*)$")
  set(${var} ${flags} PARENT_SCOPE)
endfunction()

function(add_release_flags)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
  if(NOT build_type MATCHES "^(RELEASE|RELWITHDEBINFO|MINSIZEREL)$" OR SANITIZE OR FUZZ)
    return()
  endif()

  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(DPKG_BUILDFLAGS)
    _debian_build_flags(cppflags CPPFLAGS)
    _debian_build_flags(cflags CFLAGS)
    _debian_build_flags(cxxflags CXXFLAGS)
    _debian_build_flags(ldflags LDFLAGS)
  else()
    set(cppflags -D_FORTIFY_SOURCE=2)
    set(cflags -fstack-protector-strong -Wformat -Werror=format-security -fPIE)
    set(cxxflags ${cflags})
    set(ldflags -pie -Wl,-z,relro -Wl,-z,now)
  endif()
  foreach(extra -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "c_has${extra}" c_check)
    string(MAKE_C_IDENTIFIER "cxx_has${extra}" cxx_check)
    check_c_compiler_flag(${extra} ${c_check})
    check_cxx_compiler_flag(${extra} ${cxx_check})
    if(${c_check} AND NOT extra IN_LIST cflags)
      list(APPEND cflags ${extra})
    endif()
    if(${cxx_check} AND NOT extra IN_LIST cxxflags)
      list(APPEND cxxflags ${extra})
    endif()
  endforeach()

  # The build directory is named after the source directory, so a build
  # inside the checkout (build/) is mapped by its own, longer prefix.
  set(prefix_maps -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)

  add_compile_options(${prefix_maps} ${cppflags}
                      "$<$<COMPILE_LANGUAGE:C>:${cflags}>" "$<$<COMPILE_LANGUAGE:CXX>:${cxxflags}>")
  add_link_options(${ldflags})
endfunction()
