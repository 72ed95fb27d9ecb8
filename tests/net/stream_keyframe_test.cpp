// A stream that goes quiet ends with one reliable keyframe: receivers end with its last state even
// when every datagram that carried it was lost, a stream that keeps sending sends none, and the
// server orders keyframes and datagrams of one stream by their sequence numbers.
#include <gtest/gtest.h>

#include <memory>

#include "net/clock.h"
#include "net/stream_batch.h"
#include "net/stream_codec.h"
#include "support/net_harness.h"

namespace net {
namespace {

using test::NetHarness;

// Payloads carry component * 1000 + tick, so that a test can tell the streams apart.
std::vector<std::uint8_t> State(int component, int tick) {
    StreamWriter w;
    w.Int32(component * 1000 + tick);
    return {w.bytes().begin(), w.bytes().end()};
}

int Value(const std::vector<std::uint8_t>& payload) {
    StreamReader r(payload);
    return r.Int32();
}

// The last state the client heard of the object's component; -1 when none.
int LastHeard(const test::NetEvents& events, ObjectId id, int component) {
    // Searches from the newest event back, so the first match is the last state heard. Dividing by
    // 1000 recovers the component, 1040 / 1000 = 1, which holds for ticks below 1000.
    for (auto it = events.streams.rbegin(); it != events.streams.rend(); ++it) {
        if (it->first == id && Value(it->second) / 1000 == component) return Value(it->second);
    }
    return -1;
}

TEST(StreamKeyframe, ReceiversEndWithTheLastStateWhateverDatagramsAreLost) {
    struct Case {
        const char* what;
        double owner_loss;
        double receiver_loss;
    };
    const Case cases[] = {
        {"every datagram from the owner lost", 1.0, 0},
        {"every datagram to the receivers lost", 0, 1.0},
        {"half of them lost each way", 0.5, 0.5},
    };
    for (const Case& c : cases) {
        NetHarness h;
        // Clients are numbered in the order they are added: 0 is the owner, 1 and 2 the receivers.
        // The loss is meant for datagrams; creating the room and the object must work even at 1.0.
        h.AddClientsInLobby(1, {.loss = c.owner_loss});
        h.AddClientsInLobby(2, {.loss = c.receiver_loss});
        h.CreateRoomWith(0, {1, 2});
        auto player = h.client(0).Instantiate("MyPlayer", {}, {});
        ASSERT_TRUE(player.ok()) << c.what;
        // Both receivers must hold the object before the first state is sent, so that a state
        // missing later is down to loss and not to an unknown object.
        ASSERT_TRUE(h.RunUntil([&] { return h.client(1).FindObject(*player) && h.client(2).FindObject(*player); }))
            << c.what;
        constexpr int kTicks = 20;
        for (int tick = 1; tick <= kTicks; ++tick) {
            for (int component : {0, 1}) ASSERT_TRUE(h.client(0).SendStream(*player, component, State(component, tick)).ok());
            h.Run(0.05);
        }
        // The owner stops: nothing more is sent but the keyframes.
        const bool settled = h.RunUntil([&] {
            // Settled means both receivers ended at tick 20 on both components, 20 and 1020; a
            // keyframe that brought an earlier state would keep this false until the wait runs
            // out.
            for (int i : {1, 2}) {
                for (int component : {0, 1}) {
                    if (LastHeard(h.events(i), *player, component) != component * 1000 + kTicks) return false;
                }
            }
            return true;
        });
        EXPECT_TRUE(settled) << c.what << ": client 1 has " << LastHeard(h.events(1), *player, 0) << "/"
                             << LastHeard(h.events(1), *player, 1) << ", client 2 has "
                             << LastHeard(h.events(2), *player, 0) << "/" << LastHeard(h.events(2), *player, 1);
        EXPECT_TRUE(h.events(0).streams.empty()) << c.what << ": the owner hears no echo";
    }
}

TEST(StreamKeyframe, OnlyAStreamThatStopsSendsOneKeyframe) {
    NetHarness h;
    h.StartRoom(1);
    // A raw peer sees the messages themselves. The `streams` of a NetEvents hold just an id and a
    // payload, which would not tell a keyframe from a datagram.
    auto& observer = h.AddRawPeerInRoom();
    auto player = h.client(0).Instantiate("MyPlayer", {}, {});
    ASSERT_TRUE(player.ok());
    h.Run(0.2);
    // Runs one tick per 0.05 seconds, so 40 ticks last two seconds. A failed ASSERT in here leaves
    // the lambda alone, and the test goes on after the call.
    auto send = [&](std::initializer_list<int> components, int ticks, int first_tick) {
        for (int tick = first_tick; tick < first_tick + ticks; ++tick) {
            for (int component : components) ASSERT_TRUE(h.client(0).SendStream(*player, component, State(component, tick)).ok());
            h.Run(0.05);
        }
    };
    // Every relayed keyframe state, in order.
    auto keyframes = [&] {
        std::vector<KeyframeState> states;
        // One message may carry several states, so they are flattened into one list and counted by
        // stream.
        for (const StreamKeyframe& m : observer.All<StreamKeyframe>()) states.insert(states.end(), m.states.begin(), m.states.end());
        return states;
    };

    send({0, 1}, 40, 1);
    EXPECT_FALSE(observer.datagrams.empty()) << "the streams ran";
    EXPECT_TRUE(keyframes().empty()) << "streams that keep sending send no keyframe";

    send({0}, 20, 41);  // component 1 stopped at tick 40
    // Only component 1 went quiet, and the second in which component 0 ran on was long enough for
    // its keyframe; component 0 has none yet. The payload is 1 * 1000 + 40, the last state sent.
    ASSERT_EQ(keyframes().size(), 1u);
    EXPECT_EQ(keyframes()[0].id, *player);
    EXPECT_EQ(keyframes()[0].component, 1);
    EXPECT_EQ(Value(keyframes()[0].payload), 1040);

    // Component 0 stops too: with nothing left to send, its keyframe follows shortly.
    ASSERT_TRUE(h.RunUntil([&] { return keyframes().size() == 2; }));
    EXPECT_EQ(keyframes()[1].component, 0);
    EXPECT_EQ(Value(keyframes()[1].payload), 60);
    h.Run(2);
    EXPECT_EQ(keyframes().size(), 2u) << "a quiet stream sends its keyframe once";
}

// A raw owner picks its own sequence numbers; the master's client shows what the server relayed.
TEST(StreamKeyframe, TheServerOrdersKeyframesAndEntriesBySequence) {
    NetHarness h;
    h.StartRoom(1);
    auto& owner = h.AddRawPeerInRoom();
    const ObjectId id = owner.All<RoomJoined>().back().id_block;
    owner.Send(Instantiate{id, "MyPlayer", {}, {0, 0, 0, 1}, 0, false, {}});
    ASSERT_TRUE(h.RunUntil([&] { return h.client(0).FindObject(id) != nullptr; }));

    enum class Kind { Datagram, Keyframe };
    struct Step {
        const char* what;
        Kind kind;
        std::uint16_t sequence;
        int component;
        int value;
        bool relayed;
    };
    // Each step starts from what the ones before left behind. After entry 10, keyframe 9 is too
    // old but keyframe 10 passes: a keyframe may equal the newest entry. A datagram has to be
    // later than the keyframe, so the second datagram 10 is dropped and 11 passes. 90011 wraps to
    // 24475, which is again 30000 past 60011 and so under the half range of 32768.
    const Step steps[] = {
        {"a first entry", Kind::Datagram, 10, 0, 1, true},
        {"a keyframe older than the entry", Kind::Keyframe, 9, 0, 2, false},
        {"the keyframe of the same datagram", Kind::Keyframe, 10, 0, 3, true},
        {"a datagram not later than the keyframe", Kind::Datagram, 10, 0, 4, false},
        {"a later entry", Kind::Datagram, 11, 0, 5, true},
        // Component 1 runs on while component 0 is quiet for more than half the sequence range.
        {"another stream, far on", Kind::Datagram, 30011, 1, 1, true},
        {"another stream, further", Kind::Datagram, 60011, 1, 2, true},
        {"another stream, past the wrap", Kind::Datagram, static_cast<std::uint16_t>(90011), 1, 3, true},
        {"the quiet stream moves again", Kind::Datagram, static_cast<std::uint16_t>(90012), 0, 6, true},
    };
    for (const Step& s : steps) {
        const std::size_t heard = h.events(0).streams.size();
        const std::vector<std::uint8_t> payload = State(s.component, s.value);
        if (s.kind == Kind::Keyframe) {
            owner.Send(StreamKeyframe{s.sequence, {{id, static_cast<std::uint8_t>(s.component), payload}}});
        } else {
            StreamEntry e;
            e.full_key = true;
            e.id = id;
            e.component = static_cast<std::uint8_t>(s.component);
            e.payload = payload;
            std::uint16_t sequence = s.sequence;
            EncodeStreamBatches(false, sequence, std::span(&e, 1),
                                [&](std::span<const std::uint8_t> d) { owner.SendBytes(Channel::Unreliable, {d.begin(), d.end()}); });
        }
        // The wait is needed for the dropped steps too: it gives a wrong relay time to show up.
        h.Run(0.1);
        if (s.relayed) {
            ASSERT_EQ(h.events(0).streams.size(), heard + 1) << s.what;
            EXPECT_EQ(Value(h.events(0).streams.back().second), s.component * 1000 + s.value) << s.what;
        } else {
            EXPECT_EQ(h.events(0).streams.size(), heard) << s.what;
        }
    }
}

// A server played by the test: it lets the client into a room with one object of another player
// (id 8192 in slot 3), then sends what each step says.
class ScriptedServer final : public ClientTransport {
public:
    static constexpr ObjectId kObject = 8192;
    static constexpr std::uint16_t kSlot = 3;

    // Answers are queued, not delivered: the client gets them at its next Poll, so it is not
    // called back from within its own Send. Datagrams from the client and messages that don't
    // decode are ignored, and just three kinds of message are answered.
    void Send(Channel channel, std::span<const std::uint8_t> bytes) override {
        if (channel != Channel::Reliable) return;
        auto m = DecodeClientMessage(bytes);
        if (!m) return;
        if (std::holds_alternative<Hello>(*m)) {
            Reply(Welcome{kProtocolVersion, "scripted"});
            Reply(LobbyJoined{});
        } else if (std::holds_alternative<JoinRoom>(*m)) {
            // The client is actor 1 while actor 2 is master and owns the object, so its streams
            // come from somebody else. ObjectCreated goes before StreamSlot, so that slot 3 is
            // tied to an object already announced.
            RoomJoined joined;
            joined.name = "Room";
            joined.actor = 1;
            joined.master = 2;
            joined.players = {{1, "Me", {}}, {2, "Other", {}}};
            joined.id_block = 4096;
            Reply(joined);
            ObjectCreated created;
            created.sender = created.owner = created.creator = 2;
            created.id = kObject;
            created.path = "MyPlayer";
            Reply(created);
            Reply(StreamSlot{kSlot, kObject});
        } else if (const auto* ping = std::get_if<Ping>(&*m)) {
            Reply(Pong{ping->client_time, 0});
        }
    }
    // Connected is reported once, ahead of anything queued. The queue is moved out and cleared, so
    // an event is delivered one time.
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

    void Reply(const ServerMessage& m) { pending_.push_back({TransportEvent::Kind::Received, Channel::Reliable, Encode(m)}); }
    // Sends component 0 by slot in the server's form. `sequence` is a copy, so the advance made by
    // EncodeStreamBatches is lost and the caller numbers the datagrams itself; the bytes are
    // copied into the event before `payload` goes out of scope.
    void Datagram(std::uint16_t sequence, int value) {
        const std::vector<std::uint8_t> payload = State(0, value);
        StreamEntry e;
        e.slot = kSlot;
        e.payload = payload;
        EncodeStreamBatches(true, sequence, std::span(&e, 1), [&](std::span<const std::uint8_t> d) {
            pending_.push_back({TransportEvent::Kind::Received, Channel::Unreliable, {d.begin(), d.end()}});
        });
    }

private:
    bool connected_ = false;
    std::vector<TransportEvent> pending_;
};

// What a receiving client applies of datagrams and keyframes that the network delivers out of
// order; the sequences are those of the server's datagrams to this client.
TEST(StreamKeyframe, AReceiverAppliesWhatIsLatestByTheServersSequence) {
    ManualClock clock;
    Client client(clock, OrvikSchema());
    test::NetEvents events;
    client.SetListener(&events);
    auto owned = std::make_unique<ScriptedServer>();
    // Taken before the move: the transport is handed over in Connect, and this reference serves
    // for as long as the client keeps it.
    ScriptedServer& server = *owned;
    ASSERT_TRUE(client.Connect(std::move(owned), "OrvikTest0.1.0", Region::eu).ok());
    // A reply lands in the queue and is read by a later Service, so the handshake takes several
    // rounds. The bound of five turns a handshake that stalls into a failed ASSERT instead of an
    // endless loop.
    for (int i = 0; i < 5 && !client.InLobby(); ++i) client.Service();
    ASSERT_TRUE(client.JoinRoom("Room").ok());
    for (int i = 0; i < 5 && !client.FindObject(ScriptedServer::kObject); ++i) client.Service();
    ASSERT_TRUE(client.FindObject(ScriptedServer::kObject));

    enum class Kind { Datagram, Keyframe };
    struct Step {
        const char* what;
        Kind kind;
        std::uint16_t sequence;
        int value;
        bool applied;
    };
    // The same rules as on the server, seen from the receiver. Keyframe 7 bars datagrams 7 and 6;
    // after datagram 8 a keyframe of 7 is old, but one of 8 still applies. 90000 wraps to 24464,
    // which is 30000 past 60000 and so newer, and 60001 is then 30000 behind the keyframe at
    // 90001.
    const Step steps[] = {
        {"a first datagram", Kind::Datagram, 5, 1, true},
        {"a keyframe relayed after datagram 7", Kind::Keyframe, 7, 2, true},
        {"datagram 7, late", Kind::Datagram, 7, 3, false},
        {"datagram 6, later still", Kind::Datagram, 6, 4, false},
        {"datagram 8", Kind::Datagram, 8, 5, true},
        {"a keyframe of before datagram 8, retransmitted late", Kind::Keyframe, 7, 6, false},
        {"a keyframe of datagram 8 itself", Kind::Keyframe, 8, 7, true},
        // Other streams keep the server's datagrams going while this one is quiet.
        {"far on", Kind::Datagram, 30000, 8, true},
        {"further", Kind::Datagram, 60000, 9, true},
        {"past the wrap", Kind::Datagram, static_cast<std::uint16_t>(90000), 10, true},
        {"a keyframe past the wrap", Kind::Keyframe, static_cast<std::uint16_t>(90001), 11, true},
        {"a datagram from before the wrap", Kind::Datagram, 60001, 12, false},
    };
    for (const Step& s : steps) {
        const std::size_t heard = events.streams.size();
        if (s.kind == Kind::Keyframe) {
            server.Reply(StreamKeyframe{s.sequence, {{ScriptedServer::kObject, 0, State(0, s.value)}}});
        } else {
            server.Datagram(s.sequence, s.value);
        }
        client.Service();
        if (s.applied) {
            ASSERT_EQ(events.streams.size(), heard + 1) << s.what;
            EXPECT_EQ(Value(events.streams.back().second), s.value) << s.what;
        } else {
            EXPECT_EQ(events.streams.size(), heard) << s.what;
        }
    }
}

}  // namespace
}  // namespace net
