/*
 * Hands the camera in use to the components that aim from it, and provides the ray they aim along.
 * PointCameraUsers finds its targets by interface through a walk over the engine's objects, while
 * CameraRaycast builds on CameraRay and needs a physics world to return a hit.
 */
#include "game/character/camera_user.h"

#include <array>
#include <span>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "game/play_scene/player_manager.h"

namespace game {

int PointCameraUsers(engine::Engine& engine, const engine::Ref<engine::GameObject>& camera) {
    PlayerManager* local = PlayerManager::Local(engine);
    int pointed = 0;
    engine.ForEachObject([&](engine::GameObject& go) {
        for (const auto& c : go.components()) {
            auto* user = dynamic_cast<ICameraUser*>(c.get());
            if (!user) continue;
            // A user with no PlayerManager above it is pointed as well. If there is no local
            // player, each user that does have one is skipped.
            PlayerManager* owner = go.GetComponentInParent<PlayerManager>(true);
            if (owner && owner != local) continue;
            user->SetCamera(camera);
            ++pointed;
        }
    });
    return pointed;
}

math::Ray CameraRay(const engine::GameObject& camera) {
    return math::Ray(camera.transform().position(), camera.transform().forward());
}

std::optional<engine::RaycastHit> CameraRaycast(const engine::GameObject& camera, float max_distance,
                                                const engine::GameObject* self, int layer_mask) {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(camera.engine());
    if (!physics) return std::nullopt;
    const std::array<const engine::GameObject*, 1> ignore{self};
    std::span<const engine::GameObject* const> skip;
    // Without `self` the span stays empty, so the query is not given a null entry. When set, it
    // refers to the local array above, which outlives the raycast.
    if (self) skip = ignore;
    return physics->Raycast(CameraRay(camera), max_distance, layer_mask, engine::QueryTriggers::Ignore, skip);
}

}  // namespace game
