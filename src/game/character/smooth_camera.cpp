/*
 * The rest position is stored at creation, and each frame the local position eases towards it plus
 * an offset opposite to the mouse motion.
 */
#include "game/character/smooth_camera.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "math/mathf.h"

namespace game {

void SmoothCamera::Created() { def = transform().localPosition(); }

void SmoothCamera::Update() {
    const engine::Input& input = engine().input();
    // Recomputed rather than accumulated, so a still mouse gives 0 and the view returns to rest.
    // An axis value of 1 gives -0.04, held to -0.03.
    factor.x = math::Clamp(input.GetAxis("Mouse X") * -2 * amount, -maxAmount, maxAmount);
    factor.y = math::Clamp(input.GetAxis("Mouse Y") * -2 * amount, -maxAmount, maxAmount);
    const float t = math::Clamp01(engine().time().Delta() * smooth);
    transform().SetLocalPosition(math::Vec3::Lerp(transform().localPosition(), def + factor, t));
}

}  // namespace game
