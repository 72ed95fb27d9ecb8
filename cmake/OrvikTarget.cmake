# Shared settings for every target of the project: warnings, include root, sanitizers.

set(ORVIK_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")

function(orvik_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(ORVIK_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=${ORVIK_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=${ORVIK_SANITIZE})
  endif()
endfunction()

# orvik_library(name SOURCES ... [DEPS ...]) : a static library whose headers are included
# from the src/ root ("engine/core/game_object.h").
function(orvik_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  orvik_target_defaults(${name})
endfunction()

# orvik_program(name SOURCES ... [DEPS ...]) : an executable in bin/.
function(orvik_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  orvik_target_defaults(${name})
endfunction()
