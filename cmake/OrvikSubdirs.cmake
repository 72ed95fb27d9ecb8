# orvik_add_subdirs(dir...) : adds each listed folder, in the order given. A listed folder without
# a CMakeLists.txt is a mistake (a typo, or a folder planned but not made), so it stops the
# configure step instead of being skipped.
macro(orvik_add_subdirs)
  foreach(_dir ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${_dir} is listed but has no CMakeLists.txt")
    endif()
    add_subdirectory(${_dir})
  endforeach()
endmacro()
