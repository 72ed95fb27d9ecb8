// RectTransformUtils: small helpers on interface rectangles.
#pragma once

#include <initializer_list>

#include "math/vec2.h"

namespace engine::ui {
class RectTransform;
}

namespace Kelmo::UI {

class RectTransformUtils {
public:
    // Moves the pivot to the centre without moving the rectangle on the screen (for a rectangle
    // whose size is its size delta, as buttons and toggles are).
    static void CenterPivot(engine::ui::RectTransform& rect);
    // The component-wise product of the vectors, starting from (1, 1).
    static math::Vec2 MultiplyV2(std::initializer_list<math::Vec2> vectors);
};

}  // namespace Kelmo::UI
