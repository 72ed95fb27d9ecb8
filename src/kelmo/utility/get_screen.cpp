/*
 * Picks a camera and maps linearly between screen pixels and the world rectangle it shows.
 */
#include "kelmo/utility/get_screen.h"

namespace Kelmo::Utility {

std::optional<OrthoCamera> GetScreen::FindCamera(const std::vector<OrthoCamera>& cameras) {
    for (const auto& c : cameras)
        if (c.is_main) return c;
    for (const auto& c : cameras)
        if (c.name == "Main Camera") return c;
    if (!cameras.empty()) return cameras.front();
    return std::nullopt;
}

math::Vec3 GetScreen::ScreenToWorldPoint(const OrthoCamera& cam, math::Vec2 point, math::Vec2 screen_size) {
    // A zero or negative screen size gives the left or bottom edge instead of dividing by zero.
    // With half-height 5 at the origin, pixel (960, 540) of 1920 by 1080 gives u = v = 0.5, hence
    // world (0, 0).
    const float u = screen_size.x > 0 ? point.x / screen_size.x : 0;
    const float v = screen_size.y > 0 ? point.y / screen_size.y : 0;
    return {left(cam) + u * width(cam), bottom(cam) + v * height(cam), cam.position.z};
}

math::Vec2 GetScreen::WorldToScreenPoint(const OrthoCamera& cam, math::Vec3 point, math::Vec2 screen_size) {
    const float w = width(cam), h = height(cam);
    return {w > 0 ? (point.x - left(cam)) / w * screen_size.x : 0, h > 0 ? (point.y - bottom(cam)) / h * screen_size.y : 0};
}

}  // namespace Kelmo::Utility
