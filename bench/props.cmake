# bench_props: the worst frame of a barrel chain among many props and blocks, and what resting
# and carried props cost the network.
orvik_bench(props SOURCES props/props_bench.cpp props/network_cost.cpp DEPS orvik_game orvik_test_support orvik_net_world_harness)
