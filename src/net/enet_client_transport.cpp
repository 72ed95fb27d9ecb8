/*
 * Carries one client's messages to and from a server and turns ENet's events into TransportEvents.
 * Connect only sends the request; the link becomes usable when a later Poll sees the answer, and
 * until then Send drops what it is given. Once gone_ is set, by either side or by the connect
 * deadline, Send, Poll, Flush and Disconnect do nothing. Poll has to run regularly, since it also
 * drives ENet's retransmits and checks the deadline.
 */
#include "net/enet_client_transport.h"

#include <enet/enet.h>

#include <fmt/format.h>

#include "net/clock.h"
#include "net/enet_peer_tuning.h"

namespace net {

math::Result<std::unique_ptr<EnetClientTransport>> EnetClientTransport::Connect(const ServerAddress& address,
                                                                          double connect_timeout) {
    // Each early return below destroys t, whose destructor copes with a host or peer that is still
    // null.
    std::unique_ptr<EnetClientTransport> t(new EnetClientTransport());
    if (!t->library_.ok()) return math::Error{"ENet could not be initialised"};
    ENetAddress target{};
    if (enet_address_set_host(&target, address.host.c_str()) != 0) {
        return math::Error{fmt::format("unknown host \"{}\"", address.host)};
    }
    target.port = address.port;
    t->host_ = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!t->host_) return math::Error{"could not open a UDP socket"};
    t->host_->maximumPacketSize = kMaxEnetPacket;
    t->peer_ = enet_host_connect(t->host_, &target, 2, 0);
    if (!t->peer_) return math::Error{"could not start connecting"};
    // ENet's own limit is 30 s here, so with the default connect_timeout of 10 s it is deadline_,
    // checked in Poll, that ends an unanswered attempt.
    enet_peer_timeout(t->peer_, 0, kEnetPeerTimeoutMs, kEnetPeerTimeoutMs);
    t->deadline_ = SteadyClock::Instance().Now() + connect_timeout;
    enet_host_flush(t->host_);
    return t;
}

EnetClientTransport::~EnetClientTransport() {
    Disconnect();
    // The host must go before library_, which as a member is destroyed only after this body.
    if (host_) enet_host_destroy(host_);
}

void EnetClientTransport::Send(Channel channel, std::span<const std::uint8_t> bytes) {
    if (!connected_ || gone_) return;
    const bool reliable = channel == Channel::Reliable;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                            reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    // ENet owns the packet once it is queued; after a failed send it is still ours to destroy.
    if (packet && enet_peer_send(peer_, reliable ? 0 : 1, packet) != 0) enet_packet_destroy(packet);
}

void EnetClientTransport::Poll(std::vector<TransportEvent>& out) {
    if (!host_ || gone_) return;
    ENetEvent event;
    while (!gone_ && enet_host_service(host_, &event, 0) > 0) {
        TransportEvent e;
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                connected_ = true;
                TunePeer(peer_);
                e.kind = TransportEvent::Kind::Connected;
                out.push_back(std::move(e));
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (event.channelID <= 1) {
                    e.kind = TransportEvent::Kind::Received;
                    e.channel = event.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
                    e.bytes.assign(event.packet->data, event.packet->data + event.packet->dataLength);
                    out.push_back(std::move(e));
                }
                // The event hands the packet over, so it is destroyed for ignored channels too.
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                gone_ = true;
                peer_ = nullptr;
                e.kind = TransportEvent::Kind::Disconnected;
                out.push_back(std::move(e));
                break;
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
    if (!gone_) CapRetransmitDelays(peer_);
    // The reset tells the far end nothing and raises no ENet event, so Disconnected is added by
    // hand.
    if (!connected_ && !gone_ && SteadyClock::Instance().Now() > deadline_) {
        enet_peer_reset(peer_);
        peer_ = nullptr;
        gone_ = true;
        TransportEvent e;
        e.kind = TransportEvent::Kind::Disconnected;
        out.push_back(std::move(e));
    }
}

void EnetClientTransport::Flush() {
    if (host_ && !gone_) enet_host_flush(host_);
}

// Sends one unacknowledged notice and discards packets not yet flushed, so call Flush first if a
// last message matters. Poll reports no Disconnected afterwards.
void EnetClientTransport::Disconnect() {
    if (gone_ || !peer_) return;
    enet_peer_disconnect_now(peer_, 0);
    peer_ = nullptr;
    gone_ = true;
}

std::uint32_t EnetClientTransport::received_bytes() const { return host_ ? host_->totalReceivedData : 0; }
std::uint32_t EnetClientTransport::received_datagrams() const { return host_ ? host_->totalReceivedPackets : 0; }

}  // namespace net
