// Rigid bodies: falling and sleeping, write-back, forces, explosions, compound bodies, kinematic
// bodies and collision callbacks.
#include <cmath>

#include "physics_fixture.h"

using namespace physics_test;
using engine::ForceMode;
using math::Vec3;

namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, DroppedBoxComesToRestOnTheGroundAndSleeps) {
    StaticBox("Ground");
    engine::Rigidbody* box = DynamicBox("Box", {0, 3, 0});
    Steps(1);
    EXPECT_LT(box->transform().position().y, 3.0f) << "the transform follows the body";
    EXPECT_FALSE(box->IsSleeping());

    Seconds(6);
    // The ground's top is at 0, so a unit box at rest has its centre half a unit above it.
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(box->velocity().Length(), 0.0f, 1e-3f);
    EXPECT_TRUE(box->IsSleeping());
    EXPECT_EQ(physics->AwakeBodyCount(), 0);

    // A sleeping body's transform is left alone.
    const std::uint64_t version = box->transform().Version();
    Steps(10);
    EXPECT_EQ(box->transform().Version(), version);

    // Taking the ground away wakes it, and it falls.
    e().DestroyImmediate(e().Find("Ground"));
    // Ten steps are 0.2 s. Falling from 0.5 to below 0.3 takes nearly all of that under ordinary
    // gravity, so the box has to wake at once.
    Steps(10);
    EXPECT_FALSE(box->IsSleeping());
    EXPECT_LT(box->transform().position().y, 0.3f);
}

TEST_F(RigidbodyTest, ForceModesChangeSpeedByMassAsDocumented) {
    // Without gravity or drag the push is the only thing that changes the speed.
    physics->SetGravity({0, 0, 0});
    struct Case {
        ForceMode mode;
        float mass;
        float expected_speed;  // after one step of a push of 10 along x
    };
    // Impulse divides by mass: 10 / 100 = 0.1. Acceleration multiplies by the step: 10 * 0.02 =
    // 0.2. Force does both: 10 / 100 * 0.02 = 0.002. VelocityChange does neither.
    const Case cases[] = {
        {ForceMode::VelocityChange, 1, 10},  {ForceMode::VelocityChange, 100, 10},  // same for any mass
        {ForceMode::Impulse, 1, 10},         {ForceMode::Impulse, 100, 0.1f},
        {ForceMode::Acceleration, 1, 0.2f},  {ForceMode::Acceleration, 100, 0.2f},  // 10 m/s^2 for 0.02 s
        {ForceMode::Force, 1, 0.2f},         {ForceMode::Force, 100, 0.002f},
    };
    for (const Case& c : cases) {
        engine::Rigidbody* rb = DynamicBox("Body", {0, 10, 0}, c.mass);
        rb->SetDrag(0);
        Steps(1);
        rb->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        // The tolerance is relative because the expected speeds run from 10 down to 0.002. A fixed
        // tolerance of 0.001 would accept a result that is half as large again as the smallest
        // one.
        EXPECT_NEAR(rb->velocity().x, c.expected_speed, c.expected_speed * 1e-3f)
            << "mode " << static_cast<int>(c.mode) << " mass " << c.mass;
        // Each round places its body at the same spot, so the old one has to be gone before the
        // next is created or the two would collide.
        e().DestroyImmediate(&rb->gameObject());
    }
}

TEST_F(RigidbodyTest, ExplosionPushesBodiesAwayWithLinearFalloff) {
    physics->SetGravity({0, 0, 0});
    const Vec3 center{0, 5, 0};
    const Vec3 offsets[] = {{1, 0, 0}, {-2, 0, 0}, {0, 0, 3}, {0, 0, -5}};  // the last is beyond the radius
    std::vector<engine::Rigidbody*> bodies;
    for (Vec3 o : offsets) bodies.push_back(DynamicBox("Body", center + o, 1, {0.2f, 0.2f, 0.2f}));
    Steps(1);
    // With mass 1 an impulse equals the resulting speed. A full push of 100 over radius 4 gives 75
    // at distance 1, 50 at 2, 25 at 3 and nothing at 5.
    for (engine::Rigidbody* rb : bodies) rb->AddExplosionForce(100, center, 4, 0, ForceMode::Impulse);
    Steps(1);

    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const float d = offsets[i].Length();
        // The distance is taken to the body's centre. Measured to the near face, 0.9 away for the
        // first body, the speed would be 77.5, far outside the tolerance.
        const float expected = d > 4 ? 0 : 100 * (1 - d / 4);
        EXPECT_NEAR(bodies[i]->velocity().Length(), expected, 0.01f) << "at distance " << d;
        if (expected > 0) {
            // A dot product above 0.999 keeps the direction within about 2.6 degrees of straight
            // away from the centre.
            EXPECT_GT(Vec3::Dot(bodies[i]->velocity().Normalized(), offsets[i].Normalized()), 0.999f);
        }
    }
    EXPECT_GT(bodies[0]->velocity().Length(), bodies[1]->velocity().Length());
}

TEST_F(RigidbodyTest, ExplosionUpwardsModifierLiftsAndZeroRadiusReachesAnywhere) {
    physics->SetGravity({0, 0, 0});
    engine::Rigidbody* near_body = DynamicBox("Near", {2, 0, 0});
    engine::Rigidbody* far_body = DynamicBox("Far", {50, 0, 0});
    Steps(1);
    // The upwards modifier of 1 lowers the point the push comes from to (0, -1, 0). The direction
    // to the body is then (2, 1, 0) normalised, which gives a body level with the centre an upward
    // part of about 0.45 of the speed.
    near_body->AddExplosionForce(10, {0, 0, 0}, 5, 1, ForceMode::VelocityChange);
    // Radius 0 turns falloff off. Putting it through the linear formula would divide by zero.
    far_body->AddExplosionForce(10, {0, 0, 0}, 0, 0, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_GT(near_body->velocity().y, 0.5f) << "pushed from a point below the centre";
    EXPECT_NEAR(far_body->velocity().x, 10, 1e-3f) << "radius 0: full force at any distance";
}

TEST_F(RigidbodyTest, CollidersOnChildrenBelongToTheParentsBody) {
    StaticBox("Ground");
    engine::Rigidbody* rb = DynamicBox("Cart", {0, 2, 0});
    engine::GameObject* arm = Object("Arm", {3, 2, 0}, &rb->transform());
    auto* arm_box = arm->AddComponent<engine::BoxCollider>();
    Steps(1);
    EXPECT_EQ(arm_box->attachedRigidbody(), rb);

    auto hit = physics->Raycast({3, 10, 0}, Vec3::Down());
    ASSERT_TRUE(hit);
    // The hit keeps both levels apart: collider is the part that was struck, while rigidbody,
    // transform() and root() lead to the body that owns it.
    EXPECT_EQ(hit->collider, arm_box);
    EXPECT_EQ(hit->rigidbody, rb);
    EXPECT_EQ(&hit->transform(), &rb->transform());
    EXPECT_EQ(&hit->root(), &rb->transform());

    Seconds(3);  // the arm holds the cart up on its side
    EXPECT_NEAR(arm->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);

    // Without the body the child collider is static where it is.
    rb->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(arm_box->attachedRigidbody(), nullptr);
    ASSERT_TRUE(physics->Raycast({3, 10, 0}, Vec3::Down()));
}

TEST_F(RigidbodyTest, SettingsTakeEffect) {
    engine::Rigidbody* floating = DynamicBox("NoGravity", {0, 10, 0});
    floating->SetUseGravity(false);
    engine::Rigidbody* frozen = DynamicBox("Frozen", {5, 10, 0});
    frozen->SetConstraints(engine::kFreezePositionY | engine::kFreezeRotation);
    // The spin is set after the constraint, so freezing has to cancel velocity given later and not
    // merely what was there when it was set.
    frozen->SetAngularVelocity({0, 0, 3});
    engine::Rigidbody* dragged = DynamicBox("Dragged", {10, 10, 0});
    dragged->SetUseGravity(false);
    dragged->SetDrag(2);
    dragged->SetVelocity({4, 0, 0});
    Seconds(1);
    EXPECT_NEAR(floating->transform().position().y, 10, 1e-4f);
    EXPECT_NEAR(frozen->transform().position().y, 10, 1e-4f);
    EXPECT_NEAR(frozen->angularVelocity().Length(), 0, 1e-4f);
    // Drag of 2 for one second leaves 4 * e^-2, about 0.54. The tolerance of 0.05 leaves room for
    // damping applied step by step instead of as an exact exponential.
    EXPECT_NEAR(dragged->velocity().x, 4 * std::exp(-2.0f), 0.05f);
    EXPECT_TRUE(frozen->freezeRotation());

    physics->SetGravity({0, 0, 0});
    // Switching gravity on for this body must use the world's current value, which is now zero, so
    // it stays where it is.
    floating->SetUseGravity(true);
    Seconds(0.5f);
    EXPECT_NEAR(floating->transform().position().y, 10, 1e-4f) << "world gravity is zero now";
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    StaticBox("Ground");
    engine::Rigidbody* pusher = DynamicBox("Pusher", {-3, 0.5f, 0}, 1, {1, 1, 3});
    pusher->SetKinematic(true);
    engine::Rigidbody* crate = DynamicBox("Crate", {0, 0.5f, 0});
    Seconds(1);
    for (int i = 0; i < 60; ++i) {
        // Sixty moves of 0.05 carry the pusher from -3 to 0. Each one starts from position(), so
        // the step in between has to complete the previous move or the distance would not add up.
        pusher->MovePosition(pusher->position() + Vec3{0.05f, 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 0, 1e-3f) << "MovePosition moves the transform";
    // The pusher's front face ends at x = 0.5, and the crate's half width puts its centre near
    // 1.0.
    EXPECT_GT(crate->transform().position().x, 0.9f) << "pushed along";

    // A scene-side move places it without a push.
    pusher->transform().SetPosition({20, 0.5f, 0});
    Steps(1);
    EXPECT_NEAR(pusher->position().x, 20, 1e-4f);
    auto hit = physics->Raycast({20, 10, 0}, Vec3::Down());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, pusher);
    EXPECT_FALSE(pusher->IsSleeping());
}

TEST_F(RigidbodyTest, TeleportedDynamicBodyStartsFromItsNewPlace) {
    engine::Rigidbody* rb = DynamicBox("Box", {0, 10, 0});
    Steps(5);
    // After five steps the body has its own pose near y = 10. The moved transform must be read
    // into the body before results are written back, or the old pose would overwrite it.
    rb->transform().SetPosition({7, 20, 0});
    Steps(1);
    EXPECT_NEAR(rb->transform().position().x, 7, 1e-4f);
    EXPECT_GT(rb->transform().position().y, 19.5f);
}

TEST_F(RigidbodyTest, CollisionCallbacksReachBothObjectsOnceOnImpactAndOnParting) {
    engine::BoxCollider* ground = StaticBox("Ground");
    engine::Rigidbody* box = DynamicBox("Box", {0, 1, 0});
    Log(box->gameObject());
    Log(ground->gameObject());
    engine::Collision seen;
    struct Grab final : engine::Component {
        engine::Collision* out;
        // The collision is copied out, and its contacts are read after the callback has returned.
        void CollisionEnter(const engine::Collision& c) override { *out = c; }
    };
    box->gameObject().AddComponent<Grab>()->out = &seen;

    Seconds(1);
    auto count = [&](const std::string& l) { return static_cast<int>(std::count(lines.begin(), lines.end(), l)); };
    EXPECT_EQ(count("collision_enter:Ground"), 1);
    EXPECT_EQ(count("collision_enter:Box"), 1);
    EXPECT_GT(count("collision_stay:Ground"), 5);
    ASSERT_EQ(seen.collider, ground);
    EXPECT_EQ(seen.rigidbody, nullptr);
    ASSERT_GT(seen.contact_count, 0);
    // The callback ran on the box, so the normal points towards the receiver.
    EXPECT_GT(seen.GetContact(0).normal.y, 0.9f) << "normal points from the ground to the box";
    EXPECT_GT(seen.impulse.y, 0.0f);

    // At 8 units per second upwards the box is still in the air after 0.3 s, so a single exit is
    // expected and no second landing.
    box->SetVelocity({0, 8, 0});
    Seconds(0.3f);
    EXPECT_EQ(count("collision_exit:Ground"), 1);
    EXPECT_EQ(count("collision_exit:Box"), 1);
}

TEST_F(RigidbodyTest, ContactsStayReadableWhenACallbackRemovesColliders) {
    // Every box lands in the same step, and each, hearing of it, takes a collider out of the world
    // while the other boxes' events are still waiting.
    struct Remover final : engine::Component {
        engine::BoxCollider* decoy = nullptr;
        std::vector<int>* contact_counts = nullptr;
        void CollisionEnter(const engine::Collision& c) override {
            if (c.collider->gameObject().name() != "Ground") return;
            // The contact count is read before this box's own decoy is removed, so what it tests
            // is the effect of removals made by callbacks that ran earlier in the same step.
            contact_counts->push_back(c.contact_count);
            decoy->SetEnabled(false);
        }
    };
    StaticBox("Ground");
    std::vector<engine::Rigidbody*> boxes;
    std::vector<int> contact_counts;
    for (int i = 0; i < 6; ++i) boxes.push_back(DynamicBox("Box", {i * 2.0f, 1, 0}));
    for (int i = 0; i < 6; ++i) {
        auto* r = boxes[static_cast<std::size_t>(i)]->gameObject().AddComponent<Remover>();
        // The decoys hang at y = 50 and touch nothing. Their removal matters only because it
        // changes the set of colliders while events are still being delivered.
        r->decoy = StaticBox("Decoy", {i * 2.0f, 50, 0}, {1, 1, 1});
        r->contact_counts = &contact_counts;
    }
    Seconds(1);
    // Six entries mean that no landing was lost or reported twice.
    ASSERT_EQ(contact_counts.size(), 6u);
    for (int n : contact_counts) EXPECT_GT(n, 0);
}

TEST_F(RigidbodyTest, SleepingContactEndsWhenTheBodyIsTeleportedAway) {
    StaticBox("Ground");
    engine::Rigidbody* box = DynamicBox("Box", {0, 0.5f, 0});
    Log(box->gameObject());
    Seconds(4);
    ASSERT_TRUE(box->IsSleeping());
    ASSERT_EQ(std::count(lines.begin(), lines.end(), "collision_enter:Ground"), 1);
    // Taken once the box is asleep. The contact must then fall silent without ending: no further
    // stays, but no exit either.
    const auto stays = std::count(lines.begin(), lines.end(), "collision_stay:Ground");
    Steps(20);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "collision_stay:Ground"), stays) << "no stays while asleep";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "collision_exit:Ground"), 0);

    // Nothing in the simulation moves the sleeping box, so the transform write alone has to end
    // the contact.
    box->transform().SetPosition({0, 30, 0});
    Steps(2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "collision_exit:Ground"), 1);
}

TEST_F(RigidbodyTest, RefusesBadSettings) {
    engine::Rigidbody* rb = DynamicBox("Box", {0, 5, 0});
    rb->SetMass(-1);
    rb->SetMass(std::nanf(""));
    // Both refused values leave the earlier mass in place.
    EXPECT_EQ(rb->mass(), 1);
    rb->AddForce({std::nanf(""), 0, 0}, ForceMode::Impulse);
    // One non-finite force or velocity that got through would spread into the position on the next
    // step and stay there.
    rb->SetVelocity({0, INFINITY, 0});
    Steps(1);
    EXPECT_TRUE(std::isfinite(rb->transform().position().y));
    EXPECT_GE(world.CountLogs(engine::LogLevel::Warning, "mass"), 1);
}

}  // namespace
