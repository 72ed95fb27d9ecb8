# bench_streams: the game's real player and prop streams relayed by the room server over real
# ENet on loopback, in rooms of 2, 10 and 40 at 10 and 20 Hz: wire bytes per moving object per
# update, and what objects at rest cost.
orvik_bench(streams SOURCES ${CMAKE_CURRENT_LIST_DIR}/streams/streams_bench.cpp
  DEPS orvik_game orvik_test_support orvik_net)
