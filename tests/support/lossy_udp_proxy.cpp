/*
 * Relays datagrams through one thread that owns the sockets' traffic, the random generator and a
 * queue ordered by due time. Each pass waits briefly for input, puts every datagram read through
 * the schedule step, which may drop, delay or copy it, then sends whatever has fallen due. Only
 * the fault settings, the stop flag and the counters are shared with other threads: the settings
 * under a mutex, the others as atomics. The constructor must have the listening socket and port
 * ready before it starts the thread, and the destructor joins the thread before closing that
 * socket.
 */
#include "support/lossy_udp_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <queue>
#include <random>
#include <vector>

namespace test {
namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Binding to port 0 lets the system pick a free port, so parallel runs don't collide. Returns -1
// on failure, with no descriptor left open.
int OpenSocket() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return -1;
    sockaddr_in a = Loopback(0);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// One datagram on its way: sent from socket fd to address when due.
struct Delivery {
    Clock::time_point due;
    int fd = -1;
    sockaddr_in to{};
    std::vector<std::uint8_t> bytes;
    // Used through std::greater, this turns the priority queue around so that the earliest due
    // time is on top.
    bool operator>(const Delivery& other) const { return due > other.due; }
};

}  // namespace

LossyUdpProxy::LossyUdpProxy(std::uint16_t server_port, LinkFaults faults, std::uint32_t seed) : faults_(faults) {
    listen_ = OpenSocket();
    if (listen_ < 0) return;
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    // The system chose the port at bind, so it has to be read back before clients can be told
    // where to connect.
    getsockname(listen_, reinterpret_cast<sockaddr*>(&bound), &length);
    port_ = ntohs(bound.sin_port);
    thread_ = std::thread([this, server_port, seed] { Run(server_port, seed); });
}

LossyUdpProxy::~LossyUdpProxy() {
    // The order matters: Run still polls listen_ until it sees the flag, normally within its wait
    // of at most 5 ms.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) close(listen_);
}

void LossyUdpProxy::SetFaults(LinkFaults faults) {
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

void LossyUdpProxy::Run(std::uint16_t server_port, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    const sockaddr_in server = Loopback(server_port);
    // Client (address, port) -> its upstream socket, and back.
    std::map<std::uint64_t, int> upstream_of;
    std::map<int, sockaddr_in> client_of;
    std::priority_queue<Delivery, std::vector<Delivery>, std::greater<>> pending;
    std::vector<std::uint8_t> buffer(65536);

    auto schedule = [&](int fd, const sockaddr_in& to, const std::uint8_t* data, std::size_t size) {
        LinkFaults f;
        {
            // One copy under the lock gives a datagram a consistent set of faults even if
            // SetFaults runs meanwhile.
            std::lock_guard lock(mutex_);
            f = faults_;
        }
        if (unit(random) < f.drop) {
            ++dropped_;
            return;
        }
        const int copies = unit(random) < f.duplicate ? 2 : 1;
        for (int c = 0; c < copies; ++c) {
            // Maps a draw in [0, 1) to [-1, 1) times jitter. With delay 0.05, jitter 0.02 and a
            // draw of 0.25 the result is 0.05 - 0.01 = 0.04 s. A jitter larger than the delay
            // could go negative, hence the floor at zero.
            const double delay = std::max(0.0, f.delay + (unit(random) * 2 - 1) * f.jitter);
            pending.push({Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delay)),
                          fd, to, std::vector<std::uint8_t>(data, data + size)});
        }
    };

    while (!stop_) {
        std::vector<pollfd> fds{{listen_, POLLIN, 0}};
        for (const auto& [fd, client] : client_of) fds.push_back({fd, POLLIN, 0});
        int wait_ms = 5;
        if (!pending.empty()) {
            const auto until = std::chrono::duration_cast<std::chrono::milliseconds>(pending.top().due - Clock::now()).count();
            // An overdue delivery gives 0, so poll returns at once; a distant one is capped at 5
            // so that stop_ is still checked often.
            wait_ms = static_cast<int>(std::clamp<long long>(until, 0, 5));
        }
        if (poll(fds.data(), fds.size(), wait_ms) > 0) {
            for (const pollfd& p : fds) {
                if (!(p.revents & POLLIN)) continue;
                sockaddr_in from{};
                socklen_t length = sizeof from;
                const ssize_t n = recvfrom(p.fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                           reinterpret_cast<sockaddr*>(&from), &length);
                if (n < 0) continue;
                if (p.fd == listen_) {
                    // Packs the 32-bit address above the 16-bit port. Both stay in network byte
                    // order, as the key serves only for identity.
                    const std::uint64_t key = (std::uint64_t{from.sin_addr.s_addr} << 16) | from.sin_port;
                    auto it = upstream_of.find(key);
                    if (it == upstream_of.end()) {
                        const int fd = OpenSocket();
                        if (fd < 0) continue;
                        it = upstream_of.emplace(key, fd).first;
                        client_of[fd] = from;
                    }
                    schedule(it->second, server, buffer.data(), static_cast<std::size_t>(n));
                } else {
                    // Replies leave through listen_, so the client sees them come from the address
                    // it sent to.
                    schedule(listen_, client_of[p.fd], buffer.data(), static_cast<std::size_t>(n));
                }
            }
        }
        const auto now = Clock::now();
        while (!pending.empty() && pending.top().due <= now) {
            // The reference is valid only until pop, so the send comes first. A duplicated
            // datagram counts twice in forwarded_.
            const Delivery& d = pending.top();
            sendto(d.fd, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&d.to), sizeof d.to);
            ++forwarded_;
            pending.pop();
        }
    }
    // Deliveries still pending at this point are discarded. listen_ is left to the destructor.
    for (const auto& [fd, client] : client_of) close(fd);
}

}  // namespace test
