// RectTransform: the rectangle of a UI object inside its parent's rectangle. Anchors (fractions
// of the parent's rectangle) say what the rectangle is attached to, the pivot is the point it is
// positioned and scaled about, the anchored position is the pivot's offset from the anchor
// reference point and the size delta is how much larger than the anchor span the rectangle is.
// Positions are in canvas units (screen pixels divided by the canvas scale).
//
// The object's Transform stays the source of rotation and scale (a negative x scale mirrors) and
// of the local position: this component writes the local position from the anchored position
// whenever either its values or the parent's rectangle change, and reads it back when other code
// moved the Transform (SetParent with world_position_stays, SetPosition, SetLocalPosition), so
// both views agree. Re-parenting without keeping the world position keeps the anchored position.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/ui/rect.h"
#include "math/vec2.h"
#include "math/vec3.h"

namespace engine::ui {

class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class LayoutElement;
class LayoutGroup;
class Mask;
class MeshModifier;
class RectMask2D;

// The UI components on one object, registered by the components themselves when they are
// created, so that the per-frame passes need no type searches. One of each kind counts (the
// first created); a destroyed one reads as empty.
struct UiParts {
    Ref<Graphic> graphic;
    Ref<CanvasGroup> group;
    Ref<Mask> mask;
    Ref<RectMask2D> rect_mask;
    Ref<LayoutGroup> layout_group;
    Ref<ContentSizeFitter> fitter;
    Ref<LayoutElement> element;
    std::vector<Ref<MeshModifier>> modifiers;

    template <class T>
    static void Claim(Ref<T>& slot, T* component) {
        if (!slot) slot = Ref<T>(component);
    }
};

class RectTransform final : public Component {
public:
    static constexpr bool kDisallowMultiple = true;

    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    math::Vec2 anchorMin() const { return anchor_min_; }
    math::Vec2 anchorMax() const { return anchor_max_; }
    math::Vec2 pivot() const { return pivot_; }
    math::Vec2 sizeDelta() const { return size_delta_; }
    math::Vec2 anchoredPosition() const;
    void SetAnchorMin(math::Vec2 v);
    void SetAnchorMax(math::Vec2 v);
    void SetAnchors(math::Vec2 min, math::Vec2 max);
    // Changing the pivot keeps the anchored position, so the rectangle moves (see CenterPivot).
    void SetPivot(math::Vec2 v);
    void SetSizeDelta(math::Vec2 v);
    void SetAnchoredPosition(math::Vec2 v);

    // Offsets of the lower-left and upper-right corners from their anchors.
    math::Vec2 offsetMin() const;
    math::Vec2 offsetMax() const;
    void SetOffsetMin(math::Vec2 v);
    void SetOffsetMax(math::Vec2 v);

    // The rectangle in local space: its origin is the pivot. Always current (computed from the
    // anchors up to the canvas), also before the first layout pass.
    Rect rect() const;
    // Makes the rectangle `size` long on one axis without touching the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the rectangle to one edge of the parent, `inset` from it and `size` long.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Corners in local space and in world space (screen pixels for screen-overlay canvases):
    // bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(math::Vec3 out[4]) const;
    void GetWorldCorners(math::Vec3 out[4]) const;

    // A screen point (pixels, bottom-left origin) in this rectangle's local space. Exact for
    // screen canvases, whose world space is the screen.
    math::Vec2 ScreenToLocalPoint(math::Vec2 screen_point) const;
    // Whether the screen point falls inside the rectangle.
    bool ContainsScreenPoint(math::Vec2 screen_point) const { return rect().Contains(ScreenToLocalPoint(screen_point)); }

    // The parent's RectTransform, or nullptr for a root or a non-UI parent.
    RectTransform* parentRectTransform() const;
    // Transform::SetParent that keeps the anchored position when the world position is not kept.
    bool SetParent(Transform* parent, bool world_position_stays = true);

    // ---- used by the layout pass; game code has no need of these ----
    // Reads back a local position written by other code, then writes the local position for the
    // given parent rectangle (the layout pass passes it down instead of recomputing it).
    void ApplyLayout(const Rect& parent_rect);
    Rect RectIn(const Rect& parent_rect) const;
    Canvas* drivingCanvas() const { return driving_canvas_; }
    UiParts& parts() { return parts_; }
    const UiParts& parts() const { return parts_; }
    // The nearest active, enabled canvas at or above this object (through UI parents).
    Canvas* nearestCanvas() const;

protected:
    void Created() override;

private:
    friend class Canvas;
    Rect ParentRect() const;
    math::Vec2 AnchorReference(const Rect& parent_rect) const;
    void SyncFromTransform(const Rect& parent_rect) const;
    void WritePosition(const Rect& parent_rect);
    void Changed();  // values changed: write the position for the current parent

    math::Vec2 anchor_min_{0.5f, 0.5f};
    math::Vec2 anchor_max_{0.5f, 0.5f};
    math::Vec2 pivot_{0.5f, 0.5f};
    math::Vec2 size_delta_{100, 100};
    mutable math::Vec2 anchored_position_{};
    mutable math::Vec2 written_local_{};  // the x, y last written to the Transform
    mutable bool written_ = false;
    Canvas* driving_canvas_ = nullptr;    // a canvas on this object, set by the canvas
    UiParts parts_;
    // The parent's RectTransform, looked up again only when the parent changes.
    mutable const Transform* cached_parent_ = nullptr;
    mutable Ref<RectTransform> cached_parent_rt_;
};

}  // namespace engine::ui
