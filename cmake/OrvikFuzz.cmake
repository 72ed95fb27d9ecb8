# libFuzzer targets. They need clang while the main build may use g++, so each target is compiled
# by a separate clang++ command from the few sources its decoder needs; a target defines stand-ins
# for the odd call into a layer it does not link. They go through ccache like the main build,
# all from the top build folder: the sources several targets share (net, math) are then compiled
# once, and a rebuild takes them from the cache.
#
# orvik_fuzz_target(name SOURCES src... [LIBS -lx...] [SEEDS dir] [SECONDS n])
#   builds bin/<name> and registers the ctest "<name>" (label fuzz), a short run of n seconds
#   (default 20). The run starts from the corpus it keeps in the build folder, from the seeds the
#   target writes itself when it reads ORVIK_FUZZ_SEED_DIR, and from SEEDS: a folder in the source
#   tree that also holds the inputs of past findings, so every run checks them again.
find_program(ORVIK_CLANGXX NAMES clang++ clang++-14)

function(orvik_fuzz_target name)
  cmake_parse_arguments(ARG "" "SEEDS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ORVIK_CLANGXX)
    if(ORVIK_FUZZ)
      message(FATAL_ERROR "ORVIK_FUZZ is on but no clang++ was found")
    endif()
    message(STATUS "clang++ not found: the fuzz target ${name} is not built")
    return()
  endif()
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 20)
  endif()

  set(_flags -std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined
      -I${CMAKE_SOURCE_DIR}/src -I${CMAKE_BINARY_DIR}/generated -I/usr/include/stb)
  set(_clang ${ORVIK_CLANGXX})
  if(CCACHE_PROGRAM)
    set(_clang ${CCACHE_PROGRAM} ${ORVIK_CLANGXX})
  endif()
  set(_objdir ${CMAKE_CURRENT_BINARY_DIR}/${name}_obj)
  set(_objects)
  foreach(_src ${ARG_SOURCES})
    get_filename_component(_src ${_src} ABSOLUTE)
    get_filename_component(_dir ${_src} DIRECTORY)
    get_filename_component(_dir ${_dir} NAME)
    get_filename_component(_stem ${_src} NAME_WE)
    set(_obj ${_objdir}/${_dir}_${_stem}.o)
    add_custom_command(OUTPUT ${_obj}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_objdir}
      COMMAND ${_clang} ${_flags} -MD -MF ${_obj}.d -c ${_src} -o ${_obj}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      DEPENDS ${_src}
      DEPFILE ${_obj}.d
      COMMENT "Building fuzz object ${name}/${_dir}_${_stem}.o (clang)"
      VERBATIM)
    list(APPEND _objects ${_obj})
  endforeach()
  set(_binary ${CMAKE_BINARY_DIR}/bin/${name})
  add_custom_command(OUTPUT ${_binary}
    COMMAND ${ORVIK_CLANGXX} -fsanitize=fuzzer,address,undefined ${_objects} ${ARG_LIBS}
            -o ${_binary}
    DEPENDS ${_objects}
    COMMENT "Linking the fuzz target ${name} (clang)"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${_binary})

  set(_corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  set(_dirs ${_corpus})
  if(ARG_SEEDS)
    get_filename_component(_seeds ${ARG_SEEDS} ABSOLUTE)
    list(APPEND _dirs ${_seeds})
  endif()
  file(MAKE_DIRECTORY ${_corpus})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ORVIK_FUZZ_SEED_DIR=${_corpus} ORVIK_SOURCE_DIR=${CMAKE_SOURCE_DIR} ASAN_OPTIONS=detect_leaks=1
            ${_binary} -max_total_time=${ARG_SECONDS} -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 ${_dirs})
  math(EXPR _limit "${ARG_SECONDS} + 100")
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT ${_limit})
endfunction()
