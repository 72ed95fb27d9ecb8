# bench_net: the room server against a bare ENet relay under the same load (200 rooms x 10
# clients at 20 Hz over real ENet on loopback), a building map's bulk creation and late join,
# plus the cost of the wire format.
orvik_bench(net
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/net/net_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/net/bare_relay.cpp
    ${CMAKE_CURRENT_LIST_DIR}/net/room_memory.cpp ${CMAKE_CURRENT_LIST_DIR}/net/big_room.cpp
    ${CMAKE_CURRENT_LIST_DIR}/net/flooder.cpp
  DEPS orvik_net orvik_loadgen)
