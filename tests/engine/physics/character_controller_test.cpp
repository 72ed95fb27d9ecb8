// The character controller: grounded flag, walls, steps, slopes and bodies in the way.
#include <cmath>

#include "engine/physics/character_controller.h"
#include "physics_fixture.h"

using namespace physics_test;
using math::Vec3;

namespace {

class CharacterControllerTest : public PhysicsTest {
protected:
    // A 2-unit tall capsule standing on the floor (its feet at y = 0).
    engine::CharacterController* Walker(Vec3 feet) {
        // The object's position is the centre of the capsule, one unit above the feet. That is why
        // a y of 1.0 means "standing on the floor" throughout these tests.
        engine::GameObject* go = Object("Walker", feet + Vec3{0, 1, 0});
        return go->AddComponent<engine::CharacterController>();
    }

    // Walks with `speed` (units per second) for `seconds`, with gravity, the way the game's
    // movement components do.
    void Walk(engine::CharacterController* cc, Vec3 speed, float seconds) {
        float fall = 0;
        // Adding 0.5 rounds to the nearest step, as a quotient such as 2 / 0.02 may land just
        // under 100 and would otherwise lose a step.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) {
            // On the ground a steady -1 presses the capsule down so that it keeps touching. In the
            // air the speed builds up by about 0.196 per step. The y of `speed` is ignored.
            fall = cc->isGrounded() ? -1.0f : fall - 9.81f * kStep;
            // Move takes a distance and not a speed, hence the factor of one step.
            cc->Move(Vec3{speed.x, fall, speed.z} * kStep);
            Steps(1);
        }
    }
};

TEST_F(CharacterControllerTest, IsGroundedOnFlatGroundAndNotInTheAir) {
    StaticBox("Ground");
    engine::CharacterController* standing = Walker({0, 0.01f, 0});
    engine::CharacterController* flying = Walker({5, 3, 0});
    Steps(1);
    standing->Move({0, -0.1f, 0});
    flying->Move({0, -0.1f, 0});
    EXPECT_TRUE(standing->isGrounded());
    EXPECT_TRUE(standing->collisionFlags() & engine::kCollidedBelow);
    EXPECT_NEAR(standing->transform().position().y, 1.0f, 0.05f);
    EXPECT_FALSE(flying->isGrounded());
    // The centre started at 4 and moved by exactly -0.1. Move adds no gravity of its own, which is
    // why Walk has to supply it.
    EXPECT_NEAR(flying->transform().position().y, 3.9f, 1e-4f);

    standing->Move({0, 0, 0});
    EXPECT_TRUE(standing->isGrounded()) << "standing still keeps it on the ground";
    standing->Move({0.1f, 0, 0});
    EXPECT_TRUE(standing->isGrounded()) << "walking on flat ground";
    standing->Move({0, 0.5f, 0});
    EXPECT_FALSE(standing->isGrounded()) << "jumping";

    // Falling the remaining 2.9 units takes about 0.8 seconds, so two seconds leave ample time to
    // land.
    Walk(flying, {}, 2);
    EXPECT_TRUE(flying->isGrounded());
    EXPECT_NEAR(flying->transform().position().y, 1.0f, 0.05f);
}

TEST_F(CharacterControllerTest, WalksIntoAWallAndStopsAndSlidesAlongIt) {
    StaticBox("Ground");
    StaticBox("Wall", {3, 1.5f, 0}, {1, 3, 20});  // its face at x = 2.5
    engine::CharacterController* cc = Walker({0, 0, 0});
    Walk(cc, {3, 0, 0}, 2);
    // The wall face at 2.5 less the capsule radius of 0.5. Unhindered, the walk would have reached
    // x = 6.
    EXPECT_NEAR(cc->transform().position().x, 2.0f, 0.05f);
    EXPECT_TRUE(cc->collisionFlags() & engine::kCollidedSides);
    EXPECT_TRUE(cc->isGrounded());

    const float z = cc->transform().position().z;
    Walk(cc, {3, 0, 3}, 1);  // into the wall at 45 degrees
    EXPECT_NEAR(cc->transform().position().x, 2.0f, 0.05f);
    // Three units per second along z for one second: the blocked x part must not slow down the
    // part that runs along the wall.
    EXPECT_NEAR(cc->transform().position().z - z, 3.0f, 0.1f) << "slides along the wall";
    EXPECT_NEAR(cc->transform().position().y, 1.0f, 0.05f) << "never climbs it";
}

TEST_F(CharacterControllerTest, StepsUpALowStepButNotAHighOne) {
    StaticBox("Ground");
    StaticBox("LowStep", {5, 0.1f, 0}, {4, 0.2f, 2});    // top at 0.2, under the step offset
    StaticBox("HighStep", {5, 0.3f, 5}, {4, 0.6f, 2});   // top at 0.6
    // The two walkers use separate lanes. The low step covers z from -1 to 1 and the high one from
    // 4 to 6, so neither walker meets the other's step.
    engine::CharacterController* low = Walker({0, 0, 0});
    engine::CharacterController* high = Walker({0, 0, 5});
    Walk(low, {2, 0, 0}, 2.5f);
    Walk(high, {2, 0, 0}, 2.5f);
    // Two units per second for 2.5 seconds is the full 5 units, so climbing the step cost no
    // distance. The centre is then at 0.2 + 1 = 1.2.
    EXPECT_NEAR(low->transform().position().x, 5, 0.1f);
    EXPECT_NEAR(low->transform().position().y, 1.2f, 0.05f) << "on top of the step";
    EXPECT_TRUE(low->isGrounded());
    // The step begins at x = 3, and the radius of 0.5 keeps the centre at about 2.5 or slightly
    // less.
    EXPECT_NEAR(high->transform().position().x, 2.45f, 0.08f) << "stopped in front of it";
    EXPECT_NEAR(high->transform().position().y, 1.0f, 0.05f);

    // Walking off the far side lands back on the floor.
    Walk(low, {2, 0, 0}, 2);
    EXPECT_NEAR(low->transform().position().y, 1.0f, 0.05f);
    EXPECT_TRUE(low->isGrounded());
}

TEST_F(CharacterControllerTest, ClimbsWalkableSlopesOnly) {
    StaticBox("Ground");
    // The box turns about its own centre at floor height, so its lower end sinks into the ground
    // and the slope rises out of the floor without a ledge at its foot.
    auto ramp = [&](const char* name, float degrees, float z) {
        engine::BoxCollider* box = StaticBox(name, {6, 0, z}, {8, 1, 2});
        box->transform().SetRotation(math::Quat::AngleAxis(degrees, Vec3::Forward()));  // rises along +x
        return box;
    };
    ramp("Gentle", 25, 0);
    ramp("Steep", 60, 6);
    engine::CharacterController* up_gentle = Walker({0, 0, 0});
    engine::CharacterController* up_steep = Walker({0, 0, 6});
    Walk(up_gentle, {2, 0, 0}, 4);
    Walk(up_steep, {2, 0, 0}, 4);
    // At x = 6.5 the surface of the gentle ramp is about 0.78 high, which puts the centre near
    // 1.8, just above the bound on y.
    EXPECT_GT(up_gentle->transform().position().x, 6.5f);
    EXPECT_GT(up_gentle->transform().position().y, 1.7f) << "walked up the 25 degree ramp";
    EXPECT_LT(up_steep->transform().position().y, 1.4f) << "a 60 degree ramp is a wall";
}

TEST_F(CharacterControllerTest, DynamicBodiesBlockItAndItIsSeenByTriggersAndRays) {
    StaticBox("Ground");
    // The near face is at x = 2.5, as with the wall, but this body is dynamic. Its mass of 500
    // does not excuse any drift: the controller has to stop at it without pushing.
    engine::Rigidbody* crate = DynamicBox("Crate", {3, 1, 0}, 500, {1, 2, 4});
    engine::BoxCollider* zone = StaticBox("Zone", {0, 1, 1.5f}, {1, 2, 1});
    zone->SetTrigger(true);
    Log(zone->gameObject());
    engine::CharacterController* cc = Walker({0, 0, 0});
    Seconds(1);
    Walk(cc, {3, 0, 0}, 2);
    EXPECT_NEAR(cc->transform().position().x, 2.0f, 0.1f);
    EXPECT_NEAR(crate->transform().position().x, 3.0f, 0.05f) << "not pushed";

    // Leads from about (2, 0) to (-2.2, 2.1) in x and z, cutting through the zone around x = 0.
    // The first walk stayed at z = 0 and never reached the zone, so exactly one enter is expected.
    Walk(cc, {-3, 0, 1.5f}, 1.4f);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "trigger_enter:Walker"), 1);
    // Starts well above the capsule and points straight down, so the first thing hit must be the
    // controller itself, reported as an ordinary collider.
    auto hit = physics->Raycast(cc->transform().position() + Vec3{0, 5, 0}, Vec3::Down());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, cc);
}

TEST_F(CharacterControllerTest, ARiderOnTopDoesNotHoldItBackAndTurningDoesNotTiltIt) {
    StaticBox("Ground");
    engine::CharacterController* animal = Walker({0, 0, 0});
    // The seated player: its own kinematic capsule, parented to the animal and overlapping it.
    engine::GameObject* rider = Object("Rider", {0, 1.8f, 0}, &animal->transform());
    rider->AddComponent<engine::CapsuleCollider>();
    rider->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    Steps(2);
    // The rider's capsule overlaps the animal's all the way. Were it treated as an obstacle, the
    // animal could not cover the full 4 units.
    Walk(animal, {2, 0, 0}, 2);
    EXPECT_NEAR(animal->transform().position().x, 4, 0.1f);
    EXPECT_NEAR(rider->transform().position().x, 4, 0.1f);
    EXPECT_NEAR(animal->transform().position().y, 1.0f, 0.05f);
    EXPECT_TRUE(animal->isGrounded());

    // A free camera pitches its object; the capsule stays upright.
    animal->transform().SetRotation(math::Quat::AngleAxis(90, Vec3::Right()));
    Steps(1);
    const Vec3 p = animal->transform().position();
    // The ray runs 0.8 above the centre. An upright capsule has its top cap there, with a half
    // width of sqrt(0.5² - 0.3²) = 0.4. Lying down, the capsule would reach only 0.5 above its
    // centre and the ray would miss it.
    auto hit = physics->Raycast(p + Vec3{-3, 0.8f, 0}, Vec3::Right(), 5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, animal);
    EXPECT_NEAR(hit->point.x, p.x - 0.4f, 0.01f) << "upright: 0.3 up into the top cap";
}

TEST_F(CharacterControllerTest, PushedOutWhenSomethingMovesIntoIt) {
    StaticBox("Ground");
    engine::CharacterController* cc = Walker({0, 0, 0});
    Steps(1);
    // The door's near side is at x = 0.45 and the capsule reaches 0.5, so they overlap by 0.05.
    StaticBox("Door", {0.7f, 1, 0}, {0.5f, 2, 2});  // swung into the capsule
    Steps(1);
    // This move has no sideways part, so the shift in x comes purely from resolving the overlap.
    // The unchanged height shows it was not pushed upwards.
    cc->Move({0, -0.01f, 0});
    EXPECT_LT(cc->transform().position().x, -0.04f) << "out of the door's way";
    EXPECT_NEAR(cc->transform().position().y, 1.0f, 0.05f);
}

}  // namespace
