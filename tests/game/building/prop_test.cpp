// Props offline: the per-frame body rule, the explosion's timing, damage and pushes, the chain
// reaction, and what an outside explosion (rocket, grenade) sets off.
#include <gtest/gtest.h>

#include <cmath>

#include "build_world.h"
#include "engine/network/network_stream.h"
#include "engine/physics/rigidbody.h"
#include "net/stream_codec.h"
#include "game/building/prop.h"
#include "game/play_scene/player_manager.h"

namespace {

using game::Prop;

// Offline world in which "Test/Boom" stands in for the explosion effect, so the number of effects
// can be read from `booms`. The template captures the fixture's address, so the fixture must not
// move.
struct PropWorld : build_test::BuildWorld {
    PropWorld() {
        engine().resources().RegisterTemplate("Test/Boom", [this](engine::Engine& e) {
            ++booms;
            return e.CreateGameObject("Boom");
        });
    }
    // A catalogue object at `at`, its explosion counted in `booms`.
    Prop& Spawn(const std::string& name, math::Vec3 at) {
        engine::GameObject* o = engine().Instantiate("Objects/" + name, at, math::Quat::Identity());
        EXPECT_NE(o, nullptr) << name;
        Prop* p = o->GetComponent<Prop>();
        p->explosion_particle = "Test/Boom";
        return *p;
    }
    // A Ref turns false once its prop is destroyed. Tests take one before the blast, since the
    // plain reference from Spawn must not be used after that.
    static bool Alive(const engine::Ref<Prop>& p) { return static_cast<bool>(p); }
    int booms = 0;
};

// A resting prop's stream says nothing after its state went out twice (once more in case the
// unreliable channel lost it), and speaks again on every change.
TEST(PropStream, SilentAtRestAndSentTwiceOnEachChange) {
    PropWorld w;
    Prop& p = w.Spawn("Chair1", {40, 30, 40});
    // One call is one network tick: the writer is fresh each time, while the prop remembers what
    // it has sent. An empty writer means that the prop had nothing to say.
    auto written = [&] {
        net::StreamWriter writer;
        engine::NetworkStream stream(writer);
        p.OnSerializeView(stream);
        return writer.size() > 0;
    };
    struct Case { const char* what; bool take; bool kinematic; std::vector<bool> sent; };
    // The rows run in order on the same prop, and each must differ from the one before it to count
    // as a change. "let go" resets both values at once and still costs two sends, not four.
    const Case cases[] = {
        {"first state", false, false, {true, true, false, false}},
        {"taken", true, false, {true, true, false}},
        {"frozen", true, true, {true, true, false}},
        {"let go", false, false, {true, true, false}},
    };
    for (const Case& c : cases) {
        p.local_take = c.take;
        p.is_kinematic = c.kinematic;
        for (std::size_t tick = 0; tick < c.sent.size(); ++tick) EXPECT_EQ(written(), c.sent[tick]) << c.what << " tick " << tick;
    }
}

// Without a local hold the rule copies is_kinematic to the body on each frame; with one it leaves
// the body as it found it.
TEST(PropBody, OnlyTheOwnerSimulatesAndOnlyWhileNotKeptStill) {
    struct Case { bool local_take; bool is_kinematic; bool start_kinematic; bool expect_kinematic; };
    const Case cases[] = {
        {false, false, true, false},  // the owner simulates
        {false, true, false, true},   // frozen: kept kinematic
        {true, false, true, true},    // held by the local gun: the gun decides, the rule leaves it
        {true, true, false, false},
    };
    PropWorld w;
    for (const Case& c : cases) {
        Prop& p = w.Spawn("Chair1", {40, 30, 40});
        p.local_take = c.local_take;
        p.is_kinematic = c.is_kinematic;
        // The body starts in the opposite state to the one the rule would set, so a row shows
        // clearly whether the rule acted or kept away.
        p.rb->SetKinematic(c.start_kinematic);
        w.world.Step(2);
        EXPECT_EQ(p.rb->isKinematic(), c.expect_kinematic) << c.local_take << c.is_kinematic;
        // The next chair spawns at the same place, so this one has to be gone first, or the two
        // bodies would overlap.
        w.engine().Destroy(&p.gameObject());
        w.world.Step();
    }
    // No body: the rule has nothing to act on and nothing breaks.
    Prop& well = w.Spawn("Well", {40, 0, 40});
    well.is_kinematic = true;
    w.world.Step(2);
    EXPECT_EQ(well.rb.Get(), nullptr);
}

TEST(PropExplosion, TheEffectComesAfterTheTypesDelayAndThePropGoesATenthLater) {
    struct Case { const char* name; Prop::PropType type; float effect_at; };
    const Case cases[] = {{"Barrel", Prop::PropType::Explode, 0.5f}, {"Crate0", Prop::PropType::Default, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropWorld w;
        Prop& p = w.Spawn(c.name, {40, 0.2f, 40});
        // The delay follows `type`, which is set here so that the test does not hang on what the
        // catalogue gives the object.
        p.type = c.type;
        engine::Ref<Prop> ref(&p);
        p.PropExplode({});
        EXPECT_TRUE(p.explode);
        // Checks on both sides of the moment: for the barrel at 0.46 s with no effect and at 0.52
        // s with one, for the crate at 0.06 s and 0.12 s.
        w.world.Advance(c.effect_at - 0.04f);
        EXPECT_EQ(w.booms, 0);
        w.world.Advance(0.06f);
        EXPECT_EQ(w.booms, 1);
        // The effect does not remove the prop at once; it is still there just after its own
        // explosion.
        EXPECT_TRUE(PropWorld::Alive(ref));
        w.world.Advance(0.06f);
        EXPECT_FALSE(PropWorld::Alive(ref));
        EXPECT_EQ(w.booms, 1);
    }
}

// The damage is divided by the distance, but by no less than 1: at 4 units 100 / 4 = 25, while at
// 0.5 it stays 100 and does not double.
TEST(PropExplosion, DamageIsFullWithinOneUnitThenFallsWithDistance) {
    struct Case { float distance; float damage; };
    for (const Case c : {Case{0.5f, 100}, Case{1, 100}, Case{2, 50}, Case{4, 25}})
        EXPECT_FLOAT_EQ(Prop::DamageAt(100, c.distance), c.damage) << c.distance;
}

TEST(PropExplosion, APlayerInReachIsHurtOnce) {
    PropWorld w;
    game::PlayerManager* player = game::PlayerManager::Local(w.engine());
    ASSERT_NE(player, nullptr);
    const math::Vec3 at = player->transform().position() + math::Vec3{2, 0, 0};
    Prop& barrel = w.Spawn("Barrel", {at.x, at.y, at.z});
    // SetKinematic holds the body right away, and is_kinematic makes the per-frame rule keep it
    // so. With the second left out, the rule would free the barrel and it could drift from its
    // measured distance.
    barrel.rb->SetKinematic(true);
    barrel.is_kinematic = true;
    const float before = player->hp;
    barrel.TakeDamageProp();
    w.world.Advance(1.0f);
    // A second hit would bring the loss to about 100. The tolerance of 3 allows for a distance
    // that is not exactly 2.
    EXPECT_NEAR(before - player->hp, 50.0f, 3.0f) << "damage 100 at about 2 units";
}

TEST(PropChain, ASecondBarrelGoesOffOnceHalfASecondAfterItWasReached) {
    struct Case { bool chain; int booms; };
    for (const Case c : {Case{true, 2}, Case{false, 1}}) {
        SCOPED_TRACE(c.chain);
        PropWorld w;
        Prop& a = w.Spawn("Barrel", {40, 30, 40});
        Prop& b = w.Spawn("Barrel", {43, 30, 40});
        // Set on the first barrel only: the flag of the prop that explodes decides whether others
        // are set off.
        a.chain_reaction = c.chain;
        // Held in the air, the barrels stay 3 units apart, within reach of each other, for the
        // whole test.
        for (Prop* p : {&a, &b}) p->is_kinematic = true;
        engine::Ref<Prop> second(&b);
        a.TakeDamageProp();
        // At 0.52 s the first has gone off and the second is only lit. At 0.98 s the second is
        // still waiting, and at 1.04 s its half second, counted from about 0.5 s, is over.
        w.world.Advance(0.52f);
        EXPECT_EQ(w.booms, 1);
        EXPECT_EQ(b.explode, c.chain);
        w.world.Advance(0.46f);
        EXPECT_EQ(w.booms, 1) << "the second waits its own half second";
        w.world.Advance(0.06f);
        EXPECT_EQ(w.booms, c.booms);
        w.world.Advance(1.0f);
        EXPECT_EQ(w.booms, c.booms) << "each goes off once";
        // Without the chain the second barrel survives, which also shows that the blast alone does
        // not destroy it.
        EXPECT_EQ(PropWorld::Alive(second), !c.chain);
    }
}

// `explode` is already set on both when the blasts come, and that mark keeps a prop from being lit
// again. Two seconds leave room for a further fuse to show as a third effect.
TEST(PropChain, AnExplodingPropIsNotSetOffAgain) {
    PropWorld w;
    Prop& a = w.Spawn("Barrel", {40, 30, 40});
    Prop& b = w.Spawn("Barrel", {42, 30, 40});
    for (Prop* p : {&a, &b}) p->is_kinematic = true;
    // Both start together: each reaches the other while it already explodes.
    a.TakeDamageProp();
    b.TakeDamageProp();
    w.world.Advance(2.0f);
    EXPECT_EQ(w.booms, 2);
}

TEST(PropPush, PushesFallOffWithDistanceReachEachPropOnceAndNeverMoveStructures) {
    PropWorld w;
    Prop& barrel = w.Spawn("Barrel", {40, 30, 40});
    barrel.is_kinematic = true;
    Prop& near = w.Spawn("Chair1", {41, 30, 40});
    Prop& far = w.Spawn("Chair2", {40, 30, 44});
    // Stands 3 units from the barrel, well inside the radius of 6, but has no rigidbody, so it
    // must not move at all.
    Prop& well = w.Spawn("Well", {37, 30, 40});
    const math::Vec3 well_at = well.transform().position();
    // Weightless, so that the chairs stay level with the held barrel until the blast.
    for (Prop* p : {&near, &far}) p->rb->SetUseGravity(false);
    w.world.Step();
    barrel.TakeDamageProp();
    w.world.Advance(0.6f);
    // The force acts for a single physics step, so the speed gained is force * step / mass. A prop
    // pushed twice would end up with double that.
    const float step = w.engine().time().FixedDelta();
    // Leaves the vertical part out, so that only the push along the ground plane is compared.
    auto sideways = [](math::Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); };
    // One physics step of 5000 N, falling off linearly to nothing at the radius of 6.
    EXPECT_NEAR(sideways(near.rb->velocity()), 5000 * (1 - 1.0f / 6) * step / near.rb->mass(), 0.3f);
    // At 1 unit the force is 5000 * 5/6, about 4167 N; at 4 units it is 5000 * 2/6, about 1667 N.
    EXPECT_NEAR(sideways(far.rb->velocity()), 5000 * (1 - 4.0f / 6) * step / far.rb->mass(), 0.3f);
    EXPECT_GT(near.rb->velocity().x, 0);
    EXPECT_GT(far.rb->velocity().z, 0);
    EXPECT_EQ(well.transform().position(), well_at);
}

// Without a room there is no other owner to ask, so the destroy works directly, unlike the same
// call from a client that does not own the prop.
TEST(PropDestroy, OfflineThePropGoesAtOnce) {
    PropWorld w;
    Prop& p = w.Spawn("Couch", {40, 0, 40});
    engine::Ref<Prop> ref(&p);
    p.DestroyProp();
    w.world.Step();
    EXPECT_FALSE(PropWorld::Alive(ref));
}

TEST(PropReach, AnOutsideExplosionSetsOffOnlyExplosivePropsInReachAndPushesTheRest) {
    PropWorld w;
    Prop& close = w.Spawn("Barrel", {40, 30, 40});
    Prop& bottle = w.Spawn("GasBottle1", {40, 30, 43});
    Prop& distant = w.Spawn("Barrel2", {40, 30, 52});
    Prop& chair = w.Spawn("Chair1", {38, 30, 40});
    for (Prop* p : {&close, &bottle, &distant}) p->is_kinematic = true;
    w.world.Step();
    // With the blast at z 41 and a reach of 5, the barrel is 1 unit away, the bottle 2 and the
    // chair about 2.2, while the second barrel at 11 units is out of reach.
    game::SetOffExplosiveProps(w.engine(), {40, 30, 41}, 5);
    // Read before any step: the call itself marks the props, and their fuses run afterwards.
    EXPECT_TRUE(close.explode);
    EXPECT_TRUE(bottle.explode);
    EXPECT_FALSE(distant.explode);
    EXPECT_FALSE(chair.explode);
    // Three steps are far less than the half second fuse, so the chair's speed comes from the
    // outside blast and not from the barrel or the bottle beside it.
    w.world.Step(3);
    EXPECT_LT(chair.rb->velocity().x, -0.5f) << "pushed away from the blast";
}

}  // namespace
