# orvik_fuzz_target(name SOURCES ... [LIBS ...]) : a libFuzzer program bin/<name>, compiled by a
# separate clang++ command (the main build may use g++), and a ctest of label "fuzz" that runs it
# for 20 s from the corpus folder beside it (the target writes its own seeds there when
# ORVIK_FUZZ_SEED_DIR names an empty folder). Does nothing when clang++ is missing, unless
# ORVIK_FUZZ asks for it.
find_program(ORVIK_CLANGXX NAMES clang++ clang++-14)

function(orvik_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ORVIK_CLANGXX)
    if(ORVIK_FUZZ)
      message(FATAL_ERROR "ORVIK_FUZZ is on but no clang++ was found")
    endif()
    message(STATUS "clang++ not found: ${name} is not built")
    return()
  endif()
  set(_flags -std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined
      -I${CMAKE_SOURCE_DIR}/src -I${CMAKE_BINARY_DIR}/generated)
  set(_objects)
  foreach(_src ${ARG_SOURCES})
    get_filename_component(_dir ${_src} DIRECTORY)
    get_filename_component(_dir ${_dir} NAME)
    get_filename_component(_stem ${_src} NAME_WE)
    set(_obj ${CMAKE_CURRENT_BINARY_DIR}/${name}_obj/${_dir}_${_stem}.o)
    add_custom_command(OUTPUT ${_obj}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${name}_obj
      COMMAND ${ORVIK_CLANGXX} ${_flags} -MD -MF ${_obj}.d -c ${_src} -o ${_obj}
      DEPENDS ${_src}
      DEPFILE ${_obj}.d
      COMMENT "Building fuzz object ${_dir}_${_stem}.o for ${name} (clang)"
      VERBATIM)
    list(APPEND _objects ${_obj})
  endforeach()
  set(_binary ${CMAKE_BINARY_DIR}/bin/${name})
  add_custom_command(OUTPUT ${_binary}
    COMMAND ${ORVIK_CLANGXX} -fsanitize=fuzzer,address,undefined ${_objects} ${ARG_LIBS} -o ${_binary}
    DEPENDS ${_objects}
    COMMENT "Linking ${name} (clang)"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${_binary})
  set(_corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ORVIK_FUZZ_SEED_DIR=${_corpus} ASAN_OPTIONS=detect_leaks=1
            ${_binary} -max_total_time=20 -rss_limit_mb=1024 -print_final_stats=1 ${_corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 120)
endfunction()
