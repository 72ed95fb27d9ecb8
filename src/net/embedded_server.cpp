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
                                                              const Schema& schema) {
    auto host = EnetServerHost::Open(options, schema);
    if (!host) return host.error();
    std::unique_ptr<EmbeddedServer> server(new EmbeddedServer());
    server->host_ = std::move(*host);
    server->port_ = server->host_->port();
    EmbeddedServer* self = server.get();
    server->thread_ = std::thread([self] {
        const double start = ThreadCpuSeconds();
        const SteadyClock& clock = SteadyClock::Instance();
        double next_stats = 0;
        while (!self->stop_.load(std::memory_order_relaxed)) {
            self->host_->Service(0.002);
            const double now = clock.Now();
            if (now >= next_stats) {
                next_stats = now + 0.1;
                const ServerStats& s = self->host_->core().Stats();
                self->relayed_ = s.stream_entries_relayed;
                self->received_ = s.messages_received;
                self->malformed_ = s.malformed;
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
    ServerStats s;
    s.stream_entries_relayed = relayed_;
    s.messages_received = received_;
    s.malformed = malformed_;
    return s;
}

namespace {

std::mutex local_mutex;
std::unique_ptr<EmbeddedServer> local_server;
ServerAddress local_address;

}  // namespace

math::Result<void> EnsureLocalServer(const ServerAddress& address, const Schema& schema) {
    std::lock_guard lock(local_mutex);
    if (local_server && local_address.port == address.port) return {};
    EnetServerHost::Options options;
    options.bind = address.host;
    options.port = address.port;
    options.server_version = "orvik-server (in-process)";
    auto started = EmbeddedServer::Start(options, schema);
    if (!started) return started.error();
    local_server = std::move(*started);
    local_address = address;
    Logf(LogLevel::Info, "nothing answered at {}:{}; serving rooms from this process", address.host, address.port);
    return {};
}

void StopLocalServer() {
    std::lock_guard lock(local_mutex);
    local_server.reset();
}

}  // namespace net
