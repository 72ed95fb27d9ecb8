// MouseLook: the look rotation of a character. The look axes "Mouse X" and "Mouse Y", scaled by
// the player's sensitivity setting, turn the body about the vertical axis and the camera about
// its horizontal axis; the camera's pitch is held between MinimumX (up) and MaximumX (down),
// and looking down is limited to 30 degrees while the character's third-person camera is on.
//
// Angles are degrees; a positive pitch looks down (the world's Euler convention).
#pragma once

#include "math/quat.h"

namespace engine {
class Transform;
}

namespace game {

// The player's look sensitivity (GlobalOptions::GetSensetive: the stored "Sensivity", 2 until
// one is stored). Every look reads it through here.
float LookSensitivity();

class MouseLook {
public:
    static constexpr float kThirdPersonMaximumX = 30;
    static constexpr float kFirstPersonMaximumX = 90;

    float XSensitivity = 2;  // not used by the player's look, which takes LookSensitivity()
    float YSensitivity = 2;
    bool clampVerticalRotation = true;
    float MinimumX = -90;
    float MaximumX = 90;     // overwritten by every LookRotation
    bool smooth = false;
    float smoothTime = 5;
    math::Quat m_CharacterTargetRot;
    math::Quat m_CameraTargetRot;

    // Takes the current local rotations of body and camera as the targets.
    void Init(const engine::Transform& character, const engine::Transform& camera);
    // One frame of look input, read from the engine of `character`.
    void LookRotation(engine::Transform& character, engine::Transform& camera);
    // The same with explicit axis values and limits (what LookRotation feeds it).
    void Apply(engine::Transform& character, engine::Transform& camera, float mouse_x, float mouse_y,
               float sensitivity, bool third_person, float delta_time);

    // The pitch limit rule of step 4: the quaternion's angle about x, clamped to [min_x, max_x].
    static math::Quat ClampRotationAroundXAxis(math::Quat q, float min_x, float max_x);
};

}  // namespace game
