// Flooder: one room client on its own thread that sends remote calls and property writes as fast
// as it can, in a room of its own, for the fairness figure (what one flooding client does to
// the relay latency of other rooms).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace bench {

class Flooder {
public:
    // Connects to the server on 127.0.0.1 and starts flooding once in its room.
    explicit Flooder(std::uint16_t port);
    ~Flooder();

    // Calls and property writes handed to the client library so far.
    std::uint64_t sent() const { return sent_.load(); }

private:
    void Run(std::uint16_t port);

    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> sent_{0};
    std::thread thread_;
};

}  // namespace bench
