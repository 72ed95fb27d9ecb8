/*
 * Keeps one number inside a range and shows it as a position. The value changes only in Set, which
 * clamps and stores it, moves the fill and handle, then tells listeners if asked. Pointer input
 * joins that path by turning a screen point into a fraction of the track. A press sets offset_,
 * which later drags subtract, so OnPointerDown must run before OnDrag.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/ui_image.h"
#include "math/mathf.h"

namespace engine::ui {

void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}
void Slider::SetMinValue(float v) {
    min_ = v;
    Set(value_, true);
    UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
    max_ = v;
    // The value may stay put while its fraction changes: 5 in 0..10 sits at 0.5, but at 0.25 once
    // the maximum is 20. Set returns early then, so the visuals are also updated here.
    Set(value_, true);
    UpdateVisuals();
}
void Slider::SetWholeNumbers(bool on) {
    whole_numbers_ = on;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::Clamp(float v) const {
    // The two ends may be given in either order.
    float out = math::Clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (whole_numbers_) out = std::round(out);
    return out;
}

void Slider::Set(float v, bool notify) {
    const float clamped = Clamp(v);
    if (clamped == value_) return;
    // Stored before the event runs, so a listener that reads value() sees the new one.
    value_ = clamped;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (min_ == max_) return 0;
    return math::InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float n) { SetValue(math::Lerp(min_, max_, n)); }

void Slider::FirstActive() { UpdateVisuals(); }

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        Image* fill_image = fill->gameObject().GetComponent<Image>();
        math::Vec2 amin{0, 0}, amax{1, 1};
        if (fill_image && fill_image->type() == Image::Type::Filled) {
            fill_image->SetFillAmount(n);
        } else if (Reversed()) {
            amin[axis] = 1 - n;
        } else {
            amax[axis] = n;
        }
        fill->SetAnchors(amin, amax);
    }
    if (RectTransform* handle = handleRect.Get()) {
        math::Vec2 amin{0, 0}, amax{1, 1};
        // Both anchors meet at one point along the axis: with n = 0.25 a reversed slider puts the
        // handle at 0.75.
        amin[axis] = amax[axis] = Reversed() ? 1 - n : n;
        handle->SetAnchors(amin, amax);
    }
}

RectTransform* Slider::ClickRect() const {
    // The handle's anchors are fractions of its parent, so the pointer is measured in that same
    // rectangle.
    if (RectTransform* h = handleRect.Get(); h && h->parentRectTransform()) return h->parentRectTransform();
    if (RectTransform* f = fillRect.Get(); f && f->parentRectTransform()) return f->parentRectTransform();
    return GetComponent<RectTransform>();
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* click = ClickRect();
    if (!click) return;
    const Rect r = click->rect();
    const int axis = Axis();
    const float size = axis == 0 ? r.width : r.height;
    if (size <= 0) return;
    math::Vec2 local = click->ScreenToLocalPoint(e.position) - r.position() - offset_;
    const float t = math::Clamp01(local[axis] / size);
    SetNormalizedValue(Reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    Selectable::OnPointerDown(e);
    // Cleared first, or a press on the track would be shifted by an earlier grab of the handle.
    offset_ = {};
    // Grabbing the handle keeps the grab point under the pointer instead of jumping.
    if (RectTransform* h = handleRect.Get(); h && h->ContainsScreenPoint(e.position)) {
        offset_ = h->ScreenToLocalPoint(e.position) - h->rect().center();
        return;
    }
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace engine::ui
