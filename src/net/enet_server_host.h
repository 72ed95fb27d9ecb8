// EnetServerHost: a ServerCore on an ENet host. Channel 0 is reliable and ordered, channel 1
// unreliable (unsequenced; the stream batches carry their own sequence numbers). The host is not
// thread-safe: create, service and destroy it on one thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "net/clock.h"
#include "net/enet_library.h"
#include "math/result.h"
#include "net/schema.h"
#include "net/server_core.h"
#include "net/server_limits.h"

typedef struct _ENetHost ENetHost;

namespace net {

class EnetServerHost {
public:
    // ENet peer slots kept beyond max_clients, so that a full server can still accept a
    // connection long enough to tell it why it is refused (Bye(ServerFull)).
    static constexpr std::size_t kRefusalSlots = 16;
    // ENet serves at most 4095 peers; the refusal slots come out of those.
    static constexpr std::size_t kMaxClients = 4095 - kRefusalSlots;
    // What a server allows from one address unless told otherwise: a LAN party behind one
    // router fits, one machine cannot take every slot.
    static constexpr std::size_t kDefaultMaxClientsPerAddress = 32;

    struct Options {
        std::string bind;            // an address of this machine; "" for all interfaces
        std::uint16_t port = 5055;   // 0: any free port (see port())
        ServerLimits limits;           // limits.max_clients at most kMaxClients
        // Most connections from one IP address at once (ENet's duplicatePeers); further connects
        // from it get no answer. 0 leaves only max_clients (load tests from one machine).
        std::size_t max_clients_per_address = kDefaultMaxClientsPerAddress;
        std::string server_version = "orvik-server";
        // Reads per service (each takes up to 256 datagrams from the socket) after which packets
        // still waiting mean the host is behind on reading, the core's sign of overload.
        int read_rounds = 64;
    };

    // Fails with a message when the socket cannot be opened or the limits cannot be served.
    static math::Result<std::unique_ptr<EnetServerHost>> Open(const Options& options, const Schema& schema,
                                                        const Clock& clock = SteadyClock::Instance());
    // Says goodbye to every client and closes the socket.
    ~EnetServerHost();

    // Waits up to max_wait seconds for traffic, handles everything that arrived, runs the core's
    // timers and sends what is queued.
    void Service(double max_wait);
    // Services until stop turns true.
    void Run(const std::atomic<bool>& stop);
    // Sends goodbyes and gives them a moment to leave (a clean shutdown).
    void Shutdown();

    std::uint16_t port() const { return port_; }
    const std::string& bind_address() const { return bind_; }
    ServerCore& core() { return *core_; }
    // ENet peer slots not free: connected, connecting or still closing.
    std::size_t PeersInUse() const;
    // UDP datagrams the host has sent and received (ENet's own counts, acknowledgements included).
    std::uint64_t DatagramsSent() const;
    std::uint64_t DatagramsReceived() const;

    class Transport;

private:
    EnetServerHost() = default;
    void Dispatch(void* event);
    // Frees the slots of connections closed for silence, once their Bye went out.
    void ResetSilent();

    EnetLibrary library_;
    ENetHost* host_ = nullptr;
    std::unique_ptr<Transport> transport_;
    std::unique_ptr<ServerCore> core_;
    std::uint16_t port_ = 0;
    std::string bind_;
    bool shut_down_ = false;
    int read_rounds_ = 64;
    std::uint32_t last_retransmit_cap_ = 0;  // ENet service time of the last cap of retransmit delays
};

}  // namespace net
