// PointerEventData: what the event system knows about one pointer (a touch, or the mouse) and
// hands to the handlers it calls. Positions are screen pixels from the bottom-left corner.
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "math/vec2.h"

namespace engine::ui {

// The mouse's pointer id; touches keep the ids Input gives them (0 and up).
inline constexpr int kMousePointerId = -1;

struct RaycastResult {
    Ref<GameObject> gameObject;  // the graphic's (or scene collider's) object
    int sortingOrder = 0;        // of its canvas
    int depth = 0;               // draw order inside the canvas; higher is in front
    math::Vec2 screenPosition;
    bool fromScene = false;      // found by the scene raycaster rather than a canvas
    bool isValid() const { return static_cast<bool>(gameObject); }
};

class PointerEventData {
public:
    enum class InputButton { Left, Right, Middle };

    int pointerId = 0;
    InputButton button = InputButton::Left;
    math::Vec2 position;
    math::Vec2 delta;            // movement since the previous event of this pointer
    math::Vec2 pressPosition;
    math::Vec2 scrollDelta;
    float clickTime = 0;         // real time of the last click
    int clickCount = 0;          // clicks in a row (double clicks)
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;     // what the pointer is over
    Ref<GameObject> pointerPress;     // what took the press (receives up and click)
    Ref<GameObject> rawPointerPress;  // what was hit by the press, handler or not
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;      // what receives the drag
    std::vector<Ref<GameObject>> hovered;

    bool IsPointerMoving() const { return delta.SqrLength() > 0; }
    // A handler that used the event stops it from doing anything else in the same call.
    void Use() { used_ = true; }
    bool used() const { return used_; }
    void Reset() { used_ = false; }

private:
    bool used_ = false;
};

}  // namespace engine::ui
