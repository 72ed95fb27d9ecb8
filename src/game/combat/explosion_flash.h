// ExplosionFlash: the short flash of an explosion, a bright unlit ball that swells to `radius`
// within a few hundredths of a second and shrinks away, gone (with its object) after `duration`.
// The renderer has only the sun for a light, so the flash is an emissive-looking surface.
#pragma once

#include "engine/core/component.h"

namespace game {

class ExplosionFlash final : public engine::Component {
public:
    float radius = 1.6f;     // the ball's largest radius, metres
    float duration = 0.18f;  // seconds from the start to gone
    float peak = 0.05f;      // seconds to the largest size

    // The flash's scale factor (0..1 of radius) at t seconds after it started.
    float ScaleAt(float t) const;

protected:
    void Created() override;
    void Update() override;

private:
    float age_ = 0;
};

}  // namespace game
