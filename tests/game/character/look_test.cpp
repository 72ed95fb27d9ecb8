// The look: the axes scaled by the sensitivity turn body and camera, and the camera's pitch is
// limited (30 degrees down in third person, 90 in first person, 90 up in both).
#include <gtest/gtest.h>

#include "character_world.h"
#include "game/character/mouse_look.h"
#include "engine/prefs/prefs.h"
#include "game/character/player_controller_rigidbody.h"
#include "game/settings/global_options.h"
#include "game/play_scene/player_manager.h"

namespace {

// Pitch in degrees of a rotation about x, positive down, in (-180, 180].
float Pitch(math::Quat q) {
    float x = q.EulerAngles().x;
    return x > 180 ? x - 360 : x;
}
float Yaw(math::Quat q) {
    float y = q.EulerAngles().y;
    return y > 180 ? y - 360 : y;
}

struct Rig {
    testing_support::TestWorld w;
    engine::GameObject* body = w.engine().CreateGameObject("Body");
    engine::GameObject* eye = w.engine().CreateGameObject("Eye", &body->transform());
    game::MouseLook look;
    Rig() { look.Init(body->transform(), eye->transform()); }
    void Frame(float x, float y, float sensitivity, bool third_person) {
        look.Apply(body->transform(), eye->transform(), x, y, sensitivity, third_person, 1.0f / 60);
    }
};

struct ScaleCase {
    float mouse_x, mouse_y, sensitivity;
    float yaw, pitch;  // degrees after one frame
};

TEST(Look, AxesAreScaledByTheSensitivity) {
    const ScaleCase cases[] = {
        {1, 0, 2, 2, 0},     {1, 0, 3.5f, 3.5f, 0}, {-2, 0, 2, -4, 0},
        {0, 1, 2, 0, -2},    // mouse up looks up (negative pitch)
        {0, -1, 3.5f, 0, 3.5f}, {0.5f, 0.5f, 0.5f, 0.25f, -0.25f},
    };
    for (const ScaleCase& c : cases) {
        Rig rig;
        rig.Frame(c.mouse_x, c.mouse_y, c.sensitivity, false);
        EXPECT_NEAR(Yaw(rig.body->transform().localRotation()), c.yaw, 1e-3f);
        EXPECT_NEAR(Pitch(rig.eye->transform().localRotation()), c.pitch, 1e-3f);
        EXPECT_NEAR(Yaw(rig.eye->transform().localRotation()), 0, 1e-3f) << "the camera only pitches";
    }
}

TEST(Look, PitchLimitsDependOnTheCamera) {
    struct Case {
        bool third_person;
        float mouse_y;
        float limit;
    } cases[] = {{false, -1, 90}, {true, -1, 30}, {false, 1, -90}, {true, 1, -90}};
    for (const Case& c : cases) {
        Rig rig;
        for (int i = 0; i < 200; ++i) rig.Frame(0, c.mouse_y, 2, c.third_person);
        EXPECT_NEAR(Pitch(rig.eye->transform().localRotation()), c.limit, 0.05f)
            << (c.third_person ? "third" : "first") << " person, mouse y " << c.mouse_y;
        EXPECT_FLOAT_EQ(rig.look.MaximumX, c.third_person ? 30.0f : 90.0f);
    }
}

TEST(Look, SmoothingEasesTowardsTheTarget) {
    Rig rig;
    rig.look.smooth = true;
    rig.Frame(10, 0, 2, false);  // target 20 degrees, factor 5/60 of the way
    const float first = Yaw(rig.body->transform().localRotation());
    EXPECT_GT(first, 0.5f);
    EXPECT_LT(first, 5);
}

TEST(Look, ThePlayerLooksWithTheStoredSensitivityAndTheThirdPersonLimit) {
    // A value stored in an earlier run holds from the first look after a restart.
    testing_support::TestWorld::StorePrefs([](engine::Prefs& p) { p.SetFloat("Sensivity", 3.5f); });
    character_test::CharacterWorld world;
    engine::GameObject* player = world.Spawn();
    auto* controller = player->GetComponent<game::PlayerControllerRigidbody>();
    auto* health = player->GetComponent<game::PlayerManager>();
    world.Steps(1);
    world.w.input().SetAxis("Mouse X", 1);
    world.Steps(1);
    EXPECT_NEAR(Yaw(player->transform().rotation()), 3.5f, 1e-3f);
    world.w.input().SetAxis("Mouse X", 0);
    EXPECT_FLOAT_EQ(controller->mouseLook.MaximumX, 90);
    health->ThirdPersonCamera->SetActive(true);
    world.Steps(1);
    EXPECT_FLOAT_EQ(controller->mouseLook.MaximumX, 30);
    testing_support::TestWorld::ClearStoredPrefs();
}

}  // namespace
