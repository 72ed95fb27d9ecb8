/*
 * Measures heap growth per stored object by driving a room directly, with no network or second
 * thread. The room answers through an outbox that keeps granted id blocks; those ids then create
 * the objects between two heap readings. A result of 0 means the room refused something.
 */
#include "room_memory.h"

#include <malloc.h>

#include <variant>
#include <vector>

#include "net/orvik_schema.h"
#include "net/protocol.h"
#include "net/room.h"

namespace bench {
namespace {

// Keeps the id blocks the room grants and forgets everything else it says.
class BlockCollector final : public net::RoomOutbox {
public:
    void Send(net::ConnectionId, std::span<const std::uint8_t> message) override {
        // The empty test must come first, as message[0] is read right after it.
        if (message.empty() || message[0] != static_cast<std::uint8_t>(net::MessageType::IdBlock)) return;
        if (auto m = net::DecodeServerMessage(message)) blocks.push_back(std::get<net::IdBlock>(*m).base);
    }
    void SendDatagram(net::ConnectionId, std::span<const std::uint8_t>) override {}
    void Refusal(net::ConnectionId, std::string_view) override {}
    void SendSnapshot(net::ConnectionId, net::Bytes, std::uint32_t) override {}
    std::vector<net::ObjectId> blocks;
};

std::size_t HeapInUse() { return mallinfo2().uordblks; }

}  // namespace

double ServerBytesPerObject(std::size_t objects) {
    BlockCollector outbox;
    net::ServerLimits limits;
    limits.max_objects_per_room = objects + 2 * net::kIdBlockSize;  // room for the ids it asks for
    net::Room::Options options;
    options.name = "memory";
    net::Room room(std::move(options), 0, net::OrvikSchema(), limits, outbox);
    const net::ActorId actor = room.Join(1, "builder");
    // The grant has to reach the outbox during the call, since an unchanged count is taken as a
    // refusal. Whole blocks are granted: if a block held 1,000 ids, 2,500 objects would take
    // three.
    while (outbox.blocks.size() * net::kIdBlockSize < objects) {
        const std::size_t before = outbox.blocks.size();
        room.OnRequestIdBlock(actor);
        if (outbox.blocks.size() == before) return 0;  // refused: the figure would be meaningless
    }
    // Taken after the join and the grants, so their memory is not charged to the objects.
    const std::size_t before = HeapInUse();
    net::Instantiate m;
    m.path = "Blocks/x1x1x";
    m.data = {net::Value(std::int32_t{3})};
    std::size_t created = 0;
    for (net::ObjectId base : outbox.blocks) {
        // The last block may be used only in part; the second condition stops at the exact count.
        for (net::ObjectId i = 0; i < net::kIdBlockSize && created < objects; ++i, ++created) {
            m.id = base + i;
            m.position = {static_cast<float>(created % 100), static_cast<float>(created / 10000), 0};
            room.OnInstantiate(actor, m);
        }
    }
    if (room.object_count() != objects) return 0;  // refused: meaningless too
    return static_cast<double>(HeapInUse() - before) / static_cast<double>(objects);
}

}  // namespace bench
