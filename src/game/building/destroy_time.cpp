/*
 * Two small components that manage an object's presence, one by a timer and one by camera
 * distance.
 */
#include "game/building/destroy_time.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"

namespace game {

void DestroyTime::FirstActive() { engine().Destroy(&gameObject(), time); }

void DistanceLod::Update() {
    engine::Camera* camera = engine::Camera::Main(engine());
    engine::GameObject* lod = lod_object.Get();
    if (!camera || !lod) return;
    const float d = (camera->transform().position() - transform().position()).Length();
    const bool show = d <= distance;
    // Calls SetActive only on a change; a distance exactly equal to the limit counts as visible.
    if (lod->activeSelf() != show) lod->SetActive(show);
}

}  // namespace game
