// Camera: a view of the scene drawn to (part of) the screen. Perspective with a vertical field
// of view, or orthographic with a half-height; several may draw in one frame, in ascending
// `depth`, each clearing as its clear flags say. A camera that is disabled, or whose object is
// inactive, does not draw.
//
// Screen coordinates are pixels from the bottom-left corner of the screen (y up); a screen
// point's z is the distance in front of the camera in world units. Viewport coordinates are
// 0..1 across the camera's own rect.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "math/ray.h"
#include "engine/render/render_device.h"
#include "math/color.h"
#include "math/mat4.h"
#include "math/vec2.h"
#include "math/vec3.h"

namespace engine {

class Engine;

enum class CameraClearFlags : std::uint8_t {
    Skybox,      // the sky material (the camera's own, else the render settings'); colour if none
    SolidColor,  // backgroundColor
    Depth,       // keep the colour drawn by earlier cameras, clear depth only
    Nothing,
};

// A part of the screen, as fractions of its width and height from the bottom-left.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
};

class Camera final : public Component {
public:
    // The tag that makes a camera the main camera.
    static constexpr const char* kMainCameraTag = "MainCamera";

    float fieldOfView = 60;       // vertical, degrees (perspective)
    bool orthographic = false;
    float orthographicSize = 5;   // half the visible height in world units (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;              // drawing order: lower first
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    math::Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    std::uint32_t cullingMask = 0xffffffffu;  // bit n: draws objects on layer n
    ViewportRect rect;
    MaterialPtr skybox;           // this camera's own sky; null: the render settings' sky

    // The camera's rect in pixels of the engine's screen.
    Viewport pixelRect() const;
    int pixelWidth() const { return pixelRect().width; }
    int pixelHeight() const { return pixelRect().height; }
    // Width over height of the rect (1 when the rect is empty).
    float aspect() const;

    // World -> eye (see math/mat4.h for the eye convention) and eye -> clip.
    math::Mat4 worldToCameraMatrix() const;
    math::Mat4 projectionMatrix() const;

    math::Vec3 WorldToScreenPoint(math::Vec3 world) const;
    math::Vec3 ScreenToWorldPoint(math::Vec3 screen) const;
    math::Vec3 WorldToViewportPoint(math::Vec3 world) const;
    math::Vec3 ViewportToWorldPoint(math::Vec3 viewport) const;
    // The ray from the near plane through a screen point (perspective: away from the camera's
    // position; orthographic: along its forward axis).
    math::Ray ScreenPointToRay(math::Vec2 screen) const;
    math::Ray ViewportPointToRay(math::Vec2 viewport) const;

    // The enabled camera on an active object tagged "MainCamera" with the lowest depth (the
    // first enabled on ties), or nullptr when there is none.
    static Camera* Main(const Engine& engine);
    // Main() of the engine running the current frame; nullptr outside frames.
    static Camera* main();
    // Enabled cameras on active objects, in drawing order (depth, then enabling order).
    static std::vector<Camera*> AllCameras(const Engine& engine);

protected:
    void Enabled() override;
    void Disabled() override;

private:
    // Camera-space point (x right, y up, z forward) of a viewport point at distance z.
    math::Vec3 ViewportToLocal(math::Vec3 viewport) const;
};

}  // namespace engine
