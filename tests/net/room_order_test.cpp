// Order of room events: one total order per room on channel 0, the late joiner's snapshot
// order, call targets, buffered calls, and latest-wins streams on a lossy channel 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "net/stream_batch.h"
#include "net/stream_codec.h"
#include "support/net_harness.h"

namespace net {
namespace {

using test::NetHarness;

// Calls on it need no Instantiate first, and it outlasts the players' own objects, which suits
// calls that concern the room itself.
constexpr ObjectId kGameManager = 1;  // a scene object that every room has

// The jitter is larger than the base latency, and loss, duplicates and reordering come on top.
// Tests on this link wait with RunUntil where one step depends on another having arrived.
LinkConditions Jittery() {
    LinkConditions link;
    link.latency = 0.03;
    link.jitter = 0.04;
    link.loss = 0.2;
    link.duplication = 0.1;
    link.reorder = 0.2;
    return link;
}

// Each client keeps a log of its events as text lines, and IndexOf gives the position of the first
// match or -1. Comparing positions in one client's log shows the order in which that client saw
// things.
TEST(RoomOrder, CallThenDestroyArriveInThatOrderEverywhere) {
    NetHarness h;
    h.StartRoom(3, Jittery());
    auto block = h.client(0).Instantiate("Blocks/x1x2x", {1, 0, 1}, {}, 0, {Value::Int32(7)}, true);
    ASSERT_TRUE(block.ok());
    // Another player hits the block as soon as it knows it; the owner breaks it.
    ASSERT_TRUE(h.RunUntil([&] { return h.client(1).FindObject(*block) != nullptr; }));
    ASSERT_TRUE(h.client(1).Call(*block, "TakeDamage", Target::All, {25.0f}).ok());
    // Waiting until the owner has the damage call fixes its place before the two messages below.
    // Otherwise they could reach the server first, and the damage call would refer to a vanished
    // block.
    ASSERT_TRUE(h.RunUntil([&] { return h.events(0).calls.size() == 1; }));
    ASSERT_TRUE(h.client(0).Call(*block, "DestroyRpc", Target::All).ok());
    // Sent with no Run in between, so the call and the destruction travel together and nothing but
    // the channel's ordering keeps them apart.
    ASSERT_TRUE(h.client(0).Destroy(*block).ok());
    h.Run(1.0);

    // Client 0 is left out because it is the one that called and destroyed; the order that came
    // over the network shows at the other two.
    for (int i : {1, 2}) {
        const auto& e = h.events(i);
        const std::string id = std::to_string(*block);
        const int created = e.IndexOf("created " + id);
        const int call = e.IndexOf("call DestroyRpc " + id);
        const int destroyed = e.IndexOf("destroyed " + id);
        // Presence is asserted first: a missing event gives -1, which would satisfy the "less
        // than" checks below.
        ASSERT_GE(created, 0) << "client " << i;
        ASSERT_GE(call, 0) << "client " << i;
        ASSERT_GE(destroyed, 0) << "client " << i;
        EXPECT_LT(created, call);
        EXPECT_LT(call, destroyed);
    }
    // Client 2 received the damage call after the creation it refers to.
    EXPECT_LT(h.events(2).IndexOf("created"), h.events(2).IndexOf("call TakeDamage"));
    EXPECT_EQ(h.events(2).calls[0].sender, h.client(1).LocalActor());
}

TEST(RoomOrder, CallTargetsReachExactlyTheirReceivers) {
    struct Case {
        const char* what;
        int sender;
        Target target;
        int target_client;  // for Target::Player
        // Client indexes of the harness, not actor numbers.
        std::set<int> receivers;
    };
    // Client 0 is the master.
    const Case cases[] = {
        {"all, run locally at once", 1, Target::All, -1, {0, 1, 2}},
        {"others, never echoed", 1, Target::Others, -1, {0, 2}},
        {"master from a non-master", 2, Target::MasterClient, -1, {0}},
        {"master from the master, run locally", 0, Target::MasterClient, -1, {0}},
        {"a given player", 0, Target::Player, 2, {2}},
        {"oneself", 1, Target::Player, 1, {1}},
        {"all buffered", 2, Target::AllBuffered, -1, {0, 1, 2}},
    };
    NetHarness h;
    h.StartRoom(3);
    for (const Case& c : cases) {
        // One room serves all the cases, so the logs are emptied to make each count below belong
        // to a single call.
        for (int i = 0; i < 3; ++i) h.events(i).Clear();
        // Turns the client index into an actor number; the other targets pass 0.
        const ActorId target_actor = c.target_client >= 0 ? h.client(c.target_client).LocalActor() : 0;
        // The case's description is also the argument, so a call left over from another case would
        // show up by its text.
        ASSERT_TRUE(h.client(c.sender).Call(kGameManager, "PostMassage", c.target, {std::string(c.what)}, target_actor).ok());
        // The sender's own copy runs inside Call, before any network traffic.
        EXPECT_EQ(h.events(c.sender).calls.size(), c.receivers.count(c.sender) ? 1u : 0u) << c.what;
        h.Run(0.5);
        for (int i = 0; i < 3; ++i) {
            // The sender is counted again after the network has run. With Target::All from client
            // 1 the count must still be 1, which shows that the server did not echo a call already
            // run locally.
            EXPECT_EQ(h.events(i).calls.size(), c.receivers.count(i) ? 1u : 0u) << c.what << ", client " << i;
            for (const RemoteCall& call : h.events(i).calls) {
                EXPECT_EQ(call.sender, h.client(c.sender).LocalActor()) << c.what;
                EXPECT_EQ(call.args, ValueArray{std::string(c.what)});
            }
        }
    }
}

TEST(RoomOrder, LateJoinerGetsRoomObjectsStateThenBufferedCallsThenLiveTraffic) {
    NetHarness h;
    h.StartRoom(2);
    auto car = h.client(0).Instantiate("Vehicles/Car1", {5, 0, 5}, {}, 0, {}, true);
    auto player = h.client(1).Instantiate("MyPlayer", {0, 1, 0}, {}, 0, {Value::Int32(2), Value::Byte(1)});
    ASSERT_TRUE(car.ok() && player.ok());
    // Five states go out, but the joiner should receive just the last, so the payload carries the
    // tick number to tell them apart.
    for (int tick = 1; tick <= 5; ++tick) {
        StreamWriter w;
        w.Int32(tick);
        ASSERT_TRUE(h.client(1).SendStream(*player, 0, w.bytes()).ok());
        h.Run(0.05);
    }
    // Two clients send buffered calls in the same frame. The replay must keep the order
    // StartMiniGame, then FireSound, even though the senders and objects differ.
    ASSERT_TRUE(h.client(0).Call(kGameManager, "StartMiniGame", Target::AllBuffered).ok());
    ASSERT_TRUE(h.client(1).Call(*player, "FireSound", Target::AllBuffered).ok());
    h.Run(0.5);

    const int late = h.AddClient();
    ASSERT_TRUE(h.RunUntil([&] { return h.client(late).InLobby(); }));
    ASSERT_TRUE(h.client(late).JoinRoom("Room").ok());
    // The live call below waits for the joiner to be in the room; sent earlier, it would not reach
    // the joiner at all, since Target::Others is not buffered.
    ASSERT_TRUE(h.RunUntil([&] { return h.client(late).InRoom(); }));
    ASSERT_TRUE(h.client(0).Call(kGameManager, "PostMassage", Target::Others, {"hi"}).ok());
    h.Run(0.5);

    const auto& e = h.events(late);
    const int joined = e.IndexOf("joined");
    const int car_created = e.IndexOf("created " + std::to_string(*car));
    const int player_created = e.IndexOf("created " + std::to_string(*player));
    const int start = e.IndexOf("call StartMiniGame");
    const int fire = e.IndexOf("call FireSound");
    const int live = e.IndexOf("call PostMassage");
    ASSERT_TRUE(joined >= 0 && car_created >= 0 && player_created >= 0 && start >= 0 && fire >= 0 && live >= 0);
    EXPECT_LT(joined, car_created);
    EXPECT_LT(car_created, player_created);  // creation order
    EXPECT_LT(player_created, start);
    EXPECT_LT(start, fire);                  // buffered order
    EXPECT_LT(fire, live);

    // Creation data, owner and the last stream state came with the object.
    const NetworkObject* seen = h.client(late).FindObject(*player);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->owner, h.client(1).LocalActor());
    EXPECT_EQ(seen->data, (ValueArray{Value::Int32(2), Value::Byte(1)}));
    // A single stream event with the value 5: the server hands over the latest state, not the
    // history of the five ticks.
    ASSERT_EQ(e.streams.size(), 1u);
    StreamReader r(e.streams[0].second);
    EXPECT_EQ(r.Int32(), 5);
    // Client 0 created the car, but as a room object, so its owner is 0 and not an actor number.
    EXPECT_EQ(h.client(late).FindObject(*car)->owner, 0);
}

// 2,500 room objects whose creation data barely compresses, so that a late joiner's snapshot is
// several of its windows long (about 700 KB).
std::vector<ObjectId> BuildNoisyBlocks(NetHarness& h, Client& master) {
    constexpr int kBlocks = 2500;
    std::vector<ObjectId> blocks;
    EXPECT_TRUE(master.ReserveIds(kBlocks + 16).ok());
    EXPECT_TRUE(h.RunUntil([&] { return master.AvailableIds() >= kBlocks + 16; }));
    std::uint32_t noise = 12345;
    for (int i = 0; i < kBlocks; ++i) {
        ValueArray data;
        for (int k = 0; k < 60; ++k) {
            noise = noise * 1664525u + 1013904223u;
            data.push_back(Value::Int32(static_cast<std::int32_t>(noise)));
        }
        auto id = master.Instantiate("Blocks/x1x2x", {float(i), 0, 0}, {}, 0, std::move(data), true);
        if (!id.ok()) return blocks;
        blocks.push_back(*id);
    }
    return blocks;
}

// A snapshot bigger than the joiner's window goes out in paced pieces. What the room does
// meanwhile (a destroy, a creation, a call, stream states) reaches the joiner after it, and the
// joiner ends with the state everybody else has.
TEST(RoomOrder, EventsDuringAPacedSnapshotFollowIt) {
    NetHarness h;
    h.StartRoom(2);
    Client& master = h.client(0);
    const std::vector<ObjectId> blocks = BuildNoisyBlocks(h, master);
    ASSERT_EQ(blocks.size(), 2500u);
    auto player = h.client(1).Instantiate("MyPlayer", {0, 1, 0}, {}, 0, {Value::Int32(2), Value::Byte(1)});
    ASSERT_TRUE(player.ok());
    auto send_tick = [&](int tick) {
        StreamWriter w;
        w.Int32(tick);
        ASSERT_TRUE(h.client(1).SendStream(*player, 0, w.bytes()).ok());
    };
    send_tick(1);
    ASSERT_TRUE(h.RunUntil([&] { return h.client(1).Objects().size() == master.Objects().size(); }));

    LinkConditions slow;
    slow.latency = 0.05;
    const int late = h.AddClient(slow);
    ASSERT_TRUE(h.RunUntil([&] { return h.client(late).InLobby(); }));
    ASSERT_TRUE(h.client(late).JoinRoom("Room").ok());
    ASSERT_TRUE(h.RunUntil([&] { return h.client(late).InRoom(); }, 5, 0.001));
    ASSERT_TRUE(h.client(late).SnapshotProgress().has_value()) << "the snapshot should still be on its way";

    ASSERT_TRUE(master.Destroy(blocks[0]).ok());
    auto fresh = master.Instantiate("Blocks/x1x2x", {-1, 0, 0}, {}, 0, {}, true);
    ASSERT_TRUE(fresh.ok());
    ASSERT_TRUE(master.Call(kGameManager, "PostMassage", Target::Others, {"during"}).ok());
    double progress = 0;
    bool monotonic = true;
    for (int tick = 2; tick <= 6; ++tick) {
        send_tick(tick);
        h.Run(0.02);
        if (auto p = h.client(late).SnapshotProgress()) {
            monotonic = monotonic && *p >= progress;
            progress = *p;
        }
    }
    ASSERT_TRUE(h.RunUntil([&] { return !h.client(late).SnapshotProgress(); }));
    h.Run(0.5);
    EXPECT_TRUE(monotonic);

    std::vector<ObjectId> expected, seen;
    for (const auto& [id, o] : master.Objects()) expected.push_back(id);
    for (const auto& [id, o] : h.client(late).Objects()) seen.push_back(id);
    EXPECT_EQ(seen, expected);
    const auto& e = h.events(late);
    const int last_snapshot_object = e.IndexOf("created " + std::to_string(*player));
    ASSERT_GE(last_snapshot_object, 0);
    EXPECT_GT(e.IndexOf("destroyed " + std::to_string(blocks[0])), e.IndexOf("created " + std::to_string(blocks[0])));
    EXPECT_GT(e.IndexOf("created " + std::to_string(*fresh)), last_snapshot_object);
    EXPECT_GT(e.IndexOf("call PostMassage"), last_snapshot_object);
    // The stream states sent while the snapshot travelled were not lost: the joiner has the last.
    ASSERT_FALSE(e.streams.empty());
    StreamReader r(e.streams.back().second);
    EXPECT_EQ(r.Int32(), 6);
}

// One sender cannot fill the buffer that every later joiner replays: past its share its
// buffered calls still go out live, and other players' calls are still stored.
// A joiner that stops reading mid-snapshot is sent no more than its window and is dropped by
// the silence rule, while the room goes on.
TEST(RoomOrder, AJoinerThatStopsReadingGetsOnlyItsWindowAndTimesOut) {
    NetHarness h;
    h.StartRoom(1);
    ASSERT_EQ(BuildNoisyBlocks(h, h.client(0)).size(), 2500u);
    h.Run(0.5);
    test::RawPeer& raw = h.AddRawPeer();
    raw.Hello(NetHarness::kGameVersion);
    raw.Send(JoinRoom{"Room", ""});
    auto piece_bytes = [&] {
        std::size_t n = 0;
        for (const SnapshotPart& p : raw.All<SnapshotPart>()) n += p.data.size();
        return n;
    };
    ASSERT_TRUE(h.RunUntil([&] { return raw.Got<SnapshotPart>(); }));
    raw.paused = true;
    const std::size_t read_before = piece_bytes();
    for (int i = 0; i < 24; ++i) {
        ASSERT_TRUE(h.client(0).Call(kGameManager, "PostMassage", Target::Others, {"still here"}).ok());
        h.Run(0.5);
    }
    raw.paused = false;
    raw.Poll();
    const std::uint32_t frame_bytes = raw.All<SnapshotPart>().back().frame_bytes;
    EXPECT_LT(piece_bytes(), frame_bytes) << "pacing stops at the window";
    EXPECT_LE(piece_bytes() - read_before, 256u * 1024 + kMaxSnapshotPiece);
    ASSERT_TRUE(raw.Got<Bye>());
    EXPECT_EQ(raw.All<Bye>().back().cause, DisconnectCause::Timeout);
    EXPECT_TRUE(h.client(0).InRoom());
    EXPECT_EQ(h.server().ConnectionCount(), 1u);
}

TEST(RoomOrder, BufferedCallsAreBoundedPerSender) {
    ServerLimits limits;
    limits.max_buffered_calls_per_sender = 20;
    NetHarness h(limits);
    h.StartRoom(2);
    auto player = h.client(1).Instantiate("MyPlayer", {0, 1, 0}, {}, 0, {Value::Int32(2), Value::Byte(1)});
    ASSERT_TRUE(player.ok());
    h.Run(0.2);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(h.client(1).Call(*player, "FireSound", Target::AllBuffered).ok());
    ASSERT_TRUE(h.client(0).Call(kGameManager, "StartMiniGame", Target::AllBuffered).ok());
    ASSERT_TRUE(h.RunUntil([&] { return h.events(0).calls.size() == 31; }));  // its own StartMiniGame too

    const int late = h.AddClient();
    ASSERT_TRUE(h.RunUntil([&] { return h.client(late).InLobby(); }));
    ASSERT_TRUE(h.client(late).JoinRoom("Room").ok());
    ASSERT_TRUE(h.RunUntil([&] { return h.client(late).InRoom() && !h.client(late).SnapshotProgress(); }));
    h.Run(0.2);
    int fire = 0, start = 0;
    for (const RemoteCall& c : h.events(late).calls) {
        fire += c.name == "FireSound";
        start += c.name == "StartMiniGame";
    }
    EXPECT_EQ(fire, 20);
    EXPECT_EQ(start, 1);
}

TEST(RoomOrder, BufferedCallsVanishWithTheirObject) {
    NetHarness h;
    h.StartRoom(2);
    auto sign = h.client(1).Instantiate("Mechanism/MechanismSign", {}, {});
    ASSERT_TRUE(sign.ok());
    ASSERT_TRUE(h.client(1).Call(*sign, "SetSingTextRpc", Target::AllBuffered, {"hello"}).ok());
    ASSERT_TRUE(h.client(0).Call(kGameManager, "StartMiniGame", Target::AllBuffered).ok());  // the master's
    h.Run(0.3);
    ASSERT_TRUE(h.client(1).Destroy(*sign).ok());
    h.Run(0.3);

    // A raw joiner shows what the server replays, before any client-side filtering.
    auto& late = h.AddRawPeerInRoom();
    h.Run(0.3);
    EXPECT_FALSE(late.Got<ObjectCreated>());
    const auto replayed = late.All<CallEvent>();
    ASSERT_EQ(replayed.size(), 1u);
    EXPECT_EQ(replayed[0].name, "StartMiniGame");
}

TEST(RoomOrder, CallsToVanishedObjectsAreDroppedQuietly) {
    NetHarness h;
    h.StartRoom(3);
    auto prop = h.client(1).Instantiate("Objects/Barrel", {}, {});
    ASSERT_TRUE(prop.ok());
    h.Run(0.3);
    // Client 2 calls on the prop while its destruction is already on the way.
    ASSERT_TRUE(h.client(1).Destroy(*prop).ok());
    // No time has passed since the Destroy, so client 2 still knows the prop and its own check
    // lets the call through. It is the server that has to drop it.
    ASSERT_TRUE(h.client(2).Call(*prop, "PropExplode", Target::Others).ok());
    h.Run(0.5);
    EXPECT_EQ(h.events(0).IndexOf("call PropExplode"), -1);
    EXPECT_EQ(h.events(1).IndexOf("call PropExplode"), -1);
    EXPECT_FALSE(h.client(2).Call(*prop, "PropExplode", Target::Others).ok());  // now known gone here too
}

TEST(RoomOrder, StreamsAreLatestWinsOverALossyChannel) {
    NetHarness h;
    h.StartRoom(3, Jittery());
    auto player = h.client(0).Instantiate("MyPlayer", {}, {});
    ASSERT_TRUE(player.ok());
    h.Run(0.2);
    int last_sent = 0;
    // The tick inside the payload serves as a version number: a receiver that sees 7 after 8 was
    // given an old state.
    for (int tick = 1; tick <= 60; ++tick) {
        StreamWriter w;
        w.Int32(tick);
        w.Position({static_cast<float>(tick), 0, 0});
        ASSERT_TRUE(h.client(0).SendStream(*player, 2, w.bytes()).ok());
        last_sent = tick;
        h.Run(0.05);
    }
    // The owner keeps its last state going for a moment, as a moving object's owner would.
    for (int i = 0; i < 10; ++i) {
        StreamWriter w;
        // Repeats the final tick, because a lost datagram is not sent again. Without the repeats,
        // losing tick 60 once would fail the last check below.
        w.Int32(last_sent);
        w.Position({static_cast<float>(last_sent), 0, 0});
        ASSERT_TRUE(h.client(0).SendStream(*player, 2, w.bytes()).ok());
        h.Run(0.05);
    }
    h.Run(0.5);
    for (int i : {1, 2}) {
        const auto& streams = h.events(i).streams;
        // Makes sure the loop below has something to compare. Of the 70 states sent, many may be
        // lost or dropped as outdated, so the bound is low.
        ASSERT_GT(streams.size(), 20u) << "client " << i;
        int previous = 0;
        for (const auto& [id, payload] : streams) {
            EXPECT_EQ(id, *player);
            StreamReader r(payload);
            const int tick = r.Int32();
            // Equal ticks are allowed because the last state is sent repeatedly.
            EXPECT_GE(tick, previous) << "an older state overtook a newer one at client " << i;
            previous = tick;
        }
        EXPECT_EQ(previous, last_sent);
    }
    EXPECT_TRUE(h.events(0).streams.empty());  // the owner hears no echo
}

// Once the object's slot is known everywhere, its two streams travel behind one header of one
// byte: the datagram is its own 4 bytes, the head, and two length-prefixed payloads.
TEST(RoomOrder, TheStreamsOfOneObjectShareOneHeaderOnTheWire) {
    NetHarness h;
    h.StartRoom(1);
    auto& observer = h.AddRawPeerInRoom();
    auto player = h.client(0).Instantiate("MyPlayer", {}, {});
    ASSERT_TRUE(player.ok());
    h.Run(0.2);
    const std::uint8_t transform[10] = {1}, animation[9] = {2};
    for (int tick = 0; tick < 30; ++tick) {  // past the second in which entries carry full keys
        ASSERT_TRUE(h.client(0).SendStream(*player, 0, transform).ok());
        ASSERT_TRUE(h.client(0).SendStream(*player, 1, animation).ok());
        h.Run(0.05);
    }
    // The last datagram with entries (not a heartbeat).
    auto with_entries = std::find_if(observer.datagrams.rbegin(), observer.datagrams.rend(),
                                     [](const auto& d) { return d.size() > 4; });
    ASSERT_NE(with_entries, observer.datagrams.rend());
    const std::vector<std::uint8_t>& last = *with_entries;
    EXPECT_EQ(last.size(), 4u + 1 + (1 + 10) + (1 + 9));
    const auto batch = DecodeStreamBatch(last);
    ASSERT_TRUE(batch.has_value());
    ASSERT_EQ(batch->entries.size(), 2u);
    EXPECT_FALSE(batch->entries[0].full_key);
    EXPECT_EQ(batch->entries[0].slot, batch->entries[1].slot);
    EXPECT_EQ(batch->entries[0].component, 0);
    EXPECT_EQ(batch->entries[1].component, 1);
}

TEST(RoomOrder, OnlyTheOwnerStreams) {
    NetHarness h;
    h.StartRoom(2);
    auto player = h.client(0).Instantiate("MyPlayer", {}, {});
    ASSERT_TRUE(player.ok());
    h.Run(0.2);
    // The content does not matter, since both attempts must fail on ownership.
    const std::uint8_t state[] = {1, 2, 3};
    EXPECT_FALSE(h.client(1).SendStream(*player, 0, state).ok());
    // A forged stream from a raw connection is dropped by the server.
    auto& raw = h.AddRawPeerInRoom();
    StreamEntry e;
    e.full_key = true;
    e.id = *player;
    e.payload = state;
    std::uint16_t sequence = 0;
    EncodeStreamBatches(false, sequence, std::span(&e, 1), [&](std::span<const std::uint8_t> d) {
        // The raw peer goes around the check in Client::SendStream that refused the attempt above,
        // so this time the server has to decide.
        raw.SendBytes(Channel::Unreliable, {d.begin(), d.end()});
    });
    h.Run(0.3);
    // Client 1 neither owns the object nor sent the forgery, so a relayed datagram would appear in
    // its log.
    EXPECT_TRUE(h.events(1).streams.empty());
}

}  // namespace
}  // namespace net
