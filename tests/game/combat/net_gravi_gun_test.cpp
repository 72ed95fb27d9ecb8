// The gravity gun with three clients over the loopback server (client 0 the master, props are
// room objects): one holder at a time through the service's hold, what the others see, a race
// of two grabs, and a holder who leaves.
#include <gtest/gtest.h>

#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "engine/physics/rigidbody.h"
#include "game/building/prop.h"
#include "game/combat/gravi_gun.h"
#include "play_world.h"

namespace {

using game::GraviGun;
using game::Prop;
using Mode = game::RoomProperties::GameMode;

struct GunRoom : play_test::RoomPlay {
    GunRoom() : play_test::RoomPlay(3) {}

    // A stand-in holder with a gun on client i, its eye at `from` looking at `to`.
    GraviGun* Gun(int i, math::Vec3 from, math::Vec3 to) {
        return As(i, [&] {
            engine::Engine& e = h.world(i).engine();
            engine::GameObject* eye = e.CreateGameObject("Eye");
            eye->transform().SetPosition(from);
            eye->transform().SetRotation(math::Quat::LookRotation((to - from).Normalized(), math::Vec3::Up()));
            engine::GameObject* model = e.CreateGameObject("GravityGun");
            model->transform().SetParent(&eye->transform(), false);
            auto* gun = model->AddComponent<GraviGun>();
            gun->camera = engine::Ref<engine::GameObject>(eye);
            return gun;
        });
    }
    net::ObjectId Prop0(const std::string& name, math::Vec3 at) {
        return As(0, [&] {
            engine::GameObject* o = h.net(0).InstantiateRoomObject("Objects/" + name, at, math::Quat::Identity(), 0);
            return o->GetComponent<engine::NetworkView>()->ViewID();
        });
    }
    Prop* Copy(int i, net::ObjectId id) {
        engine::NetworkView* v = h.net(i).FindView(id);
        return v ? v->GetComponent<Prop>() : nullptr;
    }
    net::ActorId Holder(int i, net::ObjectId id) { return h.net(i).client().Holder(id); }
    net::ActorId Owner(int i, net::ObjectId id) { return h.net(i).client().FindObject(id)->owner; }
    bool Grab(int i, GraviGun* gun) { return As(i, [&] { return gun->Grab(); }); }
    bool Everywhere(net::ObjectId id) {
        return h.StepUntil([&] { return Copy(0, id) && Copy(1, id) && Copy(2, id); });
    }
};

TEST(NetGraviGun, OneHolderAtATimeWhomEveryoneSeesCarryingIt) {
    GunRoom r;
    ASSERT_TRUE(r.Enter(play_test::RoomOf(Mode::Creative_Free)));
    const net::ObjectId couch = r.Prop0("Couch", {40, 0.25f, 45});
    ASSERT_TRUE(r.Everywhere(couch));
    r.h.Step(20);
    GraviGun* b = r.Gun(1, {40, 0.6f, 40}, {40, 0.6f, 45});
    GraviGun* c = r.Gun(2, {36, 0.6f, 45}, {40, 0.6f, 45});
    ASSERT_TRUE(r.Grab(1, b));
    EXPECT_FALSE(r.Grab(1, b)) << "one grab routine at a time";
    ASSERT_TRUE(r.h.StepUntil([&] { return b->Holding(); }, 90));
    EXPECT_EQ(r.Owner(0, couch), r.Actor(1));
    ASSERT_TRUE(r.h.StepUntil([&] { return r.Holder(0, couch) == r.Actor(1) && r.Holder(2, couch) == r.Actor(1); }));
    // B lifts it; A and C see it rise and see it taken.
    r.As(1, [&] { b->camera->transform().SetPosition({40, 2.6f, 40}); });
    r.h.Step(120);
    for (int i : {0, 2}) {
        EXPECT_TRUE(r.Copy(i, couch)->take) << i;
        EXPECT_GT(r.Copy(i, couch)->transform().position().y, 1.0f) << i;
    }
    // C cannot take it out of B's hands: refused, and nothing held after the second's wait.
    r.As(2, [&] { c->camera->transform().SetRotation(math::Quat::LookRotation(
                      (r.Copy(2, couch)->transform().position() - c->camera->transform().position()).Normalized(), math::Vec3::Up())); });
    r.Grab(2, c);
    r.h.Step(70);
    EXPECT_FALSE(c->Holding());
    EXPECT_FALSE(c->take_process);
    EXPECT_EQ(r.Owner(0, couch), r.Actor(1));
    // B drops: the hold ends everywhere.
    r.As(1, [&] { b->Drop(); });
    EXPECT_TRUE(r.h.StepUntil([&] { return r.Holder(0, couch) == 0 && r.Holder(2, couch) == 0; }));
}

// The hold lives in the room, not in the couch's creation data: a player who arrives while B
// carries it must not be able to take it out of B's hands.
TEST(NetGraviGun, APlayerWhoArrivesWhileBCarriesTheCouchSeesItHeld) {
    GunRoom r;
    ASSERT_TRUE(r.Enter(play_test::RoomOf(Mode::Creative_Free)));
    const net::ObjectId couch = r.Prop0("Couch", {40, 0.25f, 45});
    ASSERT_TRUE(r.Everywhere(couch));
    r.h.Step(20);
    GraviGun* b = r.Gun(1, {40, 0.6f, 40}, {40, 0.6f, 45});
    ASSERT_TRUE(r.Grab(1, b));
    ASSERT_TRUE(r.h.StepUntil([&] { return b->Holding() && r.Holder(0, couch) == r.Actor(1); }, 90));
    r.As(1, [&] { b->camera->transform().SetPosition({40, 2.6f, 40}); });
    r.h.Step(30);

    const int d = r.h.AddClient();
    ASSERT_TRUE(r.h.Connect(d));
    ASSERT_TRUE(r.h.JoinRoom(d, "room"));
    ASSERT_TRUE(r.h.StepUntil([&] { return r.Copy(d, couch) != nullptr; }));
    EXPECT_EQ(r.Holder(d, couch), r.Actor(1));
    EXPECT_FALSE(r.As(d, [&] { return r.Copy(d, couch)->CanGet(); }));
    const math::Vec3 at = r.Copy(d, couch)->transform().position();
    GraviGun* late = r.Gun(d, at + math::Vec3{0, 0, -5}, at);
    EXPECT_FALSE(r.Grab(d, late)) << "nothing the late joiner may take";
    r.h.Step(70);
    EXPECT_FALSE(late->Holding());
    EXPECT_TRUE(b->Holding());
    EXPECT_EQ(r.Owner(0, couch), r.Actor(1));
    // B drops it, and the newcomer may take it.
    r.As(1, [&] { b->Drop(); });
    ASSERT_TRUE(r.h.StepUntil([&] { return r.Holder(d, couch) == 0 && r.As(d, [&] { return r.Copy(d, couch)->CanGet(); }); }));
}

TEST(NetGraviGun, OfTwoGrabsInOneFrameExactlyOneHolds) {
    GunRoom r;
    ASSERT_TRUE(r.Enter(play_test::RoomOf(Mode::Creative_Free)));
    const net::ObjectId crate = r.Prop0("Crate0", {40, 0.25f, 45});
    ASSERT_TRUE(r.Everywhere(crate));
    r.h.Step(20);
    GraviGun* b = r.Gun(1, {40, 0.5f, 40}, {40, 0.5f, 45});
    GraviGun* c = r.Gun(2, {40, 0.5f, 50}, {40, 0.5f, 45});
    ASSERT_TRUE(r.Grab(1, b));
    ASSERT_TRUE(r.Grab(2, c));
    r.h.Step(90);
    EXPECT_EQ(static_cast<int>(b->Holding()) + static_cast<int>(c->Holding()), 1);
    const net::ActorId winner = b->Holding() ? r.Actor(1) : r.Actor(2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.Holder(i, crate), winner) << i;
        EXPECT_EQ(r.Owner(i, crate), winner) << i;
    }
}

TEST(NetGraviGun, AHolderWhoLeavesGivesThePropBackForTheNextGrab) {
    GunRoom r;
    ASSERT_TRUE(r.Enter(play_test::RoomOf(Mode::Creative_Free)));
    const net::ObjectId couch = r.Prop0("Couch", {40, 0.25f, 45});
    ASSERT_TRUE(r.Everywhere(couch));
    r.h.Step(20);
    GraviGun* b = r.Gun(1, {40, 0.6f, 40}, {40, 0.6f, 45});
    ASSERT_TRUE(r.Grab(1, b));
    ASSERT_TRUE(r.h.StepUntil([&] { return b->Holding() && r.Holder(2, couch) == r.Actor(1); }, 90));
    r.h.Step(10);
    ASSERT_TRUE(r.h.net(1).LeaveRoom());
    ASSERT_TRUE(r.h.StepUntil([&] { return r.Holder(0, couch) == 0 && r.Holder(2, couch) == 0 && r.Owner(2, couch) == 0; }));
    r.h.Step(10);
    EXPECT_FALSE(r.Copy(0, couch)->take) << "the leaver rule on the master";
    const math::Vec3 at = r.Copy(2, couch)->transform().position();
    GraviGun* c = r.Gun(2, at + math::Vec3{0, 0.35f, -5}, at + math::Vec3{0, 0.35f, 0});
    ASSERT_TRUE(r.Grab(2, c));
    EXPECT_TRUE(r.h.StepUntil([&] { return c->Holding(); }, 90));
    EXPECT_EQ(r.Holder(0, couch), r.Actor(2));
}

}  // namespace
