// The late-join snapshot frame: what goes in comes out in order whatever the cut into pieces,
// and a reader refuses a damaged frame instead of handing back garbage.
#include <gtest/gtest.h>

#include <zstd.h>

#include <map>
#include <set>

#include <fmt/format.h>

#include "net/orvik_schema.h"
#include "net/protocol.h"
#include "net/room.h"
#include "net/snapshot.h"
#include "net/wire.h"

namespace net {
namespace {

std::vector<Bytes> SampleMessages() {
    std::vector<Bytes> out;
    // The ids run on and the path repeats, which is what makes the frame compress so well; the
    // data cycles through 0 to 6, starting with 1 as 4096 % 7 is 1. The call at the end gives the
    // list a last message of another type.
    for (ObjectId id = 4096; id < 4096 + 3000; ++id) {
        ObjectCreated c;
        c.id = id;
        c.path = "Blocks/x1x2x";
        c.rotation = {0, 0, 0, 1};
        c.data = {Value::Int32(static_cast<std::int32_t>(id % 7))};
        out.push_back(Encode(c));
    }
    out.push_back(Encode(CallEvent{1, 1, "StartMiniGame", {}}));
    return out;
}

Bytes Frame(const std::vector<Bytes>& messages) {
    SnapshotWriter w;
    for (const Bytes& m : messages) w.Add(m);
    EXPECT_EQ(w.items(), messages.size());
    return w.Finish();
}

TEST(Snapshot, MessagesComeBackInOrderWhateverThePieceSize) {
    const std::vector<Bytes> messages = SampleMessages();
    const Bytes frame = Frame(messages);
    // Block rooms repeat themselves: a few bytes an object.
    EXPECT_LT(frame.size(), messages.size() * 8);
    // A piece of one byte puts a cut at every position, inside the zstd header and inside an
    // entry's length too. The reader must carry what is incomplete from one Feed to the next, and
    // `out` grows over the calls.
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, kMaxSnapshotPiece}) {
        SnapshotReader reader;
        std::vector<Bytes> out;
        for (std::size_t at = 0; at < frame.size(); at += piece) {
            const std::size_t n = std::min(piece, frame.size() - at);
            ASSERT_TRUE(reader.Feed(std::span(frame).subspan(at, n), out)) << "piece " << piece;
        }
        EXPECT_TRUE(reader.finished()) << "piece " << piece;
        EXPECT_EQ(out, messages) << "piece " << piece;
    }
}

// Makes a valid zstd frame around content the test chooses, so that the reader's own checks on
// entries are what refuses it. The buffer starts at the worst-case size and is then cut to the
// size zstd returns.
Bytes Compress(const Bytes& raw) {
    Bytes frame(ZSTD_compressBound(raw.size()));
    frame.resize(ZSTD_compress(frame.data(), frame.size(), raw.data(), raw.size(), 1));
    return frame;
}

TEST(Snapshot, DamagedFramesAreRefused) {
    const Bytes good = Frame(SampleMessages());
    Bytes flipped = good;
    flipped[flipped.size() / 2] ^= 0x5A;
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes oversize;
    // The entry's length comes first and as many zero bytes follow, so nothing but the length is
    // at fault.
    WireWriter(oversize).Varint(kMaxReliableMessage + 1);
    oversize.resize(oversize.size() + kMaxReliableMessage + 1);
    Bytes empty_entry = {0};

    struct Case {
        const char* what;
        Bytes frame;
    };
    const Case cases[] = {
        {"not zstd at all", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"a flipped byte", flipped},
        {"bytes after the frame", trailing},
        {"an entry over the message limit", Compress(oversize)},
        {"an empty entry", Compress(empty_entry)},
    };
    for (const Case& c : cases) {
        SnapshotReader reader;
        std::vector<Bytes> out;
        const bool fed = reader.Feed(c.frame, out);
        // Damage may show as a failed Feed or as a frame that does not finish, as when zstd still
        // waits for input; either counts as a refusal.
        EXPECT_FALSE(fed && reader.finished()) << c.what;
    }
}

// What a room says to each connection, snapshots unpacked in place.
class Recorder final : public RoomOutbox {
public:
    // SendSnapshot passes its unpacked items through here too, so `received` keeps one sequence
    // per connection and `largest` covers snapshot items as well as direct messages.
    void Send(ConnectionId connection, std::span<const std::uint8_t> message) override {
        largest = std::max(largest, message.size());
        if (auto m = DecodeServerMessage(message)) received[connection].push_back(std::move(*m));
        else ADD_FAILURE() << "undecodable message of " << message.size() << " bytes";
    }
    void SendDatagram(ConnectionId, std::span<const std::uint8_t>) override {}
    void Refusal(ConnectionId, std::string_view) override {}
    void SendSnapshot(ConnectionId connection, Bytes frame, std::uint32_t items) override {
        SnapshotReader reader;
        std::vector<Bytes> out;
        ASSERT_TRUE(reader.Feed(frame, out));
        EXPECT_EQ(out.size(), items);
        for (const Bytes& item : out) Send(connection, item);
    }
    std::map<ConnectionId, std::vector<ServerMessage>> received;
    std::size_t largest = 0;
};

// A RoomJoined of 800 players with long nicknames would be over the message limit: the players
// it has no room for follow in the snapshot, and the joiner still learns of everybody.
TEST(Snapshot, ACrowdedRoomsPlayersSpillFromRoomJoinedIntoTheSnapshot) {
    Recorder outbox;
    ServerLimits limits;
    Room::Options options;
    options.name = "Crowd";
    Room room(std::move(options), 0, OrvikSchema(), limits, outbox);
    std::string wide;
    for (int i = 0; i < 21; ++i) wide += "\xF0\x9F\x98\x80";  // four bytes a character
    constexpr int kPlayers = 800;
    // A nickname is 21 * 4 + 3 = 87 bytes, so 800 of them take 69600 bytes before anything else is
    // counted. The three digits keep the names distinct.
    for (int i = 1; i <= kPlayers; ++i) room.Join(static_cast<ConnectionId>(i), wide + fmt::format("{:03}", i));
    EXPECT_LE(outbox.largest, kMaxReliableMessage);
    const auto& last = outbox.received[kPlayers];
    ASSERT_FALSE(last.empty());
    const auto* joined = std::get_if<RoomJoined>(&last.front());
    ASSERT_NE(joined, nullptr);
    std::set<ActorId> known;
    for (const PlayerInfo& p : joined->players) known.insert(p.actor);
    EXPECT_TRUE(known.count(joined->actor)) << "the joiner itself is in RoomJoined";
    // Without this the test would also pass if RoomJoined had held everyone and nothing had
    // spilled.
    EXPECT_LT(known.size(), static_cast<std::size_t>(kPlayers));
    for (const ServerMessage& m : last) {
        if (const auto* entered = std::get_if<PlayerEntered>(&m)) known.insert(entered->player.actor);
    }
    // `known` is a set, so a player named twice counts once and 800 means that nobody is missing.
    EXPECT_EQ(known.size(), static_cast<std::size_t>(kPlayers));
}

}  // namespace
}  // namespace net
