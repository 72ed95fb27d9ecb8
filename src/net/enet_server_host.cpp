/*
 * Runs a ServerCore over ENet by translating between ENet peers and connection ids. Service reads
 * the socket, Dispatch passes each event to the core, and the core answers through Transport,
 * which queues packets that the flush at the end of Service sends. Each connected peer carries a
 * PeerInfo in its data pointer, while the transport's map holds just the connections the core
 * still regards as open. A closed connection therefore leaves the map at once, but its PeerInfo
 * lives on until ENet reports the end, ResetSilent frees the slot or the host is destroyed.
 */
#include "net/enet_server_host.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "net/enet_peer_tuning.h"
#include "net/log.h"

namespace net {

// 4079 clients and 16 refusal slots make 4095. The header writes that number out because it does
// not include ENet; this check ties it to ENet's real limit.
static_assert(EnetServerHost::kMaxClients + EnetServerHost::kRefusalSlots <= ENET_PROTOCOL_MAXIMUM_PEER_ID);
static_assert(ServerLimits{}.max_clients <= EnetServerHost::kMaxClients,
              "the default client limit must leave the refusal slots free");

namespace {

// Bytes of reliable packets not yet acknowledged to one peer. Each packet holds a reference, as
// does the connection, so the count outlives whichever goes first.
struct Backlog {
    std::size_t bytes = 0;
    // The first reference is the connection's own.
    int references = 1;
};

void ReleaseBacklog(Backlog* b) {
    if (--b->references == 0) delete b;
}

// ENet calls this whenever a reliable packet is destroyed: after its acknowledgement, when its
// peer is reset, or when Send could not queue it. The connection may be gone by then, so it
// touches the Backlog and not the PeerInfo.
void OnPacketFreed(ENetPacket* packet) {
    auto* b = static_cast<Backlog*>(packet->userData);
    if (!b) return;
    b->bytes -= std::min(b->bytes, packet->dataLength);
    ReleaseBacklog(b);
}

// Created at the connect event and owned through ENetPeer::data. Whoever deletes it also releases
// its backlog reference and clears the pointer, since ENet reuses the slot for later connections.
struct PeerInfo {
    ConnectionId id = 0;
    Backlog* backlog = nullptr;
    bool closed = false;  // the core closed it and expects no more events
};

}  // namespace

// The core's way out to the network. A connection missing from peers is already closed or gone, so
// calls for it do nothing or return 0.
class EnetServerHost::Transport final : public ServerTransport {
public:
    void Send(ConnectionId connection, Channel channel, std::span<const std::uint8_t> bytes) override {
        auto it = peers.find(connection);
        if (it == peers.end()) return;
        ENetPeer* peer = it->second;
        auto* info = static_cast<PeerInfo*>(peer->data);
        const bool reliable = channel == Channel::Reliable;
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                                reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
        if (!packet) return;
        // Only reliable packets count towards the backlog. A 300-byte message adds 300 bytes and
        // one reference here, and OnPacketFreed takes both back.
        if (reliable) {
            packet->userData = info->backlog;
            packet->freeCallback = OnPacketFreed;
            ++info->backlog->references;
            info->backlog->bytes += bytes.size();
        }
        // Destroying a packet that could not be queued runs its free callback, which undoes the
        // count above.
        if (enet_peer_send(peer, reliable ? 0 : 1, packet) != 0) enet_packet_destroy(packet);
    }

    void Close(ConnectionId connection) override {
        auto it = peers.find(connection);
        if (it == peers.end()) return;
        static_cast<PeerInfo*>(it->second->data)->closed = true;
        // ENet sends what is already queued before it disconnects, so a last message still gets
        // out. The later disconnect event frees the PeerInfo.
        enet_peer_disconnect_later(it->second, 0);
        peers.erase(it);
    }

    void CloseSilent(ConnectionId connection) override {
        auto it = peers.find(connection);
        if (it == peers.end()) return;
        static_cast<PeerInfo*>(it->second->data)->closed = true;
        // Reset after the next flush has sent its Bye: a graceful disconnect would hold the
        // slot until ENet's own time-out, since nobody answers.
        to_reset.push_back({it->second, connection});
        peers.erase(it);
    }

    std::size_t ReliableBacklog(ConnectionId connection) const override {
        auto it = peers.find(connection);
        if (it == peers.end()) return 0;
        return static_cast<PeerInfo*>(it->second->data)->backlog->bytes;
    }

    std::uint32_t AddressOf(ConnectionId connection) const override {
        auto it = peers.find(connection);
        return it == peers.end() ? 0 : it->second->address.host;
    }

    std::unordered_map<ConnectionId, ENetPeer*> peers;
    std::vector<std::pair<ENetPeer*, ConnectionId>> to_reset;  // closed for silence, Bye queued
    ConnectionId next_id = 1;
};

math::Result<std::unique_ptr<EnetServerHost>> EnetServerHost::Open(const Options& options, const Schema& schema,
                                                             const Clock& clock) {
    if (options.limits.max_clients == 0 || options.limits.max_clients > kMaxClients) {
        return math::Error{fmt::format("max clients must be between 1 and {} (ENet serves {} peers, {} of them kept "
                                 "to refuse connections when full), not {}",
                                 kMaxClients, ENET_PROTOCOL_MAXIMUM_PEER_ID, kRefusalSlots,
                                 options.limits.max_clients)};
    }
    std::unique_ptr<EnetServerHost> h(new EnetServerHost());
    if (!h->library_.ok()) return math::Error{"ENet could not be initialised"};
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    // Tries bind as a numeric address first and as a host name second.
    if (!options.bind.empty() && enet_address_set_host_ip(&address, options.bind.c_str()) != 0 &&
        enet_address_set_host(&address, options.bind.c_str()) != 0) {
        return math::Error{fmt::format("cannot bind to \"{}\": not an address", options.bind)};
    }
    address.port = options.port;
    h->host_ = enet_host_create(&address, options.limits.max_clients + kRefusalSlots, 2, 0, 0);
    if (!h->host_) {
        return math::Error{fmt::format("cannot listen on {}:{} (address in use?)",
                                 options.bind.empty() ? "*" : options.bind, options.port)};
    }
    // Thousands of clients send in bursts; a deeper socket queue rides them out (the kernel caps
    // it at its own maximum).
    enet_socket_set_option(h->host_->socket, ENET_SOCKOPT_RCVBUF, 4 * 1024 * 1024);
    enet_socket_set_option(h->host_->socket, ENET_SOCKOPT_SNDBUF, 4 * 1024 * 1024);
    h->host_->maximumPacketSize = kMaxEnetPacket;
    if (options.max_clients_per_address > 0) h->host_->duplicatePeers = options.max_clients_per_address;
    h->host_->maximumWaitingData = 4 * kMaxReliableMessage;
    ENetAddress bound{};
    // With port 0 the system picks the port, so the real one is read back from the socket.
    enet_socket_get_address(h->host_->socket, &bound);
    h->port_ = bound.port;
    h->bind_ = options.bind.empty() ? "0.0.0.0" : options.bind;
    h->read_rounds_ = std::max(1, options.read_rounds);
    // The core works through a reference to the transport, so the transport is made first; being
    // declared first, it is also destroyed last.
    h->transport_ = std::make_unique<Transport>();
    h->core_ = std::make_unique<ServerCore>(*h->transport_, clock, schema, options.limits);
    h->core_->SetServerVersion(options.server_version);
    return h;
}

EnetServerHost::~EnetServerHost() {
    if (!host_) return;
    Shutdown();
    // Peers that did not finish closing during Shutdown still own their PeerInfo.
    for (std::size_t i = 0; i < host_->peerCount; ++i) {
        ENetPeer* peer = &host_->peers[i];
        if (peer->data) {
            auto* info = static_cast<PeerInfo*>(peer->data);
            enet_peer_reset(peer);
            ReleaseBacklog(info->backlog);
            delete info;
            peer->data = nullptr;
        }
    }
    enet_host_destroy(host_);
}

// Takes a void pointer so that the header needs no ENet event type. It consumes the event,
// including its packet.
void EnetServerHost::Dispatch(void* raw) {
    ENetEvent& event = *static_cast<ENetEvent*>(raw);
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            auto* info = new PeerInfo{transport_->next_id++, new Backlog, false};
            event.peer->data = info;
            // The core's silence rule decides who is gone; ENet's own time-out is a backstop.
            TunePeer(event.peer);
            // Registered before the core hears of it, so that the core can already send or close
            // from within OnConnected.
            transport_->peers[info->id] = event.peer;
            core_->OnConnected(info->id);
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            auto* info = static_cast<PeerInfo*>(event.peer->data);
            // Packets may still arrive after the core closed the connection; they are dropped
            // here.
            if (info && !info->closed && event.channelID <= 1) {
                core_->OnReceived(info->id, event.channelID == 0 ? Channel::Reliable : Channel::Unreliable,
                                  {event.packet->data, event.packet->dataLength});
            }
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            auto* info = static_cast<PeerInfo*>(event.peer->data);
            if (!info) break;
            // For a connection the core closed itself, only the memory is left to free.
            if (!info->closed) {
                transport_->peers.erase(info->id);
                core_->OnDisconnected(info->id);
            }
            ReleaseBacklog(info->backlog);
            delete info;
            event.peer->data = nullptr;
            break;
        }
        case ENET_EVENT_TYPE_NONE: break;
    }
}

// max_wait applies to the first read only and is cut to whole milliseconds: 0.005 waits up to 5
// ms, 0.0005 not at all.
void EnetServerHost::Service(double max_wait) {
    if (shut_down_) return;
    ENetEvent event;
    const auto timeout = static_cast<enet_uint32>(std::max(0.0, max_wait) * 1000);
    int result = enet_host_service(host_, &event, timeout);
    // One service call reads what the socket holds; check_events drains it without another pass
    // over every peer, which matters with thousands of them.
    for (int round = 0; result > 0 && round < read_rounds_; ++round) {
        while (result > 0) {
            Dispatch(&event);
            result = enet_host_check_events(host_, &event);
        }
        result = enet_host_service(host_, &event, 0);
    }
    // Still more after every round: the socket holds more than a service reads.
    core_->SetReadingBehind(result > 0);
    // When the rounds run out, the last read has already taken an event out of ENet; skipping it
    // would lose that event and leak its packet.
    if (result > 0) Dispatch(&event);
    core_->Update();
    // Capping walks over all peers, so it runs at most every 100 ms. The ENet macro keeps the
    // comparison right when the millisecond clock wraps.
    if (ENET_TIME_DIFFERENCE(host_->serviceTime, last_retransmit_cap_) >= 100) {
        last_retransmit_cap_ = host_->serviceTime;
        CapRetransmitDelays(host_);
    }
    enet_host_flush(host_);
    // Must follow the flush, as a reset discards whatever is still queued, the Bye included.
    ResetSilent();
}

void EnetServerHost::ResetSilent() {
    for (const auto& [peer, id] : transport_->to_reset) {
        auto* info = static_cast<PeerInfo*>(peer->data);
        // The slot may even serve a new connection by now; ids count upwards, so a different id
        // gives that away.
        if (!info || info->id != id) continue;  // ENet reported its end first
        // No disconnect command: one arriving with the Bye would make the far end drop the Bye.
        enet_peer_reset(peer);
        ReleaseBacklog(info->backlog);
        delete info;
        peer->data = nullptr;
    }
    transport_->to_reset.clear();
}

std::size_t EnetServerHost::PeersInUse() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < host_->peerCount; ++i) n += host_->peers[i].state != ENET_PEER_STATE_DISCONNECTED;
    return n;
}

std::uint64_t EnetServerHost::DatagramsSent() const { return host_->totalSentPackets; }
std::uint64_t EnetServerHost::DatagramsReceived() const { return host_->totalReceivedPackets; }

void EnetServerHost::Run(const std::atomic<bool>& stop) {
    while (!stop.load(std::memory_order_relaxed)) Service(0.005);
}

// Works once; later calls return at once, and so does Service.
void EnetServerHost::Shutdown() {
    if (shut_down_ || !host_) return;
    shut_down_ = true;
    core_->Shutdown();
    enet_host_flush(host_);
    // Give the goodbyes a moment to be acknowledged; peers that do not answer are reset later.
    ENetEvent event;
    // Up to 30 rounds that each end after 10 ms without an event, so about 300 ms when nobody
    // answers.
    for (int i = 0; i < 30; ++i) {
        bool waiting = false;
        for (std::size_t p = 0; p < host_->peerCount; ++p) {
            const ENetPeerState state = host_->peers[p].state;
            // A zombie has finished disconnecting and only waits to be reported, so it is not
            // waited for.
            waiting |= state != ENET_PEER_STATE_DISCONNECTED && state != ENET_PEER_STATE_ZOMBIE;
        }
        if (!waiting) break;
        while (enet_host_service(host_, &event, 10) > 0) Dispatch(&event);
    }
    enet_host_flush(host_);
}

}  // namespace net
