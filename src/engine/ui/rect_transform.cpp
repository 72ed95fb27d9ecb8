/*
 * Works out a UI rectangle from its anchors, pivot and size delta against the parent's rectangle,
 * and keeps the anchored position and the Transform's local x, y in step. RectIn gives the
 * rectangle, AnchorReference the point the anchored position counts from. SyncFromTransform turns
 * an outside move into an anchored position; WritePosition goes the other way. Both record the x,
 * y they leave in written_local_, which is how a later outside move is told apart, so a sync must
 * come before a write or that move is lost.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace engine::ui {
namespace {

math::Vec2 Lerp2(math::Vec2 a, math::Vec2 b, math::Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

}  // namespace

void RectTransform::Created() {
    // Adopt whatever local position the object already had, relative to the current parent.
    SyncFromTransform(ParentRect());
}

RectTransform* RectTransform::parentRectTransform() const {
    const Transform* p = transform().parent();
    if (!p) return nullptr;
    // An empty cached ref is looked up again on each call, so a RectTransform added later to the
    // same parent is still found.
    if (p != cached_parent_ || !cached_parent_rt_) {
        cached_parent_ = p;
        cached_parent_rt_ = Ref<RectTransform>(p->gameObject().GetComponent<RectTransform>());
    }
    return cached_parent_rt_.Get();
}

// An inactive or disabled canvas is passed over and the climb goes on; it ends at the first parent
// without a RectTransform.
Canvas* RectTransform::nearestCanvas() const {
    for (const RectTransform* rt = this; rt; rt = rt->parentRectTransform()) {
        Canvas* c = rt->driving_canvas_;
        if (c && c->IsActiveAndEnabled()) return c;
    }
    return nullptr;
}

// Without a UI parent the rectangle is zero-sized, so anchors add nothing and the size delta alone
// is the size.
Rect RectTransform::ParentRect() const {
    const RectTransform* p = parentRectTransform();
    return p ? p->rect() : Rect{};
}

Rect RectTransform::RectIn(const Rect& parent_rect) const {
    if (driving_canvas_ && driving_canvas_->DrivesRootRect()) return driving_canvas_->RootRect();
    // With a parent 200 wide, anchors at 0.25 and 0.75 and a size delta of 20, the span is 100 and
    // the size 120; a pivot of 0.5 then puts x at -60.
    const math::Vec2 span{parent_rect.width * (anchor_max_.x - anchor_min_.x),
                          parent_rect.height * (anchor_max_.y - anchor_min_.y)};
    const math::Vec2 size = span + size_delta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const { return RectIn(ParentRect()); }

// The pivot picks the point between the two anchors. For a parent with x -100 and width 200,
// anchors 0 and 1 and pivot 0.25 give -100 + 200 * 0.25 = -50, in the parent's local space like
// the Transform's local position.
math::Vec2 RectTransform::AnchorReference(const Rect& parent_rect) const {
    const math::Vec2 a = Lerp2(anchor_min_, anchor_max_, pivot_);
    return {parent_rect.x + parent_rect.width * a.x, parent_rect.y + parent_rect.height * a.y};
}

void RectTransform::SyncFromTransform(const Rect& parent_rect) const {
    const math::Vec3 local = transform().localPosition();
    // Until the first sync or write, written_ is false and the position is adopted whatever it is.
    // A change of z alone doesn't count as a move.
    if (written_ && local.x == written_local_.x && local.y == written_local_.y) return;
    anchored_position_ = math::Vec2{local.x, local.y} - AnchorReference(parent_rect);
    written_local_ = {local.x, local.y};
    written_ = true;
}

void RectTransform::WritePosition(const Rect& parent_rect) {
    const math::Vec2 p = AnchorReference(parent_rect) + anchored_position_;
    const math::Vec3 local = transform().localPosition();
    // Leaves the Transform untouched when nothing moved, and carries its z over.
    if (local.x != p.x || local.y != p.y) transform().SetLocalPosition({p.x, p.y, local.z});
    written_local_ = p;
    written_ = true;
}

void RectTransform::ApplyLayout(const Rect& parent_rect) {
    SyncFromTransform(parent_rect);
    WritePosition(parent_rect);
}

math::Vec2 RectTransform::anchoredPosition() const {
    SyncFromTransform(ParentRect());
    return anchored_position_;
}

// Every setter first adopts outside moves of the Transform (measured against the values as they
// were), then changes the value and writes the resulting local position.
#define ORVIK_RT_SET(stmt)               \
    const Rect parent_rect = ParentRect(); \
    SyncFromTransform(parent_rect);      \
    stmt;                                \
    WritePosition(parent_rect)

void RectTransform::SetAnchorMin(math::Vec2 v) { ORVIK_RT_SET(anchor_min_ = v); }
void RectTransform::SetAnchorMax(math::Vec2 v) { ORVIK_RT_SET(anchor_max_ = v); }
// The inner parentheses keep the comma expression a single macro argument; both anchors change
// before the one write.
void RectTransform::SetAnchors(math::Vec2 min, math::Vec2 max) { ORVIK_RT_SET((anchor_min_ = min, anchor_max_ = max)); }
void RectTransform::SetPivot(math::Vec2 v) { ORVIK_RT_SET(pivot_ = v); }
void RectTransform::SetSizeDelta(math::Vec2 v) { ORVIK_RT_SET(size_delta_ = v); }
void RectTransform::SetAnchoredPosition(math::Vec2 v) { ORVIK_RT_SET(anchored_position_ = v); }

math::Vec2 RectTransform::offsetMin() const {
    const math::Vec2 a = anchoredPosition();
    return {a.x - size_delta_.x * pivot_.x, a.y - size_delta_.y * pivot_.y};
}

math::Vec2 RectTransform::offsetMax() const {
    const math::Vec2 a = anchoredPosition();
    return {a.x + size_delta_.x * (1 - pivot_.x), a.y + size_delta_.y * (1 - pivot_.y)};
}

// Moves the lower-left corner and leaves the upper-right where it is. With anchored position 10,
// size delta 40 and pivot 0.5 the offsets are -10 and 30; setting the minimum to 0 gives size
// delta 30 and anchored position 15, so the maximum stays 30.
void RectTransform::SetOffsetMin(math::Vec2 v) {
    const math::Vec2 offset = v - offsetMin();
    ORVIK_RT_SET((size_delta_ -= offset, anchored_position_ += math::Vec2{offset.x * (1 - pivot_.x), offset.y * (1 - pivot_.y)}));
}

void RectTransform::SetOffsetMax(math::Vec2 v) {
    const math::Vec2 offset = v - offsetMax();
    ORVIK_RT_SET((size_delta_ += offset, anchored_position_ += math::Vec2{offset.x * pivot_.x, offset.y * pivot_.y}));
}

#undef ORVIK_RT_SET

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Rect parent_rect = ParentRect();
    const float parent_size = i == 0 ? parent_rect.width : parent_rect.height;
    math::Vec2 delta = size_delta_;
    // The inverse of the sum in RectIn: a size of 150 in a parent 200 wide with anchors 0 and 1
    // needs a delta of -50.
    delta[i] = size - parent_size * (anchor_max_[i] - anchor_min_[i]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    const Rect parent_rect = ParentRect();
    SyncFromTransform(parent_rect);
    anchor_min_[axis] = anchor;
    anchor_max_[axis] = anchor;
    size_delta_[axis] = size;
    // The pivot lies inward from the edge, hence negative for Top and Right: inset 10, size 50 and
    // pivot 0.5 give -35 there and 35 at the opposite edge. The other axis keeps its values.
    anchored_position_[axis] = end ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
    WritePosition(parent_rect);
}

void RectTransform::GetLocalCorners(math::Vec3 out[4]) const {
    const Rect r = rect();
    out[0] = {r.xMin(), r.yMin(), 0};
    out[1] = {r.xMin(), r.yMax(), 0};
    out[2] = {r.xMax(), r.yMax(), 0};
    out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(math::Vec3 out[4]) const {
    GetLocalCorners(out);
    for (int i = 0; i < 4; ++i) out[i] = transform().TransformPoint(out[i]);
}

math::Vec2 RectTransform::ScreenToLocalPoint(math::Vec2 screen_point) const {
    const math::Vec3 local = transform().InverseTransformPoint({screen_point.x, screen_point.y, 0});
    return {local.x, local.y};
}

bool RectTransform::SetParent(Transform* parent, bool world_position_stays) {
    // Read before re-parenting, since a pending outside move has to be measured against the old
    // parent's rectangle.
    const math::Vec2 anchored = anchoredPosition();
    if (!transform().SetParent(parent, world_position_stays)) return false;
    if (world_position_stays) {
        SyncFromTransform(ParentRect());
    } else {
        // No sync here: it could replace the saved value with one derived from the Transform.
        anchored_position_ = anchored;
        WritePosition(ParentRect());
    }
    return true;
}

}  // namespace engine::ui
