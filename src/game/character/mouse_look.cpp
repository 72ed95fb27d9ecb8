/*
 * Look input accumulates in two target rotations, yaw for the body and pitch for the camera, which
 * are then written to the transforms. Init must run first, and again after something else turns
 * the body or camera, or the next look step pulls them back to the old targets. LookRotation
 * gathers the frame's input and camera mode, and Apply does the arithmetic.
 */
#include "game/character/mouse_look.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "game/settings/global_options.h"
#include "game/play_scene/player_manager.h"
#include "math/mathf.h"

namespace game {

float LookSensitivity() { return GlobalOptions::GetSensetive(); }

void MouseLook::Init(const engine::Transform& character, const engine::Transform& camera) {
    m_CharacterTargetRot = character.localRotation();
    m_CameraTargetRot = camera.localRotation();
}

void MouseLook::LookRotation(engine::Transform& character, engine::Transform& camera) {
    engine::Engine& e = character.gameObject().engine();
    bool third_person = false;
    if (auto* player = character.gameObject().GetComponent<PlayerManager>())
        third_person = player->ThirdPersonCamera && player->ThirdPersonCamera->activeInHierarchy();
    Apply(character, camera, e.input().GetAxis("Mouse X"), e.input().GetAxis("Mouse Y"), LookSensitivity(),
          third_person, e.time().Delta());
}

void MouseLook::Apply(engine::Transform& character, engine::Transform& camera, float mouse_x, float mouse_y,
                      float sensitivity, bool third_person, float delta_time) {
    // Chosen anew on each call, so switching to third person while looking 60 degrees down brings
    // the pitch target to 30 on the next call.
    MaximumX = third_person ? kThirdPersonMaximumX : kFirstPersonMaximumX;
    const float yaw = mouse_x * sensitivity;
    const float pitch = mouse_y * sensitivity;
    // Normalizing after each product keeps rounding errors from building up over many frames.
    m_CharacterTargetRot = (m_CharacterTargetRot * math::Quat::Euler(0, yaw, 0)).Normalized();
    m_CameraTargetRot = (m_CameraTargetRot * math::Quat::Euler(-pitch, 0, 0)).Normalized();
    if (clampVerticalRotation) m_CameraTargetRot = ClampRotationAroundXAxis(m_CameraTargetRot, MinimumX, MaximumX);
    // Smoothing eases from the current rotation while the targets keep the full input; a 0.02 s
    // frame covers 5 * 0.02 = 0.1 of the gap.
    if (smooth) {
        const float t = smoothTime * delta_time;
        character.SetLocalRotation(math::Quat::Slerp(character.localRotation(), m_CharacterTargetRot, t));
        camera.SetLocalRotation(math::Quat::Slerp(camera.localRotation(), m_CameraTargetRot, t));
    } else {
        character.SetLocalRotation(m_CharacterTargetRot);
        camera.SetLocalRotation(m_CameraTargetRot);
    }
}

math::Quat MouseLook::ClampRotationAroundXAxis(math::Quat q, float min_x, float max_x) {
    if (std::fabs(q.w) < 1e-6f) return q;  // exactly half a turn: no pitch to read
    // For a turn about x alone, x / w is the tangent of half the angle. A 50 degree pitch gives
    // tan 25 = 0.466, reads back as 50, and with a limit of 30 becomes tan 15 = 0.268.
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1;
    float angle = 2.0f * math::kRad2Deg * std::atan(q.x);
    angle = math::Clamp(angle, min_x, max_x);
    q.x = std::tan(0.5f * math::kDeg2Rad * angle);
    return q.Normalized();
}

}  // namespace game
