// Clipping of a subtree to a rectangle. RectMask2D clips its children to its own rectangle;
// Mask does the same and draws the graphic on its object only when showMaskGraphic is set.
// Clipping is a scissor rectangle (the screen-aligned bounds of the masking rectangle), so a
// rotated mask clips to its bounding box. Clipped-away parts also stop catching pointers.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class RectMask2D final : public Component {
public:
    using Requires = ComponentList<RectTransform>;

protected:
    void Created() override { UiParts::Claim(GetComponent<RectTransform>()->parts().rect_mask, this); }
};

class Mask final : public Component {
public:
    using Requires = ComponentList<RectTransform>;
    bool showMaskGraphic = true;

protected:
    void Created() override { UiParts::Claim(GetComponent<RectTransform>()->parts().mask, this); }
};

}  // namespace engine::ui
