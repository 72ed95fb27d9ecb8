/*
 * Turns the screen's safe area from pixels into anchors between 0 and 1. Created finds the
 * rectangle and applies the area; each later Refresh compares the area with lastSafeArea and stops
 * there if it is unchanged. The other Refresh overloads lead to the one that takes an area, which
 * does the division. The world-space getters send pixel points through ToWorld.
 */
#include "kelmo/ui/safe_area_container.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/next_frame_call.h"
#include "kelmo/ui/scene_camera.h"

namespace Kelmo::UI {
namespace {

math::Vec3 ToWorld(float x, float y) {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return {};
    auto camera = FindSceneCamera(*e);
    if (!camera) return {};
    const math::Vec2 screen{static_cast<float>(e->screen().width()), static_cast<float>(e->screen().height())};
    return Utility::GetScreen::ScreenToWorldPoint(*camera, {x, y}, screen);
}

}  // namespace

void SafeAreaContainer::Created() {
    engine::ui::RectTransform* rect = GetComponent<engine::ui::RectTransform>();
    if (!rect) {
        engine::Log::Error("Cannot apply safe area - no RectTransform found on " + gameObject().name());
        return;
    }
    container = rect;
    Refresh();
}

void SafeAreaContainer::Refresh() {
    engine::ui::RectTransform* rect = container.Get();
    if (!rect) return;
    const engine::SafeArea area = engine().screen().safeArea();
    if (area.x == lastSafeArea.x && area.y == lastSafeArea.y && area.width == lastSafeArea.width &&
        area.height == lastSafeArea.height)
        return;
    lastSafeArea = area;
    Refresh(area, *rect, ignoreX, ignoreY);
}

void SafeAreaContainer::Refresh(engine::ui::RectTransform& rect, bool ignoreX, bool ignoreY) {
    Refresh(SafeArea(), rect, ignoreX, ignoreY);
}

void SafeAreaContainer::Refresh(engine::SafeArea area, engine::ui::RectTransform& rect, bool ignoreX, bool ignoreY) {
    const engine::Screen& screen = rect.engine().screen();
    const float w = static_cast<float>(screen.width());
    const float h = static_cast<float>(screen.height());
    // An ignored axis spans the whole screen: start 0 and size w give the anchors 0 and 1.
    if (ignoreX) {
        area.x = 0;
        area.width = w;
    }
    if (ignoreY) {
        area.y = 0;
        area.height = h;
    }
    // The size is a divisor below, so without one the work is queued for the next frame, and
    // queued again while the size is still missing. The Ref lets a rectangle destroyed in between
    // be skipped.
    if (w < 1 || h < 1) {
        engine::Ref<engine::ui::RectTransform> later(&rect);
        NextFrameCall::Add([later, ignoreX, ignoreY] {
            if (engine::ui::RectTransform* r = later.Get()) Refresh(*r, ignoreX, ignoreY);
        });
        return;
    }
    // On a 1000 x 2000 screen, an area at (0, 100) sized 1000 x 1800 gives the anchors (0, 0.05)
    // and (1, 0.95).
    rect.SetAnchors({area.x / w, area.y / h}, {(area.x + area.width) / w, (area.y + area.height) / h});
}

engine::SafeArea SafeAreaContainer::SafeArea() {
    engine::Engine* e = engine::Engine::Current();
    return e ? e->screen().safeArea() : engine::SafeArea{};
}

math::Vec3 SafeAreaContainer::MinSafeAreaWorld() {
    const engine::SafeArea a = SafeArea();
    return ToWorld(a.x, a.y);
}

math::Vec3 SafeAreaContainer::MaxSafeAreaWorld() {
    const engine::SafeArea a = SafeArea();
    return ToWorld(a.x + a.width, a.y + a.height);
}

math::Vec3 SafeAreaContainer::CenterSafeAreaWorld() {
    const engine::SafeArea a = SafeArea();
    return ToWorld(a.x + a.width / 2, a.y + a.height / 2);
}

}  // namespace Kelmo::UI
