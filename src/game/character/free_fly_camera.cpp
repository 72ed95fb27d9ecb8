/*
 * Flies a camera from keyboard and mouse input. FirstActive takes the starting angles from the
 * transform; each Update adds the mouse movement to them, sets the rotation, and then moves along
 * the newly turned axes.
 */
#include "game/character/free_fly_camera.h"

#include <cstring>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"

namespace game {

float FreeFlyCamera::DeviceAxis(const engine::Input& input, const char* name) {
    using engine::Key;
    auto keys = [&](Key neg_a, Key neg_b, Key pos_a, Key pos_b) {
        const bool neg = input.GetKey(neg_a) || input.GetKey(neg_b);
        const bool pos = input.GetKey(pos_a) || input.GetKey(pos_b);
        // Opposite directions cancel to 0, and holding both keys of one direction still gives 1,
        // not 2.
        return (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
    };
    constexpr float kPerPixel = 0.1f;
    if (std::strcmp(name, "Horizontal") == 0) return keys(Key::A, Key::LeftArrow, Key::D, Key::RightArrow);
    if (std::strcmp(name, "Vertical") == 0) return keys(Key::S, Key::DownArrow, Key::W, Key::UpArrow);
    // Mouse axes scale with the pixels moved: 25 pixels give 2.5.
    if (std::strcmp(name, "Mouse X") == 0) return input.MouseDelta().x * kPerPixel;
    if (std::strcmp(name, "Mouse Y") == 0) return input.MouseDelta().y * kPerPixel;
    return 0;
}

void FreeFlyCamera::FirstActive() {
    m_CameraTargetRot = transform().localRotation();
    controller = engine::Ref<engine::CharacterController>(GetComponent<engine::CharacterController>());
    const math::Vec3 euler = transform().localEulerAngles();
    // Starting from the placed angles keeps the first Update from swinging the view to another
    // heading.
    pitch = euler.x;
    yaw = euler.y;
}

void FreeFlyCamera::Update() {
    const engine::Input& input = engine().input();
    yaw += mouseLook.XSensitivity * DeviceAxis(input, "Mouse X");
    // Subtracted because a larger x angle looks further down, so a positive Mouse Y raises the
    // view.
    pitch -= mouseLook.YSensitivity * DeviceAxis(input, "Mouse Y");
    transform().SetEulerAngles({pitch, yaw, 0});
    // Turning the input by the full rotation makes forward follow the view, so W climbs while
    // looking up.
    const math::Vec3 motion = transform().TransformDirection(
        {DeviceAxis(input, "Horizontal"), 0, DeviceAxis(input, "Vertical")});
    // Frame time makes speedMove a speed per second, independent of the frame rate.
    const math::Vec3 step = motion * (engine().time().Delta() * speedMove);
    if (controller)
        controller->Move(step);
    else
        transform().Translate(step, true);
}

}  // namespace game
