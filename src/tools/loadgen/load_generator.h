// LoadGenerator: many room clients in few threads (one ENet host per thread, many peers each),
// for load tests of a room server. The clients speak the room protocol directly: each joins its
// room, creates its character, streams its state at a fixed rate and sends remote calls to the
// others; the generator measures what comes back. The same clients can instead speak a bare
// relay protocol (join, then raw packets of the same sizes), the yardstick for the server.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace loadgen {

// The bare relay protocol: a reliable [kBareJoin, room u16 little-endian] joins a room; every
// other packet is forwarded as it is, on its channel, to the room's other members (a relay may
// concatenate the unreliable ones that go to one member at once).
inline constexpr std::uint8_t kBareJoin = 0xB0;
inline constexpr std::uint8_t kBareCall = 0xB1;

struct LoadOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 5055;
    // The processes of a room directory ("HOST:PORT"): room r and its clients go to process
    // r % size. Empty: every client goes to host and port.
    std::vector<std::string> servers;
    int clients = 2000;
    int rooms = 200;
    double stream_rate = 20;      // state updates per second and client
    double calls_per_second = 1;  // reliable calls per second and client, to the room's others
    double bytes_seconds = 3;     // first phase: streams only, to measure bytes per update
    double seconds = 6;           // second phase: streams and calls
    double drain_seconds = 1;     // third phase: no sending, late arrivals still count
    double setup_timeout = 30;
    int threads = 2;
    bool bare = false;
    std::string game_version = "OrvikLoad";
    // Called on the calling thread when the measured phase starts (true) and ends (false), for
    // measurements of the server alongside.
    std::function<void(bool)> on_measure;
};

struct LoadReport {
    int clients_in_room = 0;
    double setup_seconds = 0;
    // Second phase.
    double seconds = 0;
    std::uint64_t updates_sent = 0;
    // Of those, sent in the same pass as the stream's previous one: its thread fell a period
    // behind. A relay that keeps only a stream's latest state per service rightly drops the first.
    std::uint64_t updates_bunched = 0;
    std::uint64_t updates_received = 0;
    std::uint64_t calls_sent = 0;
    std::uint64_t calls_received = 0;    // including the drain
    std::uint64_t calls_expected = 0;    // calls sent times the other members
    std::uint64_t bytes_received = 0;    // UDP payload, ENet headers included
    std::uint64_t bytes_sent = 0;
    double p50_ms = 0;
    double p99_ms = 0;
    // First phase.
    double bytes_per_update = 0;         // received bytes per state update received
    double bytes_per_update_wire = 0;    // the same with 28 bytes of IPv4 and UDP header per datagram
    // Derived.
    double updates_per_second() const { return seconds > 0 ? updates_received / seconds : 0; }
    double messages_per_second() const {
        return seconds > 0 ? (updates_received + calls_received) / seconds : 0;
    }
    std::int64_t lost_reliable() const {
        return static_cast<std::int64_t>(calls_expected) - static_cast<std::int64_t>(calls_received);
    }
    std::string error;  // empty when the run completed
};

LoadReport RunLoad(const LoadOptions& options);

// The payload every client streams: the size of one moving character (quantised position and
// heading, 8 bytes); the first four bytes carry the send time for the latency measurement.
inline constexpr std::size_t kUpdatePayload = 8;

}  // namespace loadgen
