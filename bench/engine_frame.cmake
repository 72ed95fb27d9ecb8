orvik_bench(engine_frame SOURCES engine_frame.cpp DEPS orvik_test_support)
