// EmbeddedServer: an ENet room server on its own thread inside the calling process (a client
// hosting locally, tests, benchmarks). LocalServer keeps one such server per process for the
// client's "start the server here when nothing answers on this machine" fallback.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "net/enet_server_host.h"
#include "net/region.h"
#include "math/result.h"
#include "net/schema.h"

namespace net {

class EmbeddedServer {
public:
    // Opens the host on the calling thread (so that errors come back here) and starts serving
    // on a new thread. The server's timeouts and room clocks count the given clock's seconds:
    // in a process whose client runs a manual clock, pass that time (a thread-safe clock), so
    // that server and client agree on how long a silence was. Schema and clock must outlive
    // the server.
    static math::Result<std::unique_ptr<EmbeddedServer>> Start(const EnetServerHost::Options& options,
                                                         const Schema& schema,
                                                         const Clock& clock = SteadyClock::Instance());
    // Stops the thread; clients get a clean goodbye.
    ~EmbeddedServer();

    std::uint16_t port() const { return port_; }
    // CPU time the server thread has used so far, in seconds.
    double cpu_seconds() const { return cpu_seconds_.load(std::memory_order_relaxed); }
    // Statistics of the core, copied by the server thread about every 100 ms.
    ServerStats stats() const;
    // UDP datagrams sent and received, copied as the statistics are.
    std::uint64_t udp_sent() const { return udp_sent_; }
    std::uint64_t udp_received() const { return udp_received_; }

private:
    EmbeddedServer() = default;

    std::unique_ptr<EnetServerHost> host_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<double> cpu_seconds_{0};
    std::uint16_t port_ = 0;
    mutable std::mutex stats_mutex_;
    ServerStats stats_;  // under stats_mutex_
    mutable std::atomic<std::uint64_t> udp_sent_{0};
    mutable std::atomic<std::uint64_t> udp_received_{0};
};

// Starts the process-wide local server at address (bound to that address) unless it runs
// already, and gives the port it serves. Port 0 takes any free port (and reuses a running local
// server). Fails when the port is taken, which usually means another server answers there.
math::Result<std::uint16_t> EnsureLocalServer(const ServerAddress& address, const Schema& schema);
// From the first call on, the local server counts game time instead of wall time: a process
// whose client runs a manual clock calls this with that clock's reading after every step, from
// before it connects, so that the server and its clients count the same seconds (a slow frame
// is no silence). Without it the local server keeps real time.
void SetLocalServerTime(double now);
// Stops the process-wide local server, if any.
void StopLocalServer();

}  // namespace net
