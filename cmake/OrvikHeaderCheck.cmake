# orvik_header_check(target DEPS ...) : compiles every header under src/ on its own (a generated
# .cpp per header that includes it twice), so a header that leans on what its includer happened
# to include first, or that lacks its include guard, breaks the normal build. Built as part of
# `all`; each unit is tiny and ccache keeps rebuilds cheap.
function(orvik_header_check target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/*.h)
  set(out_dir ${CMAKE_BINARY_DIR}/header_check)
  set(units "")
  foreach(header ${headers})
    string(REGEX REPLACE "\\.h$" ".cpp" unit ${out_dir}/${header})
    set(ORVIK_HEADER ${header})
    # file(CONFIGURE) rewrites only on change, so reconfiguring rebuilds nothing.
    file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"@ORVIK_HEADER@\"\n#include \"@ORVIK_HEADER@\"\n" @ONLY)
    list(APPEND units ${unit})
  endforeach()
  add_library(${target} OBJECT ${units})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  # Only whether it compiles matters: no optimiser, no debug info.
  target_compile_options(${target} PRIVATE -O0 -g0)
  orvik_target_defaults(${target})
endfunction()
