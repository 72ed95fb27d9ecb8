# bench_weapons: resolving one shot in a built-up scene, and a frame with many live hit effects.
orvik_bench(weapons SOURCES weapons/weapons_bench.cpp DEPS orvik_game orvik_test_support)
