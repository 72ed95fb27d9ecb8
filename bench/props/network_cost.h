// The network cost of props: three loopback clients (the master A, B and C) in a free room with
// 500 resting props, 20 of which B and C carry with the gravity gun.
#pragma once

namespace props_bench {

struct NetworkCost {
    // Bytes per second the server sends each client, averaged over the three, transport
    // headers not counted.
    double empty_room_bytes_per_s = 0;  // the three players alone: pings, room time, their own streams
    double resting_bytes_per_s = 0;  // 500 props at rest after their keyframes, nobody carrying
    double carried_bytes_per_s = 0;  // the same room while 20 props are carried around
};

NetworkCost MeasureNetworkCost();

}  // namespace props_bench
