/*
 * Runs networked objects in several worlds joined through a loopback server and checks that
 * creation, remote calls, destruction and movement come out right on each side. In the BridgeTest
 * cases a test acts through h.net(i), steps the harness until the effect shows in h.world(j), and
 * then reads what the Pinger component recorded there. The "Ping" call is described in the schema,
 * in the call registry and by the method's own signature, and the three have to agree. The offline
 * tests use a lone TestWorld without a room.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/network/network.h"
#include "engine/network/network_transform.h"
#include "engine/network/network_view.h"
#include "engine/network/remote_call_registry.h"
#include "net/orvik_schema.h"
#include "support/net_world_harness.h"

using namespace testing_support;
using engine::GameObject;
using engine::NetworkView;

namespace {

// A component that answers "Ping" and records who called and with what.
struct Pinger : engine::Component {
    // One entry per call, as number, text and sender, for example "1:all:from2". Comparing the
    // vector checks arguments, caller, order and count together.
    std::vector<std::string> heard;
    // Stays -1 when Created finds no view or no data, so data that arrives only after Created
    // fails the tests.
    int data_seen_in_created = -1;
    void Created() override {
        auto* view = GetComponent<NetworkView>();
        if (view && !view->InstantiationData().empty()) data_seen_in_created = view->InstantiationData()[0].AsInt32(-2);
    }
    // The last parameter is not sent by the caller: RPC is given the number and the text, and the
    // call info is supplied on dispatch.
    void Ping(int n, std::string text, const engine::RemoteCallInfo& info) {
        heard.push_back(std::to_string(n) + ":" + text + ":from" + std::to_string(info.sender));
    }
};

const net::Schema& TestSchema() {
    // A function-local static, built once and alive until the process ends, so the offline test
    // can hand its address to the Network subsystem.
    static const net::Schema schema = [] {
        net::Schema s;
        // The types must match Ping's leading parameters in order; the call info is not listed.
        s.AddCall("Ping", {net::ValueType::Int32, net::ValueType::String});
        s.AddObjectPath("Test/", false);
        s.AddObjectPath("Props/", true);
        return s;
    }();
    return schema;
}

void RegisterTemplates(TestWorld& w) {
    // The call registry is shared by the whole process, so the static initialiser fills it once
    // however many worlds are set up. Templates belong to one world's resources and are registered
    // on each call.
    static bool registered = [] {
        engine::RemoteCallRegistry::Register("Ping", &Pinger::Ping);
        return true;
    }();
    (void)registered;
    w.engine().resources().RegisterTemplate("Test/Thing", [](engine::Engine& e) {
        GameObject* go = e.CreateGameObject("Thing");
        go->AddComponent<NetworkView>();
        go->AddComponent<Pinger>();
        return go;
    });
    w.engine().resources().RegisterTemplate("Props/Crate", [](engine::Engine& e) {
        GameObject* go = e.CreateGameObject("Crate");
        auto* view = go->AddComponent<NetworkView>();
        auto* sync = go->AddComponent<engine::NetworkTransform>();
        // Puts the transform sync among the components the view observes; the streaming test
        // depends on the crate's movement being sent.
        view->observed.push_back(engine::Ref<engine::Component>(sync));
        return go;
    });
}

// Instances carry the "(Clone)" suffix that the template's own name lacks. Returns null until the
// object exists, which lets StepUntil poll it. The search is by name, so a test keeps to one such
// object per world.
GameObject* FindThing(TestWorld& w, const std::string& name = "Thing(Clone)") { return w.engine().Find(name); }

struct BridgeTest : ::testing::Test {
    NetHarness h{2, TestSchema(), RegisterTemplates};
    // A failure here keeps the test body from running, so the tests can take a joined room for
    // granted.
    void SetUp() override { ASSERT_TRUE(h.EveryoneInRoom()); }
};

TEST_F(BridgeTest, NetworkCreatedObjectsAppearEverywhereWithCreationDataInCreated) {
    GameObject* mine = h.net(0).Instantiate("Test/Thing", {1, 2, 3}, {}, 0, {net::Value::Int32(77)});
    ASSERT_NE(mine, nullptr);
    // No step has run yet: the creator's own object has its data by the time Instantiate returns.
    EXPECT_EQ(mine->GetComponent<Pinger>()->data_seen_in_created, 77);
    ASSERT_TRUE(h.StepUntil([&] { return FindThing(h.world(1)) != nullptr; }));
    GameObject* copy = FindThing(h.world(1));
    EXPECT_EQ(copy->GetComponent<Pinger>()->data_seen_in_created, 77);
    EXPECT_FLOAT_EQ(copy->transform().position().z, 3.0f);
    EXPECT_TRUE(mine->GetComponent<NetworkView>()->IsMine());
    EXPECT_FALSE(copy->GetComponent<NetworkView>()->IsMine());
    // The shared view id ties the two objects together across worlds, while only the creator's
    // side counts as its owner.
    EXPECT_EQ(copy->GetComponent<NetworkView>()->ViewID(), mine->GetComponent<NetworkView>()->ViewID());
}

TEST_F(BridgeTest, CallsToAllRunAtOnceLocallyAndCallsToOthersNeverEcho) {
    GameObject* mine = h.net(0).Instantiate("Test/Thing", {}, {});
    ASSERT_TRUE(h.StepUntil([&] { return FindThing(h.world(1)) != nullptr; }));
    auto* view = mine->GetComponent<NetworkView>();
    const int a = h.net(0).LocalPlayer()->actor;

    view->RPC("Ping", net::Target::All, 1, std::string("all"));
    // Checked before any Step, which shows that the local call runs inside RPC itself.
    EXPECT_EQ(mine->GetComponent<Pinger>()->heard, (std::vector<std::string>{"1:all:from" + std::to_string(a)}));
    view->RPC("Ping", net::Target::Others, 2, std::string("others"));
    h.Step(10);
    // Still one entry after ten steps: the server echoes neither the call to all nor the one to
    // others. The other client has heard both, in the order sent.
    EXPECT_EQ(mine->GetComponent<Pinger>()->heard.size(), 1u);
    EXPECT_EQ(FindThing(h.world(1))->GetComponent<Pinger>()->heard,
              (std::vector<std::string>{"1:all:from" + std::to_string(a), "2:others:from" + std::to_string(a)}));
}

TEST_F(BridgeTest, OnlyTheOwnerDestroysAndTheCopiesGo) {
    GameObject* mine = h.net(0).Instantiate("Test/Thing", {}, {});
    ASSERT_TRUE(h.StepUntil([&] { return FindThing(h.world(1)) != nullptr; }));
    // A Ref turns false once its object is destroyed, so the test can watch the copy go without
    // touching a dead pointer.
    engine::Ref<GameObject> copy(FindThing(h.world(1)));
    EXPECT_FALSE(h.net(1).Destroy(copy.Get()));
    // The refusal is immediate; the steps give a wrongly sent destroy time to show.
    h.Step(5);
    EXPECT_TRUE(copy);
    EXPECT_TRUE(h.net(0).Destroy(mine));
    ASSERT_TRUE(h.StepUntil([&] { return !copy; }));
}

TEST_F(BridgeTest, TransformSyncMovesCopiesAndRestingObjectsGoQuiet) {
    GameObject* crate = h.net(0).Instantiate("Props/Crate", {0, 0, 0}, {});
    ASSERT_NE(crate, nullptr);
    ASSERT_TRUE(h.StepUntil([&] { return FindThing(h.world(1), "Crate(Clone)") != nullptr; }));
    // Kept as a reference because the counters go on changing; the values to compare against are
    // copied out of it.
    const net::ServerStats& stats = h.loopback().server().Stats();
    const std::uint64_t relayed_before_move = stats.stream_entries_relayed;
    crate->transform().SetPosition({10, 1, -4});
    ASSERT_TRUE(h.StepUntil([&] {
        auto p = FindThing(h.world(1), "Crate(Clone)")->transform().position();
        return (p - math::Vec3{10, 1, -4}).Length() < 0.05f;
    }));
    EXPECT_GT(stats.stream_entries_relayed, relayed_before_move) << "the move travelled as stream state";

    // At rest the owner sends one last keyframe, then nothing: over 30 stream ticks no state
    // reaches the server and none is relayed.
    h.Step(30);
    const std::uint64_t relayed_at_rest = stats.stream_entries_relayed;
    const std::uint64_t datagrams_at_rest = stats.datagrams_sent;
    const float tick = 1.0f / h.net(0).serialization_rate;
    // Converts 30 stream ticks to steps of 1/60 s. At a rate of 10 per second that is 30 * 0.1 *
    // 60 = 180 steps, or three seconds.
    h.Step(static_cast<int>(30 * tick * 60), 1.0f / 60);
    EXPECT_EQ(stats.stream_entries_relayed, relayed_at_rest) << "a resting object still streams";
    EXPECT_EQ(stats.datagrams_sent, datagrams_at_rest) << "the server still relays datagrams";
}

TEST_F(BridgeTest, ALateJoinerGetsExistingObjectsWithTheirData) {
    h.net(0).Instantiate("Test/Thing", {5, 0, 0}, {}, 0, {net::Value::Int32(9)});
    // Gives the creation time to reach the server before the third client exists, so that client
    // can learn of the object only by joining.
    h.Step(10);
    const int late = h.AddClient();
    ASSERT_TRUE(h.Connect(late));
    ASSERT_TRUE(h.JoinRoom(late, "room"));
    ASSERT_TRUE(h.StepUntil([&] { return FindThing(h.world(late)) != nullptr; }));
    EXPECT_EQ(FindThing(h.world(late))->GetComponent<Pinger>()->data_seen_in_created, 9);
}

TEST_F(BridgeTest, LeavingTheRoomRemovesNetworkCopies) {
    h.net(1).Instantiate("Test/Thing", {}, {});
    ASSERT_TRUE(h.StepUntil([&] { return FindThing(h.world(0)) != nullptr; }));
    // The leaver's own object must go too, not just the copy in the other world, so both are
    // awaited below.
    engine::Ref<GameObject> own(FindThing(h.world(1)));
    ASSERT_TRUE(h.net(1).LeaveRoom());
    ASSERT_TRUE(h.StepUntil([&] { return !own && FindThing(h.world(0)) == nullptr; }));
}

TEST(BridgeOffline, CallsOnObjectsWithoutARoomRunLocallyExceptToOthers) {
    TestWorld w;
    RegisterTemplates(w);
    // The subsystem is present but has joined no room, and the object comes from the engine's own
    // Instantiate. Such an object counts as the local player's.
    w.engine().AddSubsystem<engine::Network>(&TestSchema());
    GameObject* go = w.engine().Instantiate("Test/Thing");
    auto* view = go->GetComponent<NetworkView>();
    EXPECT_TRUE(view->IsMine());
    view->RPC("Ping", net::Target::All, 1, std::string("a"));
    view->RPC("Ping", net::Target::Others, 2, std::string("b"));
    view->RPC("Ping", net::Target::MasterClient, 3, std::string("c"));
    // "2:b" is missing because without a room there are no others. All and MasterClient both come
    // down to the local side, with 0 as the sender.
    EXPECT_EQ(go->GetComponent<Pinger>()->heard, (std::vector<std::string>{"1:a:from0", "3:c:from0"}));
}

TEST(BridgeOffline, MismatchedArgumentsAreDroppedWithAWarning) {
    TestWorld w;
    RegisterTemplates(w);
    GameObject* go = w.engine().Instantiate("Test/Thing");
    // Dispatches directly, the way an arriving call would. The first has the right number of
    // arguments but a float where an int belongs; the second has one argument too few. Each is
    // dropped with one warning, hence the count of 2.
    engine::RemoteCallRegistry::Dispatch(*go, "Ping", {net::Value(1.5f), net::Value("x")}, {});
    engine::RemoteCallRegistry::Dispatch(*go, "Ping", {net::Value::Int32(1)}, {});
    EXPECT_TRUE(go->GetComponent<Pinger>()->heard.empty());
    EXPECT_EQ(w.CountLogs(engine::LogLevel::Warning, "Ping"), 2);
}

// The harness's clients share the process's device, yet the server must see separate installs:
// only the client that made the room may mark itself its creator.
TEST(NetHarness, EachClientIsAnInstallOfItsOwn) {
    NetHarness h{3, net::OrvikSchema()};
    ASSERT_TRUE(h.EveryoneInRoom());
    // The request returns ok for all three clients, so a refusal can be seen only in the
    // properties after the steps below.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(h.net(i).SetLocalPlayerProperties({{"IsCreator", net::Value(true)}}).ok());
    h.Step(10);
    // Reads the viewer's own view of a player. A player it does not know and a property that is
    // absent or different both give false.
    const auto marked = [&](int viewer, int who) {
        const net::Player* p = h.net(viewer).FindPlayer(h.net(who).LocalPlayer()->actor);
        if (!p) return false;
        const auto it = p->properties.find("IsCreator");
        return it != p->properties.end() && it->second == net::Value(true);
    };
    // Covers all nine pairs, so clients 1 and 2 must not see the mark on themselves either.
    for (int viewer = 0; viewer < 3; ++viewer) {
        EXPECT_TRUE(marked(viewer, 0)) << "viewer " << viewer;
        EXPECT_FALSE(marked(viewer, 1)) << "viewer " << viewer;
        EXPECT_FALSE(marked(viewer, 2)) << "viewer " << viewer;
    }
}

}  // namespace
