// ScrollRect: a scroll view. Dragging (or the mouse wheel) moves `content` inside `viewport`
// (its own rectangle when none is set); put a RectMask2D on the viewport to clip the content.
// Content smaller than the viewport does not scroll. Elastic movement lets the content be pulled
// past its ends and springs back; Clamped stops at the ends; inertia keeps it gliding after a
// drag. The normalised position is 0..1 per axis (0 = left / bottom, 1 = right / top). The
// scrollbars show and set the position; with AutoHide they are hidden while nothing scrolls.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class ScrollRect final : public Component,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
public:
    using Requires = ComponentList<RectTransform>;
    enum class MovementType { Unrestricted, Elastic, Clamped };
    enum class ScrollbarVisibility { Permanent, AutoHide };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept per second
    float scrollSensitivity = 20;     // canvas units per wheel notch
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::AutoHide;
    ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::AutoHide;
    UiEvent<math::Vec2> onValueChanged;

    math::Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(math::Vec2 p);
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }

    math::Vec2 velocity() const { return velocity_; }
    void SetVelocity(math::Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool isDragging() const { return dragging_; }

    // The viewport's and the content's bounds, in the viewport's local space.
    Rect viewBounds() const;
    Rect contentBounds() const;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

protected:
    void Enabled() override;
    void Disabled() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Rect view, content;
    };
    RectTransform& ViewRect() const;
    Bounds ComputeBounds() const;
    math::Vec2 CalculateOffset(const Bounds& b, math::Vec2 delta) const;
    void SetContentAnchoredPosition(math::Vec2 p);
    void SetNormalized(float v, int axis);
    float Normalized(const Bounds& b, int axis) const;
    void UpdateScrollbars(const Bounds& b, math::Vec2 offset);
    void UpdateScrollbarVisibility(const Bounds& b);
    void HookScrollbars();
    void UnhookScrollbars();

    math::Vec2 velocity_{};
    bool dragging_ = false;
    bool scrolling_ = false;
    math::Vec2 pointer_start_{};
    math::Vec2 content_start_{};
    math::Vec2 prev_position_{};
    Rect prev_view_{}, prev_content_{};
    bool has_prev_ = false;
    Ref<Scrollbar> hooked_h_, hooked_v_;
    ListenerId h_listener_ = 0, v_listener_ = 0;
};

}  // namespace engine::ui
