/*
 * Measures rectangles and places the children of layout groups. The layout functions answer how
 * small, how large and how stretchable an object is, asking its LayoutElement first, then its
 * graphic and its own group, so nested groups are measured recursively. A group's CalculateLayout
 * stores totals for one axis and SetLayout spends the actual size using them, so they must run in
 * that order for the same axis. Arrange does x completely before y, because heights may depend on
 * the widths just set. Positions run from the left and top edges.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "math/mathf.h"

namespace engine::ui {
namespace layout {
namespace {

LayoutElement* ElementOf(RectTransform& rt) {
    LayoutElement* le = rt.parts().element.Get();
    // A disabled element is treated as absent, and so are disabled groups and graphics below.
    return le && le->enabled() ? le : nullptr;
}

LayoutGroup* GroupOf(RectTransform& rt) {
    LayoutGroup* g = rt.parts().layout_group.Get();
    return g && g->enabled() ? g : nullptr;
}

// What the object's graphic wishes, or -1.
float GraphicWish(RectTransform& rt, int axis, bool preferred) {
    const Graphic* g = rt.parts().graphic.Get();
    if (!g || !g->enabled()) return -1;
    return preferred ? g->LayoutPreferredSize(axis) : g->LayoutMinSize(axis);
}

}  // namespace

float MinSize(RectTransform& rt, int axis) {
    if (LayoutElement* le = ElementOf(rt)) {
        const float v = axis == 0 ? le->minWidth : le->minHeight;
        // Zero or more is a setting and replaces what graphic and group ask for; a negative value
        // means unset. A minWidth of 0 therefore lets an object shrink to nothing.
        if (v >= 0) return v;
    }
    float best = std::max(0.0f, GraphicWish(rt, axis, false));
    if (LayoutGroup* g = GroupOf(rt)) {
        // Measured now rather than read from an earlier pass, since the children may have changed.
        // This is where nesting recurses: a group that controls its children's sizes calls back
        // into these functions for them.
        g->CalculateLayout(axis);
        best = std::max(best, g->totalMinSize(axis));
    }
    return best;
}

// The result is not below the minimum: minWidth 100 with preferredWidth 60 gives 100.
float PreferredSize(RectTransform& rt, int axis) {
    const float min = MinSize(rt, axis);
    if (LayoutElement* le = ElementOf(rt)) {
        const float v = axis == 0 ? le->preferredWidth : le->preferredHeight;
        if (v >= 0) return std::max(min, v);
    }
    float best = std::max(0.0f, GraphicWish(rt, axis, true));
    if (LayoutGroup* g = GroupOf(rt)) {
        g->CalculateLayout(axis);
        best = std::max(best, g->totalPreferredSize(axis));
    }
    return std::max(min, best);
}

// A weight for sharing spare space, not a length. Graphics have no say in it, so an object with
// neither element nor group does not stretch.
float FlexibleSize(RectTransform& rt, int axis) {
    if (LayoutElement* le = ElementOf(rt)) {
        const float v = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
        if (v >= 0) return v;
    }
    if (LayoutGroup* g = GroupOf(rt)) {
        g->CalculateLayout(axis);
        return g->totalFlexibleSize(axis);
    }
    return 0;
}

}  // namespace layout

// ---- LayoutGroup ----------------------------------------------------------------------------

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform().children()) {
        GameObject& go = t->gameObject();
        if (!go.activeInHierarchy()) continue;
        RectTransform* rt = go.GetComponent<RectTransform>();
        if (!rt) continue;
        if (LayoutElement* le = rt->parts().element.Get(); le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    // Reads the enum value as a cell of a 3 by 3 table, row by row: 5 is column 2 of row 1, so 1.0
    // on x and 0.5 on y. The enumerators must keep that order.
    const int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float required_without_padding) const {
    // Callers pass the content size without padding, which is added here. With width 200, padding
    // 10 on both sides and content 100, the surplus is 80, and centred content starts at 10 + 40 =
    // 50.
    const float required = required_without_padding + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const Rect r = Rt().rect();
    const float available = axis == 0 ? r.width : r.height;
    // Negative when the content is too large; centred content then sticks out equally on both
    // sides of the padded area, and end-aligned content at the start.
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    // Moves the child without resizing it, for axes on which the group does not control the size.
    SetChildAlongAxis(child, axis, pos, child.sizeDelta()[axis]);
}

void LayoutGroup::Arrange() {
    // The width must be applied before anything is measured on y: a grid, for example, derives its
    // row count from its own width.
    CalculateLayout(0);
    SetLayout(0);
    CalculateLayout(1);
    SetLayout(1);
}

// ---- HorizontalOrVerticalLayoutGroup --------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, bool control, bool expand,
                                                 float& min, float& preferred, float& flexible) const {
    // A child that is not controlled counts with the size it has now, as both minimum and
    // preferred.
    if (!control) {
        min = child.sizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = layout::MinSize(child, axis);
        preferred = layout::PreferredSize(child, axis);
        flexible = layout::FlexibleSize(child, axis);
    }
    // Forced expansion gives a weight of at least 1 and leaves larger weights alone. For an
    // uncontrolled child it widens the cell, not the child.
    if (expand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalculateLayout(int axis) {
    const float combined_padding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    // True for the axis across the stacking direction: x in a vertical group, y in a horizontal
    // one. Children share the space there instead of dividing it.
    const bool along_other_axis = vertical_ != (axis == 1);
    float total_min = combined_padding, total_preferred = combined_padding, total_flexible = 0;
    const std::vector<RectTransform*> children = LayoutChildren();
    for (RectTransform* child : children) {
        float min = 0, preferred = 0, flexible = 0;
        ChildSizes(*child, axis, control, expand, min, preferred, flexible);
        if (along_other_axis) {
            // Across the stack the group is as large as its largest child plus padding.
            total_min = std::max(min + combined_padding, total_min);
            total_preferred = std::max(preferred + combined_padding, total_preferred);
            total_flexible = std::max(flexible, total_flexible);
        } else {
            total_min += min + spacing;
            total_preferred += preferred + spacing;
            total_flexible += flexible;
        }
    }
    // The loop adds a gap after each child, one too many. Three children of 50 with spacing 10 and
    // padding 20 in total give 20 + 180 - 10 = 190. Without children just the padding remains.
    if (!along_other_axis && !children.empty()) {
        total_min -= spacing;
        total_preferred -= spacing;
    }
    total_preferred = std::max(total_min, total_preferred);
    SetTotals(axis, total_min, total_preferred, total_flexible);
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    const Rect r = Rt().rect();
    const float size = axis == 0 ? r.width : r.height;
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignment = AlignmentOnAxis(axis);
    const bool along_other_axis = vertical_ != (axis == 1);
    const std::vector<RectTransform*> children = LayoutChildren();
    if (along_other_axis) {
        const float inner = size - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
        for (RectTransform* child : children) {
            float min = 0, preferred = 0, flexible = 0;
            ChildSizes(*child, axis, control, expand, min, preferred, flexible);
            // A child without flexibility stops at its preferred size, a flexible one fills the
            // inner space. With 180 inside, minimum 50 and preferred 100, that is 100 or 180.
            const float required = math::Clamp(inner, min, flexible > 0 ? size : preferred);
            const float start = StartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                // An uncontrolled child keeps its size and is aligned within the space computed
                // for it.
                const float offset_in_cell = (required - child->sizeDelta()[axis]) * alignment;
                SetChildAlongAxis(*child, axis, start + offset_in_cell);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float flexible_multiplier = 0;
    // What remains once all children have their preferred size; the total already includes padding
    // and gaps.
    const float surplus = size - totalPreferredSize(axis);
    if (surplus > 0) {
        if (totalFlexibleSize(axis) == 0) {
            // Nobody wants the spare space, so the whole row moves by the alignment. The padding
            // is taken off because StartOffset adds it again.
            pos = StartOffset(axis, totalPreferredSize(axis) - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical()));
        } else {
            // The surplus per unit of weight: 100 spare with weights 1 and 3 gives 25, so the
            // children grow by 25 and 75.
            flexible_multiplier = surplus / totalFlexibleSize(axis);
        }
    }
    float min_max_lerp = 0;
    // Equal totals would divide by zero, and then there is nothing to blend.
    if (totalMinSize(axis) != totalPreferredSize(axis))
        min_max_lerp = math::Clamp01((size - totalMinSize(axis)) / (totalPreferredSize(axis) - totalMinSize(axis)));
    for (RectTransform* child : children) {
        float min = 0, preferred = 0, flexible = 0;
        ChildSizes(*child, axis, control, expand, min, preferred, flexible);
        const float child_size = math::Lerp(min, preferred, min_max_lerp) + flexible * flexible_multiplier;
        if (control) {
            SetChildAlongAxis(*child, axis, pos, child_size);
        } else {
            const float offset_in_cell = (child_size - child->sizeDelta()[axis]) * alignment;
            SetChildAlongAxis(*child, axis, pos + offset_in_cell);
        }
        // Advances by the cell, not by the child's own size, so an uncontrolled child does not
        // shift its neighbours.
        pos += child_size + spacing;
    }
}

// ---- GridLayoutGroup ------------------------------------------------------------------------

namespace {

// Lines needed for a items at b per line: 7 at 3 gives 3. A b of 0 or less gives 0.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

}  // namespace

// Reports the space the grid wants. Grids have no flexible size, and at least one column and row
// are counted even without children.
void GridLayoutGroup::CalculateLayout(int axis) {
    const int n = static_cast<int>(LayoutChildren().size());
    const int count = std::max(1, constraintCount);
    if (axis == 0) {
        int min_columns = 1, preferred_columns = 1;
        if (constraint == Constraint::FixedColumnCount) {
            min_columns = preferred_columns = count;
        } else if (constraint == Constraint::FixedRowCount) {
            min_columns = preferred_columns = std::max(1, CeilDiv(n, count));
        } else {
            // Aims for a roughly square grid, 10 children giving 4 columns, while the minimum
            // stays at one column.
            preferred_columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
        }
        const float h = static_cast<float>(padding.horizontal());
        // A gap is counted for each column and the last one taken off: 4 columns of 100 with
        // spacing 10 are 440 - 10 = 430, plus padding.
        SetTotals(0, h + (cellSize.x + spacing.x) * min_columns - spacing.x,
                  h + (cellSize.x + spacing.x) * preferred_columns - spacing.x, 0);
        return;
    }
    int min_rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        min_rows = std::max(1, CeilDiv(n, count));
    } else if (constraint == Constraint::FixedRowCount) {
        min_rows = count;
    } else {
        const float width = Rt().rect().width;
        const float step = cellSize.x + spacing.x;
        // One spacing is added because n columns have n - 1 gaps: 320 without padding, cell 100,
        // spacing 10 gives 330 / 110 = 3. The small extra keeps rounding errors from losing a
        // column that fits exactly.
        const int columns = step > 0 ? std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) / step))) : 1;
        min_rows = std::max(1, CeilDiv(n, columns));
    }
    const float v = static_cast<float>(padding.vertical());
    const float height = v + (cellSize.y + spacing.y) * min_rows - spacing.y;
    // Minimum and preferred are the same because the row count is already settled by the
    // constraint or the current width.
    SetTotals(1, height, height, 0);
}

void GridLayoutGroup::SetLayout(int axis) {
    if (axis == 0) return;  // cells are placed in one go once both axes are known
    const std::vector<RectTransform*> children = LayoutChildren();
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    const Rect r = Rt().rect();
    int cells_x = 1, cells_y = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cells_x = std::max(1, constraintCount);
        cells_y = CeilDiv(n, cells_x);
    } else if (constraint == Constraint::FixedRowCount) {
        cells_y = std::max(1, constraintCount);
        cells_x = CeilDiv(n, cells_y);
    } else {
        const float sx = cellSize.x + spacing.x, sy = cellSize.y + spacing.y;
        cells_x = sx <= 0 ? INT_MAX : std::max(1, static_cast<int>(std::floor((r.width - padding.horizontal() + spacing.x + 0.001f) / sx)));
        cells_y = sy <= 0 ? INT_MAX : std::max(1, static_cast<int>(std::floor((r.height - padding.vertical() + spacing.y + 0.001f) / sy)));
    }
    // Splits the corner value into a horizontal and a vertical half: 2 gives 0 and 1, so the grid
    // fills from the opposite vertical side. This relies on the order of the enumerators.
    const int corner_x = static_cast<int>(startCorner) % 2, corner_y = static_cast<int>(startCorner) / 2;
    int per_main = 1, actual_x = 1, actual_y = 1;
    if (startAxis == Axis::Horizontal) {
        // The number of cells filled along the start axis before the next line begins.
        per_main = cells_x;
        // Counts the columns really used, so two children in a row with room for five are aligned
        // as a block of two.
        actual_x = std::clamp(cells_x, 1, n);
        actual_y = std::clamp(cells_y, 1, CeilDiv(n, per_main));
    } else {
        per_main = cells_y;
        actual_y = std::clamp(cells_y, 1, n);
        actual_x = std::clamp(cells_x, 1, CeilDiv(n, per_main));
    }
    const float required_x = actual_x * cellSize.x + (actual_x - 1) * spacing.x;
    const float required_y = actual_y * cellSize.y + (actual_y - 1) * spacing.y;
    const float start_x = StartOffset(0, required_x), start_y = StartOffset(1, required_y);
    for (int i = 0; i < n; ++i) {
        // The remainder is the place within a line and the quotient the line. For i = 3 with 3 per
        // row that is px 0, py 1.
        int px = startAxis == Axis::Horizontal ? i % per_main : i / per_main;
        int py = startAxis == Axis::Horizontal ? i / per_main : i % per_main;
        // Mirrors the column within the used ones: with 3 used, px 0 becomes 2, which for cell 100
        // and spacing 10 lies 220 from the start.
        if (corner_x == 1) px = actual_x - 1 - px;
        if (corner_y == 1) py = actual_y - 1 - py;
        // Position and size are both set, so a child's own size and its LayoutElement sizes have
        // no effect in a grid.
        SetChildAlongAxis(*children[static_cast<std::size_t>(i)], 0, start_x + (cellSize.x + spacing.x) * px, cellSize.x);
        SetChildAlongAxis(*children[static_cast<std::size_t>(i)], 1, start_y + (cellSize.y + spacing.y) * py, cellSize.y);
    }
}

// ---- ContentSizeFitter ----------------------------------------------------------------------

void ContentSizeFitter::Apply() {
    RectTransform& rt = *GetComponent<RectTransform>();
    const FitMode fits[2] = {horizontalFit, verticalFit};
    // Width comes first and is applied at once, so the height is measured at the new width.
    for (int axis = 0; axis < 2; ++axis) {
        // An unconstrained axis keeps the size it has.
        if (fits[axis] == FitMode::Unconstrained) continue;
        const float size = fits[axis] == FitMode::MinSize ? layout::MinSize(rt, axis) : layout::PreferredSize(rt, axis);
        rt.SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
    }
}

}  // namespace engine::ui
