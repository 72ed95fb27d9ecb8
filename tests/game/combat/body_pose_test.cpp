// How the third-person body holds each weapon: the hold kind each weapon model gives the body
// animator, and where that puts the hands and the weapon model on the player template.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/animator.h"
#include "game/character/weapon_hold_pose.h"
#include "game/combat/weapon_manager.h"
#include "game/play_scene/skin_manager.h"
#include "play_world.h"

namespace {

using game::HoldKind;
using game::WeaponManager;
using math::Vec3;

// The player's own body shown, as in third person, and its joints.
struct Body : play_test::OfflinePlay {
    engine::GameObject* player = nullptr;
    // Both joints are found by path in the constructor and stay null if the skin's hierarchy is
    // named differently.
    engine::Transform* shoulder = nullptr;
    engine::Transform* hand = nullptr;

    Body() {
        player = gm().player.Get();
        // The skin is activated first, and two frames run after the joint lookup so that the tests
        // start from a posed body.
        player->GetComponent<game::SkinManager>()->ActiveSkin();
        shoulder = player->transform().Find("Skin/Torso/RightArm");
        hand = player->transform().Find("Skin/Torso/RightArm/Hand");
        world.Step(2);
    }
    WeaponManager& wm() { return *player->GetComponent<WeaponManager>(); }
    engine::Animator& animator() { return *player->GetComponent<engine::Animator>(); }
    void Hold(int weapon) {
        // The weapon is changed through the networked body's path; the two frames then let the
        // animator value and the joints follow.
        wm().ChangeNetworkWeapon(weapon);
        world.Step(2);
    }
    Vec3 Forward() const { return player->transform().forward(); }
    // The index is not checked: a negative number would turn into a huge one in the cast, so pass
    // only weapons that exist.
    Vec3 ModelForward(int weapon) { return wm().network_weapons[static_cast<std::size_t>(weapon)]->transform().forward(); }
    // How far the hand is in front of the shoulder, and above it.
    float HandAhead() const { return Vec3::Dot(hand->position() - shoulder->position(), Forward()); }
    // Measured along the world's vertical, so a hanging arm gives a negative value.
    float HandRise() const { return hand->position().y - shoulder->position().y; }
};

struct HoldCase {
    const char* name;
    int weapon;
    HoldKind kind;
    bool points_up;  // the weapon's head points up rather than along the look
};

// All weapons go through one body in turn, so each row also checks that nothing of the previous
// hold remains.
TEST(BodyPose, EachWeaponIsHeldByItsKind) {
    const HoldCase cases[] = {
        {"pickaxe", 1, HoldKind::Melee, true},     {"sword", 2, HoldKind::Melee, true},
        {"scar", 3, HoldKind::Rifle, false},       {"ak", 4, HoldKind::Rifle, false},
        {"revolver", 5, HoldKind::Pistol, false},  {"sniper", 6, HoldKind::Rifle, false},
        {"rpg", 7, HoldKind::Shoulder, false},     {"grenade", 8, HoldKind::Grenade, false},
        {"gravity gun", 9, HoldKind::Rifle, false},
    };
    Body b;
    ASSERT_TRUE(b.hand && b.shoulder);
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        b.Hold(c.weapon);
        EXPECT_EQ(b.animator().GetInteger("WeaponType_int"), static_cast<int>(c.kind));
        EXPECT_GT(b.HandAhead(), 0.25f) << "the hand is raised in front of the body";
        // For a unit vector, a y above 0.6 means raised by more than about 37 degrees, and a dot
        // product above 0.97 means within about 14 degrees of the facing direction.
        const Vec3 f = b.ModelForward(c.weapon);
        if (c.points_up)
            EXPECT_GT(f.y, 0.6f) << "the head is raised";
        else
            EXPECT_GT(Vec3::Dot(f, b.Forward()), 0.97f) << "the weapon points where the player faces";
    }
}

TEST(BodyPose, TheRocketTubeRestsOnTheShoulder) {
    Body b;
    b.Hold(7);
    // Taken from the shoulder rather than the hand, because the tube has to stay close to the
    // joint while the arm reaches out.
    const Vec3 tube = b.wm().network_weapons[7]->transform().position() - b.shoulder->position();
    EXPECT_LT(Vec3::Dot(tube, b.Forward()), 0.3f) << "back at the shoulder, not at arm's length";
    EXPECT_GT(tube.y, 0.0f) << "on top of the shoulder";
}

TEST(BodyPose, BareHandsHangAndTheWeaponGoesBackToHanging) {
    Body b;
    b.Hold(4);
    // The arm must be up first, or the hanging pose below would prove nothing about putting the
    // weapon away.
    ASSERT_GT(b.HandAhead(), 0.25f);
    b.Hold(0);
    EXPECT_EQ(b.animator().GetInteger("WeaponType_int"), static_cast<int>(HoldKind::None));
    EXPECT_LT(b.HandRise(), -0.5f) << "the arm hangs";
    // The absolute value also catches an arm swung too far behind the body.
    EXPECT_LT(std::fabs(b.HandAhead()), 0.2f);
}

TEST(BodyPose, BareHandsCarryABlockADoorOrASignBeforeTheChest) {
    const struct {
        const char* name;
        int hand_object;
    } cases[] = {{"block", 0}, {"door", 1}, {"sign", 2}};
    Body b;
    engine::Transform* left_shoulder = b.player->transform().Find("Skin/Torso/LeftArm");
    engine::Transform* left_hand = b.player->transform().Find("Skin/Torso/LeftArm/Hand");
    ASSERT_TRUE(left_shoulder && left_hand);
    engine::Transform* chest = b.player->transform().Find("Skin/Torso");
    // Weapon 0 is bare hands; the blocks, doors and signs are chosen through a separate index on
    // top of it.
    b.Hold(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        b.wm().ChangeNetworkHandObject(c.hand_object);
        b.world.Step(2);
        // The hold kind stays None although the arms are raised, so this pose depends on the hand
        // object and not on the weapon type.
        EXPECT_EQ(b.animator().GetInteger("WeaponType_int"), static_cast<int>(HoldKind::None));
        EXPECT_GT(b.HandAhead(), 0.25f) << "the right hand reaches forward";
        EXPECT_GT(Vec3::Dot(left_hand->position() - left_shoulder->position(), b.Forward()), 0.25f) << "and so does the left";
        // The thing is held in the middle, in front of the chest, not off at the right hand.
        const Vec3 held = b.wm().network_hand_objects[static_cast<std::size_t>(c.hand_object)]->transform().position() -
                          chest->position();
        // Sideways distance from the chest, allowed to be at most 0.08 either way.
        EXPECT_LT(std::fabs(Vec3::Dot(held, b.player->transform().right())), 0.08f);
        EXPECT_GT(Vec3::Dot(held, b.Forward()), 0.3f);
    }
    // Empty hands again: the arms hang.
    b.wm().ChangeNetworkHandObject(-1);
    b.world.Step(2);
    EXPECT_LT(b.HandRise(), -0.5f);
    EXPECT_LT(std::fabs(b.HandAhead()), 0.2f);
}

TEST(BodyPose, TheRifleFollowsTheLookAndDropsForAReload) {
    Body b;
    b.Hold(4);
    // The starting pitch, against which looking up, reloading and the return are all measured.
    const float level = b.ModelForward(4).y;
    b.animator().SetFloat("Body_Vertical_f", 0.5f);  // looking up
    b.world.Step(1);
    EXPECT_GT(b.ModelForward(4).y, level + 0.4f);
    EXPECT_GT(b.HandRise(), 0.1f);

    // The look goes back to level before the reload starts, so the drop that follows comes from
    // the reload alone.
    b.animator().SetFloat("Body_Vertical_f", 0);
    b.animator().SetBool("Reload_b", true);
    b.world.Step(1);
    EXPECT_LT(b.ModelForward(4).y, level - 0.3f) << "lowered while reloading";
    b.animator().SetBool("Reload_b", false);
    b.world.Step(1);
    EXPECT_NEAR(b.ModelForward(4).y, level, 0.05f);
}

TEST(BodyPose, KindsOutsideTheTableAndTheThrowLeaveTheAnimatorsPose) {
    // Numbers without an entry give an empty optional, not some default hold.
    for (int kind : {-1, 6, 12, 1000}) EXPECT_FALSE(game::HoldFor(kind).has_value()) << kind;
    Body b;
    b.Hold(8);
    engine::Transform* holder = b.wm().network_weapons[8]->transform().parent();
    // The hold must have turned the holder first; otherwise the identity rotation checked at the
    // end could have been there all along.
    ASSERT_NE(holder->localRotation(), math::Quat::Identity());
    b.animator().SetInteger("WeaponType_int", WeaponManager::kGrenadeThrowPose);
    b.animator().Play("GrenadeThrow", 0.4f);
    b.world.Step(1);
    // If the clip were not running, the rotation check below would say nothing about the throw.
    ASSERT_TRUE(b.animator().IsInState("GrenadeThrow"));
    EXPECT_EQ(holder->localRotation(), math::Quat::Identity()) << "the throw's clip moves the arm and what it holds";
}

}  // namespace
