# bench_props: the worst frame of a barrel chain among many props and blocks.
orvik_bench(props SOURCES props/props_bench.cpp DEPS orvik_game orvik_test_support)
