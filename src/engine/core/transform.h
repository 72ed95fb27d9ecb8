// Transform: position, rotation and scale of a GameObject, relative to its parent, and the
// ordered list of its children. Every GameObject owns exactly one.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "math/quat.h"
#include "math/vec3.h"

namespace math {
struct Mat4;
class Random;
}

namespace engine {

class GameObject;
class Transform;

// Told when a watched transform may have moved: its own pose or parent changed, or an
// ancestor's did (every change of Version()), and when its object's layer changed. Systems
// that mirror transforms (drawing batches, physics) keep lists of what changed instead of
// looking at every object each frame. Calls come from inside the change: note it, no more.
class TransformListener {
public:
    virtual void TransformChanged(Transform& transform, std::uint32_t cookie) = 0;

protected:
    ~TransformListener() = default;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local pose, relative to the parent (world pose for roots).
    math::Vec3 localPosition() const { return local_position_; }
    math::Quat localRotation() const { return local_rotation_; }
    math::Vec3 localScale() const { return local_scale_; }
    void SetLocalPosition(math::Vec3 p);
    void SetLocalRotation(math::Quat q);
    void SetLocalScale(math::Vec3 s);
    math::Vec3 localEulerAngles() const;  // degrees, each in [0, 360)
    void SetLocalEulerAngles(math::Vec3 degrees);

    // World pose.
    math::Vec3 position() const;
    math::Quat rotation() const;
    math::Vec3 lossyScale() const;
    void SetPosition(math::Vec3 p);
    void SetRotation(math::Quat q);
    void SetPositionAndRotation(math::Vec3 p, math::Quat q);
    math::Vec3 eulerAngles() const;
    void SetEulerAngles(math::Vec3 degrees);

    math::Vec3 forward() const;
    math::Vec3 right() const;
    math::Vec3 up() const;

    void Translate(math::Vec3 delta, bool in_world_space = false);
    void Rotate(math::Vec3 euler_degrees, bool in_world_space = false);
    void LookAt(math::Vec3 target, math::Vec3 world_up = math::Vec3::Up());

    math::Vec3 TransformPoint(math::Vec3 local) const;
    math::Vec3 InverseTransformPoint(math::Vec3 world) const;
    math::Vec3 TransformDirection(math::Vec3 local) const;         // rotation only
    math::Vec3 InverseTransformDirection(math::Vec3 world) const;  // rotation only
    math::Vec3 TransformVector(math::Vec3 local) const;            // rotation and scale
    math::Mat4 localToWorldMatrix() const;
    math::Mat4 worldToLocalMatrix() const;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform& root();
    // Re-parents; with world_position_stays the world pose is kept, otherwise the local one.
    // Refuses (returns false) to make a transform its own ancestor.
    bool SetParent(Transform* new_parent, bool world_position_stays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;  // nullptr when out of range
    // A child picked uniformly by the given random source; nullptr without children.
    Transform* GetRandomChild(math::Random& random) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    // A child by name, or by a path of child names "a/b/c"; inactive children included.
    Transform* Find(std::string_view name_or_path) const;
    // The first descendant with this name, depth first in hierarchy order, inactive included.
    Transform* FindDescendant(std::string_view name) const;

    // Grows whenever this transform's or an ancestor's pose or parent changes (and never comes
    // back to an earlier value), so that systems (physics, rendering) can notice scene-side moves
    // cheaply.
    std::uint64_t Version() const;
    bool hasChanged = false;  // set on any change; cleared by whoever consumes it

    // Watches this transform; the cookie comes back with each call. A listener may watch with
    // several cookies (one per collider, say). Remove before the listener or the object goes.
    void AddListener(TransformListener& listener, std::uint32_t cookie);
    void RemoveListener(TransformListener& listener, std::uint32_t cookie);
    // The listener's entry with `from` now carries `to` (after the listener renumbered).
    void ReplaceListenerCookie(TransformListener& listener, std::uint32_t from, std::uint32_t to);

private:
    struct Watch {
        TransformListener* listener;
        std::uint32_t cookie;
    };
    friend class GameObject;
    friend class Engine;
    void Touch();
    void NotifySubtree();
    void NotifySelf();
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    math::Vec3 local_position_{};
    math::Quat local_rotation_{};
    math::Vec3 local_scale_{1, 1, 1};
    std::uint64_t version_ = 0;
    std::vector<Watch> watches_;
};

}  // namespace engine
