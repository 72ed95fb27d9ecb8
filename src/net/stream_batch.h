// Datagrams of channel 1: batched state-stream entries, latest wins.
//
// One datagram per client per flush carries every entry that changed since the last flush. An
// entry names its stream either by a one- or two-byte slot number that the server assigned to
// (object, component) and announced on channel 0, or by the full key when the slot is not known
// to the receiver yet. Each datagram carries a 16-bit sequence number so that a receiver applies
// an entry only when it is newer than the last one it applied for that stream.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "net/protocol.h"

namespace net {

struct StreamEntry {
    ObjectId id = 0;           // with a full key
    std::uint8_t component = 0;
    std::uint16_t slot = 0;
    bool full_key = false;     // id and component are given (and, from the server, slot too)
    std::span<const std::uint8_t> payload;
};

struct StreamBatch {
    bool from_server = false;
    std::uint16_t sequence = 0;
    std::vector<StreamEntry> entries;  // payloads point into the decoded datagram
};

// Packs entries, in order, into datagrams of at most kMaxDatagram bytes and hands each to emit.
// Each datagram takes the next sequence number. Entries larger than a datagram are skipped.
void EncodeStreamBatches(bool from_server, std::uint16_t& sequence,
                         std::span<const StreamEntry> entries,
                         const std::function<void(std::span<const std::uint8_t>)>& emit);

// A datagram without entries: a heartbeat, so that the receiver's silence rule hears the link
// while its reliable channel waits on retransmissions. Every peer decodes it as an empty batch.
std::vector<std::uint8_t> EncodeHeartbeat(bool from_server, std::uint16_t sequence);

// nullopt for anything malformed or oversized.
std::optional<StreamBatch> DecodeStreamBatch(std::span<const std::uint8_t> datagram);

// True when sequence a is newer than b, with wrap-around.
inline bool SequenceNewer(std::uint16_t a, std::uint16_t b) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(a - b)) > 0;
}

}  // namespace net
