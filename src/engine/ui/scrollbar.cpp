/*
 * Keeps a value and a handle size, both in 0..1, and shows them through the handle's anchors
 * within its parent, the track. Pointer input passes through DragTo, which turns a screen point
 * into a value. Set clamps, snaps and stores it, then redraws and, if asked, notifies.
 */
#include "engine/ui/scrollbar.h"

#include <cmath>

#include "math/mathf.h"

namespace engine::ui {

void Scrollbar::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

void Scrollbar::SetSize(float s) {
    s = math::Clamp01(s);
    if (s == size_) return;
    size_ = s;
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int n) {
    steps_ = n < 0 ? 0 : n;
    // Snaps the present value to the new steps; listeners hear of it if it moves.
    Set(value_, true);
}

void Scrollbar::Set(float v, bool notify) {
    v = math::Clamp01(v);
    // With 5 steps, 0.3 becomes round(1.2) / 4 = 0.25. A single step would divide by zero.
    if (steps_ > 1) v = std::round(v * (steps_ - 1)) / (steps_ - 1);
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Scrollbar::FirstActive() { UpdateVisuals(); }

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.Get();
    if (!handle) return;
    const int axis = Axis();
    math::Vec2 amin{0, 0}, amax{1, 1};
    // The handle travels over what its own length leaves free: value 0.5 and size 0.2 give anchors
    // 0.4 to 0.6.
    const float movement = value_ * (1 - size_);
    if (Reversed()) {
        amin[axis] = 1 - movement - size_;
        amax[axis] = 1 - movement;
    } else {
        amin[axis] = movement;
        amax[axis] = movement + size_;
    }
    handle->SetAnchors(amin, amax);
}

void Scrollbar::DragTo(math::Vec2 screen_point) {
    RectTransform* handle = handleRect.Get();
    RectTransform* track = handle ? handle->parentRectTransform() : nullptr;
    if (!track) return;
    const Rect r = track->rect();
    const int axis = Axis();
    const float track_size = axis == 0 ? r.width : r.height;
    const float remaining = track_size * (1 - size_);
    // A handle as long as the track cannot travel, and the division below needs a positive length.
    if (remaining <= 0) return;
    // Where the handle's lower corner goes: the pointer minus the grab offset minus half a handle.
    const math::Vec2 local = track->ScreenToLocalPoint(screen_point) - offset_ - r.position();
    // On a track of 200 with size 0.2, a pointer at 120 gives corner 100 of 160 remaining, so t =
    // 0.625.
    const float corner = local[axis] - track_size * size_ * 0.5f;
    const float t = math::Clamp01(corner / remaining);
    Set(Reversed() ? 1 - t : t, true);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    RectTransform* handle = handleRect.Get();
    if (handle && handle->ContainsScreenPoint(e.position)) return;  // a drag of the handle follows
    offset_ = {};
    DragTo(e.position);
}

void Scrollbar::OnBeginDrag(PointerEventData& e) {
    offset_ = {};
    // Remembers where the handle was grabbed, so that it does not jump to centre itself on the
    // pointer.
    if (RectTransform* handle = handleRect.Get(); handle && handle->ContainsScreenPoint(e.pressPosition))
        offset_ = handle->ScreenToLocalPoint(e.pressPosition) - handle->rect().center();
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    DragTo(e.position);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace engine::ui
