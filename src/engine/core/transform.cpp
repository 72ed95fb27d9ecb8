/*
 * Stores each pose relative to the parent and works out world values on demand by walking the
 * parent links; no world pose is cached. Point, vector, scale and matrix queries copy the chain
 * root first into a buffer for the math library, while rotation multiplies the local rotations
 * directly. Setters and hierarchy edits write their fields first and then call Touch, which stamps
 * a version and tells listeners down the subtree. Parent links, child lists and the scene's root
 * list have to change together.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <atomic>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "math/mat4.h"
#include "math/random.h"
#include "math/transform_math.h"

namespace engine {
namespace {

// Root-first list of levels from the world down to (and including) t; kept on the stack for
// ordinary depths.
struct ChainBuffer {
    // Sixteen levels need no allocation; a chain of 17 goes to the heap whole, because TrsChain
    // takes one contiguous array.
    math::Trs inline_levels[16];
    std::vector<math::Trs> heap;
    std::size_t count = 0;

    explicit ChainBuffer(const Transform* t) {
        std::size_t depth = 0;
        for (const Transform* p = t; p; p = p->parent()) ++depth;
        math::Trs* out = inline_levels;
        if (depth > 16) {
            heap.resize(depth);
            out = heap.data();
        }
        count = depth;
        // The walk goes from t upwards, so the array is filled from the back: with three levels t
        // lands in [2] and the root in [0].
        std::size_t i = depth;
        for (const Transform* p = t; p; p = p->parent())
            out[--i] = math::Trs{p->localPosition(), p->localRotation(), p->localScale()};
    }
    // The view points into this buffer, so it may not outlive it. A temporary ChainBuffer inside a
    // call's argument lasts until that call has returned.
    math::TrsChain Chain() const { return {heap.empty() ? inline_levels : heap.data(), count}; }
};

math::Quat ParentRotation(const Transform* parent) { return parent ? parent->rotation() : math::Quat::Identity(); }

}  // namespace

// Every change takes a stamp newer than all before it, so the newest stamp along a chain grows
// with any change in it; a sum of per-transform counts could come out equal after a re-parent.
namespace {
// Relaxed order is enough, since only the uniqueness and growth of the number matter. The first
// stamp is 1, above the 0 of an untouched transform.
std::atomic<std::uint64_t> g_pose_stamp{0};
}  // namespace

// Call it after the fields are written, since listeners run inside it. Descendants are notified,
// but their own version_ and hasChanged stay as they were; Version() finds the new stamp by
// looking upwards.
void Transform::Touch() {
    version_ = g_pose_stamp.fetch_add(1, std::memory_order_relaxed) + 1;
    hasChanged = true;
    NotifySubtree();
}

// A change here changes the Version() of every descendant too.
void Transform::NotifySubtree() {
    NotifySelf();
    // The loop holds iterators into children_, so listeners must not re-parent, reorder or destroy
    // transforms from inside the call.
    for (Transform* child : children_) child->NotifySubtree();
}

void Transform::NotifySelf() {
    // By index: a listener may not add or remove watches from inside the call, but be safe.
    for (std::size_t i = 0; i < watches_.size(); ++i) watches_[i].listener->TransformChanged(*this, watches_[i].cookie);
}

void Transform::AddListener(TransformListener& listener, std::uint32_t cookie) {
    // A repeated pair is ignored, so registering twice does not double the calls.
    for (const Watch& w : watches_)
        if (w.listener == &listener && w.cookie == cookie) return;
    watches_.push_back({&listener, cookie});
}

void Transform::RemoveListener(TransformListener& listener, std::uint32_t cookie) {
    for (std::size_t i = 0; i < watches_.size(); ++i) {
        if (watches_[i].listener == &listener && watches_[i].cookie == cookie) {
            // The last entry fills the gap, which avoids shifting the rest but means the order of
            // watches is not kept.
            watches_[i] = watches_.back();
            watches_.pop_back();
            return;
        }
    }
}

void Transform::ReplaceListenerCookie(TransformListener& listener, std::uint32_t from, std::uint32_t to) {
    for (Watch& w : watches_) {
        if (w.listener == &listener && w.cookie == from) {
            w.cookie = to;
            return;
        }
    }
}

std::uint64_t Transform::Version() const {
    std::uint64_t v = version_;
    // With stamps 5 here, 9 on the parent and 3 on the root the result is 9; the next change
    // anywhere on the chain brings a larger stamp.
    for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
    return v;
}

void Transform::SetLocalPosition(math::Vec3 p) {
    local_position_ = p;
    Touch();
}
void Transform::SetLocalRotation(math::Quat q) {
    // Normalizing keeps rounding errors from building up when Rotate feeds its result back in
    // again and again.
    local_rotation_ = q.Normalized();
    Touch();
}
void Transform::SetLocalScale(math::Vec3 s) {
    local_scale_ = s;
    Touch();
}
math::Vec3 Transform::localEulerAngles() const { return local_rotation_.EulerAngles(); }
void Transform::SetLocalEulerAngles(math::Vec3 degrees) { SetLocalRotation(math::Quat::Euler(degrees)); }

math::Vec3 Transform::position() const {
    if (!parent_) return local_position_;
    // The parent's chain is used, since a transform's own rotation and scale do not move its
    // origin.
    return parent_->TransformPoint(local_position_);
}
math::Quat Transform::rotation() const {
    math::Quat q = local_rotation_;
    // Ancestors multiply from the left: for root A, child B and this transform the result is A * B
    // * local.
    for (const Transform* p = parent_; p; p = p->parent_) q = p->local_rotation_ * q;
    return q;
}
math::Vec3 Transform::lossyScale() const { return math::LossyScale(ChainBuffer(this).Chain()); }

void Transform::SetPosition(math::Vec3 p) {
    local_position_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}
void Transform::SetRotation(math::Quat q) {
    // World rotation is parent * local, so the local one is inverse(parent) * world.
    local_rotation_ = (ParentRotation(parent_).Inverse() * q).Normalized();
    Touch();
}
void Transform::SetPositionAndRotation(math::Vec3 p, math::Quat q) {
    local_position_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    local_rotation_ = (ParentRotation(parent_).Inverse() * q).Normalized();
    // One Touch for both values, so listeners are called once and do not see the new position with
    // the old rotation.
    Touch();
}
math::Vec3 Transform::eulerAngles() const { return rotation().EulerAngles(); }
void Transform::SetEulerAngles(math::Vec3 degrees) { SetRotation(math::Quat::Euler(degrees)); }

math::Vec3 Transform::forward() const { return rotation() * math::Vec3::Forward(); }
math::Vec3 Transform::right() const { return rotation() * math::Vec3::Right(); }
math::Vec3 Transform::up() const { return rotation() * math::Vec3::Up(); }

void Transform::Translate(math::Vec3 delta, bool in_world_space) {
    if (in_world_space) {
        SetPosition(position() + delta);
    } else {
        // The delta is rotated but not scaled: (0, 0, 1) moves one world unit forward even at
        // scale 2.
        SetPosition(position() + TransformDirection(delta));
    }
}

void Transform::Rotate(math::Vec3 euler_degrees, bool in_world_space) {
    math::Quat r = math::Quat::Euler(euler_degrees);
    if (in_world_space) {
        // A turn multiplied on the left is about the world axes; on the right, as below, it is
        // about the transform's own axes.
        SetRotation(r * rotation());
    } else {
        SetLocalRotation(local_rotation_ * r);
    }
}

void Transform::LookAt(math::Vec3 target, math::Vec3 world_up) {
    math::Vec3 dir = target - position();
    // A target at this very position gives no direction, so the rotation is kept.
    if (dir.x == 0 && dir.y == 0 && dir.z == 0) return;
    SetRotation(math::Quat::LookRotation(dir, world_up));
}

math::Vec3 Transform::TransformPoint(math::Vec3 local) const { return math::TransformPoint(ChainBuffer(this).Chain(), local); }
math::Vec3 Transform::InverseTransformPoint(math::Vec3 world) const {
    return math::InverseTransformPoint(ChainBuffer(this).Chain(), world);
}
math::Vec3 Transform::TransformDirection(math::Vec3 local) const { return rotation() * local; }
math::Vec3 Transform::InverseTransformDirection(math::Vec3 world) const { return rotation().Inverse() * world; }
math::Vec3 Transform::TransformVector(math::Vec3 local) const { return math::TransformVector(ChainBuffer(this).Chain(), local); }
math::Mat4 Transform::localToWorldMatrix() const { return math::LocalToWorldMatrix(ChainBuffer(this).Chain()); }
math::Mat4 Transform::worldToLocalMatrix() const { return math::WorldToLocalMatrix(ChainBuffer(this).Chain()); }

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

// Leaves the transform in no child or root list and does not call Touch; SetParent attaches it
// again and touches it afterwards.
void Transform::DetachFromParent() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_ = nullptr;
    } else if (Scene* scene = owner_->scene()) {
        scene->RemoveRoot(owner_);
    }
}

bool Transform::SetParent(Transform* new_parent, bool world_position_stays) {
    // Nothing is touched here, and the place among the siblings stays the same.
    if (new_parent == parent_) return true;
    // IsChildOf also accepts the transform itself, so self-parenting is refused too. A cycle would
    // make the walks up the parent links endless.
    if (new_parent && new_parent->IsChildOf(*this)) {
        Log::Warning("Transform::SetParent: '" + owner_->name() + "' cannot become a child of its own descendant");
        return false;
    }
    // Read before the parent changes, for the comparison at the end.
    const bool was_active = owner_->activeInHierarchy();
    math::Vec3 world_pos{};
    math::Quat world_rot{};
    math::Vec3 world_scale{};
    // World values have to be taken while the old chain is still linked.
    if (world_position_stays) {
        world_pos = position();
        world_rot = rotation();
        world_scale = lossyScale();
    }
    DetachFromParent();
    parent_ = new_parent;
    if (new_parent) {
        new_parent->children_.push_back(this);
        Scene* target = new_parent->owner_->scene();
        // A child follows its new parent into that parent's scene.
        if (target && target != owner_->scene()) owner_->engine().MoveToScene(*owner_, *target);
    } else if (Scene* scene = owner_->scene()) {
        scene->AddRoot(owner_);
    }
    if (world_position_stays) {
        local_position_ = parent_ ? parent_->InverseTransformPoint(world_pos) : world_pos;
        local_rotation_ = (ParentRotation(parent_).Inverse() * world_rot).Normalized();
        math::Vec3 parent_scale = parent_ ? parent_->lossyScale() : math::Vec3::One();
        // World scale 6 under a parent scale of 2 becomes local 3. A zero parent scale has no
        // inverse, so that axis becomes 0 instead of infinity or NaN.
        auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        local_scale_ = {div(world_scale.x, parent_scale.x), div(world_scale.y, parent_scale.y),
                        div(world_scale.z, parent_scale.z)};
    }
    Touch();
    const bool now_active = owner_->activeInHierarchy();
    // Sent last, when links and pose are final, and only if the active state really flipped.
    if (was_active != now_active) owner_->engine().ActiveChanged(*owner_, now_active);
    return true;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::GetRandomChild(math::Random& random) const {
    if (children_.empty()) return nullptr;
    return children_[static_cast<std::size_t>(random.Range(0, childCount()))];
}

// Counts among the parent's children or, for a root, among the scene's roots; a root without a
// scene gets 0.
int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    if (Scene* scene = owner_->scene()) return scene->RootIndex(owner_);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        // The range is taken after removal. In [A, B, C], moving A to 2 gives [B, C, A], and the
        // count 3 that SetAsLastSibling passes is clamped to the same place.
        index = std::clamp(index, 0, static_cast<int>(siblings.size()));
        siblings.insert(siblings.begin() + index, this);
    } else if (Scene* scene = owner_->scene()) {
        scene->RemoveRoot(owner_);
        scene->AddRoot(owner_, index);
    }
    // Reordering counts as a change, although the pose is the same.
    Touch();
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(parent_ ? parent_->childCount() : (owner_->scene() ? owner_->scene()->rootCount() : 0));
}

// Each step takes the first child with the matching name and does not go back, so "a/b" fails if
// the first "a" has no "b", even when a later "a" does. An empty path gives nullptr; "a/" gives
// the same as "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->owner_->name() == part) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

Transform* Transform::FindDescendant(std::string_view name) const {
    for (Transform* child : children_) {
        // A child is tested before its own subtree, and that subtree before the next sibling; the
        // starting transform is not a candidate.
        if (child->owner_->name() == name) return child;
        if (Transform* found = child->FindDescendant(name)) return found;
    }
    return nullptr;
}

}  // namespace engine
