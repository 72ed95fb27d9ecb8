// LossyUdpProxy: a UDP relay on loopback between clients and one server port that drops, delays,
// jitters (and so reorders) and duplicates datagrams, each way, like a bad mobile link. Each
// client address gets an upstream socket of its own, so the server sees one peer per client.
// It runs on its own thread; conditions can change while it runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace test {

struct LinkFaults {
    double drop = 0;       // share of datagrams lost, each way
    double delay = 0;      // seconds, each way
    double jitter = 0;     // the delay varies by up to this much either side (uniformly)
    double duplicate = 0;  // share of datagrams delivered twice (the copy with its own delay)
};

class LossyUdpProxy {
public:
    LossyUdpProxy(std::uint16_t server_port, LinkFaults faults, std::uint32_t seed = 1);
    ~LossyUdpProxy();
    LossyUdpProxy(const LossyUdpProxy&) = delete;
    LossyUdpProxy& operator=(const LossyUdpProxy&) = delete;

    // The loopback port clients connect to; 0 when the proxy could not open its socket.
    std::uint16_t port() const { return port_; }
    void SetFaults(LinkFaults faults);

    std::uint64_t forwarded() const { return forwarded_.load(); }
    std::uint64_t dropped() const { return dropped_.load(); }

private:
    void Run(std::uint16_t server_port, std::uint32_t seed);

    int listen_ = -1;
    std::uint16_t port_ = 0;
    std::mutex mutex_;
    LinkFaults faults_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> forwarded_{0};
    std::atomic<std::uint64_t> dropped_{0};
    std::thread thread_;
};

}  // namespace test
