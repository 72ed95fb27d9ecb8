/*
 * Recentres a pivot and offsets the anchored position to compensate.
 */
#include "kelmo/ui/rect_transform_utils.h"

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace Kelmo::UI {

void RectTransformUtils::CenterPivot(engine::ui::RectTransform& rect) {
    // Read before SetPivot overwrites it. With pivot (0, 0), size (100, 40) and scale 2, the shift
    // is (100, 40), half the scaled size.
    const math::Vec2 p = rect.pivot();
    rect.SetPivot({0.5f, 0.5f});
    const math::Vec3 scale = rect.transform().localScale();
    const math::Vec2 shift = MultiplyV2({{0.5f - p.x, 0.5f - p.y}, rect.sizeDelta(), {scale.x, scale.y}});
    rect.SetAnchoredPosition(rect.anchoredPosition() + shift);
}

math::Vec2 RectTransformUtils::MultiplyV2(std::initializer_list<math::Vec2> vectors) {
    math::Vec2 out{1, 1};
    for (const math::Vec2& v : vectors) {
        out.x *= v.x;
        out.y *= v.y;
    }
    return out;
}

}  // namespace Kelmo::UI
