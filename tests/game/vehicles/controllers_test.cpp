// The drive controllers: the car panel's steering and throttle axes, a ridden animal's heading
// and run, and the death fall that must end.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/vehicles/car_control.h"
#include "game/vehicles/death_animation.h"
#include "game/vehicles/horse_controller.h"
#include "game/vehicles/speedometr.h"
#include "support/test_world.h"

namespace {

// A world with physics and one large floor. The box is 1 high and centred at y = -0.5, so its top
// lies at y = 0 and test objects can be placed by their height above zero.
struct Empty {
    Empty() {
        engine::Log::SetConsoleOutput(false);
        world.engine().AddSubsystem<engine::PhysicsWorld>();
        world.RegisterScene("Empty", [](engine::Engine& e, engine::Scene&) {
            engine::GameObject* ground = e.CreateGameObject("Ground");
            ground->transform().SetPosition({0, -0.5f, 0});
            ground->AddComponent<engine::BoxCollider>()->SetSize({500, 1, 500});
        });
        EXPECT_TRUE(world.Start("Empty"));
    }
    engine::Engine& e() { return world.engine(); }
    testing_support::TestWorld world;
    // Must stay declared after world: members are initialised in declaration order and destroyed
    // in reverse, so the scope is built from a live engine and ends before it. Both exist by the
    // time the constructor body runs.
    engine::Engine::Scope scope{world.engine()};
};

TEST(CarControl, SteeringEasesOutAndBackThrottleIsImmediate) {
    Empty w;
    auto* c = w.e().CreateGameObject("CarPanel")->AddComponent<game::CarControl>();
    engine::Input& in = w.e().input();
    ASSERT_TRUE(in.AxisExists("Horizontal"));
    ASSERT_TRUE(in.AxisExists("Vertical"));

    c->DownLeft();
    // Ten steps of 0.01 s reach -0.7, which is 7 units per second outwards.
    for (int i = 0; i < 10; ++i) c->Step(0.01f);
    EXPECT_NEAR(c->x, -0.7f, 1e-4f) << "0.1 s of left from centre";
    EXPECT_NEAR(in.GetAxis("Horizontal"), -0.7f, 1e-4f);
    c->UpLeft();
    // The way back is quicker, 9 per second. In 0.078 s that covers 0.702, slightly more than the
    // 0.7 needed, so the value must stop at the centre to stay within the tolerance.
    c->Step(0.078f);
    EXPECT_NEAR(c->x, 0, 1e-3f) << "back to centre within 0.7 / 9 s";

    c->DownLeft();
    c->DownRight();
    c->Step(0.1f);
    EXPECT_NEAR(c->x, 0, 1e-5f) << "both held: the two moves cancel";

    c->DownForward();
    c->Step(0.01f);
    EXPECT_EQ(in.GetAxis("Vertical"), 1);
    // Forward is still held here. Pressing back takes the axis straight to -1, and releasing back
    // leaves it at 0 instead of returning to 1.
    c->DownBack();
    c->Step(0.01f);
    EXPECT_EQ(in.GetAxis("Vertical"), -1);
    c->UpBack();
    c->Step(0.01f);
    EXPECT_EQ(in.GetAxis("Vertical"), 0);

    // Enabled again, it starts from fresh axes even when someone else registered them.
    c->SetEnabled(false);
    // Disabling the component removes its axes. Registering one by hand before enabling it again
    // creates the name clash that the component has to cope with.
    EXPECT_FALSE(in.AxisExists("Horizontal"));
    in.RegisterAxis("Horizontal");
    c->SetEnabled(true);
    EXPECT_TRUE(in.AxisExists("Horizontal"));
}

TEST(DeathAnimation, RollsToItsSideAndEnds) {
    for (float yaw : {0.0f, 37.0f, 200.0f}) {
        Empty w;
        engine::GameObject* body = w.e().CreateGameObject("Horse");
        body->transform().SetRotation(math::Quat::Euler(0, yaw, 0));
        auto* fall = body->AddComponent<game::DeathAnimation>();
        fall->Play();
        int frames = 0;
        // The limit of 600 frames is ten simulated seconds, so a fall that does not finish fails
        // the test instead of hanging it.
        while (!fall->finished && frames < 600) {
            w.world.Step(1, 1.0f / 60);
            ++frames;
        }
        EXPECT_TRUE(fall->finished) << yaw;
        // 90 / 160 is 0.5625 s, about 34 frames, and the tolerance allows six frames either way.
        EXPECT_NEAR(frames / 60.0f, 90.0f / 160.0f, 0.1f) << "160 degrees per second";
        EXPECT_NEAR(body->transform().eulerAngles().z, 90, 1);
        float y = body->transform().eulerAngles().y - yaw;
        // Angles wrap, and fmod keeps the sign of a negative value, hence the added 720. A heading
        // of 199.8 for a yaw of 200 gives -0.2, then 359.8, which the next check accepts as close
        // to zero.
        y = std::fmod(y + 720, 360);
        EXPECT_TRUE(y < 1 || y > 359) << "heading kept " << yaw;
    }
}

TEST(HorseController, FacesTheCameraYawRunsAtSpeedAndKeepsRunOnDismount) {
    Empty w;
    engine::GameObject* root = w.e().CreateGameObject("Animal");
    root->transform().SetPosition({0, 0.05f, 0});
    auto* cc = root->AddComponent<engine::CharacterController>();
    cc->SetCenter({0, 1, 0});
    auto* h = root->AddComponent<game::HorseController>();
    h->speed = 9;
    engine::GameObject* cam = w.e().CreateGameObject("Camera");
    cam->transform().SetRotation(math::Quat::Euler(0, 90, 0));
    h->rider_camera = engine::Ref<engine::GameObject>(cam);
    h->control = true;
    // Stick straight up: turn towards the camera's yaw by 2 x dt per frame.
    for (int i = 0; i < 240; ++i) {
        h->Move(0, 1, 1.0f / 60);
        w.world.Step(1, 1.0f / 60);
    }
    EXPECT_NEAR(root->transform().eulerAngles().y, 90, 2) << "faces where the camera looks";
    h->Move(0, 1, 1.0f / 60);  // (the frames above also read the empty input axes)
    EXPECT_TRUE(h->horse_move);
    const math::Vec3 before = root->transform().position();
    // Move is called without stepping the world, so the component's own reading of the empty axes
    // cannot interfere. Sixty calls make one second, so the distance covered equals the speed.
    for (int i = 0; i < 60; ++i) h->Move(0, 1, 1.0f / 60);
    // Only x and z are measured, so settling onto the ground does not count as running.
    const math::Vec3 d = root->transform().position() - before;
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), 9, 0.5f) << "runs at speed";

    h->Move(0, 0, 1.0f / 60);
    EXPECT_FALSE(h->horse_move) << "releasing the stick clears run";
    h->Move(0, 1, 1.0f / 60);
    // With control off, Move must leave the flag alone. The same zero stick cleared it a few lines
    // above while control was on.
    h->control = false;  // dismounted while running
    h->Move(0, 0, 1.0f / 60);
    EXPECT_TRUE(h->horse_move) << "kept as it was";
}

}  // namespace

namespace {

TEST(Speedometr, NeedleFollowsSpeedUpToTheLimit) {
    Empty w;
    engine::GameObject* dial = w.e().CreateGameObject("Dial");
    auto* meter = dial->AddComponent<game::Speedometr>();
    meter->_start = 120;
    meter->maxSpeed = 200;
    struct Case {
        float v, angle;
    };
    // The needle turns down one degree per unit of speed from 120: 50 gives 70 and 200 gives -80.
    // At 450 the speed is capped at 200, so the angle stays at -80.
    for (Case c : {Case{0, 120}, Case{50, 70}, Case{200, -80}, Case{450, -80}}) EXPECT_EQ(meter->AngleFor(c.v), c.angle) << c.v;
}

TEST(Waypoint, SpeedsUpSlowsAfterATriggerStopsAndWraps) {
    Empty w;
    engine::GameObject* mover = w.e().CreateGameObject("Mover");
    auto* wp = mover->AddComponent<game::Waypoint>();
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* p = w.e().CreateGameObject("P" + std::to_string(i));
        p->transform().SetPosition({0, 0, 100.0f * (i + 1)});
        wp->waypoints.emplace_back(p);
    }
    w.world.Step(1);
    const float first = wp->currentSpeed;
    w.world.Step(1);
    EXPECT_NEAR(wp->currentSpeed - first, 0.64f, 1e-4f) << "0.8 squared a frame";
    // At 0.64 a frame the limit of 10 is reached in about 16 frames, so 30 leave a margin.
    w.world.Step(30);
    EXPECT_EQ(wp->currentSpeed, 10) << "held at the limit";

    wp->Reached();
    EXPECT_EQ(wp->WPindexPointer, 1);
    w.world.Step(1);
    EXPECT_NEAR(wp->currentSpeed, 9, 1e-4f) << "x0.9 a frame";
    // Multiplying by 0.9 alone would not bring the speed to zero, so the loop below ends only if
    // the slow state finally sets it to 0.
    EXPECT_TRUE(wp->slowState);
    while (wp->currentSpeed > 0) w.world.Step(1);
    // The two advances straddle the one-second stop: 0.9 s is still inside it and 1.1 s is past
    // it.
    w.world.Advance(0.9f);
    EXPECT_EQ(wp->functionState, 1) << "stops for a second";
    w.world.Advance(0.2f);
    EXPECT_EQ(wp->functionState, 0) << "then accelerates again";
    wp->Reached();
    EXPECT_EQ(wp->WPindexPointer, 0) << "wraps after the last";
}

}  // namespace
