# bench_vehicles: 25 driven cars through the engine and the vehicle components against bare
# Bullet ray-cast vehicles with the same wheels (same run), and the bytes of one car's update.
find_package(Bullet REQUIRED MODULE)
orvik_bench(vehicles SOURCES vehicles/vehicles_bench.cpp DEPS orvik_game orvik_test_support)
target_include_directories(bench_vehicles SYSTEM PRIVATE ${BULLET_INCLUDE_DIRS})
target_link_libraries(bench_vehicles PRIVATE ${BULLET_LIBRARIES})
