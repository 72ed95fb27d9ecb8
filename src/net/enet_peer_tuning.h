// How our ENet links ride out heavy loss. ENet's defaults give a reliable command about five
// tries (its retransmit delay doubles each time) before it gives up on the peer, which a bad
// mobile link at 30-50 % loss exhausts within a minute. Instead, ENet's own time-out is a late
// backstop, retransmit delays stop doubling at a few round trips, and whether a peer is still
// there is decided above ENet by the silence rule, which unreliable heartbeats keep fed.
#pragma once

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace net {

// ENet gives up on a peer only after this long without any acknowledgement (milliseconds).
inline constexpr unsigned kEnetPeerTimeoutMs = 30000;
// A retransmit waits at most max(this, three round trips) (milliseconds).
inline constexpr unsigned kMaxRetransmitDelayMs = 1000;

// Time-outs and throttle for a new peer (either side calls it for its peer at connect). ENet's
// packet throttle would drop unreliable packets, heartbeats among them, whenever the round trip
// jitters; it is kept open, and the server sheds by its own rule.
void TunePeer(ENetPeer* peer);

// Caps the retransmit delay of the reliable commands in flight to one peer, or to every peer of
// a host. Call it after services (a few times a second is enough: a cap of a second or more).
void CapRetransmitDelays(ENetPeer* peer);
void CapRetransmitDelays(ENetHost* host);

}  // namespace net
