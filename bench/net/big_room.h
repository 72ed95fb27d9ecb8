// A building map's room over real ENet on loopback: one player loads a map of many blocks in one
// frame, another sees it arrive, and a third joins late and receives it as a snapshot.
#pragma once

#include <cstddef>

namespace bench {

struct BigRoomFigures {
    double bulk_create_s = 0;             // first creation until the other player has every block
    double join_s = 0;                    // JoinRoom until the joiner has applied every block
    double snapshot_bytes_per_block = 0;  // server bytes sent to the joiner over the join, per block
    bool ok = false;
};

BigRoomFigures MeasureBigRoom(std::size_t blocks);

}  // namespace bench
