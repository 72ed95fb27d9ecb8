// FreeFlyCamera: the spectator camera. It turns with the mouse and flies with the movement keys
// of the device itself (W A S D or the arrows), not with the on-screen controls, and moves
// through its own character controller so it does not pass through walls.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/character/mouse_look.h"
#include "math/quat.h"
#include "math/vec3.h"

namespace engine {
class CharacterController;
class Input;
}  // namespace engine

namespace game {

class FreeFlyCamera final : public engine::Component {
public:
    float speedRotation = 10;  // not used
    float speedMove = 15;
    MouseLook mouseLook;       // only its sensitivities are used
    math::Vec3 camDir{};       // not used
    math::Quat m_CameraTargetRot;
    engine::Ref<engine::CharacterController> controller;
    float yaw = 0, pitch = 0;

    // The device's own input axes: "Horizontal" (A/D, arrows), "Vertical" (W/S, arrows), and the
    // mouse motion "Mouse X", "Mouse Y" (0.1 per pixel); 0 for other names.
    static float DeviceAxis(const engine::Input& input, const char* name);

protected:
    void FirstActive() override;
    void Update() override;
};

}  // namespace game
