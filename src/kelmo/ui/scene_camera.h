// The scene's cameras as the layout helpers see them: orthographic views described by position,
// half-height and aspect (Utility::GetScreen does the bounds arithmetic on these).
#pragma once

#include <optional>
#include <vector>

#include "kelmo/utility/get_screen.h"

namespace engine {
class Camera;
class Engine;
}  // namespace engine

namespace Kelmo::UI {

// Every enabled camera of the engine, in drawing order.
std::vector<Utility::OrthoCamera> SceneCameras(const engine::Engine& engine);
// GetScreen.FindCamera over the engine's cameras: the main camera, else the first named
// "Main Camera", else the first; nullopt when the scene has none.
std::optional<Utility::OrthoCamera> FindSceneCamera(const engine::Engine& engine);
Utility::OrthoCamera DescribeCamera(const engine::Camera& camera);

}  // namespace Kelmo::UI
