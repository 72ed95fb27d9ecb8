// The fixed joint, used the way the gravity gun uses it: a weightless grab point driven by its
// velocity carries a prop, and lets it fall when disconnected.
#include "engine/physics/fixed_joint.h"
#include "physics_fixture.h"

using namespace physics_test;
using math::Vec3;

namespace {

// Sets up a grab point and a prop for each test. The point is moved only through its velocity, and
// the prop follows through the joint.
class FixedJointTest : public PhysicsTest {
protected:
    // The point has no collider, so it cannot bump into the prop it holds. Without gravity and
    // with its rotation frozen, it stays wherever its velocity leaves it.
    engine::Rigidbody* GrabPoint(Vec3 at) {
        engine::GameObject* go = Object("GrabPoint", at);
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetFreezeRotation(true);
        rb->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
        return rb;
    }
    // Steers the point towards `target` each step, like the gun does each frame.
    void Drive(engine::Rigidbody* point, Vec3 target, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            // The speed shrinks with the remaining distance: each step closes 3 * 0.02 = 6 percent
            // of the gap, so the point settles on the target instead of overshooting.
            point->SetVelocity((target - point->position()) * 3.0f);
            Steps(1);
        }
    }
};

TEST_F(FixedJointTest, CarriesItsBodyAndLetsGo) {
    StaticBox("Ground");
    engine::Rigidbody* prop = DynamicBox("Prop", {0, 0.5f, 0}, 5);
    engine::Rigidbody* point = GrabPoint({0, 1, 0});
    point->SetMass(prop->mass());
    auto* joint = point->gameObject().AddComponent<engine::FixedJoint>();
    EXPECT_EQ(point->gameObject().GetComponent<engine::Rigidbody>(), point) << "the joint reuses the body";
    Seconds(0.5f);
    // A joint without a connected body is a valid idle state, and the prop stays untouched on the
    // ground for now.
    EXPECT_FALSE(joint->IsConnected());

    joint->SetConnectedBody(prop);
    EXPECT_TRUE(joint->IsConnected());
    EXPECT_EQ(joint->connectedBody(), prop);
    // The point is at y = 1 and the prop at 0.5. The offset is taken at the moment of connecting,
    // and the prop is later held at that same distance.
    EXPECT_NEAR(joint->connectedAnchor().y, 0.5f, 1e-3f) << "the point's place in the prop's frame";

    Drive(point, {3, 4, 0}, 4);
    const Vec3 offset = prop->transform().position() - point->transform().position();
    EXPECT_NEAR(point->transform().position().x, 3, 0.1f);
    EXPECT_GT(prop->transform().position().y, 2.5f) << "carried up";
    EXPECT_NEAR(offset.x, 0, 0.05f);
    EXPECT_NEAR(offset.y, -0.5f, 0.1f) << "held where it was grabbed";

    joint->SetConnectedBody(nullptr);
    EXPECT_FALSE(joint->IsConnected());
    // The point is still driven to the same place, so only the prop may fall. Its drop of about 3
    // units takes roughly 0.8 of the 1.5 seconds.
    Drive(point, {3, 4, 0}, 1.5f);
    EXPECT_NEAR(prop->transform().position().y, 0.5f, 0.05f) << "fell to the ground";
    EXPECT_NEAR(point->transform().position().y, 4, 0.1f);
}

TEST_F(FixedJointTest, DestroyedConnectedBodyDropsTheJoint) {
    engine::Rigidbody* prop = DynamicBox("Prop", {0, 5, 0});
    engine::Rigidbody* point = GrabPoint({0, 6, 0});
    auto* joint = point->gameObject().AddComponent<engine::FixedJoint>();
    joint->SetConnectedBody(prop);
    Steps(2);
    e().Destroy(&prop->gameObject());
    Steps(2);
    // The joint must report null for a destroyed body and not keep a stale pointer to it.
    EXPECT_EQ(joint->connectedBody(), nullptr);
    EXPECT_FALSE(joint->IsConnected());

    joint->SetConnectedBody(point);  // its own body is refused
    EXPECT_EQ(joint->connectedBody(), nullptr);
}

TEST_F(FixedJointTest, ReconnectsWhenItsBodyComesBack) {
    engine::Rigidbody* prop = DynamicBox("Prop", {0, 5, 0});
    // Keeps the prop in place while the joint is down, as there is no ground to catch it.
    prop->SetUseGravity(false);
    engine::Rigidbody* point = GrabPoint({0, 6, 0});
    auto* joint = point->gameObject().AddComponent<engine::FixedJoint>();
    joint->SetConnectedBody(prop);
    prop->gameObject().SetActive(false);
    Steps(1);
    EXPECT_FALSE(joint->IsConnected());
    prop->gameObject().SetActive(true);
    Steps(1);
    // Nobody set the body a second time: the joint remembered it while it was inactive.
    EXPECT_TRUE(joint->IsConnected());
    point->SetVelocity({2, 0, 0});
    // 25 steps are half a second, in which the point alone would cover 1 unit. The prop has no
    // speed of its own, so its movement proves that the joint pulls again.
    Steps(25);
    EXPECT_GT(prop->transform().position().x, 0.3f);
}

}  // namespace
