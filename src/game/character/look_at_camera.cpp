#include "game/character/look_at_camera.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "math/quat.h"

namespace game {

void LookAtCamera::LateUpdate() {
    engine::Camera* main = engine::Camera::Main(engine());
    if (!main) return;
    // A canvas is read looking along its forward axis, so it faces the camera by pointing away.
    const math::Vec3 away = transform().position() - main->transform().position();
    if (away.SqrLength() < 1e-8f) return;
    transform().SetRotation(math::Quat::LookRotation(away));
}

}  // namespace game
