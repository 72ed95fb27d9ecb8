// The client library on its own terms: offline mode, holding dispatch while a scene loads (and
// its bound), network time, losing the connection, a join without answer, the server's silence
// and overload rules as a client meets them, and object ids that never run out mid-game.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "support/net_harness.h"

namespace net {
namespace {

using test::NetHarness;

// Callable as soon as a room exists, with no Instantiate beforehand.
constexpr ObjectId kGameManager = 1;

TEST(OfflineMode, IsAOneActorRoomRunInTheProcess) {
    NetHarness h;
    const int solo = h.AddOfflineClient();
    Client& c = h.client(solo);
    ASSERT_TRUE(c.CreateRoom("", NetHarness::DefaultRoomOptions()).ok());
    EXPECT_TRUE(c.InRoom());
    // The joined callback is looked for only after the client has been run once, while InRoom is
    // already true when CreateRoom returns.
    h.Run(0.01);
    EXPECT_TRUE(h.events(solo).Heard("joined"));
    EXPECT_TRUE(c.IsMasterClient());
    EXPECT_EQ(c.LocalActor(), 1);
    EXPECT_EQ(c.Players().size(), 1u);

    struct Case {
        Target target;
        bool runs;
    };
    const Case cases[] = {{Target::All, true}, {Target::MasterClient, true}, {Target::AllBuffered, true},
                          {Target::Others, false}, {Target::Player, true}};
    for (const Case& c2 : cases) {
        // Cleared for each case so that the count below belongs to one call alone.
        h.events(solo).calls.clear();
        // The last argument names the receiving actor for Target::Player. Nothing is run before
        // the count is checked, so offline calls must execute inside Call itself.
        ASSERT_TRUE(c.Call(kGameManager, "StartMiniGame", c2.target, {}, c.LocalActor()).ok());
        EXPECT_EQ(h.events(solo).calls.size(), c2.runs ? 1u : 0u) << TargetName(c2.target);
    }
    // StartMiniGame takes no arguments, and offline mode must refuse the extra one just as a
    // server would.
    EXPECT_FALSE(c.Call(kGameManager, "StartMiniGame", Target::All, {1}).ok());  // still checked

    auto prop = c.Instantiate("Objects/Barrel", {0, 1, 4}, {});
    ASSERT_TRUE(prop.ok());
    EXPECT_TRUE(c.IsMine(*prop));
    // Adding to a missing property starts from zero, and the result can be read back at once
    // without running the harness.
    ASSERT_TRUE(c.AddRoomProperty("PropsCount", 1).ok());
    EXPECT_EQ(c.RoomProperties().at("PropsCount"), Value(1));
    ASSERT_TRUE(c.SetLocalPlayerProperties({{"Death", true}}).ok());
    EXPECT_EQ(c.LocalPlayer()->properties.at("Death"), Value(true));
    ASSERT_TRUE(c.Destroy(*prop).ok());

    const double t0 = c.Time();
    h.Run(2.0);
    EXPECT_NEAR(c.Time() - t0, 2.0, 1e-6);
    EXPECT_EQ(h.server().ConnectionCount(), 0u);  // nothing went to any server

    ASSERT_TRUE(c.LeaveRoom().ok());
    h.Run(0.01);
    EXPECT_TRUE(h.events(solo).Heard("left"));
    // Leaving the room doesn't end offline mode, so a real connection is still refused until the
    // mode is switched off.
    EXPECT_FALSE(c.Connect(h.network().Connect(), NetHarness::kGameVersion, Region::eu).ok());
    ASSERT_TRUE(c.SetOfflineMode(false).ok());
    // Switching the mode off leaves the client disconnected. It doesn't connect by itself.
    EXPECT_FALSE(c.IsConnected());
}

TEST(HeldDispatch, RoomEventsWaitInOrderWhileASceneLoads) {
    NetHarness h;
    h.StartRoom(2);
    // The hold must be in place before the first client acts, or some events could be dispatched
    // early.
    h.client(1).SetDispatchHeld(true);
    h.events(1).Clear();
    auto prop = h.client(0).Instantiate("Objects/Barrel", {}, {});
    ASSERT_TRUE(prop.ok());
    ASSERT_TRUE(h.client(0).Call(*prop, "PropExplode", Target::Others).ok());
    ASSERT_TRUE(h.client(0).SetRoomProperties({{"Map", "Later"}}).ok());
    h.Run(1.0);
    EXPECT_TRUE(h.events(1).lines.empty());
    // The client's object table has to wait too, not just the callbacks. Otherwise game code could
    // find an object whose creation it hasn't been told about.
    EXPECT_EQ(h.client(1).FindObject(*prop), nullptr);
    h.client(1).SetDispatchHeld(false);
    h.Run(0.01);
    const auto& lines = h.events(1).lines;
    ASSERT_EQ(lines.size(), 3u);
    // rfind with position 0 tests for a prefix. Creation has to come first because the call that
    // follows is addressed to the new object.
    EXPECT_EQ(lines[0].rfind("created", 0), 0u);
    EXPECT_EQ(lines[1].rfind("call PropExplode", 0), 0u);
    EXPECT_EQ(lines[2].rfind("room props", 0), 0u);
}

// A scene that never finishes loading must not make the client hoard the room's traffic.
TEST(HeldDispatch, PastItsBoundTheClientLeavesWithAClearCause) {
    NetHarness h;
    h.StartRoom(2);
    h.client(1).SetHeldEventLimits(50, 1 << 20);
    h.client(1).SetDispatchHeld(true);
    for (int i = 0; i < 49; ++i) ASSERT_TRUE(h.client(0).Call(kGameManager, "PostMassage", Target::Others, {"x"}).ok());
    h.Run(0.5);
    EXPECT_TRUE(h.client(1).InRoom()) << "within the bound";
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(h.client(0).Call(kGameManager, "PostMassage", Target::Others, {"x"}).ok());
    ASSERT_TRUE(h.RunUntil([&] { return !h.client(1).IsConnected(); }));
    EXPECT_EQ(h.events(1).disconnect, DisconnectCause::EventBacklog);
    // The server notices the link go and the room carries on.
    ASSERT_TRUE(h.RunUntil([&] { return h.client(0).Players().size() == 1; }, 15));
}

// The game's way: the joined-room callback starts loading the scene and holds dispatch, so the
// room's snapshot that follows in the same receive must wait for the scene.
struct HoldOnJoin final : test::NetEvents {
    // Not owned, and it must be set before the joined callback runs, which uses it directly.
    Client* client = nullptr;
    void OnJoinedRoom() override {
        // The base class records the "joined" line that the test looks for.
        NetEvents::OnJoinedRoom();
        client->SetDispatchHeld(true);
    }
};

TEST(HeldDispatch, HoldingFromTheJoinedCallbackKeepsTheSnapshotWaiting) {
    NetHarness h;
    h.StartRoom(1);
    auto car = h.client(0).Instantiate("Vehicles/Car1", {}, {}, 0, {}, true);
    ASSERT_TRUE(car.ok());
    // Buffered, so that a client joining later receives the call as well.
    ASSERT_TRUE(h.client(0).Call(1, "StartMiniGame", Target::AllBuffered).ok());
    h.Run(0.2);
    const int late = h.AddClient();
    HoldOnJoin listener;
    listener.client = &h.client(late);
    // Installed before joining so that the hold starts inside the joined callback itself.
    h.client(late).SetListener(&listener);
    ASSERT_TRUE(h.RunUntil([&] { return h.client(late).InLobby(); }));
    ASSERT_TRUE(h.client(late).JoinRoom("Room").ok());
    h.Run(1.0);
    EXPECT_TRUE(listener.Heard("joined"));
    EXPECT_EQ(listener.IndexOf("created"), -1);
    EXPECT_EQ(h.client(late).FindObject(*car), nullptr);
    h.client(late).SetDispatchHeld(false);
    h.Run(0.01);
    // IndexOf gives -1 for a missing line, which would pass the order check below, so presence has
    // to be asserted first.
    ASSERT_GE(listener.IndexOf("created"), 0);
    EXPECT_LT(listener.IndexOf("created"), listener.IndexOf("call StartMiniGame"));
}

// A server that keeps the link alive (it answers pings) but never answers a join: the
// client library gives up with a clear reason instead of staying in Joining for ever.
class SilentOnJoins final : public ClientTransport {
public:
    void Send(Channel channel, std::span<const std::uint8_t> bytes) override {
        if (channel != Channel::Reliable) return;
        auto m = DecodeClientMessage(bytes);
        if (!m) return;
        if (std::holds_alternative<Hello>(*m)) {
            Reply(Welcome{kProtocolVersion, "silent"});
            Reply(LobbyJoined{});
        } else if (const auto* ping = std::get_if<Ping>(&*m)) {
            Reply(Pong{ping->client_time, 0});
        }
        sent.push_back(TypeOf(*m));
    }
    void Poll(std::vector<TransportEvent>& out) override {
        if (!connected_) {
            connected_ = true;
            out.push_back({TransportEvent::Kind::Connected, Channel::Reliable, {}});
        }
        for (auto& e : pending_) out.push_back(std::move(e));
        pending_.clear();
    }
    void Flush() override {}
    void Disconnect() override {}
    std::vector<MessageType> sent;

private:
    void Reply(const ServerMessage& m) { pending_.push_back({TransportEvent::Kind::Received, Channel::Reliable, Encode(m)}); }
    bool connected_ = false;
    std::vector<TransportEvent> pending_;
};

TEST(Connection, AJoinWithoutAnswerFailsWithATimeout) {
    ManualClock clock;
    Client client(clock, OrvikSchema());
    test::NetEvents events;
    client.SetListener(&events);
    auto owned = std::make_unique<SilentOnJoins>();
    SilentOnJoins& server = *owned;
    ASSERT_TRUE(client.Connect(std::move(owned), "OrvikTest0.1.0", Region::eu).ok());
    for (int i = 0; i < 5 && !client.InLobby(); ++i) client.Service();
    ASSERT_TRUE(client.InLobby());
    ASSERT_TRUE(client.JoinRoom("Room").ok());
    for (int i = 0; i < 60 && client.state() == Client::State::Joining; ++i) {
        clock.Advance(0.5);
        client.Service();
    }
    EXPECT_EQ(events.join_error, JoinError::Timeout);
    EXPECT_TRUE(client.InLobby());
    EXPECT_GT(clock.Now(), 14.0) << "not before its time";
    EXPECT_EQ(events.disconnect, DisconnectCause::None) << "the link itself is fine";
    EXPECT_EQ(server.sent.back(), MessageType::LeaveRoom) << "should the server still place it";
}

TEST(NetworkTime, StaysInStepMonotonicAndCountsFromRoomCreation) {
    NetHarness h;
    LinkConditions slow;
    // One way, so a round trip takes 0.12 s.
    slow.latency = 0.06;
    h.AddClientsInLobby(1, slow);
    h.Run(3.0);  // the lobby's age must not leak into the room's clock
    ASSERT_TRUE(h.client(0).CreateRoom("Room", NetHarness::DefaultRoomOptions()).ok());
    ASSERT_TRUE(h.RunUntil([&] { return h.client(0).InRoom(); }));
    const double created = h.clock().Now() - 0.06;  // the server made the room one latency ago
    h.AddClientsInLobby(1, {});
    ASSERT_TRUE(h.client(1).JoinRoom("Room").ok());
    // Gives both clients time to settle their clock estimates before sampling.
    h.Run(2.0);
    double previous = 0;
    for (int i = 0; i < 200; ++i) {
        const double room_age = h.clock().Now() - created;
        for (int c = 0; c < 2; ++c) {
            const double t = h.client(c).Time();
            // The allowed error is one latency plus slightly more than one 0.01 s step of this
            // loop.
            EXPECT_NEAR(t, room_age, 0.06 + 0.011) << "client " << c;
        }
        const double t0 = h.client(0).Time();
        // Corrections to the clock estimate must never make time run backwards. This is checked on
        // the slow client.
        EXPECT_GE(t0, previous);
        previous = t0;
        h.Run(0.01);
    }
    EXPECT_NEAR(h.client(0).RoundTripTime(), 0.12, 0.011);
}

TEST(Connection, SilenceEndsTheSessionOnBothSides) {
    NetHarness h;
    h.StartRoom(2);
    h.network().Sever(2);  // the second client's link
    // The session must survive 9 s of silence but be over by 11 s, so the timeout has to fall
    // between the two.
    h.Run(9.0);
    EXPECT_EQ(h.client(0).Players().size(), 2u);
    h.Run(2.0);
    EXPECT_EQ(h.client(0).Players().size(), 1u);
    // The cut-off client has to notice on its own, since no message from the server can reach it.
    EXPECT_EQ(h.events(1).disconnect, DisconnectCause::Timeout);
    EXPECT_TRUE(h.client(0).InRoom());  // pings kept the healthy client alive
}

// A server that cannot read all that arrives (a flood) closes nobody for silence meanwhile:
// their packets may be among the unread; the rule resumes a second after it has caught up.
TEST(Connection, NobodyIsSilentWhileTheServerIsBehindOnReading) {
    NetHarness h;
    h.StartRoom(2);
    h.network().Sever(2);
    for (int i = 0; i < 150; ++i) {
        h.server().SetReadingBehind(true);
        h.Run(0.1);
    }
    EXPECT_EQ(h.client(0).Players().size(), 2u) << "15 s of silence, but the server was behind";
    h.Run(1.5);
    EXPECT_EQ(h.client(0).Players().size(), 1u);
}

// Overloaded, the server sheds stream entries (the latest state of each wins) rather than
// connections or reliable traffic; once it has caught up it relays at every service again.
TEST(Connection, AnOverloadedServerShedsStreamEntriesNotCalls) {
    NetHarness h;
    h.StartRoom(2);
    auto body = h.client(0).Instantiate("MyPlayer", {0, 1, 0}, {}, 0, {Value::Int32(2), Value::Byte(1)});
    ASSERT_TRUE(body.ok());
    h.Run(0.2);
    auto stream_for = [&](double seconds, bool behind) {
        h.events(1).streams.clear();
        for (int i = 0; i < static_cast<int>(seconds / 0.01); ++i) {
            const std::uint8_t state[] = {static_cast<std::uint8_t>(i)};
            ASSERT_TRUE(h.client(0).SendStream(*body, 0, state).ok());
            if (behind) h.server().SetReadingBehind(true);
            h.Run(0.01, 0.01);
        }
        h.Run(0.1);
    };
    stream_for(1.0, false);
    const std::size_t normal = h.events(1).streams.size();
    EXPECT_GT(normal, 80u);
    ASSERT_TRUE(h.client(0).Call(kGameManager, "PostMassage", Target::Others, {"during"}).ok());
    stream_for(1.0, true);
    const std::size_t shed = h.events(1).streams.size();
    EXPECT_LE(shed, 25u);
    EXPECT_GT(shed, 10u) << "slowed, not stopped";
    EXPECT_EQ(h.events(1).streams.back().second, std::vector<std::uint8_t>{99}) << "the latest state wins";
    EXPECT_GT(h.server().Stats().stream_entries_shed, 50u);
    EXPECT_EQ(h.events(1).calls.size(), 1u);
    EXPECT_EQ(h.client(0).Players().size(), 2u);
}

TEST(Connection, NothingAnsweringIsAFailedConnect) {
    NetHarness h;
    const int c = h.AddClient();
    h.network().Sever(h.network().last_connection());
    h.Run(11.0);  // a remote connect is given 10 s, for links that lose many packets
    EXPECT_EQ(h.events(c).disconnect, DisconnectCause::ConnectFailed);
}

TEST(ObjectIds, NewBlocksArriveBeforeTheOldOneRunsOut) {
    // 100 objects every 0.02 s is 5000 messages a second. The limits are raised so that rate
    // limiting can't interfere with what is tested, the supply of ids.
    ServerLimits generous;
    generous.messages_per_second = 5000;
    generous.message_burst = 5000;
    generous.bytes_per_second = 1e7;
    generous.byte_burst = 1e7;
    NetHarness h(generous);
    h.StartRoom(2);
    std::set<ObjectId> ids;
    // Half again as many as one block holds, in bursts of a hundred a frame.
    for (int frame = 0; frame < 60; ++frame) {
        for (int i = 0; i < 100; ++i) {
            // The id is returned at once, without waiting for the server, so it has to come from a
            // block the client already holds.
            auto id = h.client(1).Instantiate("Blocks/x1x2x", {}, {}, 0, {Value::Int32(i)});
            ASSERT_TRUE(id.ok()) << id.error().message;
            ids.insert(*id);
        }
        // Lets messages travel between bursts. A new block must be requested and received during
        // these steps, while the old one still has ids left.
        h.Run(0.02);
    }
    // The set drops duplicates, so the full size proves that no id was handed out twice across
    // blocks.
    EXPECT_EQ(ids.size(), 6000u);
    h.Run(0.5);
    EXPECT_EQ(h.client(0).Objects().size(), 6000u);
}

}  // namespace
}  // namespace net
