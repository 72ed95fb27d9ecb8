# bench_directory: three orvik-server processes in a room directory on a redis-server it starts,
# against one process in the same run: clients held at p99 relay latency under 5 ms, and the time
# from a room's creation to its appearance in another process's list.
orvik_bench(directory
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/directory/directory_bench.cpp
  DEPS orvik_net orvik_loadgen orvik_child_process)
target_compile_definitions(bench_directory PRIVATE ORVIK_SERVER_BINARY="$<TARGET_FILE:orvik-server>")
add_dependencies(bench_directory orvik-server)
