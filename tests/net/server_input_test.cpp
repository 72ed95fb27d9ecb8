// What the server does with input no well-behaved client sends: malformed, oversized and
// non-finite messages, calls outside the table, floods, and a client that stops reading.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "net/stream_batch.h"
#include "net/wire.h"
#include "support/net_harness.h"

namespace net {
namespace {

using test::NetHarness;

std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<std::uint8_t> out;
    for (int b : list) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

// A Call whose argument list is hand-written, for values the client library would refuse.
std::vector<std::uint8_t> RawCall(ObjectId id, const std::string& name, const std::vector<std::uint8_t>& args) {
    // Writes the fields that come before the arguments the way a Call lays them out, then appends
    // `args` untouched, so the caller must supply the argument count and the type byte of each
    // argument as well as the values.
    std::vector<std::uint8_t> out;
    WireWriter w(out);
    w.U8(static_cast<std::uint8_t>(MessageType::Call));
    w.Varint(id);
    w.String(name);
    w.U8(static_cast<std::uint8_t>(Target::All));
    w.SignedVarint(0);
    out.insert(out.end(), args.begin(), args.end());
    return out;
}

TEST(ServerInput, AReliableMessageOverTheLimitClosesTheConnectionAtOnce) {
    NetHarness h;
    h.StartRoom(2);
    auto& raw = h.AddRawPeerInRoom();
    raw.SendBytes(Channel::Reliable, std::vector<std::uint8_t>(kMaxReliableMessage + 10, 13));
    ASSERT_TRUE(h.RunUntil([&] { return raw.disconnected; }));
    ASSERT_FALSE(raw.All<Bye>().empty());
    EXPECT_EQ(raw.All<Bye>().back().cause, DisconnectCause::BadMessages);
    // The raw peer was the third in the room, so 2 means it is gone and both real clients stayed.
    EXPECT_EQ(h.client(0).Players().size(), 2u);
}

TEST(ServerInput, MalformedOversizedAndNonFiniteInputIsDropped) {
    NetHarness h;
    h.StartRoom(2);
    auto& raw = h.AddRawPeerInRoom();
    const float nan = std::nanf("");
    std::vector<std::uint8_t> nan_float(4);
    std::memcpy(nan_float.data(), &nan, 4);
    struct Case {
        const char* what;
        Channel channel;
        std::vector<std::uint8_t> bytes;
    };
    // Each row counts as one bad message, and the check after the loop expects as many as there
    // are rows. A new row is counted by itself, but the rows together must stay within the
    // allowance or the peer is disconnected midway.
    const std::vector<Case> cases = {
        {"empty", Channel::Reliable, {}},
        {"unknown type", Channel::Reliable, Bytes({0xEE, 1, 2})},
        {"server message from a client", Channel::Reliable, Encode(ServerMessage(Pong{1, 2}))},
        {"truncated call", Channel::Reliable, Bytes({13, 1})},
        {"NaN damage", Channel::Reliable, RawCall(1, "TakeDamage", [&] {
             auto a = Bytes({1, 6});  // one argument, a float
             a.insert(a.end(), nan_float.begin(), nan_float.end());
             return a;
         }())},
        {"datagram of junk", Channel::Unreliable, Bytes({16, 0, 0, 200, 1, 2})},
        {"oversized datagram", Channel::Unreliable, std::vector<std::uint8_t>(kMaxDatagram + 1, 16)},
    };
    for (const Case& c : cases) {
        raw.SendBytes(c.channel, c.bytes);
        h.Run(0.05);
        EXPECT_FALSE(raw.disconnected) << c.what;
    }
    EXPECT_EQ(h.server().Stats().malformed, cases.size());
    // The NaN call was addressed to Target::All, so had it been relayed client 0 would have heard
    // it.
    EXPECT_TRUE(h.events(0).calls.empty());
    // Past the allowance of bad messages the connection goes; the room carries on.
    for (int i = 0; i < 10; ++i) raw.SendBytes(Channel::Reliable, Bytes({0xEE}));
    h.Run(0.3);
    EXPECT_TRUE(raw.disconnected);
    ASSERT_FALSE(raw.All<Bye>().empty());
    EXPECT_EQ(raw.All<Bye>().back().cause, DisconnectCause::BadMessages);
    EXPECT_EQ(h.client(0).Players().size(), 2u);
    ASSERT_TRUE(h.client(1).Call(1, "PostMassage", Target::Others, {"still here"}).ok());
    h.Run(0.2);
    EXPECT_EQ(h.events(0).calls.size(), 1u);
}

TEST(ServerInput, CallsThatDoNotMatchTheTableAreDropped) {
    NetHarness h;
    h.StartRoom(2);
    auto& raw = h.AddRawPeerInRoom();
    const Call cases[] = {
        {1, "NoSuchCall", Target::All, 0, {}},
        {1, "TakeDamage", Target::All, 0, {Value::Int32(10)}},
        {1, "TakeDamage", Target::All, 0, {10.0f, "a", "b"}},
        {1, "FinishGame", Target::AllBuffered, 0, {Value::Int32(1)}},
    };
    for (const Call& c : cases) raw.Send(c);
    // The control: a call that fits the table, sent last, so the single event proves that the peer
    // can be heard and that the earlier four were dropped for what they contain.
    raw.Send(Call{1, "KillMessage", Target::All, 0, {"a", "b"}});
    h.Run(0.3);
    ASSERT_EQ(h.events(0).calls.size(), 1u);
    EXPECT_EQ(h.events(0).calls[0].name, "KillMessage");
    EXPECT_EQ(h.events(0).calls[0].sender, raw.actor());  // the server's stamp
    EXPECT_FALSE(raw.disconnected);  // well-formed, only against the rules
}

// `early` skips the Hello and `foreign` sends one with another protocol number. For `early` the
// test asks only that neither a Welcome nor a JoinFailed comes back. `early` is still used after
// the second AddRawPeer, so the harness must keep its peers where they are.
TEST(ServerInput, MessagesBeforeHelloAndForeignProtocolsAreRefused) {
    NetHarness h;
    auto& early = h.AddRawPeer();
    early.Send(JoinRoom{"Room", ""});
    auto& foreign = h.AddRawPeer();
    // Carries the harness's own game version, so that the protocol number is what gets it refused.
    foreign.Send(Hello{kProtocolVersion + 1, NetHarness::kGameVersion, 0, "Old"});
    h.Run(0.3);
    EXPECT_FALSE(early.Got<JoinFailed>());
    EXPECT_FALSE(early.Got<Welcome>());
    ASSERT_FALSE(foreign.All<Bye>().empty());
    EXPECT_EQ(foreign.All<Bye>()[0].cause, DisconnectCause::ProtocolMismatch);
    EXPECT_TRUE(foreign.disconnected);
}

TEST(ServerInput, EachSendersRateIsBounded) {
    ServerLimits limits;
    // The burst lets about 100 of the 1000 calls through, and half a second at 50 per second adds
    // up to 25: roughly 125 at most, inside the 95 to 130 accepted below. That leaves over 870 of
    // the 1001 messages to be counted as rate limited.
    limits.messages_per_second = 50;
    limits.message_burst = 100;
    NetHarness h(limits);
    h.StartRoom(2);
    auto& raw = h.AddRawPeerInRoom();
    for (int i = 0; i < 1000; ++i) raw.Send(Call{1, "FireSound", Target::Others, 0, {}});
    // Sent behind the flood, when the budget is already spent, so this write is dropped too.
    raw.Send(SetProperties{false, 77, {{"Map", "flood"}}, {}, {}});
    h.Run(0.5);
    const std::size_t relayed = h.events(0).calls.size();
    EXPECT_GE(relayed, 95u);
    EXPECT_LE(relayed, 130u);
    EXPECT_GT(h.server().Stats().rate_limited, 800u);
    // A dropped property write is answered, so the writer's local copy can revert.
    ASSERT_FALSE(raw.All<PropertiesRefused>().empty());
    EXPECT_EQ(raw.All<PropertiesRefused>()[0].reason, RefusalReason::RateLimited);
    EXPECT_EQ(h.client(0).RoomProperties().at("Map"), Value("Flat"));
    // The budget refills.
    h.Run(2.0);
    // Emptied so that the one call sent after the two-second pause, in which 50 a second fill the
    // burst of 100 again, is counted alone.
    h.events(0).calls.clear();
    raw.Send(Call{1, "FireSound", Target::Others, 0, {}});
    h.Run(0.2);
    EXPECT_EQ(h.events(0).calls.size(), 1u);
}

TEST(ServerInput, AClientThatStopsReadingIsDropped) {
    ServerLimits limits;
    // 300 lines of 200 bytes make 60000 bytes, well over this 32768, so the stalled reader crosses
    // the limit around halfway through the loop.
    limits.max_reliable_backlog = 32 * 1024;
    NetHarness h(limits);
    h.StartRoom(2);
    auto& stalled = h.AddRawPeerInRoom();
    stalled.paused = true;
    // 60 chat lines a second of 200 bytes: well within the sender's budget, but the stalled
    // reader's backlog grows until the server gives up on it.
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(h.client(0).Call(1, "PostMassage", Target::Others, {std::string(200, 'x')}).ok());
        h.Run(1.0 / 60);
    }
    // The Bye can be read only once the peer takes messages again.
    stalled.paused = false;
    h.Run(0.2);
    ASSERT_FALSE(stalled.All<Bye>().empty());
    EXPECT_EQ(stalled.All<Bye>().back().cause, DisconnectCause::Backlog);
    EXPECT_EQ(h.client(0).Players().size(), 2u);
    EXPECT_EQ(h.events(1).calls.size(), 300u);  // the healthy reader lost nothing
}

TEST(ServerInput, ServerWideLimitsRefuseCleanly) {
    ServerLimits limits;
    limits.max_clients = 2;
    limits.max_rooms = 1;
    NetHarness h(limits);
    h.AddClientsInLobby(2);
    const int third = h.AddClient();
    h.Run(0.5);
    EXPECT_EQ(h.events(third).disconnect, DisconnectCause::ServerFull);
    ASSERT_TRUE(h.client(0).CreateRoom("One", NetHarness::DefaultRoomOptions()).ok());
    h.Run(0.2);
    // ok() says only that the client accepted the request; the server's refusal comes later as the
    // join_error checked below. The bad property key further down is refused in the call itself,
    // before anything has to run.
    ASSERT_TRUE(h.client(1).CreateRoom("Two", NetHarness::DefaultRoomOptions()).ok());
    h.Run(0.2);
    EXPECT_EQ(h.events(1).join_error, JoinError::RoomLimit);
    EXPECT_EQ(h.server().RoomCount(), 1u);
    // A room with a key outside the table is refused as a whole.
    RoomOptions bad = NetHarness::DefaultRoomOptions();
    bad.properties["Team"] = Value::Byte(1);
    EXPECT_FALSE(h.client(1).CreateRoom("Three", bad).ok());
}

TEST(ServerInput, RoomsVanishWhenTheyEmpty) {
    NetHarness h;
    h.StartRoom(2);
    EXPECT_EQ(h.server().RoomCount(), 1u);
    ASSERT_TRUE(h.client(0).LeaveRoom().ok());
    ASSERT_TRUE(h.client(1).LeaveRoom().ok());
    h.Run(0.3);
    EXPECT_EQ(h.server().RoomCount(), 0u);
    EXPECT_TRUE(h.client(0).InLobby());
    // The name is free again, with fresh actor numbers.
    ASSERT_TRUE(h.client(1).CreateRoom("Room", NetHarness::DefaultRoomOptions()).ok());
    h.Run(0.3);
    EXPECT_EQ(h.client(1).LocalActor(), 1);
}

TEST(ServerInput, StreamEntriesDroppedOnArrivalAreCountedByReason) {
    NetHarness h;
    h.StartRoom(2);
    auto others = h.client(0).Instantiate("MyPlayer", {}, {});
    ASSERT_TRUE(others.ok());
    auto& raw = h.AddRawPeerInRoom();
    ASSERT_TRUE(h.RunUntil([&] { return raw.Got<RoomJoined>(); }));
    const ObjectId own = raw.All<RoomJoined>()[0].id_block;
    raw.Send(Instantiate{own, "MyPlayer", {}, {}, 0, false, {}});
    // Client 0 must know the object before the first entry, as it is the one whose `streams` show
    // what was relayed.
    ASSERT_TRUE(h.RunUntil([&] { return h.client(0).FindObject(own) != nullptr; }));
    struct Case {
        const char* what;
        ObjectId id;  // 0: by a slot nobody was given
        std::uint16_t sequence;
        std::uint64_t refused, stale;  // expected counts of this datagram's one entry
    };
    // The rows share one server and must stay in this order: 10 is accepted, which makes the
    // second 10 and the 9 stale, and 11 is accepted again. The last two carry newer numbers still,
    // so their refusal has nothing to do with age.
    const Case cases[] = {
        {"its own object", own, 10, 0, 0},
        {"the same datagram again", own, 10, 0, 1},
        {"an older datagram", own, 9, 0, 1},
        {"a newer one after the older", own, 11, 0, 0},
        {"another player's object", *others, 12, 1, 0},
        {"a slot never given", 0, 13, 1, 0},
    };
    for (const Case& c : cases) {
        const ServerStats before = h.server().Stats();
        const std::size_t streams_before = h.events(0).streams.size();
        const std::uint8_t payload[] = {static_cast<std::uint8_t>(c.sequence)};
        StreamEntry e;
        // A non-zero id is sent as the key itself; otherwise the entry is named by slot 999 alone.
        e.full_key = c.id != 0;
        e.id = c.id;
        e.slot = 999;
        e.payload = payload;
        // EncodeStreamBatches advances the number it is given, so it gets a copy of the row's.
        std::uint16_t sequence = c.sequence;
        EncodeStreamBatches(false, sequence, std::span(&e, 1), [&](std::span<const std::uint8_t> d) {
            raw.SendBytes(Channel::Unreliable, {d.begin(), d.end()});
        });
        // Waiting for the received count first keeps a datagram still on its way from passing as
        // one that was dropped.
        ASSERT_TRUE(h.RunUntil([&] { return h.server().Stats().stream_entries_received > before.stream_entries_received; }))
            << c.what;
        h.Run(0.1);  // a relay, if any, arrives
        const ServerStats after = h.server().Stats();
        EXPECT_EQ(after.stream_entries_received - before.stream_entries_received, 1u) << c.what;
        EXPECT_EQ(after.stream_entries_refused - before.stream_entries_refused, c.refused) << c.what;
        EXPECT_EQ(after.stream_entries_stale - before.stream_entries_stale, c.stale) << c.what;
        const bool relayed = h.events(0).streams.size() > streams_before;
        EXPECT_EQ(relayed, c.refused + c.stale == 0) << c.what;
        if (relayed) {
            EXPECT_EQ(h.events(0).streams.back().second, std::vector<std::uint8_t>(payload, payload + 1)) << c.what;
        }
    }
    EXPECT_FALSE(raw.disconnected);
}

}  // namespace
}  // namespace net
