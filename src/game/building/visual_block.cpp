/*
 * Measures on each physics step whether a placement preview's box is occupied and passes the
 * answer to BuildManager::not_build. FixedUpdate and Disabled both write through Publish, which
 * ignores any object but the current preview, so other instances cannot overwrite the flag.
 */
#include "game/building/visual_block.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/building/build_manager.h"

namespace game {

int VisualBlock::OverlapCount() const {
    const auto* volume = GetComponent<engine::BoxCollider>();
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine());
    if (!volume || !physics) return 0;
    const engine::Transform& t = transform();
    const math::Vec3 centre = t.TransformPoint(volume->center());
    // The query takes half extents in world units: a size of 2 at scale 1.5 gives 1.5.
    const math::Vec3 half = math::Vec3::Scale(volume->size(), t.lossyScale()) * 0.5f;
    int count = 0;
    for (engine::Collider* c : physics->OverlapBox(centre, half, t.rotation(), engine::kAllLayers,
                                                   engine::QueryTriggers::Ignore))
        if (&c->gameObject() != &gameObject() && !c->CompareTag(kIgnoredTag)) ++count;
    return count;
}

void VisualBlock::Publish(bool blocked) {
    BuildManager* build = BuildManager::Instance.Get();
    // Only the shown preview speaks for placement.
    if (!build || build->CurrentPreview() != &gameObject()) return;
    build->not_build = blocked;
}

void VisualBlock::FixedUpdate() { Publish(OverlapCount() > 0); }

// No further physics step would clear the flag once this is disabled, so it is released here,
// provided this object is still the current preview.
void VisualBlock::Disabled() { Publish(false); }

}  // namespace game
