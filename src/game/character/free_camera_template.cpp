/*
 * Assembles the spectator camera object from engine components and registers that builder under
 * kFreeCameraPath.
 */
#include "game/character/free_camera_template.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/character_controller.h"
#include "engine/render/camera.h"
#include "game/character/free_fly_camera.h"

namespace game {
namespace {

engine::GameObject* BuildFreeCamera(engine::Engine& e) {
    engine::GameObject* go = e.CreateGameObject("FreeCamera");
    go->SetTag(engine::Camera::kMainCameraTag);
    go->AddComponent<engine::Camera>();
    go->AddComponent<engine::AudioListener>();
    // A head-sized capsule: it flies through doorways but not through blocks.
    auto* controller = go->AddComponent<engine::CharacterController>();
    controller->SetRadius(0.25f);
    controller->SetHeight(0.5f);
    // FreeFlyCamera moves through the CharacterController on this object; without one it would
    // shift the transform directly and pass through walls.
    go->AddComponent<FreeFlyCamera>();
    return go;
}

}  // namespace

void RegisterFreeCameraTemplate(engine::Engine& engine) {
    // The check asks this engine's own resources, so a second engine in the same process still
    // gets its template.
    if (engine.resources().Exists(kFreeCameraPath)) return;
    engine.resources().RegisterTemplate(kFreeCameraPath, BuildFreeCamera);
}

}  // namespace game
