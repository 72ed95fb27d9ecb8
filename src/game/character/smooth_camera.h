// SmoothCamera: a small lag of the first-person camera (or the weapon view) against the look
// input: turning pushes it a little the other way, and it eases back to its rest position.
#pragma once

#include "engine/core/component.h"
#include "math/vec3.h"

namespace game {

class SmoothCamera final : public engine::Component {
public:
    float amount = 0.02f;
    float maxAmount = 0.03f;
    float smooth = 3;
    math::Vec3 def{};     // rest local position, taken when created
    math::Vec3 factor{};  // current offset

protected:
    void Created() override;
    void Update() override;
};

}  // namespace game
