/*
 * Packs state entries into datagrams and parses them again. The encoder's constructor groups the
 * entries by object and sender tag, and Encode then walks those groups once per receiver, filling
 * datagrams greedily and passing each to a callback. Objects named by full id come first in a
 * datagram, behind a count, and slotted ones fill the rest up to its end. The size functions must
 * agree byte for byte with the writing ones, since packing relies on computed sizes alone.
 */
#include "net/stream_batch.h"

#include <array>
#include <bit>
#include <unordered_map>
#include <utility>

#include "net/wire.h"

namespace net {

// The entries of one object (of one sender), one payload per component.
struct StreamBatchEncoder::Group {
    ObjectId id = 0;
    std::uint16_t slot = 0;
    bool full_key = false;
    // Bit n is set when payloads[n] holds an entry, so an empty payload still counts as present.
    std::uint16_t mask = 0;
    std::uint32_t tag = 0;
    // The spans own nothing: the callers' payload bytes must stay alive and unchanged until the
    // last Encode.
    std::array<std::span<const std::uint8_t>, kMaxStreamComponents> payloads{};
};

namespace {

// Each byte carries seven bits, so 127 takes one byte and 128 takes two.
std::size_t VarintSize(std::uint64_t v) {
    std::size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

// type, sequence, and the keyed count (at most two bytes: a datagram holds fewer than 2^14 objects)
constexpr std::size_t kHeaderSize = 1 + 2;
// Reserves the full two bytes for the count, 5 in total, although a count below 128 is written in
// one. The estimate is therefore never too small.
constexpr std::size_t kBaseSize = kHeaderSize + 2;
// The low two bits of a slotted object's head: 1, 2 or 3 is the component set itself (components
// 0 and 1, the common case of a transform and an animation), 0 means a varint mask follows.
constexpr std::uint16_t kShortMasks = 3;

using Group = StreamBatchEncoder::Group;

// One object's header and the components of mask: a whole group, or its share of one datagram.
struct Part {
    const Group* group;
    std::uint16_t mask;
};

// Must mirror the header that WritePart writes. Slot 5 with mask 3 gives the head 5 * 4 + 3 = 23
// in one byte; with mask 4 the head is 20 and the mask follows, two bytes in all.
std::size_t HeaderSize(bool from_server, const Group& g, std::uint16_t mask) {
    if (g.full_key) return (from_server ? VarintSize(g.slot) : 0) + VarintSize(g.id) + VarintSize(mask);
    const std::uint64_t head = std::uint64_t{g.slot} << 2;
    return mask <= kShortMasks ? VarintSize(head | mask) : VarintSize(head) + VarintSize(mask);
}

std::size_t PayloadSize(std::span<const std::uint8_t> payload) {
    return VarintSize(payload.size()) + payload.size();
}

void WritePart(bool from_server, WireWriter& w, const Part& p) {
    const Group& g = *p.group;
    if (g.full_key) {
        if (from_server) w.Varint(g.slot);
        w.Varint(g.id);
        w.Varint(p.mask);
    } else if (p.mask <= kShortMasks) {
        w.Varint(std::uint64_t{g.slot} << 2 | p.mask);
    } else {
        w.Varint(std::uint64_t{g.slot} << 2);
        w.Varint(p.mask);
    }
    // Clearing the lowest set bit each round visits the components in ascending order, the order
    // in which the decoder assigns the payloads.
    for (std::uint16_t bits = p.mask; bits != 0; bits &= bits - 1) w.Blob(g.payloads[std::countr_zero(bits)]);
}

// Writes the parts in two passes, keyed before slotted, because the decoder only knows the number
// of keyed ones. The buffer dies on return, so emit must copy whatever it wants to keep. The
// sequence wraps from 65535 to 0.
void EmitOne(bool from_server, std::uint16_t& sequence, std::span<const Part> parts,
             const std::function<void(std::span<const std::uint8_t>)>& emit) {
    std::vector<std::uint8_t> out;
    out.reserve(kMaxDatagram);
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(from_server ? MessageType::ServerStreams
                                               : MessageType::ClientStreams));
    w.U16(sequence++);
    std::size_t keyed = 0;
    for (const Part& p : parts) keyed += p.group->full_key ? 1 : 0;
    w.Varint(keyed);
    for (const Part& p : parts)
        if (p.group->full_key) WritePart(from_server, w, p);
    for (const Part& p : parts)
        if (!p.group->full_key) WritePart(from_server, w, p);
    emit(out);
}

}  // namespace

// Groups are found through a hash index from object and tag to a position in groups_. The slot is
// part of the key because slotted entries may leave the id at 0, and the tag keeps entries of
// different senders apart so that one sender's can be left out.
StreamBatchEncoder::StreamBatchEncoder(std::span<const StreamEntry> entries, std::span<const std::uint32_t> tags) {
    struct KeyHash {
        std::size_t operator()(const std::pair<std::uint64_t, std::uint32_t>& k) const {
            return std::hash<std::uint64_t>{}(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
        }
    };
    std::unordered_map<std::pair<std::uint64_t, std::uint32_t>, std::size_t, KeyHash> index;
    index.reserve(entries.size());
    groups_.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const StreamEntry& e = entries[i];
        if (e.component >= kMaxStreamComponents || e.payload.size() > kMaxStreamPayload) continue;
        // Entries without a tag get 0, so excluding tag 0 leaves them out as well.
        const std::uint32_t tag = i < tags.size() ? tags[i] : 0;
        auto [it, added] = index.try_emplace({std::uint64_t{e.id} << 16 | e.slot, tag}, groups_.size());
        if (added) {
            groups_.emplace_back();
            groups_.back().id = e.id;
            groups_.back().slot = e.slot;
            groups_.back().tag = tag;
        }
        Group& g = groups_[it->second];
        // One entry that asks for the full key is enough to name the whole object that way.
        g.full_key = g.full_key || e.full_key;
        g.mask |= static_cast<std::uint16_t>(1u << e.component);
        g.payloads[e.component] = e.payload;
    }
}

// Defined here because the header only declares Group, and destroying the vector needs the
// complete type.
StreamBatchEncoder::~StreamBatchEncoder() = default;

// Changes nothing in the encoder, so one instance can serve many receivers, each with its own
// sequence counter. When nothing is left to send, emit is not called and the sequence stays as it
// was.
std::size_t StreamBatchEncoder::Encode(bool from_server, std::uint16_t& sequence, std::optional<std::uint32_t> excluded,
                                       const std::function<void(std::span<const std::uint8_t>)>& emit) const {
    std::vector<Part> parts;
    std::size_t size = kBaseSize, packed = 0;
    auto flush = [&] {
        if (!parts.empty()) EmitOne(from_server, sequence, parts, emit);
        parts.clear();
        size = kBaseSize;
    };
    for (const Group& g : groups_) {
        if (excluded && g.tag == *excluded) continue;
        // The object's full size with a single header decides whether it should move to a fresh
        // datagram instead of being split.
        std::size_t whole = HeaderSize(from_server, g, g.mask);
        for (std::uint16_t bits = g.mask; bits != 0; bits &= bits - 1) whole += PayloadSize(g.payloads[std::countr_zero(bits)]);
        // An object stays in one datagram whenever it fits one.
        if (size + whole > kMaxDatagram && kBaseSize + whole <= kMaxDatagram) flush();
        std::uint16_t mask = 0;
        for (std::uint16_t bits = g.mask; bits != 0; bits &= bits - 1) {
            const auto bit = static_cast<std::uint16_t>(bits & -bits);
            const std::size_t payload = PayloadSize(g.payloads[std::countr_zero(bits)]);
            // This component would not fit even a datagram of its own. It is skipped and not
            // counted, and the others still go out.
            if (kBaseSize + HeaderSize(from_server, g, bit) + payload > kMaxDatagram) continue;
            const auto wider = static_cast<std::uint16_t>(mask | bit);
            // Adds only the growth of the header. For slot 5, going from mask 1 to mask 5 turns a
            // one-byte header into two bytes, so the cost is 1 plus the payload.
            std::size_t added = HeaderSize(from_server, g, wider) - (mask ? HeaderSize(from_server, g, mask) : 0) + payload;
            // Closes the datagram with the components gathered so far. The object goes on in the
            // next one under a new header, which is why the full header size is charged again.
            if (size + added > kMaxDatagram) {
                if (mask) parts.push_back({&g, mask});
                flush();
                mask = 0;
                added = HeaderSize(from_server, g, bit) + payload;
            }
            mask = static_cast<std::uint16_t>(mask | bit);
            size += added;
            ++packed;
        }
        if (mask) parts.push_back({&g, mask});
    }
    flush();
    return packed;
}

void EncodeStreamBatches(bool from_server, std::uint16_t& sequence,
                         std::span<const StreamEntry> entries,
                         const std::function<void(std::span<const std::uint8_t>)>& emit) {
    StreamBatchEncoder(entries).Encode(from_server, sequence, std::nullopt, emit);
}

// The sequence is passed by value, so the caller has to advance its own counter. The result is
// four bytes: type, sequence and a count of zero.
std::vector<std::uint8_t> EncodeHeartbeat(bool from_server, std::uint16_t sequence) {
    std::vector<std::uint8_t> out;
    EmitOne(from_server, sequence, {}, [&out](std::span<const std::uint8_t> d) { out.assign(d.begin(), d.end()); });
    return out;
}

// The result is all or nothing: an error near the end also discards the entries already read.
// Payloads are views, so the datagram must outlive the batch.
std::optional<StreamBatch> DecodeStreamBatch(std::span<const std::uint8_t> datagram) {
    if (datagram.size() < kHeaderSize || datagram.size() > kMaxDatagram) return std::nullopt;
    WireReader r(datagram);
    StreamBatch batch;
    const auto type = static_cast<MessageType>(r.U8());
    if (type != MessageType::ServerStreams && type != MessageType::ClientStreams) return std::nullopt;
    batch.from_server = type == MessageType::ServerStreams;
    batch.sequence = r.U16();
    const std::uint64_t keyed = r.Varint();
    // Every keyed object takes at least one byte, so a larger count cannot be genuine.
    if (keyed > r.remaining()) return std::nullopt;
    auto read_slot = [&r](std::uint64_t v) -> std::uint16_t {
        if (v > 0xFFFF) r.Fail();
        return static_cast<std::uint16_t>(v);
    };
    auto read_mask = [&r](std::uint64_t v) -> std::uint16_t {
        // An empty set is refused, as is a bit for a component number that does not exist.
        if (v == 0 || v >= (1u << kMaxStreamComponents)) r.Fail();
        return static_cast<std::uint16_t>(v);
    };
    // Takes the entry by value as a template: id, slot and key flag are repeated for each
    // component, with only its number and payload changed.
    auto read_components = [&](StreamEntry e, std::uint16_t mask) {
        for (std::uint16_t bits = mask; bits != 0 && !r.failed(); bits &= bits - 1) {
            e.component = static_cast<std::uint8_t>(std::countr_zero(bits));
            const std::uint32_t n = r.Varint32();
            if (n > kMaxStreamPayload) {
                r.Fail();
                return;
            }
            e.payload = r.Raw(n);
            if (!r.failed()) batch.entries.push_back(e);
        }
    };
    for (std::uint64_t i = 0; i < keyed && !r.failed(); ++i) {
        StreamEntry e;
        e.full_key = true;
        // Clients send no slot beside a full id, so it stays 0 in their entries.
        if (batch.from_server) e.slot = read_slot(r.Varint());
        e.id = r.Varint32();
        const std::uint16_t mask = read_mask(r.Varint());
        read_components(e, mask);
    }
    while (!r.failed() && !r.at_end()) {
        StreamEntry e;
        const std::uint64_t head = r.Varint();
        e.slot = read_slot(head >> 2);
        // A head of 23 gives slot 5 and mask 3 directly, while 20 gives slot 5 and has the mask
        // read from the next varint. The id stays 0 for slotted entries.
        const std::uint16_t mask = read_mask((head & kShortMasks) != 0 ? head & kShortMasks : r.Varint());
        read_components(e, mask);
    }
    if (r.failed()) return std::nullopt;
    return batch;
}

}  // namespace net
