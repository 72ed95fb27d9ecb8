/*
 * Moves a content rectangle within a view by drag, wheel, leftover velocity or scrollbar. The
 * geometry comes from ComputeBounds, in the view's local space, and CalculateOffset tells how far
 * the content must move back to cover the view. The pointer handlers set the position directly;
 * LateUpdate then applies spring or glide, measures the drag velocity and, on a change from the
 * remembered state, updates the scrollbars and raises onValueChanged. Scrollbars act back through
 * listeners that call SetNormalized.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "math/mathf.h"

namespace engine::ui {
namespace {

// How far content pulled `over` past its end actually moves: less and less the further it goes.
float RubberDelta(float over, float view_size) {
    if (view_size <= 0) return 0;
    // The result nears view_size but does not reach it. With a view of 100, a pull of 100 gives
    // about 35.5 and one of 200 about 52.4.
    return (1 - (1 / ((std::fabs(over) * 0.55f / view_size) + 1))) * view_size * math::Sign(over);
}

}  // namespace

RectTransform& ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.Get()) return *v;
    return *GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::ComputeBounds() const {
    Bounds b;
    const RectTransform& view = ViewRect();
    b.view = view.rect();
    RectTransform* c = content.Get();
    if (!c) {
        // Without content the two rectangles are equal, so no offset arises and no scrollbar is
        // needed.
        b.content = b.view;
        return b;
    }
    math::Vec3 corners[4];
    // The corners go through world space into the view's space, so scale and rotation of the
    // content count; the result is the axis-aligned box around them.
    c->GetWorldCorners(corners);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const math::Vec3& w : corners) {
        const math::Vec3 p = view.transform().InverseTransformPoint(w);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    Rect content_rect = Rect::MinMax(x0, y0, x1, y1);
    // Content smaller than the view behaves as if it were as large, placed by its pivot.
    const math::Vec2 pivot = c->pivot();
    const float excess_x = b.view.width - content_rect.width, excess_y = b.view.height - content_rect.height;
    if (excess_x > 0) {
        // Keeps the pivot's side in place. For a view 100 wide and content at 0..40, pivot 0 gives
        // centre 20 + 30 = 50 and so 0..100, while pivot 1 gives centre -10 and so -60..40.
        const float center = content_rect.center().x - excess_x * (pivot.x - 0.5f);
        content_rect.x = center - b.view.width * 0.5f;
        content_rect.width = b.view.width;
    }
    if (excess_y > 0) {
        const float center = content_rect.center().y - excess_y * (pivot.y - 0.5f);
        content_rect.y = center - b.view.height * 0.5f;
        content_rect.height = b.view.height;
    }
    b.content = content_rect;
    return b;
}

Rect ScrollRect::viewBounds() const { return ComputeBounds().view; }
Rect ScrollRect::contentBounds() const { return ComputeBounds().content; }

// Returns the correction needed after the content has moved by delta; zero means the view is
// covered. ComputeBounds makes the content at least as large as the view, so a gap opens at one
// end at most.
math::Vec2 ScrollRect::CalculateOffset(const Bounds& b, math::Vec2 delta) const {
    math::Vec2 offset{};
    if (movementType == MovementType::Unrestricted) return offset;
    math::Vec2 min = b.content.min(), max = b.content.max();
    if (horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        const float max_offset = b.view.xMax() - max.x, min_offset = b.view.xMin() - min.x;
        // With the view at 0..100 and the content moved to 10..210, min_offset is -10 and pulls it
        // back to the left edge. The 0.001 tolerance ignores rounding noise.
        if (min_offset < -0.001f) {
            offset.x = min_offset;
        } else if (max_offset > 0.001f) {
            offset.x = max_offset;
        }
    }
    if (vertical) {
        min.y += delta.y;
        max.y += delta.y;
        const float max_offset = b.view.yMax() - max.y, min_offset = b.view.yMin() - min.y;
        if (max_offset > 0.001f) {
            offset.y = max_offset;
        } else if (min_offset < -0.001f) {
            offset.y = min_offset;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(math::Vec2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    const math::Vec2 current = c->anchoredPosition();
    // A locked axis keeps its present value, whatever the caller computed for it.
    if (!horizontal) p.x = current.x;
    if (!vertical) p.y = current.y;
    if (p.x != current.x || p.y != current.y) c->SetAnchoredPosition(p);
}

float ScrollRect::Normalized(const Bounds& b, int axis) const {
    const float content_size = axis == 0 ? b.content.width : b.content.height;
    const float view_size = axis == 0 ? b.view.width : b.view.height;
    const float view_min = axis == 0 ? b.view.xMin() : b.view.yMin();
    const float content_min = axis == 0 ? b.content.xMin() : b.content.yMin();
    // Content that fits leaves no hidden length to divide by, so the answer is just one of the two
    // ends.
    if (content_size <= view_size) return view_min > content_min ? 1.0f : 0.0f;
    // With the view at 0..100 and the content at -50..250 this is 50 / 200 = 0.25.
    return (view_min - content_min) / (content_size - view_size);
}

float ScrollRect::horizontalNormalizedPosition() const { return Normalized(ComputeBounds(), 0); }
float ScrollRect::verticalNormalizedPosition() const { return Normalized(ComputeBounds(), 1); }

void ScrollRect::SetNormalizedPosition(math::Vec2 p) {
    SetNormalized(p.x, 0);
    SetNormalized(p.y, 1);
}

// The inverse of Normalized: v = 0.25 with 200 hidden puts the content's lower edge 50 below the
// view's. It does not clamp v, and it writes the position itself, so it also moves an axis whose
// horizontal or vertical flag is off.
void ScrollRect::SetNormalized(float v, int axis) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Bounds b = ComputeBounds();
    const float content_size = axis == 0 ? b.content.width : b.content.height;
    const float view_size = axis == 0 ? b.view.width : b.view.height;
    const float hidden = content_size - view_size;
    const float target_min = (axis == 0 ? b.view.xMin() : b.view.yMin()) - v * hidden;
    math::Vec2 anchored = c->anchoredPosition();
    const float shift = target_min - (axis == 0 ? b.content.xMin() : b.content.yMin());
    if (std::fabs(shift) > 0.001f) {
        anchored[axis] += shift;
        c->SetAnchoredPosition(anchored);
    }
    // Ends the glide on this axis; otherwise LateUpdate would carry the content away from the
    // position just set.
    velocity_[axis] = 0;
}

// Stops a running glide, which LateUpdate would otherwise blend into the velocity of the new drag.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled() || !content) return;
    // From the press, not from where the drag threshold was crossed: the content stays under the finger.
    pointer_start_ = ViewRect().ScreenToLocalPoint(e.pressPosition);
    content_start_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled() || !content) return;
    const math::Vec2 cursor = ViewRect().ScreenToLocalPoint(e.position);
    const Bounds b = ComputeBounds();
    // Measured from the start of the drag and not from the last event, so corrections at the ends
    // do not add up and the content meets the pointer again on the way back.
    math::Vec2 position = content_start_ + (cursor - pointer_start_);
    const math::Vec2 offset = CalculateOffset(b, position - content->anchoredPosition());
    position += offset;
    // Adding the offset has put the content exactly at its end; this gives part of the pull back.
    // With a view 100 wide and a pull 100 too far right, offset.x is -100 and the content rests
    // about 35.5 past the end.
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, b.view.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, b.view.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    // Unlike the other drag handlers this does not ask whether the component is active, so the
    // drag ends in either case.
    if (e.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !content) return;
    math::Vec2 delta = e.scrollDelta;
    delta.y = -delta.y;  // wheel up shows what is above: the content moves down
    // When one axis scrolls, the stronger wheel direction drives it, so a sideways wheel also
    // moves a vertical list.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    scrolling_ = true;
    math::Vec2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may overshoot here; LateUpdate springs it back, more slowly in a frame where
    // scrolling_ is set.
    if (movementType == MovementType::Clamped) position += CalculateOffset(ComputeBounds(), position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    // Repeated each frame so that a scrollbar assigned while running gets its listener.
    HookScrollbars();
    const float dt = engine().time().UnscaledDelta();
    Bounds b = ComputeBounds();
    math::Vec2 offset = CalculateOffset(b, {});
    // A drag has sole control of the position, so spring and glide wait until it ends. A zero dt,
    // as in a first or stopped frame, moves nothing.
    if (!dragging_ && (offset.SqrLength() > 0 || velocity_.SqrLength() > 0) && dt > 0) {
        math::Vec2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                const float smooth = scrolling_ ? elasticity * 3 : elasticity;
                // The target is the point where the content just covers the view again. The axis
                // velocity goes in and comes out through speed, so a glide runs smoothly into the
                // spring.
                position[axis] = math::SmoothDamp(position[axis], position[axis] + offset[axis], speed, smooth,
                                                  math::kInfinity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                velocity_[axis] = speed;
            } else if (inertia) {
                // The power makes the slowdown independent of frame rate: at 0.135, two frames of
                // half a second each keep about 0.367, together the same 0.135 as one frame of a
                // second.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(b, position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
        // The content has moved, so the comparison and the scrollbars below need fresh bounds.
        b = ComputeBounds();
    }
    const math::Vec2 now = c->anchoredPosition();
    if (dragging_ && inertia && dt > 0) {
        // prev_position_ still holds the position of the frame before, so this must come ahead of
        // the block that overwrites it. The Lerp evens out jerky input: at 60 frames a second each
        // frame contributes about a sixth.
        const math::Vec2 new_velocity = (now - prev_position_) / dt;
        velocity_ = math::Vec2::Lerp(velocity_, new_velocity, dt * 10);
    }
    if (!has_prev_ || !(b.view == prev_view_) || !(b.content == prev_content_) || now.x != prev_position_.x ||
        now.y != prev_position_.y) {
        UpdateScrollbars(b, offset);
        // The first pass after enabling fills in the scrollbars and the remembered state but
        // raises no event.
        if (has_prev_) onValueChanged.Invoke({Normalized(b, 0), Normalized(b, 1)});
        prev_view_ = b.view;
        prev_content_ = b.content;
        prev_position_ = now;
        has_prev_ = true;
    }
    UpdateScrollbarVisibility(b);
    scrolling_ = false;
}

void ScrollRect::UpdateScrollbars(const Bounds& b, math::Vec2 offset) {
    if (Scrollbar* h = horizontalScrollbar.Get()) {
        // The handle shows the visible share and shrinks while the content is pulled past an end:
        // a view of 100 over content of 400 gives 0.25, and 0.2 when pulled 20 too far.
        h->SetSize(b.content.width > 0 ? math::Clamp01((b.view.width - std::fabs(offset.x)) / b.content.width) : 1);
        // A notifying set would come back through the listener into SetNormalized and zero the
        // velocity, stopping the glide.
        h->SetValueWithoutNotify(Normalized(b, 0));
    }
    if (Scrollbar* v = verticalScrollbar.Get()) {
        v->SetSize(b.content.height > 0 ? math::Clamp01((b.view.height - std::fabs(offset.y)) / b.content.height) : 1);
        v->SetValueWithoutNotify(Normalized(b, 1));
    }
}

void ScrollRect::UpdateScrollbarVisibility(const Bounds& b) {
    auto apply = [](Scrollbar* bar, ScrollbarVisibility mode, bool needed) {
        if (!bar) return;
        const bool show = mode == ScrollbarVisibility::Permanent || needed;
        // SetActive is called just on a real change, since this runs in every LateUpdate.
        if (bar->gameObject().activeSelf() != show) bar->gameObject().SetActive(show);
    };
    apply(horizontalScrollbar.Get(), horizontalScrollbarVisibility, b.content.width > b.view.width + 0.01f);
    apply(verticalScrollbar.Get(), verticalScrollbarVisibility, b.content.height > b.view.height + 0.01f);
}

void ScrollRect::HookScrollbars() {
    // hooked_h_ is the bar that holds our listener, horizontalScrollbar the one wanted. When they
    // differ, the listener moves from the old bar to the new one, so a bar is not hooked twice.
    if (hooked_h_.Get() != horizontalScrollbar.Get()) {
        if (Scrollbar* old = hooked_h_.Get()) old->onValueChanged.RemoveListener(h_listener_);
        hooked_h_ = horizontalScrollbar;
        h_listener_ = hooked_h_ ? hooked_h_->onValueChanged.AddListener([this](float v) { SetNormalized(v, 0); }) : 0;
    }
    if (hooked_v_.Get() != verticalScrollbar.Get()) {
        if (Scrollbar* old = hooked_v_.Get()) old->onValueChanged.RemoveListener(v_listener_);
        hooked_v_ = verticalScrollbar;
        v_listener_ = hooked_v_ ? hooked_v_->onValueChanged.AddListener([this](float v) { SetNormalized(v, 1); }) : 0;
    }
}

// The listeners capture this, so they must not outlast the component's active time. Resetting the
// references makes the next HookScrollbars add them anew.
void ScrollRect::UnhookScrollbars() {
    if (Scrollbar* h = hooked_h_.Get()) h->onValueChanged.RemoveListener(h_listener_);
    if (Scrollbar* v = hooked_v_.Get()) v->onValueChanged.RemoveListener(v_listener_);
    hooked_h_.Reset();
    hooked_v_.Reset();
}

void ScrollRect::Enabled() {
    HookScrollbars();
    // Makes the next LateUpdate refresh the scrollbars even if nothing has moved.
    has_prev_ = false;
}

void ScrollRect::Disabled() {
    UnhookScrollbars();
    dragging_ = false;
    velocity_ = {};
}

}  // namespace engine::ui
