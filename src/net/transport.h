// The seams between the protocol and the wire. The server core and the client library speak
// through these interfaces only, so the same code runs over ENet and over the in-process
// loopback transport.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "net/protocol.h"

namespace net {

using ConnectionId = std::uint32_t;

// What the server core uses to reach its connections.
class ServerTransport {
public:
    virtual ~ServerTransport() = default;
    // Queues one message (channel 0) or datagram (channel 1) for the connection.
    virtual void Send(ConnectionId connection, Channel channel, std::span<const std::uint8_t> bytes) = 0;
    // Closes the connection after the messages already queued for it have gone out. The core
    // forgets the connection at once and expects no further events for it.
    virtual void Close(ConnectionId connection) = 0;
    // Closes a connection whose other end has gone silent: what is queued goes out once, and the
    // connection's resources are freed at once instead of waiting for acknowledgements that will
    // not come.
    virtual void CloseSilent(ConnectionId connection) { Close(connection); }
    // Bytes of reliable traffic queued or in flight (not yet acknowledged) to the connection.
    virtual std::size_t ReliableBacklog(ConnectionId connection) const = 0;
    // The network address the connection comes from, for limits per address (an IPv4 address
    // over ENet); connections that share it count together. 0: unknown.
    virtual std::uint32_t AddressOf(ConnectionId /*connection*/) const { return 0; }
};

struct TransportEvent {
    enum class Kind { Connected, Received, Disconnected };
    Kind kind = Kind::Received;
    Channel channel = Channel::Reliable;
    std::vector<std::uint8_t> bytes;
};

// A client's link to one server.
class ClientTransport {
public:
    virtual ~ClientTransport() = default;
    virtual void Send(Channel channel, std::span<const std::uint8_t> bytes) = 0;
    // Moves the events that arrived since the last call into out (appending), in order.
    virtual void Poll(std::vector<TransportEvent>& out) = 0;
    // Sends what was queued.
    virtual void Flush() = 0;
    // Starts closing; a Disconnected event follows (or has already been reported).
    virtual void Disconnect() = 0;
};

}  // namespace net
