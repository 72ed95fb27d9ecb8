// What a view streams: a payload that did not change since it was last sent costs nothing, a
// changed one goes out at the next tick, and the copies end in the owner's state whoever owns
// the object, also after it changed hands or its view was off for a while.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/engine.h"
#include "engine/network/network.h"
#include "engine/network/network_stream.h"
#include "engine/network/network_view.h"
#include "support/net_world_harness.h"

using namespace testing_support;
using engine::GameObject;
using engine::NetworkView;

namespace {

// One number, written every tick by its owner whether it changed or not.
struct Level final : engine::Component, engine::NetworkStreamObserver {
    std::int32_t value = 0;
    int writes = 0;
    void OnSerializeView(engine::NetworkStream& stream) override {
        if (stream.IsWriting()) {
            ++writes;
            stream.SendNext(value);
            return;
        }
        const std::int32_t v = stream.ReceiveInt();
        if (!stream.failed()) value = v;
    }
};

const net::Schema& LevelSchema() {
    static const net::Schema schema = [] {
        net::Schema s;
        s.AddObjectPath("Levels/", true);
        return s;
    }();
    return schema;
}

void RegisterLevel(TestWorld& w) {
    w.engine().resources().RegisterTemplate("Levels/Gauge", [](engine::Engine& e) {
        GameObject* go = e.CreateGameObject("Gauge");
        auto* view = go->AddComponent<NetworkView>();
        view->observed.push_back(engine::Ref<engine::Component>(go->AddComponent<Level>()));
        return go;
    });
}

struct UnchangedStreams : ::testing::Test {
    NetHarness h{2, LevelSchema(), RegisterLevel};
    GameObject* gauges[2] = {};

    void SetUp() override {
        ASSERT_TRUE(h.EveryoneInRoom());
        gauges[0] = h.net(0).Instantiate("Levels/Gauge", {}, {});
        ASSERT_NE(gauges[0], nullptr);
        ASSERT_TRUE(h.StepUntil([&] { return (gauges[1] = h.world(1).engine().Find("Gauge(Clone)")) != nullptr; }));
    }
    Level& At(int client) { return *gauges[client]->GetComponent<Level>(); }
    std::uint64_t Relayed() { return h.loopback().server().Stats().stream_entries_relayed; }
    // Frames of `ticks` stream ticks of the owner.
    int Ticks(int ticks) { return static_cast<int>(ticks * 60 / h.net(0).serialization_rate) + 1; }
    // Steps until client `viewer`'s copy holds `value`.
    bool Reaches(int viewer, std::int32_t value) {
        return h.StepUntil([&] { return At(viewer).value == value; });
    }
};

TEST_F(UnchangedStreams, AnUnchangedPayloadIsSentOnceAndAChangeAtTheNextTick) {
    At(0).value = 3;
    ASSERT_TRUE(Reaches(1, 3));
    h.Step(Ticks(2));
    const std::uint64_t quiet = Relayed();
    const int writes = At(0).writes;
    h.Step(Ticks(20));
    EXPECT_GE(At(0).writes - writes, 19) << "the owner still writes every tick";
    EXPECT_EQ(Relayed(), quiet) << "but the same bytes are not sent again";

    // Values that differ in one bit, and going back to an earlier one.
    for (std::int32_t v : {4, 5, 3, -3}) {
        SCOPED_TRACE(v);
        const std::uint64_t before = Relayed();
        At(0).value = v;
        ASSERT_TRUE(Reaches(1, v));
        h.Step(Ticks(10));
        EXPECT_EQ(Relayed(), before + 1) << "one entry per change";
    }
}

TEST_F(UnchangedStreams, CopiesEndInTheOwnersStateAsTheObjectChangesHands) {
    At(0).value = 10;
    ASSERT_TRUE(Reaches(1, 10));
    auto owner_is = [&](int client) {
        return gauges[0]->GetComponent<NetworkView>()->OwnerActor() == h.net(client).LocalPlayer()->actor &&
               gauges[1]->GetComponent<NetworkView>()->OwnerActor() == h.net(client).LocalPlayer()->actor;
    };
    // B takes it and sets a value, A takes it back and sets the first value again: each new
    // owner's state reaches the other side, even where it equals what that owner sent before.
    struct Step {
        int taker;
        std::int32_t value;
    } steps[] = {{1, 20}, {0, 10}, {1, 10}, {0, 20}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.taker);
        gauges[s.taker]->GetComponent<NetworkView>()->RequestOwnership();
        ASSERT_TRUE(h.StepUntil([&] { return owner_is(s.taker); }));
        At(s.taker).value = s.value;
        EXPECT_TRUE(Reaches(1 - s.taker, s.value));
    }
}

TEST_F(UnchangedStreams, AViewSwitchedOffAndOnStatesItselfOnceMore) {
    At(0).value = 7;
    ASSERT_TRUE(Reaches(1, 7));
    h.Step(Ticks(2));
    gauges[0]->SetActive(false);
    h.Step(Ticks(5));  // the quiet stream's last state has come and gone
    At(1).value = 0;   // as a copy that lost its way while the owner was away
    const std::uint64_t before = Relayed();
    gauges[0]->SetActive(true);
    EXPECT_TRUE(Reaches(1, 7));
    EXPECT_EQ(Relayed(), before + 1);
}

TEST_F(UnchangedStreams, ALateJoinerGetsTheLastStateOfAQuietStream) {
    At(0).value = 42;
    ASSERT_TRUE(Reaches(1, 42));
    h.Step(Ticks(20));
    const int late = h.AddClient();
    ASSERT_TRUE(h.Connect(late));
    ASSERT_TRUE(h.JoinRoom(late, "room"));
    GameObject* copy = nullptr;
    ASSERT_TRUE(h.StepUntil([&] { return (copy = h.world(late).engine().Find("Gauge(Clone)")) != nullptr; }));
    EXPECT_TRUE(h.StepUntil([&] { return copy->GetComponent<Level>()->value == 42; }));
}

}  // namespace
