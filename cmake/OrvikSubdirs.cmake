# orvik_add_subdirs(dir...) : adds each listed folder that has a CMakeLists.txt, in the order
# given, so that a layer or module can be added without editing its parent.
macro(orvik_add_subdirs)
  foreach(_dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/CMakeLists.txt)
      add_subdirectory(${_dir})
    endif()
  endforeach()
endmacro()
