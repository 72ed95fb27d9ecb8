# bench_render: draw calls and frame times of block maps (10,000 and 100,000 blocks) on the null
# device, and on OpenGL in an offscreen window when one can be opened.
orvik_bench(render SOURCES render/render_bench.cpp DEPS orvik_app orvik_test_support)
