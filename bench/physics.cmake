# bench_physics: the physics step through the engine against bare Bullet (same bodies, same run).
find_package(Bullet REQUIRED MODULE)
orvik_bench(physics SOURCES physics/physics_bench.cpp DEPS orvik_physics orvik_test_support)
target_include_directories(bench_physics SYSTEM PRIVATE ${BULLET_INCLUDE_DIRS})
target_link_libraries(bench_physics PRIVATE ${BULLET_LIBRARIES})
