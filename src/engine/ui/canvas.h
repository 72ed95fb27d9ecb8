// Canvas: the root of a UI tree. A screen-overlay canvas covers the screen (its rectangle is the
// screen divided by its scale, and it draws after the 3D scene); a world-space canvas is a
// rectangle placed in the scene by its Transform and drawn with the scene camera. Root canvases
// draw in ascending sortingOrder (ties: the order they were created); inside a canvas, objects
// draw in hierarchy order, so later siblings cover earlier ones. A canvas nested in another one
// is part of its parent's drawing.
//
// CanvasScaler sets the scale of a screen-overlay canvas, CanvasGroup fades and disables a
// subtree, GraphicRaycaster makes a root canvas receive pointer events.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"
#include "math/vec2.h"

namespace engine::ui {

enum class RenderMode {
    ScreenSpaceOverlay,
    ScreenSpaceCamera,  // drawn like ScreenSpaceOverlay: there is no per-canvas camera plane
    WorldSpace,
};

class CanvasScaler;

class Canvas final : public Component {
public:
    using Requires = ComponentList<RectTransform>;
    static constexpr bool kDisallowMultiple = true;

    RenderMode renderMode() const { return render_mode_; }
    void SetRenderMode(RenderMode mode) { render_mode_ = mode; }
    int sortingOrder() const { return sorting_order_; }
    void SetSortingOrder(int order) { sorting_order_ = order; }
    // The scale used when there is no CanvasScaler (screen-overlay canvases).
    float scaleFactor() const;
    void SetScaleFactor(float s) { scale_factor_ = s > 0 ? s : 1; }

    // No enabled canvas above it in the hierarchy.
    bool isRootCanvas() const;
    // The root canvas this one is part of (itself for a root).
    Canvas* rootCanvas();
    bool IsScreenSpace() const { return render_mode_ != RenderMode::WorldSpace; }

    // Screen pixels per canvas unit: the scaler's value, else scaleFactor(); 1 in world space.
    float EffectiveScale() const;
    // A root screen canvas sizes its own rectangle to the screen.
    bool DrivesRootRect() const;
    Rect RootRect() const;
    // Writes the screen size and scale into the rectangle and Transform of a root screen canvas.
    void DriveRoot();

    RectTransform& rectTransform() const { return *rect_transform_; }
    // Set by a CanvasScaler on the same object.
    void SetScaler(CanvasScaler* scaler) { scaler_ = Ref<CanvasScaler>(scaler); }

protected:
    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void Destroyed() override;

private:
    RenderMode render_mode_ = RenderMode::ScreenSpaceOverlay;
    int sorting_order_ = 0;
    float scale_factor_ = 1;
    RectTransform* rect_transform_ = nullptr;
    Ref<CanvasScaler> scaler_;
};

// Sets a screen canvas's scale from the screen size each frame.
class CanvasScaler final : public Component {
public:
    static constexpr bool kDisallowMultiple = true;
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode {
        MatchWidthOrHeight,  // blend, on a log scale, between fitting the width (0) and the height (1)
        Expand,              // the whole reference area stays visible
        Shrink,              // the reference area covers the screen
    };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    math::Vec2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 width .. 1 height
    float scaleFactor = 1;         // ConstantPixelSize

    // Screen pixels per canvas unit for a screen of this size; 1 for nonsense sizes.
    float ComputeScale(float screen_width, float screen_height) const;

protected:
    void Created() override {
        if (Canvas* c = GetComponent<Canvas>()) c->SetScaler(this);
    }
};

// Fades a subtree (alpha multiplies down nested groups) and can make it non-interactable or let
// pointers pass through it. ignoreParentGroups stops the effect of groups further up.
class CanvasGroup final : public Component {
public:
    using Requires = ComponentList<RectTransform>;
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

protected:
    void Created() override { UiParts::Claim(GetComponent<RectTransform>()->parts().group, this); }
};

// Present and enabled on a root screen canvas: its graphics receive pointer events.
class GraphicRaycaster final : public Component {
public:
    static constexpr bool kDisallowMultiple = true;
};

}  // namespace engine::ui
