// PlayerControllerRigidbody: the local player's movement on a physics body. Each frame it reads
// the virtual axes "Horizontal" and "Vertical" and the button "Jump", and turns body and camera
// with the look axes (MouseLook); each physics step it walks the body with separate ground and
// air control, jumps, applies its own gravity, or flies.
//
// Walking: the wanted velocity is the input direction (relative to the body, or to the camera
// with `space`) times `playerSpeed`; each step the horizontal velocity moves towards it by at
// most `GroundControl` on the ground and `AirControl` in the air. A jump on the ground sets the
// vertical speed to `JumpVelocity` whatever it was; in the air a jump waits for the ground.
// Flying: the velocity is the camera-relative input direction times `fly_speed`, no gravity, and
// the capsule becomes a trigger, so the flyer passes through everything.
//
// Only the owner moves the body; on other clients' copies the body is kinematic and this
// component switches itself off (the networked position moves the copy).
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/character/mouse_look.h"
#include "game/play_scene/play_scene_interfaces.h"
#include "math/vec3.h"

namespace engine {
class Animator;
class CapsuleCollider;
class Engine;
class Rigidbody;
}  // namespace engine

namespace game {

class AnimationSync;
class PlayerManager;

class PlayerControllerRigidbody final : public IPlayerController {
public:
    static constexpr bool kDisallowMultiple = true;

    // ---- template data ----
    engine::Ref<engine::GameObject> camera;  // movement and look are relative to its transform
    float playerSpeed = 5;
    float camSpeed = 0;     // not used
    float smooth_time = 0;  // not used
    float fly_speed = 10;
    math::Vec3 Gravity{0, -9.81f, 0};  // replaced by the physics gravity when the owner starts
    float GroundHeight = 1.1f;         // length of the ground probe from the capsule's centre
    float GroundControl = 1;           // largest velocity change per physics step on the ground
    float AirControl = 0.2f;           // ... in the air
    float JumpVelocity = 5;
    MouseLook mouseLook;

    // ---- state ----
    bool jump = false;    // a jump was asked for and waits for the ground
    bool rotate = false;  // set at start; not used further
    bool fly = false;
    bool space = false;   // template: move relative to the camera, its pitch included
    bool grounded = false;
    bool move = false;    // a movement axis is not 0
    engine::Ref<engine::CapsuleCollider> collider;
    engine::Ref<engine::Rigidbody> m_rigidbody;
    engine::Ref<engine::Animator> animator;  // not used
    engine::Ref<AnimationSync> animSync;
    engine::Ref<engine::Component> weapon_manager;
    math::Vec3 rotation{};  // not used
    engine::Ref<PlayerManager> player_manager;

    // Raised on every jump that leaves the ground (the weapon in hand sways with it).
    engine::Event<> Jumped;

    // Asks for a jump (the HUD's jump button; the virtual button "Jump" does the same).
    void Jump() { jump = true; }
    // Toggles flying.
    void Fly();
    // Makes the current body and camera rotations the look targets (after being placed on a mount).
    void ResetCamera();

    // The local player's movement component: enabled, on a character this client owns.
    static PlayerControllerRigidbody* Local(engine::Engine& engine);

protected:
    void Created() override;
    void FirstActive() override;
    void Update() override;
    void FixedUpdate() override;
    void Disabled() override;

private:
    void Move();
    bool IsMine() const;
    bool owner_started_ = false;
};

}  // namespace game
