// The gravity gun on a stand-in holder (an eye and a player controller) in the offline play
// scene: distance steps, what may be grabbed, drop and freeze, rotation mode, the gun switched
// off or the prop destroyed while holding.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/building/prop.h"
#include "game/combat/gravi_gun.h"
#include "game/combat/weapon_manager.h"
#include "play_world.h"

namespace {

using game::GraviGun;
using game::Prop;

// Drives the gravity gun with fed buttons and mouse axes, then checks the gun, the prop and its
// rigid body. GunWorld builds a bare holder with a controller, an eye and a gun that aims through
// that eye; props are placed further along Z, in front of it. The carrying tests let the prop
// settle, tap Fire to grab it and then change one thing, such as freezing, rotating or disabling.
// The last test leaves this rig aside and uses weapon nine on the scene's own player.
class StandInController final : public game::IPlayerController {};

struct GunWorld : play_test::OfflinePlay {
    GunWorld() {
        holder = engine().CreateGameObject("Holder");
        holder->transform().SetPosition({40, 0.6f, 40});
        controller = holder->AddComponent<StandInController>();
        eye = engine().CreateGameObject("Eye");
        eye->transform().SetParent(&holder->transform(), false);
        engine::GameObject* model = engine().CreateGameObject("GravityGun");
        model->transform().SetParent(&holder->transform(), false);
        gun = model->AddComponent<GraviGun>();
        // Assigned before the first step, so the gun has its eye from its first frame.
        gun->camera = engine::Ref<engine::GameObject>(eye);
        world.Step();
    }
    Prop& Spawn(const std::string& name, math::Vec3 at) {
        engine::GameObject* o = engine().Instantiate("Objects/" + name, at, math::Quat::Identity());
        // Neither the object nor its component is checked, so the name must be an existing prefab
        // under Objects that carries a Prop.
        return *o->GetComponent<Prop>();
    }
    void Hold(const char* button, int frames) {
        world.feed().PressButton(button);
        world.Step(frames);
        world.feed().ReleaseButton(button);
        // The extra frame lets the release be seen, so the next Tap of the same button counts as a
        // new press.
        world.Step();
    }
    void Tap(const char* button) { Hold(button, 1); }

    engine::GameObject* holder = nullptr;
    engine::GameObject* eye = nullptr;
    StandInController* controller = nullptr;
    GraviGun* gun = nullptr;
};

TEST(GraviGunDistance, PlusAndMinusStepATenthPerFrameWithinZeroAndTheMaximum) {
    GunWorld w;
    w.gun->distance = 5;
    w.world.feed().PressButton("Plus");
    // Sixty frames of 0.1 added to 5 give the 11 expected below.
    w.world.Step(60);
    w.world.feed().ReleaseButton("Plus");
    w.world.Step();
    EXPECT_NEAR(w.gun->distance, 11.0f, 1e-3f);
    // Two hundred frames would add 20 more, so the value has to stop at the maximum.
    w.Hold("Plus", 200);
    EXPECT_FLOAT_EQ(w.gun->distance, w.gun->max_distance);
    // Three hundred frames would take off 30, which is more than there is, and the distance stops
    // at zero instead of going negative.
    w.Hold("Minus", 300);
    EXPECT_FLOAT_EQ(w.gun->distance, 0.0f);
}

TEST(GraviGunGrab, RefusesBlocksEmptyAirStructuresAndPropsSomeoneHolds) {
    struct Case { const char* what; int setup; };
    const Case cases[] = {{"a block", 0}, {"nothing in range", 1}, {"a prop someone holds", 2}, {"a structure without a body", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GunWorld w;
        switch (c.setup) {
            case 0: {
                engine::GameObject* block = w.engine().CreateGameObject("Block");
                block->SetTag("Block");
                block->transform().SetPosition({40, 0.6f, 44});
                // With a collider the block can be hit, so the refusal is not just a miss.
                block->AddComponent<engine::BoxCollider>();
                break;
            }
            // Three units beyond the reach, relative to the gun's own limit, so the case holds if
            // that limit changes.
            case 1: w.Spawn("Couch", {40, 0.25f, 40 + w.gun->max_distance + 3}); break;
            // The flag is set by hand to stand for another holder; no second player is needed.
            case 2: w.Spawn("Couch", {40, 0.25f, 45}).take = true; break;
            case 3: w.Spawn("Well", {40, 0.25f, 45}); break;
        }
        // The new colliders get two frames in the world before the gun looks for them.
        w.world.Step(2);
        w.Tap("Fire");
        w.world.Step(2);
        EXPECT_FALSE(w.gun->Holding());
        EXPECT_FALSE(w.gun->take_process);
    }
}

TEST(GraviGunCarry, DropLetsThePropFallAndFreezeKeepsItStillUntilItIsGrabbedAgain) {
    GunWorld w;
    Prop& couch = w.Spawn("Couch", {40, 0.25f, 45});
    w.world.Step(10);
    w.Tap("Fire");
    ASSERT_TRUE(w.gun->Holding());
    EXPECT_TRUE(couch.local_take);
    // Lift: the carried point follows the eye, raised by two units.
    w.holder->transform().SetPosition({40, 2.6f, 40});
    // The holder went up by two units, and the prop needs time to be pulled after the carried
    // point.
    w.world.Advance(2.0f);
    EXPECT_GT(couch.transform().position().y, 1.2f);
    EXPECT_LT(std::abs(couch.transform().position().x - 40), 1.0f) << "carried in front of the eye";
    w.Tap("Freeze");
    EXPECT_FALSE(w.gun->Holding());
    const math::Vec3 frozen_at = couch.transform().position();
    w.world.Advance(1.0f);
    EXPECT_TRUE(couch.rb->isKinematic());
    EXPECT_LT((couch.transform().position() - frozen_at).Length(), 0.01f) << "frozen in the air";
    // The frozen couch no longer lies on the eye's line, so the eye is turned to a point a little
    // above the couch's origin.
    const math::Vec3 seat = couch.transform().position() + math::Vec3{0, 0.3f, 0};
    w.eye->transform().SetRotation(math::Quat::LookRotation((seat - w.eye->transform().position()).Normalized(), math::Vec3::Up()));
    w.Tap("Fire");
    ASSERT_TRUE(w.gun->Holding());
    EXPECT_FALSE(couch.rb->isKinematic()) << "simulated again once grabbed";
    w.Tap("Fire");
    EXPECT_FALSE(w.gun->Holding());
    const float dropped_at = couch.transform().position().y;
    // Free fall at 9.81 would cover about 0.44 units in 0.3 s, so a drop of 0.1 leaves room for a
    // slow start.
    w.world.Advance(0.3f);
    EXPECT_LT(couch.transform().position().y, dropped_at - 0.1f) << "falls";
    EXPECT_FALSE(couch.local_take);
}

TEST(GraviGunRotation, LookInputTurnsThePropNotThePlayerUntilTheModeOrTheHoldEnds) {
    GunWorld w;
    Prop& couch = w.Spawn("Couch", {40, 0.25f, 45});
    w.world.Step(10);
    w.Tap("Fire");
    ASSERT_TRUE(w.gun->Holding());
    w.Tap("Rotate");
    EXPECT_TRUE(w.gun->rotation_mode);
    EXPECT_FALSE(w.controller->enabled()) << "the player does not look around";
    const math::Quat before = couch.transform().rotation();
    w.world.feed().SetAxis("Mouse X", 2.0f);
    w.world.Advance(0.5f);
    w.world.feed().SetAxis("Mouse X", 0.0f);
    // With the axis back at zero, the prop gets time to finish turning.
    w.world.Advance(0.3f);
    // The absolute value is needed because a quaternion and its negative are the same rotation;
    // below 0.99 means a turn of more than about 16 degrees.
    EXPECT_LT(std::abs(math::Quat::Dot(before, couch.transform().rotation())), 0.99f) << "the prop turned";
    w.Tap("Rotate");
    EXPECT_TRUE(w.controller->enabled());
    // The mode is entered again so that the next Fire ends the hold while it is on, which must
    // give the player's look back.
    w.Tap("Rotate");
    EXPECT_FALSE(w.controller->enabled());
    w.Tap("Fire");  // released while turning
    EXPECT_FALSE(w.gun->rotation_mode);
    EXPECT_TRUE(w.controller->enabled());
}

TEST(GraviGunRelease, SwitchingTheGunOffDropsAndADestroyedPropEndsTheHoldWithoutACrash) {
    GunWorld w;
    Prop& couch = w.Spawn("Couch", {40, 0.25f, 45});
    w.world.Step(10);
    w.Tap("Fire");
    ASSERT_TRUE(w.gun->Holding());
    w.gun->SetEnabled(false);
    EXPECT_FALSE(w.gun->Holding());
    EXPECT_FALSE(couch.local_take);
    w.gun->SetEnabled(true);
    w.world.Step();
    w.Tap("Fire");
    ASSERT_TRUE(w.gun->Holding());
    // The couch reference must not be used after this, since the object behind it is going away.
    couch.DestroyProp();
    w.world.Step(3);
    EXPECT_FALSE(w.gun->Holding());
    w.world.Advance(0.5f);  // physics keeps stepping with the joint let go
    w.Tap("Fire");
    EXPECT_FALSE(w.gun->Holding());
}

}  // namespace

namespace {

TEST(GraviGunMount, WeaponNineOfTheLocalPlayerGrabsWhatItsCameraLooksAt) {
    play_test::OfflinePlay w;
    game::GameManager& gm = w.gm();
    ASSERT_TRUE(gm.player && gm.player_data.weapon_manager);
    // The player data holds the manager under another type, and the cast gives null if it is not a
    // WeaponManager.
    auto* weapons = dynamic_cast<game::WeaponManager*>(gm.player_data.weapon_manager.Get());
    ASSERT_NE(weapons, nullptr);
    weapons->ChangeLocalWeapon(9);
    w.world.Step(5);
    GraviGun* gun = gm.player->GetComponentInChildren<GraviGun>();
    ASSERT_NE(gun, nullptr);
    ASSERT_TRUE(gun->IsActiveAndEnabled());
    engine::GameObject* eye = weapons->camera.Get();
    ASSERT_NE(eye, nullptr);
    const math::Vec3 from = eye->transform().position();
    // The vertical part is removed, so the fridge's distance does not depend on how the camera is
    // tilted.
    const math::Vec3 flat_forward = math::Vec3{eye->transform().forward().x, 0, eye->transform().forward().z}.Normalized();
    // Four units ahead, with the eye's height cancelled out: from.y - (from.y - 0.3) leaves the
    // fridge at 0.3.
    engine::GameObject* o = w.engine().Instantiate("Objects/Fridge", from + flat_forward * 4 - math::Vec3{0, from.y - 0.3f, 0},
                                                   math::Quat::Identity());
    ASSERT_NE(o, nullptr);
    w.world.Step(10);
    // The eye is levelled along the same direction, so it looks straight at the fridge.
    eye->transform().SetRotation(math::Quat::LookRotation(flat_forward, math::Vec3::Up()));
    w.world.feed().PressButton("Fire");
    w.world.Step();
    w.world.feed().ReleaseButton("Fire");
    w.world.Step(2);
    EXPECT_TRUE(gun->Holding());
}

}  // namespace
