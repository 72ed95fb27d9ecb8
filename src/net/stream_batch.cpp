#include "net/stream_batch.h"

#include "net/wire.h"

namespace net {
namespace {

std::size_t VarintSize(std::uint64_t v) {
    std::size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

std::size_t EntrySize(bool from_server, const StreamEntry& e) {
    std::size_t n = VarintSize(e.payload.size()) + e.payload.size();
    if (e.full_key) {
        n += VarintSize(e.id) + 1;
        if (from_server) n += VarintSize(e.slot);
    } else {
        n += VarintSize(e.slot);
    }
    return n;
}

constexpr std::size_t kHeaderSize = 1 + 2;  // type, sequence

void EmitOne(bool from_server, std::uint16_t& sequence, std::span<const StreamEntry> group,
             const std::function<void(std::span<const std::uint8_t>)>& emit) {
    std::vector<std::uint8_t> out;
    out.reserve(kMaxDatagram);
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(from_server ? MessageType::ServerStreams
                                               : MessageType::ClientStreams));
    w.U16(sequence++);
    std::size_t keyed = 0;
    for (const StreamEntry& e : group) keyed += e.full_key ? 1 : 0;
    w.Varint(keyed);
    for (const StreamEntry& e : group) {
        if (!e.full_key) continue;
        if (from_server) w.Varint(e.slot);
        w.Varint(e.id);
        w.U8(e.component);
        w.Blob(e.payload);
    }
    for (const StreamEntry& e : group) {
        if (e.full_key) continue;
        w.Varint(e.slot);
        w.Blob(e.payload);
    }
    emit(out);
}

}  // namespace

void EncodeStreamBatches(bool from_server, std::uint16_t& sequence,
                         std::span<const StreamEntry> entries,
                         const std::function<void(std::span<const std::uint8_t>)>& emit) {
    std::vector<StreamEntry> group;
    std::size_t size = kHeaderSize + 2;  // + the keyed count (at most two bytes here)
    for (const StreamEntry& e : entries) {
        const std::size_t n = EntrySize(from_server, e);
        if (kHeaderSize + 2 + n > kMaxDatagram || e.payload.size() > kMaxStreamPayload) continue;
        if (size + n > kMaxDatagram) {
            EmitOne(from_server, sequence, group, emit);
            group.clear();
            size = kHeaderSize + 2;
        }
        group.push_back(e);
        size += n;
    }
    if (!group.empty()) EmitOne(from_server, sequence, group, emit);
}

std::vector<std::uint8_t> EncodeHeartbeat(bool from_server, std::uint16_t sequence) {
    std::vector<std::uint8_t> out;
    EmitOne(from_server, sequence, {}, [&out](std::span<const std::uint8_t> d) { out.assign(d.begin(), d.end()); });
    return out;
}

std::optional<StreamBatch> DecodeStreamBatch(std::span<const std::uint8_t> datagram) {
    if (datagram.size() < kHeaderSize || datagram.size() > kMaxDatagram) return std::nullopt;
    WireReader r(datagram);
    StreamBatch batch;
    const auto type = static_cast<MessageType>(r.U8());
    if (type != MessageType::ServerStreams && type != MessageType::ClientStreams) return std::nullopt;
    batch.from_server = type == MessageType::ServerStreams;
    batch.sequence = r.U16();
    const std::uint64_t keyed = r.Varint();
    if (keyed > r.remaining()) return std::nullopt;
    auto read_slot = [&r]() -> std::uint16_t {
        const std::uint32_t slot = r.Varint32();
        if (slot > 0xFFFF) r.Fail();
        return static_cast<std::uint16_t>(slot);
    };
    auto read_payload = [&r]() -> std::span<const std::uint8_t> {
        const std::uint32_t n = r.Varint32();
        if (n > kMaxStreamPayload) {
            r.Fail();
            return {};
        }
        return r.Raw(n);
    };
    for (std::uint64_t i = 0; i < keyed && !r.failed(); ++i) {
        StreamEntry e;
        e.full_key = true;
        if (batch.from_server) e.slot = read_slot();
        e.id = r.Varint32();
        e.component = r.U8();
        e.payload = read_payload();
        batch.entries.push_back(e);
    }
    while (!r.failed() && !r.at_end()) {
        StreamEntry e;
        e.slot = read_slot();
        e.payload = read_payload();
        batch.entries.push_back(e);
    }
    if (r.failed()) return std::nullopt;
    return batch;
}

}  // namespace net
