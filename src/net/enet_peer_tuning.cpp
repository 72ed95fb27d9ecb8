#include "net/enet_peer_tuning.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <algorithm>

namespace net {
namespace {

void CapPeer(ENetPeer* peer) {
    if (enet_list_empty(&peer->sentReliableCommands)) return;
    const enet_uint32 cap = std::max<enet_uint32>(kMaxRetransmitDelayMs, 3 * peer->roundTripTime);
    for (ENetListIterator it = enet_list_begin(&peer->sentReliableCommands);
         it != enet_list_end(&peer->sentReliableCommands); it = enet_list_next(it)) {
        auto* command = reinterpret_cast<ENetOutgoingCommand*>(it);
        command->roundTripTimeout = std::min(command->roundTripTimeout, cap);
    }
    // ENet looks at its first command in flight to know when to check again.
    auto* first = reinterpret_cast<ENetOutgoingCommand*>(enet_list_begin(&peer->sentReliableCommands));
    const enet_uint32 due = first->sentTime + first->roundTripTimeout;
    if (ENET_TIME_LESS(due, peer->nextTimeout)) peer->nextTimeout = due;
}

}  // namespace

void TunePeer(ENetPeer* peer) {
    // Limit and minimum at the maximum: only a silence of kEnetPeerTimeoutMs ends the peer, not a
    // count of tries.
    enet_peer_timeout(peer, 0, kEnetPeerTimeoutMs, kEnetPeerTimeoutMs);
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
    peer->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
}

void CapRetransmitDelays(ENetPeer* peer) {
    if (peer && peer->state != ENET_PEER_STATE_DISCONNECTED && peer->state != ENET_PEER_STATE_ZOMBIE) CapPeer(peer);
}

void CapRetransmitDelays(ENetHost* host) {
    for (std::size_t i = 0; i < host->peerCount; ++i) CapRetransmitDelays(&host->peers[i]);
}

}  // namespace net
