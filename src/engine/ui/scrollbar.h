// Scrollbar: a handle of relative `size` moving along a track; `value` 0..1 is its position.
// Dragging the handle moves it; pressing the track jumps the handle to the pointer. A ScrollRect
// drives it and listens to it.
#pragma once

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Scrollbar final : public Selectable,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    Direction direction() const { return direction_; }
    void SetDirection(Direction d);
    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // The handle's length as a fraction of the track, 0..1.
    float size() const { return size_; }
    void SetSize(float s);
    // 0 or 1: continuous; otherwise the value snaps to that many steps.
    int numberOfSteps() const { return steps_; }
    void SetNumberOfSteps(int n);

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

    void UpdateVisuals();

protected:
    void FirstActive() override;

private:
    void Set(float v, bool notify);
    void DragTo(math::Vec2 screen_point);
    int Axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
    bool Reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

    Direction direction_ = Direction::LeftToRight;
    float value_ = 0;
    float size_ = 0.2f;
    int steps_ = 0;
    math::Vec2 offset_{};
};

}  // namespace engine::ui
