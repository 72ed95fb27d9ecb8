// SafeAreaContainer: keeps an interface rectangle's anchors on the screen's safe area (the part
// not covered by notches and rounded corners) and follows it when it changes. Its offsets are not
// touched, so a container with zero offsets fills exactly the safe area. The static values give
// the safe area in pixels and in the world space of the scene's camera.
#pragma once

#include "engine/core/component.h"
#include "engine/core/screen.h"
#include "engine/ui/rect_transform.h"
#include "math/vec3.h"

namespace Kelmo::UI {

class SafeAreaContainer final : public engine::Component {
public:
    static constexpr bool kDisallowMultiple = true;

    // Keep the full screen width / height.
    bool ignoreX = false;
    bool ignoreY = false;
    engine::Ref<engine::ui::RectTransform> container;
    engine::SafeArea lastSafeArea{};

    // Applies the safe area if it changed since it was last applied.
    void Refresh();
    // Applies the current safe area to rect.
    static void Refresh(engine::ui::RectTransform& rect, bool ignoreX, bool ignoreY);
    // Applies the given area (pixels) to rect. While the screen has no size yet the current safe
    // area is applied at the next frame instead.
    static void Refresh(engine::SafeArea area, engine::ui::RectTransform& rect, bool ignoreX, bool ignoreY);

    // The current engine's safe area in pixels; empty without a running engine.
    static engine::SafeArea SafeArea();
    // Its corners and centre in world space through the scene's camera (depth 0); zero without a
    // camera.
    static math::Vec3 MinSafeAreaWorld();
    static math::Vec3 MaxSafeAreaWorld();
    static math::Vec3 CenterSafeAreaWorld();
    static float left() { return MinSafeAreaWorld().x; }
    static float bottom() { return MinSafeAreaWorld().y; }
    static float right() { return MaxSafeAreaWorld().x; }
    static float top() { return MaxSafeAreaWorld().y; }

protected:
    void Created() override;
    void Update() override { Refresh(); }
};

}  // namespace Kelmo::UI
