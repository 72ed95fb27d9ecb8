// Automatic layout. Layout groups place their active children each frame (in hierarchy order):
// Horizontal/VerticalLayoutGroup in a row or column with spacing, padding and an alignment of
// the whole block; GridLayoutGroup in cells of a fixed size, optionally with a fixed number of
// columns or rows. A group that controls its children's size gives them their preferred sizes
// (from their LayoutElement, their text or image, or their own layout group) and, with force
// expand, shares out the spare room. ContentSizeFitter sizes its own rectangle to what its
// content needs (a scroll view's content growing with its items). LayoutElement overrides the
// sizes an element asks for, or takes it out of its parent's layout.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "math/vec2.h"

namespace engine::ui {

class LayoutElement final : public Component {
public:
    using Requires = ComponentList<RectTransform>;
    bool ignoreLayout = false;
    // Negative: no wish (the element's content decides).
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;

protected:
    void Created() override { UiParts::Claim(GetComponent<RectTransform>()->parts().element, this); }
};

// What an element asks of a layout along an axis (0 x, 1 y).
namespace layout {
float MinSize(RectTransform& rt, int axis);
float PreferredSize(RectTransform& rt, int axis);
float FlexibleSize(RectTransform& rt, int axis);
}  // namespace layout

class LayoutGroup : public Component {
public:
    using Requires = ComponentList<RectTransform>;

    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Sizes this group needs along an axis, computed from its children.
    virtual void CalculateLayout(int axis) = 0;
    float totalMinSize(int axis) const { return min_[axis]; }
    float totalPreferredSize(int axis) const { return preferred_[axis]; }
    float totalFlexibleSize(int axis) const { return flexible_[axis]; }

    // Places the children (both axes, x first): done by the UiSystem every frame.
    void Arrange();

protected:
    void Created() override { UiParts::Claim(Rt().parts().layout_group, this); }
    virtual void SetLayout(int axis) = 0;
    // The active children that take part in the layout.
    std::vector<RectTransform*> LayoutChildren() const;
    RectTransform& Rt() const { return *GetComponent<RectTransform>(); }
    float StartOffset(int axis, float required_without_padding) const;
    float AlignmentOnAxis(int axis) const;
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);
    void SetTotals(int axis, float min, float preferred, float flexible) {
        min_[axis] = min;
        preferred_[axis] = preferred;
        flexible_[axis] = flexible;
    }

private:
    float min_[2] = {0, 0}, preferred_[2] = {0, 0}, flexible_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = false;
    bool childControlHeight = false;

    void CalculateLayout(int axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    void SetLayout(int axis) override;

private:
    void ChildSizes(RectTransform& child, int axis, bool control, bool expand, float& min, float& preferred,
                    float& flexible) const;
    bool vertical_;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    math::Vec2 cellSize{100, 100};
    math::Vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayout(int axis) override;

protected:
    void SetLayout(int axis) override;
};

class ContentSizeFitter final : public Component {
public:
    using Requires = ComponentList<RectTransform>;
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Sizes the rectangle now: done by the UiSystem every frame.
    void Apply();

protected:
    void Created() override { UiParts::Claim(GetComponent<RectTransform>()->parts().fitter, this); }
};

}  // namespace engine::ui
