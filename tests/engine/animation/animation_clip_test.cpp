#include "engine/animation/animation_clip.h"

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "support/test_world.h"

using engine::AnimationClip;
using math::Quat;
using math::Vec3;

namespace {

TEST(AnimationClip, KeysInterpolateAndHoldAtTheEnds) {
    engine::TransformTrack track;
    track.AddPosition(1.0f, {0, 2, 0}).AddPosition(0.0f, {0, 0, 0}).AddPosition(0.5f, {1, 1, 0});  // any order
    track.AddRotation(0.0f, Quat::Identity()).AddRotation(1.0f, Quat::Euler(90, 0, 0));
    struct Case {
        float t;
        Vec3 position;
        float pitch;  // degrees about x
    };
    const Case cases[] = {
        {-1.0f, {0, 0, 0}, 0},     // before the first key
        {0.25f, {0.5f, 0.5f, 0}, 22.5f},
        {0.75f, {0.5f, 1.5f, 0}, 67.5f},  // slerp keeps an even angular speed
        {2.0f, {0, 2, 0}, 90},     // after the last key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(engine::SampleKeys(track.position, c.t), c.position);
        EXPECT_NEAR(Quat::Angle(engine::SampleKeys(track.rotation, c.t), Quat::Identity()), c.pitch, 0.05f);
    }
    track.AddPosition(0.5f, {9, 9, 9});  // a key at an existing time replaces it
    EXPECT_EQ(track.position.size(), 3u);
    EXPECT_EQ(engine::SampleKeys(track.position, 0.5f), Vec3(9, 9, 9));
    EXPECT_EQ(engine::SampleKeys({}, 0.5f, Vec3(1, 2, 3)), Vec3(1, 2, 3));
}

TEST(AnimationClip, LocalTimeWrapsLoopsAndHoldsTheRest) {
    const AnimationClip loop("Walk", 0.8f, true);
    const AnimationClip once("Jump", 0.8f, false);
    const AnimationClip instant("Hit", 0.0f, false);
    EXPECT_NEAR(loop.LocalTime(1.0f), 0.2f, 1e-5f);
    EXPECT_NEAR(once.LocalTime(1.0f), 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(once.LocalTime(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(instant.LocalTime(5.0f), 0.0f);
}

// What an animator does to a pose built from boxes: a walk swings the arm (a named child),
// a one-pass jump raises the whole body and holds its last pose.
TEST(AnimationClip, AnAnimatorPosesNamedChildren) {
    testing_support::TestWorld world;
    engine::Engine& e = world.engine();
    auto* body = e.CreateGameObject("Body");
    auto* arm = e.CreateGameObject("ArmR", &body->transform());
    e.CreateGameObject("Hand", &arm->transform());

    auto walk = std::make_shared<AnimationClip>("Walk", 1.0f, true);
    walk->Track("ArmR").AddRotationEuler(0, {-30, 0, 0}).AddRotationEuler(0.5f, {30, 0, 0}).AddRotationEuler(1, {-30, 0, 0});
    walk->Track("ArmR/Hand").AddScale(0, {1, 1, 1}).AddScale(1, {2, 2, 2});
    walk->Track("Missing/Part").AddPosition(0, {5, 5, 5});  // absent children are skipped
    auto jump = std::make_shared<AnimationClip>("Jump", 0.5f);
    jump->Track("").AddPosition(0, {0, 0, 0}).AddPosition(0.5f, {0, 1, 0});

    auto c = std::make_shared<engine::AnimatorController>();
    c->AddBool("Jump_b");
    c->AddState(walk);
    c->AddState(jump);
    c->AddTransition("Walk", "Jump").When("Jump_b");
    auto* animator = body->AddComponent<engine::Animator>();
    animator->SetController(c);

    world.Step(1, 0.25f);
    EXPECT_NEAR(arm->transform().localEulerAngles().x, 0.0f, 0.1f);
    world.Step(1, 0.25f);
    EXPECT_NEAR(arm->transform().localEulerAngles().x, 30.0f, 0.1f);
    EXPECT_EQ(arm->transform().Find("Hand")->localScale(), Vec3(1.5f, 1.5f, 1.5f));
    world.Step(2, 0.25f);  // a full pass wraps back to the start
    EXPECT_NEAR(arm->transform().localEulerAngles().x, 330.0f, 0.1f);
    EXPECT_EQ(arm->transform().Find("Hand")->localScale(), Vec3(1, 1, 1));

    animator->SetBool("Jump_b", true);
    world.Step(1, 0.25f);
    ASSERT_EQ(animator->currentStateName(), "Jump");
    world.Step(1, 0.25f);
    EXPECT_EQ(body->transform().localPosition(), Vec3(0, 0.5f, 0));
    world.Step(4, 0.25f);
    EXPECT_EQ(body->transform().localPosition(), Vec3(0, 1, 0));
}

}  // namespace
