/*
 * Hands the sun object's current world-to-local matrix to the sky material on each update, unless
 * either is missing.
 */
#include "game/sky/sky_manager.h"

#include "engine/core/transform.h"
#include "engine/render/sky_material.h"

namespace game {

void SkyManager::Update() {
    engine::GameObject* sun = sun_position.Get();
    if (!SkyboxMaterial || !sun) return;
    SkyboxMaterial->SetMatrix(engine::kSkySunMatrix, sun->transform().worldToLocalMatrix());
}

}  // namespace game
