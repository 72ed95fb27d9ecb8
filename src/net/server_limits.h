// Limits and timings of the room server. The defaults are what orvik-server runs with.
#pragma once

#include <cstddef>
#include <cstdint>

namespace net {

struct ServerLimits {
    std::size_t max_clients = 4000;  // an ENet host serves at most EnetServerHost::kMaxClients
    std::size_t max_rooms = 1024;  // over all lobbies
    // Rooms that connections from one address created and that still exist (0: no limit), and
    // rooms of one game version and region, so that nobody takes all the server's rooms.
    std::size_t max_rooms_per_address = 64;
    std::size_t max_rooms_per_lobby = 256;

    double session_timeout = 10.0;         // seconds of silence before a connection is dropped
    // A connection that got no datagram for this long gets a heartbeat (an empty one), so that
    // its silence rule hears us even while lost reliable packets wait for their retransmission.
    double heartbeat_interval = 0.5;
    double lobby_push_interval = 0.5;      // the room list goes out at most twice a second
    // Stream entries are relayed at the next service of the host loop (every few milliseconds),
    // one datagram per receiver per service, latest wins within it. A positive interval holds
    // them back to at most one relay per interval instead.
    double stream_flush_interval = 0;

    // Per connection, over both channels.
    double messages_per_second = 200;
    double message_burst = 400;
    double bytes_per_second = 64 * 1024;
    double byte_burst = 128 * 1024;
    // Creations (Instantiate, InstantiateMany) are counted by their bytes in a budget of their
    // own, whose burst holds a whole map load of a full room (about 40 bytes a block). A client
    // that keeps creating meets the room's object cap and its refusals long before the server's
    // memory notices.
    double creation_bytes_per_second = 512 * 1024;
    double creation_byte_burst = 16 * 1024 * 1024;
    // Unacknowledged bytes to one client before it counts as unable to keep up. It holds the
    // relay of a whole creation burst (a full room's map load) with room to spare, so that a
    // receiver that is merely slower than the sender for a moment is not dropped.
    std::size_t max_reliable_backlog = 32 * 1024 * 1024;
    int max_bad_messages = 8;

    // Per room.
    std::size_t max_objects_per_room = 262144;  // a large building map, one object per block
    std::size_t max_buffered_calls_per_room = 2048;
    // One sender's share of them, so that nobody fills the buffer that later joiners replay.
    std::size_t max_buffered_calls_per_sender = 256;
    std::uint16_t max_players_per_room = 1000;
};

}  // namespace net
