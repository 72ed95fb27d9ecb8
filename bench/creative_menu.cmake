find_package(GTest REQUIRED)
orvik_bench(creative_menu SOURCES creative_menu.cpp DEPS orvik_game orvik_net_world_harness orvik_test_support GTest::gtest)
