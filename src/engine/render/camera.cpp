/*
 * Keeps a process-wide list of enabled cameras and converts points between world, viewport and
 * screen space. Lookups filter that list by engine, and its enabling order settles ties in depth.
 * The geometry builds on pixelRect: it gives the aspect ratio, which shapes both the projection
 * matrix and the viewport conversions. Screen functions map pixels to and from the camera's rect
 * and leave the rest to their viewport counterparts, and rays are built from points on the near
 * plane.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Enabled cameras of every engine in the process, in enabling order. Cameras are few, and a
// list kept by Enabled/Disabled makes the main-camera lookup cheap enough to call every frame
// from many components.
std::vector<Camera*>& EnabledCameras() {
    // Holds raw pointers, so a camera has to leave through Disabled before it is destroyed.
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

void Camera::Enabled() { EnabledCameras().push_back(this); }

void Camera::Disabled() {
    auto& list = EnabledCameras();
    // std::remove keeps the order of the remaining cameras, which the tie-breaking relies on. A
    // camera enabled again goes to the end.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::vector<Camera*> Camera::AllCameras(const Engine& engine) {
    std::vector<Camera*> out;
    for (Camera* c : EnabledCameras())
        if (&c->engine() == &engine) out.push_back(c);
    // The sort must be stable so that cameras of equal depth stay in enabling order.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::Main(const Engine& engine) {
    Camera* best = nullptr;
    for (Camera* c : EnabledCameras()) {
        if (&c->engine() != &engine || !c->CompareTag(kMainCameraTag)) continue;
        // The strict comparison keeps the first enabled camera on ties: with depths 0, -1, -1 the
        // second one wins.
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

Camera* Camera::main() {
    const Engine* e = Engine::Current();
    return e ? Main(*e) : nullptr;
}

Viewport Camera::pixelRect() const {
    const Screen& s = engine().screen();
    const float sw = static_cast<float>(s.width()), sh = static_cast<float>(s.height());
    // Edges are clamped and rounded, and the size is their difference, so rects that share an edge
    // neither overlap nor leave a gap. On a screen 101 pixels wide, the left half covers 0 to 51
    // and the right half starts at 51 with width 50.
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    const float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    Viewport v;
    v.x = static_cast<int>(std::lround(x0 * sw));
    v.y = static_cast<int>(std::lround(y0 * sh));
    v.width = std::max(0, static_cast<int>(std::lround(x1 * sw)) - v.x);
    v.height = std::max(0, static_cast<int>(std::lround(y1 * sh)) - v.y);
    return v;
}

float Camera::aspect() const {
    const Viewport v = pixelRect();
    return v.width > 0 && v.height > 0 ? static_cast<float>(v.width) / static_cast<float>(v.height) : 1.0f;
}

math::Mat4 Camera::worldToCameraMatrix() const {
    return math::Mat4::WorldToCamera(transform().position(), transform().rotation());
}

math::Mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    // Keeps the planes usable for the division in the projection: near 0 and far 0 become 0.0001
    // and 0.0011.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize;
        return math::Mat4::Ortho(-h * a, h * a, -h, h, n, f);
    }
    return math::Mat4::Perspective(std::clamp(fieldOfView, 1e-3f, 179.0f), a, n, f);
}

math::Vec3 Camera::ViewportToLocal(math::Vec3 vp) const {
    const float ndc_x = vp.x * 2 - 1, ndc_y = vp.y * 2 - 1;
    const float a = aspect();
    if (orthographic) return {ndc_x * orthographicSize * a, ndc_y * orthographicSize, vp.z};
    // t is half the visible height at distance 1. The field of view is clamped as in
    // projectionMatrix, so that picking agrees with what is drawn. With 90 degrees, aspect 2 and
    // viewport (1, 0.5, 10), t is 1 and the result is (20, 0, 10).
    const float t = std::tan(std::clamp(fieldOfView, 1e-3f, 179.0f) * math::kDeg2Rad * 0.5f);
    return {ndc_x * t * a * vp.z, ndc_y * t * vp.z, vp.z};
}

math::Vec3 Camera::WorldToViewportPoint(math::Vec3 world) const {
    const math::Vec3 local = transform().rotation().Inverse() * (world - transform().position());
    const float a = aspect();
    if (orthographic) {
        return {(local.x / (orthographicSize * a) + 1) * 0.5f, (local.y / orthographicSize + 1) * 0.5f, local.z};
    }
    const float t = std::tan(std::clamp(fieldOfView, 1e-3f, 179.0f) * math::kDeg2Rad * 0.5f);
    // Points behind the camera mirror through it, as a projection does; z tells them apart.
    const float z = std::fabs(local.z) < 1e-6f ? 1e-6f : local.z;
    // The true local.z is returned, not the adjusted divisor. With t 1 and aspect 2, local (20, 0,
    // 10) gives x = 1, while (20, 0, -10) gives x = 0 with z = -10.
    return {(local.x / (z * t * a) + 1) * 0.5f, (local.y / (z * t) + 1) * 0.5f, local.z};
}

math::Vec3 Camera::ViewportToWorldPoint(math::Vec3 viewport) const {
    return transform().position() + transform().rotation() * ViewportToLocal(viewport);
}

math::Vec3 Camera::WorldToScreenPoint(math::Vec3 world) const {
    const Viewport r = pixelRect();
    const math::Vec3 vp = WorldToViewportPoint(world);
    return {static_cast<float>(r.x) + vp.x * static_cast<float>(r.width), static_cast<float>(r.y) + vp.y * static_cast<float>(r.height), vp.z};
}

math::Vec3 Camera::ScreenToWorldPoint(math::Vec3 screen) const {
    const Viewport r = pixelRect();
    // An empty rect divides by 1 instead of 0. In perspective, a screen z of 0 gives the camera's
    // own position whatever the pixel.
    const float w = r.width > 0 ? static_cast<float>(r.width) : 1.0f, h = r.height > 0 ? static_cast<float>(r.height) : 1.0f;
    return ViewportToWorldPoint({(screen.x - static_cast<float>(r.x)) / w, (screen.y - static_cast<float>(r.y)) / h, screen.z});
}

math::Ray Camera::ViewportPointToRay(math::Vec2 viewport) const {
    const math::Vec3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    if (orthographic) return math::Ray(origin, transform().forward());
    // The camera's position, the near-plane point and everything seen behind that point lie on one
    // line, so the difference is the direction.
    return math::Ray(origin, origin - transform().position());
}

math::Ray Camera::ScreenPointToRay(math::Vec2 screen) const {
    const Viewport r = pixelRect();
    const float w = r.width > 0 ? static_cast<float>(r.width) : 1.0f, h = r.height > 0 ? static_cast<float>(r.height) : 1.0f;
    return ViewportPointToRay({(screen.x - static_cast<float>(r.x)) / w, (screen.y - static_cast<float>(r.y)) / h});
}

}  // namespace engine
