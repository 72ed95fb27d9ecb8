// Datagrams of channel 1: batched state-stream entries, latest wins.
//
// One datagram per client per flush carries every entry that changed since the last flush. The
// entries of one object share one header: the object is named either by a one- to three-byte slot
// number that the server assigned to it and announced on channel 0, or by its full id when the
// slot is not known to the receiver yet; a set of component numbers follows, then each changed
// component's payload. Each datagram carries a 16-bit sequence number so that a receiver applies
// an entry only when it is newer than the last one it applied for that stream.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "net/protocol.h"

namespace net {

// One component's state. Encoders group the entries of one object under one header, so callers
// list them per component in any order; decoders hand them back per component.
struct StreamEntry {
    ObjectId id = 0;           // with a full key; entries of one object share it
    std::uint8_t component = 0;  // below kMaxStreamComponents
    std::uint16_t slot = 0;    // the object's slot
    bool full_key = false;     // id is given (and, from the server, slot too)
    std::span<const std::uint8_t> payload;
};

struct StreamBatch {
    bool from_server = false;
    std::uint16_t sequence = 0;
    std::vector<StreamEntry> entries;  // payloads point into the decoded datagram
};

// Packs entries into datagrams of at most kMaxDatagram bytes, one header per object (an object
// whose entries do not fit the rest of a datagram continues in the next one), and hands each to
// emit. Each datagram takes the next sequence number. Entries larger than a datagram and
// components from kMaxStreamComponents on are skipped; of two entries for the same component of
// one object the later one is sent.
void EncodeStreamBatches(bool from_server, std::uint16_t& sequence,
                         std::span<const StreamEntry> entries,
                         const std::function<void(std::span<const std::uint8_t>)>& emit);

// The entries of one flush packed for many receivers: grouped by object once, then packed for
// each receiver as EncodeStreamBatches does, leaving out the groups of one tag (the server tags
// each entry with its sender, so that nobody gets its own streams back).
class StreamBatchEncoder {
public:
    // tags, when given, has one per entry.
    explicit StreamBatchEncoder(std::span<const StreamEntry> entries, std::span<const std::uint32_t> tags = {});
    ~StreamBatchEncoder();
    StreamBatchEncoder(const StreamBatchEncoder&) = delete;
    StreamBatchEncoder& operator=(const StreamBatchEncoder&) = delete;

    // Packs every group whose tag is not excluded; the number of entries packed.
    std::size_t Encode(bool from_server, std::uint16_t& sequence, std::optional<std::uint32_t> excluded,
                       const std::function<void(std::span<const std::uint8_t>)>& emit) const;

    struct Group;  // one object's entries of one tag, defined with the encoder

private:
    std::vector<Group> groups_;
};

// A datagram without entries: a heartbeat, so that the receiver's silence rule hears the link
// while its reliable channel waits on retransmissions. Every peer decodes it as an empty batch.
std::vector<std::uint8_t> EncodeHeartbeat(bool from_server, std::uint16_t sequence);

// nullopt for anything malformed or oversized.
std::optional<StreamBatch> DecodeStreamBatch(std::span<const std::uint8_t> datagram);

// True when sequence a is newer than b, with wrap-around.
inline bool SequenceNewer(std::uint16_t a, std::uint16_t b) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(a - b)) > 0;
}

// The 16-bit sequence widened to the count closest to newest (itself widened before). A stream
// that stays quiet while others run falls more than half the 16-bit range behind; compared
// widened, its next entry still reads as newer.
inline std::int64_t WidenSequence(std::uint16_t sequence, std::int64_t newest) {
    const auto delta = static_cast<std::int16_t>(static_cast<std::uint16_t>(sequence - static_cast<std::uint16_t>(newest)));
    return newest + delta;
}

}  // namespace net
