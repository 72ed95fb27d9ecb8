// BareRelay: the least a relay can do over ENet, as the yardstick for the room server. Peers
// join a room with one reliable packet; every other packet is forwarded unchanged to the room's
// other members on the channel it came in on, the datagrams of one host service to one receiver
// concatenated into one packet (as the room server batches its stream entries). Runs on its own
// thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace bench {

class BareRelay {
public:
    // Listens on 127.0.0.1 at a free port; empty on failure.
    static std::unique_ptr<BareRelay> Start(std::size_t max_peers);
    ~BareRelay();

    std::uint16_t port() const { return port_; }
    double cpu_seconds() const { return cpu_seconds_.load(); }
    std::uint64_t udp_sent() const { return udp_sent_.load(); }
    std::uint64_t udp_received() const { return udp_received_.load(); }

private:
    BareRelay() = default;
    void Run();

    void* host_ = nullptr;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<double> cpu_seconds_{0};
    std::atomic<std::uint64_t> udp_sent_{0};
    std::atomic<std::uint64_t> udp_received_{0};
};

}  // namespace bench
