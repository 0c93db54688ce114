# The program registry, programs.json at the repository root, as CMake sees
# it. Included by the build:
#
#   read_program_registry()
#     sets PROGRAMS (the names, in the registry's order) and, for each name N,
#     PROGRAM_N_TITLE, _WIDTH, _HEIGHT, _KIND, _COMMENT, _ICON_KEYS,
#     _ICON_FRAMES, _ICON_MOUSE
#   write_program_table(FILE)
#     writes the C++ table that tools/registry/registry.h declares
#
# Run as a script it prints the names, one a line (./run reads them so):
#
#   cmake -P cmake/registry.cmake

set(PROGRAM_REGISTRY_FILE ${CMAKE_CURRENT_LIST_DIR}/../programs.json)
get_filename_component(PROGRAM_REGISTRY_FILE ${PROGRAM_REGISTRY_FILE} ABSOLUTE)

# _registry_get(VAR INDEX FIELD...): one value of program INDEX.
macro(_registry_get var index)
  string(JSON ${var} GET "${_registry_json}" programs ${index} ${ARGN})
endmacro()

macro(_registry_load)
  file(READ ${PROGRAM_REGISTRY_FILE} _registry_json)
  string(JSON _registry_count LENGTH "${_registry_json}" programs)
  math(EXPR _registry_last "${_registry_count} - 1")
endmacro()

function(read_program_registry)
  _registry_load()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROGRAM_REGISTRY_FILE})
  set(names)
  foreach(i RANGE ${_registry_last})
    _registry_get(name ${i} name)
    list(APPEND names ${name})
    foreach(field title width height kind comment)
      string(TOUPPER ${field} upper)
      _registry_get(value ${i} ${field})
      set(PROGRAM_${name}_${upper} "${value}" PARENT_SCOPE)
    endforeach()
    foreach(field keys frames mouse)
      string(TOUPPER ${field} upper)
      _registry_get(value ${i} icon ${field})
      set(PROGRAM_${name}_ICON_${upper} "${value}" PARENT_SCOPE)
    endforeach()
  endforeach()
  set(PROGRAMS ${names} PARENT_SCOPE)
endfunction()

# A JSON string as a C++ string literal.
function(_cpp_string var text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${var} "\"${text}\"" PARENT_SCOPE)
endfunction()

function(_cpp_bool var json_bool)
  if(json_bool)
    set(${var} true PARENT_SCOPE)
  else()
    set(${var} false PARENT_SCOPE)
  endif()
endfunction()

function(write_program_table file)
  _registry_load()
  set(declarations "")
  set(entries "")
  foreach(i RANGE ${_registry_last})
    _registry_get(name ${i} name)
    string(APPEND declarations "namespace ${name} { void run(); }\n")
    # Each field named (".title = ..."), in the order of registry::Program's
    # fields: the compiler rejects a field unknown or out of that order, so a
    # change of the struct never swaps two values of one type unseen.
    set(fields "")
    foreach(path name title "width" "height" kind end_key any_key_ends close_box_ends follows_mouse
                 frame_ms comment "icon keys" "icon frames" "icon mouse" "tour keys" "tour frames"
                 fuzz_frames)
      string(REPLACE " " ";" path "${path}")
      string(JSON value GET "${_registry_json}" programs ${i} ${path})
      string(JSON type TYPE "${_registry_json}" programs ${i} ${path})
      if(path STREQUAL "kind")
        if(value STREQUAL "keys")
          set(value "Kind::keys")
        elseif(value STREQUAL "animation")
          set(value "Kind::animation")
        else()
          message(FATAL_ERROR "programs.json: ${name} has the kind \"${value}\"; keys or animation")
        endif()
      elseif(type STREQUAL "STRING")
        _cpp_string(value "${value}")
      elseif(type STREQUAL "BOOLEAN")
        _cpp_bool(value "${value}")
      endif()
      string(JOIN _ field ${path})
      string(APPEND fields "        .${field} = ${value},\n")
      if(path STREQUAL "kind")
        string(APPEND fields "        .run = ${name}::run,\n")
      endif()
    endforeach()
    string(APPEND entries "    {\n${fields}    },\n")
  endforeach()
  # The registry's own text, for `snapshot --registry`.
  file(READ ${PROGRAM_REGISTRY_FILE} text)
  file(WRITE ${file}.tmp
    "// Generated from programs.json by cmake/registry.cmake; do not edit.\n"
    "#include \"tools/registry/registry.h\"\n\n"
    "${declarations}\n"
    "namespace registry {\n\n"
    "namespace {\n\n"
    "const Program table[] = {\n${entries}};\n\n"
    "}  // namespace\n\n"
    "std::span<const Program> programs() { return table; }\n\n"
    "std::string_view json() {\n    return R\"registry(${text})registry\";\n}\n\n"
    "}  // namespace registry\n")
  file(COPY_FILE ${file}.tmp ${file} ONLY_IF_DIFFERENT)
  file(REMOVE ${file}.tmp)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  _registry_load()
  set(names "")
  foreach(i RANGE ${_registry_last})
    _registry_get(name ${i} name)
    string(APPEND names "${name}\n")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${names}")
endif()
