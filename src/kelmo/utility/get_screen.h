// GetScreen: the world-space bounds of what an orthographic camera shows. Cameras come with the
// renderer; until then a camera is described by its position, half-height and aspect.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "math/vec2.h"
#include "math/vec3.h"

namespace Kelmo::Utility {

struct OrthoCamera {
    std::string name;
    bool is_main = false;
    math::Vec3 position;
    float orthographicSize = 5;  // half the height shown, in world units
    float aspect = 16.0f / 9.0f;
};

class GetScreen {
public:
    // The main camera, else the first named "Main Camera", else the first; nullopt for none.
    static std::optional<OrthoCamera> FindCamera(const std::vector<OrthoCamera>& cameras);
    static float left(const OrthoCamera& cam) { return cam.position.x - cam.orthographicSize * cam.aspect; }
    static float right(const OrthoCamera& cam) { return cam.position.x + cam.orthographicSize * cam.aspect; }
    static float bottom(const OrthoCamera& cam) { return cam.position.y - cam.orthographicSize; }
    static float top(const OrthoCamera& cam) { return cam.position.y + cam.orthographicSize; }
    static float width(const OrthoCamera& cam) { return 2 * cam.orthographicSize * cam.aspect; }
    static float height(const OrthoCamera& cam) { return 2 * cam.orthographicSize; }
    static math::Vec3 MinWorld(const OrthoCamera& cam) { return {left(cam), bottom(cam), cam.position.z}; }
    static math::Vec3 MaxWorld(const OrthoCamera& cam) { return {right(cam), top(cam), cam.position.z}; }
    // Pixels (origin bottom-left) of a screen of the given size to world, and back (x and y).
    static math::Vec3 ScreenToWorldPoint(const OrthoCamera& cam, math::Vec2 point, math::Vec2 screen_size);
    static math::Vec2 WorldToScreenPoint(const OrthoCamera& cam, math::Vec3 point, math::Vec2 screen_size);
};

}  // namespace Kelmo::Utility
