// Cameras: the first/third person switch and who it points at the camera, the orbit camera's
// pull-in, the camera lag and the name tags that face the camera.
#include <gtest/gtest.h>

#include "character_world.h"
#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_image.h"
#include "game/character/camera_user.h"
#include "engine/audio/audio_listener.h"
#include "engine/physics/collider.h"
#include "game/character/free_camera_template.h"
#include "game/character/free_fly_camera.h"
#include "game/character/free_look_camera.h"
#include "game/character/look_at_camera.h"
#include "game/character/player_controller_rigidbody.h"
#include "game/character/smooth_camera.h"
#include "game/character/third_person_toggle.h"
#include "game/play_scene/player_manager.h"
#include "game/play_scene/skin_manager.h"

namespace {

// A camera user elsewhere in the scene (block placement lives on the game manager).
struct Aimer final : engine::Component, game::ICameraUser {
    engine::Ref<engine::GameObject> camera;
    void SetCamera(engine::Ref<engine::GameObject> c) override { camera = std::move(c); }
};

// A character world with the HUD, one player and two camera users: aimer on an object of its own,
// held on a child of the player. The initialisers run in declaration order and build on each
// other, so world must stay first and player before the components read from it.
struct ToggleWorld {
    character_test::CharacterWorld world;
    engine::GameObject* player = world.Spawn();
    game::PlayerManager* health = player->GetComponent<game::PlayerManager>();
    game::PlayerControllerRigidbody* controller = player->GetComponent<game::PlayerControllerRigidbody>();
    game::SkinManager* skin = player->GetComponent<game::SkinManager>();
    game::ThirdPersonToggle* toggle = world.w.FindComponent<game::ThirdPersonToggle>();
    Aimer* aimer = world.engine().CreateGameObject("BuildManager")->AddComponent<Aimer>();
    // Filled in the constructor body, because it has to hang under the player's transform.
    Aimer* held = nullptr;

    ToggleWorld() {
        held = world.engine().CreateGameObject("Weapon", &player->transform())->AddComponent<Aimer>();
        world.Steps(1);
    }
    // True only when all four users hold exactly this camera, so one that the toggle missed is
    // enough to fail the check.
    bool Users(const engine::Ref<engine::GameObject>& camera) const {
        return health->camera == camera && controller->camera == camera && aimer->camera == camera &&
               held->camera == camera;
    }
    // Asks for the renderer's own enabled flag, since it is also called in third person, when
    // FirstPersonCamera itself is inactive. It needs a MeshRenderer under FirstPersonCamera, as
    // the result is used without a null check.
    bool FirstPersonArmShown() const {
        return health->FirstPersonCamera->GetComponentInChildren<engine::MeshRenderer>(true)->enabled();
    }
};

// The first press must change every piece of state that the second one restores: both flags, the
// cameras, the body, the animator and the first-person arm.
TEST(ThirdPersonToggle, TwoPressesComeBackToFirstPersonWithEveryUserPointedBack) {
    ToggleWorld t;
    ASSERT_NE(t.toggle, nullptr) << "the HUD's camera button";
    EXPECT_TRUE(t.health->FirstPersonCamera->activeSelf());
    EXPECT_TRUE(t.FirstPersonArmShown());

    t.toggle->ToggleThirdPersomCamera();
    t.world.Steps(1);
    EXPECT_TRUE(t.toggle->toggle);
    EXPECT_TRUE(t.toggle->ThirdPersonMode);
    // The four users are checked together: two on the player, one on its child object and one
    // elsewhere in the scene.
    EXPECT_TRUE(t.Users(t.health->ThirdPersonCamera));
    EXPECT_TRUE(t.health->ThirdPersonCamera->activeSelf());
    EXPECT_FALSE(t.health->FirstPersonCamera->activeSelf());
    EXPECT_TRUE(t.skin->skin->activeSelf()) << "the body shows";
    EXPECT_FALSE(t.skin->nick_name->activeSelf()) << "the own name tag stays hidden";
    EXPECT_TRUE(t.skin->root_weapon->activeSelf());
    // Compares transform addresses: the weapon root has to be the direct child of the hand, not
    // merely somewhere below it.
    EXPECT_TRUE(t.skin->root_weapon->transform().parent() == &t.skin->weapon_root_hand->transform());
    EXPECT_FALSE(t.FirstPersonArmShown()) << "no first-person model floats in third person";
    // Checked by ancestry, so the Camera component may sit on a child of ThirdPersonCamera.
    EXPECT_TRUE(engine::Camera::Main(t.world.engine())->transform().IsChildOf(t.health->ThirdPersonCamera->transform()));

    t.toggle->ToggleThirdPersomCamera();
    t.world.Steps(1);
    EXPECT_FALSE(t.toggle->toggle);
    EXPECT_FALSE(t.toggle->ThirdPersonMode);
    EXPECT_TRUE(t.Users(t.health->FirstPersonCamera));
    EXPECT_FALSE(t.skin->skin->activeSelf());
    EXPECT_FALSE(t.health->animator->enabled());
    EXPECT_TRUE(t.FirstPersonArmShown());
}

// The press comes first so that toggle is true before the player goes; otherwise the final false
// would prove nothing. After the destruction only the toggle may be used from ToggleWorld, because
// its player, health, controller, skin and held pointers refer to objects that are gone.
TEST(ThirdPersonToggle, WithoutAPlayerTheButtonHidesAndForgetsThirdPerson) {
    ToggleWorld t;
    t.toggle->ToggleThirdPersomCamera();
    t.world.engine().Destroy(t.player);
    t.world.Steps(2);
    EXPECT_FALSE(t.toggle->toggle);
    EXPECT_FALSE(t.toggle->GetComponent<engine::ui::Image>()->enabled());
}

// Shows where the search for camera users ends: aimer, which belongs to no player, is switched,
// while a user below another player's character is not.
TEST(ThirdPersonToggle, OtherPlayersCameraUsersAreLeftAlone) {
    ToggleWorld t;
    engine::GameObject* other = t.world.Spawn({4, 0, 0});
    // Another player's character: its view belongs to someone else, so it is not the local one.
    other->GetComponent<game::PlayerManager>()->death = true;  // the local player is the living one
    // Its camera starts empty, so a single SetCamera call from the toggle would show in the last
    // check.
    Aimer* theirs = t.world.engine().CreateGameObject("TheirWeapon", &other->transform())->AddComponent<Aimer>();
    t.toggle->ThirdPerson();
    EXPECT_TRUE(t.Users(t.health->ThirdPersonCamera));
    EXPECT_FALSE(theirs->camera);
}

// An orbit camera with a bare target, pivot and camera object, without HUD or player. Offsets are
// negative because the camera sits behind the pivot along z.
struct Orbit {
    character_test::CharacterWorld world{false};
    engine::GameObject* target = world.engine().CreateGameObject("Target");
    engine::GameObject* pivot = world.engine().CreateGameObject("Pivot");
    engine::GameObject* cam = world.engine().CreateGameObject("Camera");
    game::FreeLookCamera* orbit = world.engine().CreateGameObject("Orbit")->AddComponent<game::FreeLookCamera>();

    Orbit() {
        target->transform().SetPosition({0, 1, 0});
        orbit->target = engine::Ref<engine::GameObject>(target);
        orbit->pivot = engine::Ref<engine::GameObject>(pivot);
        orbit->m_Camera = engine::Ref<engine::GameObject>(cam);
        // The 5 here is the distance that open space gives, expected as an offset of -5. The
        // height of 1 on top of the target's y = 1 matches the pivot's y = 2.
        orbit->SetConfig({0, 1, 0}, 5);
        // Loose enough not to interfere with the wall case, which expects -2.6; the limit test
        // sets its own value.
        orbit->min_dist = -1;
        // Placed by hand because the open-space case asks for WantedOffset before any frame has
        // run.
        pivot->transform().SetPosition({0, 2, 0});
    }
    // Puts a wall 0.2 thick across the camera's path, so its near face is at z + 0.1. It spans y
    // from -1 to 5, which covers the pivot's height of 2. The step runs before the caller asks for
    // the offset, so the new collider has been through a physics step.
    void Wall(float z, const char* tag) {
        engine::GameObject* wall = world.engine().CreateGameObject("Wall");
        wall->SetTag(tag);
        wall->transform().SetPosition({0, 2, z});
        wall->AddComponent<engine::BoxCollider>()->SetSize({6, 6, 0.2f});
        world.Steps(1);
    }
};

// For the wall at -3 the near face is at -2.9, and 0.3 in front of it gives -2.6. The vehicle
// stands in the same place and differs only by its tag, yet the full -5 is kept.
TEST(FreeLookCamera, AWallPullsTheCameraInButTheFollowedVehicleDoesNot) {
    struct Case {
        const char* name;
        const char* wall_tag;  // nullptr: no wall
        float wanted;
    } cases[] = {
        {"open space", nullptr, -5},
        {"a wall 3 behind: 0.3 in front of its face", "Untagged", 0.3f - 2.9f},
        {"a vehicle between", "Vehicle", -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so that neither a wall nor an eased camera position carries
        // over.
        Orbit o;
        if (c.wall_tag) o.Wall(-3, c.wall_tag);
        // WantedOffset gives the goal at once, while the camera object needs the 200 steps (4
        // seconds) below to reach it. The pivot is at z = 0, so the camera's world z can be
        // compared with the offset directly.
        EXPECT_NEAR(o.orbit->WantedOffset(), c.wanted, 0.01f);
        o.world.Steps(200);
        EXPECT_NEAR(o.cam->transform().position().z, c.wanted, 0.05f) << "the camera eases there";
    }
}

// The wall at -1 has its near face at -0.9, so the pull-in alone would give -0.6. That is nearer
// than min_dist allows, and -2 wins even though it lies behind the wall.
TEST(FreeLookCamera, TheNearestOffsetIsLimitedAndThePitchClamped) {
    Orbit o;
    o.orbit->min_dist = -2;
    o.Wall(-1, "Untagged");
    EXPECT_NEAR(o.orbit->WantedOffset(), -2, 1e-4f);
    o.orbit->maxY = 40;
    // Far more than the 40 degrees allowed, so a single step has to end exactly on the limit.
    o.world.w.input().SetAxis("Mouse Y", -100);
    o.world.Steps(1);
    EXPECT_FLOAT_EQ(o.orbit->y, 40);
}

// The eye shifts to the side opposite the look, and a steady axis of 5 for 4 seconds is enough to
// reach the full maxAmount.
TEST(SmoothCamera, LagsAgainstTheLookAndReturnsToRest) {
    character_test::CharacterWorld world(false);
    engine::GameObject* cam = world.engine().CreateGameObject("Eye");
    // This is the rest position expected at the end: x back at 0 and y still 1.6, so the camera
    // returns to where it started and not to its parent's origin.
    cam->transform().SetLocalPosition({0, 1.6f, 0});
    auto* lag = cam->AddComponent<game::SmoothCamera>();
    world.w.input().SetAxis("Mouse X", 5);
    world.Steps(200);
    EXPECT_NEAR(cam->transform().localPosition().x, -lag->maxAmount, 1e-3f);
    world.w.input().SetAxis("Mouse X", 0);
    world.Steps(300);
    EXPECT_NEAR(cam->transform().localPosition().x, 0, 1e-3f);
    EXPECT_NEAR(cam->transform().localPosition().y, 1.6f, 1e-3f);
}

TEST(LookAtCamera, FacesTheMainCameraAndKeepsStillWithoutOne) {
    character_test::CharacterWorld world(false);
    engine::GameObject* tag = world.engine().CreateGameObject("Tag");
    tag->AddComponent<game::LookAtCamera>();
    // An angle the tag would not have by default, so a reset to identity would be noticed as well.
    const math::Quat start = math::Quat::Euler(0, 33, 0);
    tag->transform().SetRotation(start);
    world.Steps(2);
    // Exact equality on purpose: without a main camera the rotation must not change at all.
    EXPECT_TRUE(tag->transform().rotation() == start);

    engine::GameObject* cam = world.engine().CreateGameObject("Main");
    // Both the tag and the Camera component are set up, and only then is the tag object expected
    // to turn.
    cam->SetTag(engine::Camera::kMainCameraTag);
    cam->AddComponent<engine::Camera>();
    cam->transform().SetPosition({0, 0, -10});
    world.Steps(1);
    // Read from the camera: its forward axis points away from it.
    EXPECT_NEAR(tag->transform().forward().z, 1, 1e-4f);
}

// The camera is 3 behind the player and the box's near face is at 4 - 0.5 = 3.5, so the ray
// travels 3 + 3.5 = 6.5. Box and camera share the height 1.6, which keeps the ray level.
TEST(CameraRay, LeavesTheCameraAlongItsForwardAxisPastThePlayer) {
    character_test::CharacterWorld world(false);
    engine::GameObject* player = world.Spawn();
    engine::GameObject* box = world.engine().CreateGameObject("Box");
    box->transform().SetPosition({0, 1.6f, 4});
    box->AddComponent<engine::BoxCollider>();
    world.Steps(2);
    auto* health = player->GetComponent<game::PlayerManager>();
    // From behind the body, the ray would hit the player's own capsule first.
    health->ThirdPersonCamera->transform().SetLocalPosition({0, 1.6f, -3});
    // Identity rotation points the camera along +z. It is placed after the last step, so no frame
    // can move it before the cast.
    health->ThirdPersonCamera->transform().SetLocalRotation({});
    // The player is passed as the object to skip; it stands between the camera and the box.
    auto hit = game::CameraRaycast(*health->ThirdPersonCamera, 50, player);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->gameObject(), box);
    EXPECT_NEAR(hit->distance, 6.5f, 0.01f);
}

}  // namespace

namespace {

// The spectator camera flies with the device's own keys and turns with the mouse, not with the
// virtual axes of the on-screen controls.
TEST(FreeFlyCamera, FliesWithTheKeysAndIgnoresTheVirtualAxes) {
    character_test::CharacterWorld world(false);
    engine::GameObject* cam = world.engine().CreateGameObject("FreeCamera");
    cam->transform().SetPosition({0, 5, 0});
    auto* fly = cam->AddComponent<game::FreeFlyCamera>();
    world.Steps(1);
    world.SetAxes(1, 1);  // the on-screen stick does nothing here
    world.Steps(10);
    EXPECT_NEAR(cam->transform().position().z, 0, 1e-4f);
    // Released before the key goes down, so the movement that follows can come only from W.
    world.SetAxes(0, 0);
    world.w.feed().KeyDown(engine::Key::W);
    world.Steps(50);  // one second at speedMove
    EXPECT_NEAR(cam->transform().position().z, fly->speedMove, 0.5f);
    world.w.feed().KeyUp(engine::Key::W);
    world.w.feed().MouseMove({100, 0});
    world.Steps(1);
    // The mouse counts are scaled by 0.1 and then by the sensitivity: with a sensitivity of 2, a
    // move of 100 would give a yaw of 20.
    EXPECT_NEAR(fly->yaw, fly->mouseLook.XSensitivity * 100 * 0.1f, 1e-3f);
}

}  // namespace

namespace {

// The spectator template a death in a match instantiates: the scene's main camera, flown by the
// keys, and stopped by a wall instead of passing through it.
TEST(FreeFlyCamera, TheSpectatorTemplateIsAMainCameraThatWallsStop) {
    // The template has to be registered before Instantiate can find it by its path.
    character_test::CharacterWorld world(false);
    engine::Engine& e = world.engine();
    game::RegisterFreeCameraTemplate(e);
    game::RegisterFreeCameraTemplate(e);  // again: no second registration
    engine::GameObject* wall = e.CreateGameObject("Wall");
    wall->transform().SetPosition({0, 5, 3});
    // One unit thick around z = 3, so the near face is at 2.5, the upper bound checked at the end.
    // It reaches from y = 0 to 10 and the camera at y = 5 meets its middle.
    wall->AddComponent<engine::BoxCollider>()->SetSize({10, 10, 1});
    engine::GameObject* cam = e.Instantiate(game::kFreeCameraPath, {0, 5, 0}, math::Quat::Identity());
    // Stops the test here, since the lines below dereference cam.
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->tag(), engine::Camera::kMainCameraTag);
    EXPECT_NE(cam->GetComponent<engine::Camera>(), nullptr);
    EXPECT_NE(cam->GetComponent<engine::AudioListener>(), nullptr);
    ASSERT_NE(cam->GetComponent<game::FreeFlyCamera>(), nullptr);
    world.Steps(1);
    world.w.feed().KeyDown(engine::Key::W);
    world.Steps(50);
    const float z = cam->transform().position().z;
    EXPECT_GT(z, 1.5f);  // it flew towards the wall
    EXPECT_LT(z, 2.5f);  // and stopped at it: its capsule keeps it out
}

}  // namespace
