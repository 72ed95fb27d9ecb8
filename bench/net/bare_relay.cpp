/*
 * Runs a minimal ENet server on the loopback address that passes what a peer sends to the other
 * peers of its room. Start creates the host and hands it to a thread, which alone uses it until
 * the destructor has stopped and joined that thread. A peer enters a room with a three-byte
 * message on channel 0, and its packets are dropped until then. Later channel 0 packets are
 * relayed at once and reliably, while those of the other channel are gathered per receiver and
 * sent at the end of each pass. Each pass also publishes the thread's CPU time and packet counts.
 */
#include "net/bare_relay.h"

#include <enet/enet.h>
#include <time.h>

#include <unordered_map>
#include <vector>

#include "net/enet_library.h"
#include "net/protocol.h"
#include "tools/loadgen/load_generator.h"

namespace bench {
namespace {

// Counts only the calling thread's processor time, so waiting in ENet adds next to nothing and
// other threads' work is left out.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

net::EnetLibrary& Library() {
    static net::EnetLibrary library;
    return library;
}

}  // namespace

// Returns null when ENet or the host cannot be set up. Otherwise the relay is already running and
// owns the host.
std::unique_ptr<BareRelay> BareRelay::Start(std::size_t max_peers) {
    if (!Library().ok()) return nullptr;
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    ENetHost* host = enet_host_create(&address, max_peers, 2, 0, 0);
    if (!host) return nullptr;
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 4 * 1024 * 1024);  // as the room server does
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, 4 * 1024 * 1024);
    ENetAddress bound{};
    // Port 0 let the system pick a free port, so the real one has to be read back from the socket.
    enet_socket_get_address(host->socket, &bound);
    std::unique_ptr<BareRelay> relay(new BareRelay());
    relay->host_ = host;
    relay->port_ = bound.port;
    // Started last because Run reads host_ at once. The raw pointer stays valid since the
    // destructor joins the thread.
    relay->thread_ = std::thread([r = relay.get()] { r->Run(); });
    return relay;
}

// The order matters: Run uses the host until it returns, so the host may go only after the join.
BareRelay::~BareRelay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (host_) enet_host_destroy(static_cast<ENetHost*>(host_));
}

void BareRelay::Run() {
    auto* host = static_cast<ENetHost*>(host_);
    const double start = ThreadCpuSeconds();
    std::unordered_map<int, std::vector<ENetPeer*>> rooms;
    // Per receiver: the datagrams of this service, concatenated into one packet.
    std::unordered_map<ENetPeer*, std::vector<std::uint8_t>> batches;
    // ENet takes over a packet only when the send succeeds, so a refused one is freed here.
    // Clearing the buffer keeps its memory for the next batch.
    auto send_batch = [](ENetPeer* p, std::vector<std::uint8_t>& buffer) {
        if (buffer.empty()) return;
        ENetPacket* out = enet_packet_create(buffer.data(), buffer.size(), ENET_PACKET_FLAG_UNSEQUENCED);
        if (out && enet_peer_send(p, 1, out) != 0) enet_packet_destroy(out);
        buffer.clear();
    };
    // The room is stored plus one in the peer's data pointer, so null means no room: room 0 is
    // stored as 1, and a peer that has not joined gives -1.
    auto room_of = [](ENetPeer* p) { return static_cast<int>(reinterpret_cast<std::intptr_t>(p->data)) - 1; };
    auto handle = [&](ENetEvent& e) {
        switch (e.type) {
            case ENET_EVENT_TYPE_RECEIVE: {
                const int room = room_of(e.peer);
                if (e.channelID == 0 && room < 0 && e.packet->dataLength == 3 && e.packet->data[0] == loadgen::kBareJoin) {
                    // The room number is sent low byte first: bytes 44 and 1 give 44 + 256 = 300.
                    const int r = e.packet->data[1] | (e.packet->data[2] << 8);
                    e.peer->data = reinterpret_cast<void*>(static_cast<std::intptr_t>(r + 1));
                    rooms[r].push_back(e.peer);
                    enet_packet_destroy(e.packet);
                    break;
                }
                if (room < 0) {
                    enet_packet_destroy(e.packet);
                    break;
                }
                if (e.channelID != 0) {
                    // Datagrams wait for the end of the service, as the room server's entries do.
                    for (ENetPeer* p : rooms[room]) {
                        if (p == e.peer) continue;
                        std::vector<std::uint8_t>& buffer = batches[p];
                        // Sends what is waiting before it would outgrow a datagram. A single
                        // payload over the limit still goes whole into the emptied buffer.
                        if (buffer.size() + e.packet->dataLength > net::kMaxDatagram) send_batch(p, buffer);
                        buffer.insert(buffer.end(), e.packet->data, e.packet->data + e.packet->dataLength);
                    }
                    enet_packet_destroy(e.packet);
                    break;
                }
                // One packet, shared by reference among the receivers.
                ENetPacket* out = enet_packet_create(e.packet->data, e.packet->dataLength, ENET_PACKET_FLAG_RELIABLE);
                enet_packet_destroy(e.packet);
                for (ENetPeer* p : rooms[room]) {
                    if (p != e.peer) enet_peer_send(p, 0, out);
                }
                // Each successful send adds a reference, and ENet frees the packet after the last
                // one. With no receiver the count is still 0, so it is freed here.
                if (out->referenceCount == 0) enet_packet_destroy(out);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const int room = room_of(e.peer);
                // The peer must leave both maps, or later relays would send to it. ENet reuses
                // peer slots, so the data pointer is cleared too, and the next connection starts
                // without a room.
                if (room >= 0) std::erase(rooms[room], e.peer);
                batches.erase(e.peer);
                e.peer->data = nullptr;
                break;
            }
            default: break;
        }
    };
    while (!stop_.load(std::memory_order_relaxed)) {
        ENetEvent e;
        // Waits at most 2 ms, so an idle relay still notices stop_ quickly.
        int got = enet_host_service(host, &e, 2);
        // Keeps reading while traffic arrives, so batches fill up; the cap of 64 rounds makes sure
        // that they get sent under constant load.
        for (int round = 0; got > 0 && round < 64; ++round) {
            while (got > 0) {
                handle(e);
                got = enet_host_check_events(host, &e);
            }
            got = enet_host_service(host, &e, 0);
        }
        // When the cap ends the loop, the last service call may already have taken out an event,
        // which would otherwise be lost.
        if (got > 0) handle(e);
        for (auto& [peer, buffer] : batches) send_batch(peer, buffer);
        // Sends the queued packets now instead of at the next service call.
        enet_host_flush(host);
        cpu_seconds_ = ThreadCpuSeconds() - start;
        udp_sent_ = host->totalSentPackets;
        udp_received_ = host->totalReceivedPackets;
    }
}

}  // namespace bench
