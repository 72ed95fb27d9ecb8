orvik_bench(math SOURCES ${CMAKE_CURRENT_LIST_DIR}/math/math_bench.cpp DEPS orvik_math)
