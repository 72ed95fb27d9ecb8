// ParticleBurst: a small particle system for debris and hit effects: bursts of little cubes or
// camera-facing quads that fly off with a random speed inside a cone, fall under gravity, spin,
// shrink and vanish when their lifetime ends. All pieces of a burst are drawn in one call.
//
// Emitting happens when the component is enabled (playOnEnable) or on Emit. Particles move in
// world space, so moving the emitter later does not drag live pieces with it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_device.h"
#include "math/color.h"
#include "math/quat.h"
#include "math/random.h"
#include "math/vec3.h"

namespace engine {

enum class ParticleShape : std::uint8_t { Cube, Quad };

struct Particle {
    math::Vec3 position;
    math::Vec3 velocity;
    math::Quat rotation;
    math::Vec3 spin_axis{0, 1, 0};
    float spin_speed = 0;  // degrees per second
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
};

class ParticleBurst final : public Component {
public:
    ParticleShape shape = ParticleShape::Cube;
    int count = 12;                 // pieces per burst
    float size = 0.15f;             // edge length at birth
    float lifetime = 1.0f;          // seconds
    float lifetimeJitter = 0.25f;   // each piece lives lifetime * (1 +- jitter)
    float minSpeed = 1.5f, maxSpeed = 4.0f;
    math::Vec3 direction{0, 1, 0};  // the cone's axis, in world space
    float spreadAngle = 60;         // the cone's half-angle in degrees; 180 flies every way
    math::Vec3 gravity{0, -9.81f, 0};
    float maxSpin = 360;            // degrees per second
    bool shrink = true;             // pieces shrink to nothing over their life
    bool playOnEnable = true;
    bool destroyWhenDone = false;   // destroys its object once the last piece is gone
    bool useUnscaledTime = false;
    math::Color color = math::Color::White();  // tint of every piece
    MaterialPtr material;           // null: a plain lit material of `color`
    std::uint32_t seed = 1;         // same seed, same burst

    // Adds `n` pieces at the object's position (or at `position`). The total is capped by the
    // quality preset's particle limit when a render system is present.
    void Emit(int n);
    void Emit(int n, math::Vec3 position);
    void Clear() { particles_.clear(); }

    const std::vector<Particle>& particles() const { return particles_; }
    bool IsAlive() const { return !particles_.empty(); }

    // The pieces as instances; quads turn to face a camera of the given rotation.
    void BuildInstances(const math::Quat& camera_rotation, std::vector<InstanceData>& out) const;
    // The mesh and material the pieces are drawn with.
    const MeshPtr& pieceMesh() const;
    const MaterialPtr& pieceMaterial();
    // Where the live pieces are (empty when none).
    Bounds bounds() const;

protected:
    void Enabled() override;
    void Disabled() override;
    void Update() override;

private:
    friend class RenderSystem;
    math::Random random_{1};
    bool seeded_ = false;
    std::vector<Particle> particles_;
    MaterialPtr default_material_;
    bool emitted_ = false;
};

}  // namespace engine
