# bench_building: placement mode over block maps of 10,000 and 100,000 blocks in the headless
# play scene on the null device: the preview's frame cost, the maps' draw calls, and the time for
# one placed block to be ready in its chunk.
orvik_bench(building SOURCES building/building_bench.cpp DEPS orvik_game orvik_test_support)
