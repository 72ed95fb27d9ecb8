/*
 * Runs a room server on its own thread inside the calling process, and keeps one shared instance
 * for the whole process. Start opens the host on the caller's thread, so a failure comes back as a
 * result; after that the new thread services it and publishes statistics for other threads to
 * read. EnsureLocalServer and StopLocalServer manage the shared instance under one mutex, on a
 * clock that SetLocalServerTime switches to game time.
 */
#include "net/embedded_server.h"

#include <time.h>

#include <mutex>

#include "net/log.h"

namespace net {
namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

math::Result<std::unique_ptr<EmbeddedServer>> EmbeddedServer::Start(const EnetServerHost::Options& options,
                                                              const Schema& schema, const Clock& clock) {
    auto host = EnetServerHost::Open(options, schema, clock);
    if (!host) return host.error();
    std::unique_ptr<EmbeddedServer> server(new EmbeddedServer());
    server->host_ = std::move(*host);
    server->port_ = server->host_->port();
    EmbeddedServer* self = server.get();
    // The raw pointer stays valid because the destructor joins this thread before any member is
    // destroyed.
    server->thread_ = std::thread([self] {
        const double start = ThreadCpuSeconds();
        const SteadyClock& clock = SteadyClock::Instance();
        double next_stats = 0;
        while (!self->stop_.load(std::memory_order_relaxed)) {
            self->host_->Service(0.002);
            const double now = clock.Now();
            if (now >= next_stats) {
                next_stats = now + 0.1;
                {
                    std::lock_guard lock(self->stats_mutex_);
                    self->stats_ = self->host_->core().Stats();
                }
                self->udp_sent_ = self->host_->DatagramsSent();
                self->udp_received_ = self->host_->DatagramsReceived();
                self->cpu_seconds_ = ThreadCpuSeconds() - start;
            }
        }
        self->cpu_seconds_ = ThreadCpuSeconds() - start;
        self->host_->Shutdown();
        self->host_.reset();
    });
    return server;
}

EmbeddedServer::~EmbeddedServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

ServerStats EmbeddedServer::stats() const {
    std::lock_guard lock(stats_mutex_);
    return stats_;
}

namespace {

// Wall time until the process says it plays on game time (SetLocalServerTime).
class LocalServerClock final : public Clock {
public:
    double Now() const override {
        return follows_game_.load(std::memory_order_acquire) ? game_.Now() : SteadyClock::Instance().Now();
    }
    void Set(double now) {
        // Time first, flag second: a reader that sees the flag also sees this time, not the
        // initial 0. The switch is never undone.
        game_.Set(now);
        follows_game_.store(true, std::memory_order_release);
    }

private:
    ManualClock game_;
    std::atomic<bool> follows_game_{false};
};

// Declared before local_server, so at exit it outlives the server thread that reads it.
LocalServerClock local_clock;
std::mutex local_mutex;
std::unique_ptr<EmbeddedServer> local_server;
ServerAddress local_address;

}  // namespace

void SetLocalServerTime(double now) { local_clock.Set(now); }

math::Result<std::uint16_t> EnsureLocalServer(const ServerAddress& address, const Schema& schema) {
    std::lock_guard lock(local_mutex);
    // Port 0 accepts whichever server is running: with one on 5000, a request for 0 returns 5000,
    // while one for 6000 goes on to start another.
    if (local_server && (address.port == 0 || local_address.port == address.port)) return local_server->port();
    EnetServerHost::Options options;
    options.bind = address.host;
    options.port = address.port;
    options.server_version = "orvik-server (in-process)";
    auto started = EmbeddedServer::Start(options, schema, local_clock);
    if (!started) return started.error();
    // Replacing the pointer stops and joins the previous server, which a failed start leaves
    // running.
    local_server = std::move(*started);
    local_address = address;
    local_address.port = local_server->port();
    Logf(LogLevel::Info, "nothing answered at {}:{}; serving rooms from this process on port {}", address.host,
         address.port, local_address.port);
    return local_address.port;
}

void StopLocalServer() {
    std::lock_guard lock(local_mutex);
    local_server.reset();
}

}  // namespace net
