/*
 * Copies the engine's cameras into plain OrthoCamera values and lets Utility::GetScreen choose
 * among them, so the layout arithmetic needs no engine camera.
 */
#include "kelmo/ui/scene_camera.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"

namespace Kelmo::UI {

Utility::OrthoCamera DescribeCamera(const engine::Camera& camera) {
    Utility::OrthoCamera c;
    c.name = camera.gameObject().name();
    // The tag alone decides is_main; the object's name is copied separately for the choice by
    // name.
    c.is_main = camera.gameObject().CompareTag(engine::Camera::kMainCameraTag);
    c.position = camera.transform().position();
    c.orthographicSize = camera.orthographicSize;
    c.aspect = camera.aspect();
    return c;
}

std::vector<Utility::OrthoCamera> SceneCameras(const engine::Engine& engine) {
    std::vector<Utility::OrthoCamera> out;
    for (const engine::Camera* camera : engine::Camera::AllCameras(engine)) out.push_back(DescribeCamera(*camera));
    return out;
}

std::optional<Utility::OrthoCamera> FindSceneCamera(const engine::Engine& engine) {
    return Utility::GetScreen::FindCamera(SceneCameras(engine));
}

}  // namespace Kelmo::UI
