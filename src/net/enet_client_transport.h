// EnetClientTransport: a client's link to a room server over ENet. It owns one ENet host with
// one peer and is used only from the thread that polls it (the game loop).
#pragma once

#include <cstdint>
#include <memory>

#include "net/enet_library.h"
#include "net/region.h"
#include "math/result.h"
#include "net/transport.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace net {

class EnetClientTransport final : public ClientTransport {
public:
    // Starts connecting; Poll reports Connected, or Disconnected when nothing answered within
    // connect_timeout seconds.
    static math::Result<std::unique_ptr<EnetClientTransport>> Connect(const ServerAddress& address,
                                                                 double connect_timeout = 10.0);
    ~EnetClientTransport() override;

    void Send(Channel channel, std::span<const std::uint8_t> bytes) override;
    void Poll(std::vector<TransportEvent>& out) override;
    void Flush() override;
    void Disconnect() override;

    // What this link has received on the wire so far, from ENet's own counters: UDP payload
    // bytes (ENet's headers included) and datagrams. For benches that count traffic; 32-bit
    // counters, so they wrap after 4 GiB.
    std::uint32_t received_bytes() const;
    std::uint32_t received_datagrams() const;

private:
    EnetClientTransport() = default;

    EnetLibrary library_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    bool gone_ = false;
    double deadline_ = 0;
};

}  // namespace net
