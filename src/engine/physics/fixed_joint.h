// FixedJoint: holds its object's body and a connected body in the relative pose they had when
// they were connected, so that moving one carries the other. Without a connected body the joint
// does nothing. Needs a Rigidbody on its own object (added with it).
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/rigidbody.h"
#include "math/vec3.h"

namespace engine {

namespace physics_detail {
struct JointLink;
}

class FixedJoint final : public Component {
public:
    using Requires = ComponentList<Rigidbody>;

    FixedJoint();
    ~FixedJoint() override;

    // The body held by this joint; nullptr when disconnected or when that body was destroyed.
    Rigidbody* connectedBody() const { return connected_.Get(); }
    // Connects (or, with nullptr, disconnects). A body of the joint's own object is refused.
    void SetConnectedBody(Rigidbody* body);

    // The joint's point in its own body's frame.
    math::Vec3 anchor() const { return anchor_; }
    void SetAnchor(math::Vec3 anchor) { anchor_ = anchor; }
    // The joint's point in the connected body's frame. With `auto_configure_connected_anchor`
    // it is worked out when the body is connected, so that nothing jumps.
    math::Vec3 connectedAnchor() const { return connected_anchor_; }
    void SetConnectedAnchor(math::Vec3 anchor) { connected_anchor_ = anchor; }
    bool auto_configure_connected_anchor = true;

    // True while the two bodies are held together in the world.
    bool IsConnected() const;

protected:
    void Enabled() override;
    void Disabled() override;
    void FixedUpdate() override;

private:
    friend struct physics_detail::JointLink;

    Ref<Rigidbody> connected_;
    math::Vec3 anchor_{};
    math::Vec3 connected_anchor_{};
    std::unique_ptr<physics_detail::JointLink> link_;
};

}  // namespace engine
