// The player's movement under the stick axes: walking speed and its per-step limits, jumping,
// the ground probe, flying and the seated state.
#include <gtest/gtest.h>

#include <cmath>

#include "character_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/character_controller.h"
#include "game/character/my_character_controller.h"
#include "game/character/player_controller_rigidbody.h"
#include "game/play_scene/player_manager.h"

using character_test::CharacterWorld;
using game::PlayerControllerRigidbody;

namespace {

// Drops the vertical part, so that gravity and jumps don't count in the speed checks.
math::Vec3 Horizontal(math::Vec3 v) { return {v.x, 0, v.z}; }

// A player in a world with the HUD, with the pointers most movement tests need. Started at the
// origin it is grounded once constructed; started high up it is still falling, because the five
// settling steps last only 0.1 seconds.
struct Walker {
    CharacterWorld world;
    engine::GameObject* player = nullptr;
    PlayerControllerRigidbody* controller = nullptr;
    engine::Rigidbody* body = nullptr;

    explicit Walker(math::Vec3 at = {}) {
        player = world.Spawn(at);
        controller = player->GetComponent<PlayerControllerRigidbody>();
        body = player->GetComponent<engine::Rigidbody>();
        world.Steps(5);  // settle on the ground
    }
};

// The direction has length 1, or 0 for no input; the test multiplies it by playerSpeed to get the
// expected velocity.
struct WalkCase {
    const char* name;
    float horizontal, vertical;
    math::Vec3 direction;  // expected, world space (the character faces +z)
};

TEST(Movement, TheStickGivesADirectionAtWalkingSpeedReachedByAtMostOneUnitPerStep) {
    // Each component of a unit vector at 45 degrees, about 0.707, so the diagonal has the same
    // speed as a straight walk.
    const float d = std::sqrt(0.5f);
    const WalkCase cases[] = {
        {"forward", 0, 1, {0, 0, 1}},
        {"right", 1, 0, {1, 0, 0}},
        {"back", 0, -1, {0, 0, -1}},
        {"diagonal, not faster", 1, 1, {d, 0, d}},
        {"half a stick is still full speed", 0, 0.5f, {0, 0, 1}},
        {"none", 0, 0, {0, 0, 0}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new player for each case, so every run starts from rest.
        Walker walker;
        ASSERT_TRUE(walker.controller->grounded);
        walker.world.SetAxes(c.horizontal, c.vertical);
        math::Vec3 previous = Horizontal(walker.body->velocity());
        for (int i = 0; i < 12; ++i) {
            walker.world.Steps(1);
            const math::Vec3 now = Horizontal(walker.body->velocity());
            // Measures the length of the velocity difference, not the difference in speed, so a
            // change of direction counts against GroundControl too. The small margin absorbs float
            // rounding.
            EXPECT_LE((now - previous).Length(), walker.controller->GroundControl + 1e-3f) << "step " << i;
            previous = now;
        }
        // The twelve steps above must be enough to reach full speed from rest.
        const math::Vec3 expected = c.direction * walker.controller->playerSpeed;
        EXPECT_NEAR(previous.x, expected.x, 0.05f);
        EXPECT_NEAR(previous.z, expected.z, 0.05f);
        // The flag follows the input, not the velocity: any non-zero axis sets it.
        EXPECT_EQ(walker.controller->move, c.horizontal != 0 || c.vertical != 0);
    }
}

// From a height of 20, the 15 steps up to the last check drop the player by only about half a
// unit, so the ground plays no part.
TEST(Movement, InTheAirTheVelocityChangesByAtMostAirControlPerStep) {
    Walker walker({0, 20, 0});
    ASSERT_FALSE(walker.controller->grounded);
    walker.world.SetAxes(0, 1);
    math::Vec3 previous = Horizontal(walker.body->velocity());
    for (int i = 0; i < 10; ++i) {
        walker.world.Steps(1);
        const math::Vec3 now = Horizontal(walker.body->velocity());
        EXPECT_LE((now - previous).Length(), walker.controller->AirControl + 1e-3f);
        // Strictly greater in every step, so AirControl must be small enough that ten steps don't
        // reach the top speed.
        EXPECT_GT(now.z, previous.z) << "it still steers, slowly";
        previous = now;
    }
    EXPECT_FALSE(walker.controller->grounded);
}

// Jump() only leaves a request in the jump flag; the next physics step consumes it, whether or not
// the player can jump.
TEST(Movement, AJumpOnTheGroundGivesJumpVelocityAndOneInTheAirDoesNothing) {
    Walker walker;
    ASSERT_TRUE(walker.controller->grounded);
    const float dt = character_test::kStep;
    walker.controller->Jump();
    walker.world.Steps(1);
    // The jump's velocity change and one step of gravity.
    EXPECT_NEAR(walker.body->velocity().y, walker.controller->JumpVelocity - 9.81f * dt, 0.02f);
    EXPECT_FALSE(walker.controller->jump);

    walker.world.Steps(10);
    ASSERT_FALSE(walker.controller->grounded);
    // This can still be an upward velocity: eleven steps of gravity take only 11 * 0.196, about
    // 2.2, off JumpVelocity. What matters is that the next step changes it by gravity alone.
    const float falling = walker.body->velocity().y;
    walker.controller->Jump();
    walker.world.Steps(1);
    EXPECT_NEAR(walker.body->velocity().y, falling - 9.81f * dt, 0.02f) << "no second jump in the air";
    EXPECT_FALSE(walker.controller->jump) << "the request is used up";

    // Another 1.2 seconds, enough to come down and settle.
    walker.world.Steps(60);
    EXPECT_TRUE(walker.controller->grounded) << "back on the ground";
    EXPECT_NEAR(walker.player->transform().position().y, 0, 0.05f);
}

// Goes through the input button instead of calling Jump(). The button is held for two steps, and
// 0.1 seconds after the press the player must be clearly off the ground.
TEST(Movement, TheJumpButtonAsksForAJump) {
    Walker walker;
    walker.world.w.input().PressButton("Jump");
    walker.world.Steps(2);
    walker.world.w.input().ReleaseButton("Jump");
    walker.world.Steps(3);
    EXPECT_GT(walker.player->transform().position().y, 0.2f);
}

// Covers a whole flight: taking off, hovering, crossing a wall and dropping back. Fly() is a
// switch, so the second call ends what the first began.
TEST(Movement, FlyingHoversWithoutInputFollowsTheCameraAndPassesThroughWalls) {
    Walker walker;
    // A wall two units ahead.
    engine::GameObject* wall = walker.world.engine().CreateGameObject("Wall");
    wall->transform().SetPosition({0, 1.5f, 3});
    // Half a unit thick around z = 3, so it ends at z = 3.25; a final z above 5 is well past it.
    wall->AddComponent<engine::BoxCollider>()->SetSize({10, 3, 0.5f});
    walker.controller->Jump();
    walker.world.Steps(3);  // off the ground
    walker.controller->Fly();
    ASSERT_TRUE(walker.controller->fly);
    // As a trigger the collider no longer blocks on contact, which is what lets the player through
    // the wall.
    EXPECT_TRUE(walker.controller->collider->isTrigger());
    const float height = walker.player->transform().position().y;
    // One second. Under gravity the player would fall about 4.9 units in that time, so staying
    // within 0.01 shows that gravity is off.
    walker.world.Steps(50);
    EXPECT_NEAR(walker.player->transform().position().y, height, 0.01f) << "hovers";
    EXPECT_TRUE(walker.controller->jump == false);

    walker.world.SetAxes(0, 1);
    walker.world.Steps(50);  // one second at fly_speed
    EXPECT_NEAR(walker.body->velocity().Length(), walker.controller->fly_speed, 0.01f);
    EXPECT_GT(walker.player->transform().position().z, 5) << "through the wall";

    walker.world.SetAxes(0, 0);
    // The player is beyond the wall by now, so the collider turns solid again in open space.
    walker.controller->Fly();
    EXPECT_FALSE(walker.controller->fly);
    EXPECT_FALSE(walker.controller->collider->isTrigger());
    walker.world.Steps(100);
    EXPECT_NEAR(walker.player->transform().position().y, 0, 0.05f) << "falls back to the ground";
}

// The collider is a trigger during flight, so ordinary contact can't hold the player up; the floor
// has to stop it all the same.
TEST(Movement, FlyingDownStopsOnTheFloorAndLandsWhenFlyingEnds) {
    Walker walker;
    walker.controller->Fly();
    // Look steeply down, then fly forward: straight into the floor.
    for (int i = 0; i < 30 && walker.controller->camera->transform().forward().y > -0.9f; ++i) {
        // At the default sensitivity of 2 this pitches 10 degrees down per step. After seven steps
        // the pitch is 70 degrees and forward.y about -0.94, which ends the loop; the bound of 30
        // keeps it finite if the camera doesn't turn.
        walker.world.engine().input().SetAxis("Mouse Y", -5);
        walker.world.Steps(1);
    }
    // The axis keeps its value until it is set again, so without this the view would go on
    // turning.
    walker.world.engine().input().SetAxis("Mouse Y", 0);
    ASSERT_LT(walker.controller->camera->transform().forward().y, -0.9f);
    walker.world.SetAxes(0, 1);
    walker.world.Steps(100);
    EXPECT_GT(walker.player->transform().position().y, -0.05f) << "not through the floor";
    walker.world.SetAxes(0, 0);
    walker.controller->Fly();
    walker.world.Steps(50);
    EXPECT_NEAR(walker.player->transform().position().y, 0, 0.05f) << "stands on it";
    EXPECT_TRUE(walker.controller->grounded);
}

// Unlike a request made in mid-air without flying, which is used up at once, this one survives the
// five steps and fires in the first step after flying ends.
TEST(Movement, AJumpAskedForWhileFlyingWaitsForTheLanding) {
    Walker walker;
    walker.controller->Fly();
    walker.controller->Jump();
    walker.world.Steps(5);
    EXPECT_TRUE(walker.controller->jump);
    walker.controller->Fly();
    walker.world.Steps(1);
    EXPECT_FALSE(walker.controller->jump);
    EXPECT_GT(walker.body->velocity().y, 4) << "it jumped on landing";
}

// The stick stays forward throughout. The same input that moves nothing while seated carries the
// player more than 0.5 along z after standing up.
TEST(Movement, ASeatedPlayerIsKinematicAndDoesNotMove) {
    Walker walker;
    auto* health = walker.player->GetComponent<game::PlayerManager>();
    health->OnPlayerChangeState(game::PlayerManager::PlayerState::Sit);
    walker.world.SetAxes(0, 1);
    walker.world.Steps(20);
    EXPECT_TRUE(walker.body->isKinematic());
    EXPECT_NEAR(walker.player->transform().position().z, 0, 1e-4f);
    health->OnPlayerChangeState(game::PlayerManager::PlayerState::Stand);
    walker.world.Steps(20);
    EXPECT_FALSE(walker.body->isKinematic());
    EXPECT_GT(walker.player->transform().position().z, 0.5f);
}

// The mouse axis is set for exactly one step; a second step would turn the body another 90
// degrees.
TEST(Movement, TheMovementTurnsWithTheBody) {
    Walker walker;
    walker.world.w.input().SetAxis("Mouse X", 45.0f);  // 90 degrees at the default sensitivity 2
    walker.world.Steps(1);
    walker.world.w.input().SetAxis("Mouse X", 0);
    walker.world.SetAxes(0, 1);
    walker.world.Steps(20);
    EXPECT_NEAR(walker.body->velocity().x, walker.controller->playerSpeed, 0.05f) << "forward is now +x";
    EXPECT_NEAR(walker.body->velocity().z, 0, 0.05f);
}

// Checked without a further step, so disabling must stop the body and restore its gravity
// immediately.
TEST(Movement, DisablingTheControllerStopsTheBodyAndGivesItGravityBack) {
    Walker walker;
    walker.world.SetAxes(0, 1);
    walker.world.Steps(10);
    walker.controller->SetEnabled(false);
    EXPECT_TRUE(walker.body->useGravity());
    EXPECT_NEAR(walker.body->velocity().Length(), 0, 1e-4f);
}

}  // namespace

namespace {

// The character-controller variant: eased input relative to the body, Space jumps when grounded.
TEST(MyCharacterController, WalksWithEasedInputAndJumpsWithSpace) {
    character_test::CharacterWorld world(false);
    engine::GameObject* body = world.engine().CreateGameObject("Walker");
    auto* capsule = body->AddComponent<engine::CharacterController>();
    capsule->SetHeight(1.9f);
    auto* walker = body->AddComponent<game::MyCharacterController>();
    // With a height of 1.9 centred on the object, the capsule's lower end is at 1 - 0.95 = 0.05,
    // just above the ground. Standing therefore means a y of about 0.95, and the 1.2 checked later
    // is a real jump.
    body->transform().SetPosition({0, 1, 0});
    world.Steps(30);
    ASSERT_TRUE(capsule->isGrounded());
    world.SetAxes(0, 1);
    world.Steps(1);
    // movementInput.y carries the vertical axis, which moves the body along z. After one step it
    // must have left 0 but be nowhere near the stick's 1.
    EXPECT_GT(walker->movementInput.y, 0);
    EXPECT_LT(walker->movementInput.y, 0.01f) << "eased, not at once";
    world.Steps(200);
    EXPECT_GT(body->transform().position().z, 0.5f);
    EXPECT_NEAR(body->transform().position().x, 0, 1e-3f);
    // Pressed as a device key, not as the "Jump" button the other controller's test uses.
    world.w.feed().KeyDown(engine::Key::Space);
    world.Steps(10);
    EXPECT_GT(body->transform().position().y, 1.2f) << "in the air";
    world.w.feed().KeyUp(engine::Key::Space);
    // Two seconds to land. The key is released first, so that a held Space can't start another
    // jump.
    world.Steps(100);
    EXPECT_TRUE(capsule->isGrounded());
}

}  // namespace
