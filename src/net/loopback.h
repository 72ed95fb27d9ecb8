// LoopbackNetwork: the server core and any number of clients in one process, linked by
// simulated connections and driven by one manual clock. Channel 0 arrives in order after the
// link's latency; channel 1 can be given seeded loss, duplication, jitter and reordering. Used
// by the tests, by benchmarks and by anything that wants several full clients without sockets.
// The network must outlive the transports it hands out.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "net/clock.h"
#include "net/server_core.h"
#include "net/transport.h"

namespace net {

struct LinkConditions {
    double latency = 0.01;      // one way, seconds, both channels
    double jitter = 0;          // channel 1: extra delay drawn from [0, jitter]
    double loss = 0;            // channel 1: probability that a datagram is lost
    double duplication = 0;     // channel 1: probability that a datagram arrives twice
    double reorder = 0;         // channel 1: probability that a datagram is held back ...
    double reorder_delay = 0.05;  // ... by this much, so that later ones overtake it
    std::uint32_t address = 0;    // the address the server sees; 0: one of the link's own
};

class LoopbackNetwork {
public:
    explicit LoopbackNetwork(const Schema& schema, ServerLimits limits = {}, std::uint64_t seed = 1);
    ~LoopbackNetwork();
    LoopbackNetwork(const LoopbackNetwork&) = delete;
    LoopbackNetwork& operator=(const LoopbackNetwork&) = delete;

    ManualClock& clock() { return clock_; }
    ServerCore& server() { return *server_; }

    // A new connection; the client's transport reports Connected after a round trip.
    std::unique_ptr<ClientTransport> Connect(LinkConditions conditions = {});

    // Delivers to the server what has arrived by now, then runs its timers.
    void Pump();
    // Moves the clock forward and pumps.
    void Advance(double seconds);

    // Breaks a link without a word to either side (both see it only as silence).
    void Sever(ConnectionId connection);
    // The bytes the server has sent on a connection, both channels, without transport headers.
    std::uint64_t BytesSentTo(ConnectionId connection) const;
    // The most recently opened connection's id, for Sever and for the server's point of view.
    ConnectionId last_connection() const { return next_connection_ - 1; }

    struct Link;

private:
    class ServerSide;
    class ClientSide;

    void Transmit(Link& link, bool towards_server, Channel channel, std::span<const std::uint8_t> bytes);

    ManualClock clock_;
    std::mt19937_64 random_;
    std::unique_ptr<ServerSide> server_transport_;
    std::unique_ptr<ServerCore> server_;
    std::vector<std::shared_ptr<Link>> links_;
    ConnectionId next_connection_ = 1;
};

}  // namespace net
