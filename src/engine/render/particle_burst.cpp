/*
 * Emits pieces, moves them and turns them into instances for drawing. Enabled registers the burst
 * with the render system, when there is one, and Disabled takes it off again. Emit fills the
 * particle list, Update ages and moves the pieces and drops the expired ones, and BuildInstances
 * reads the same list each time a camera draws the burst. Positions stay in world space
 * throughout.
 */
#include "engine/render/particle_burst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {

const MeshPtr& CubeMesh() {
    static const MeshPtr mesh = std::make_shared<Mesh>(meshes::Box({1, 1, 1}));
    return mesh;
}

// A unit quad in the xy plane facing -z: it faces a camera that has the same rotation.
const MeshPtr& QuadMesh() {
    static const MeshPtr mesh = [] {
        auto m = std::make_shared<Mesh>("Quad");
        m->Append(meshes::Plane(1, 1), math::Mat4::Rotate(math::Quat::Euler(-90, 0, 0)));
        return m;
    }();
    return mesh;
}

}  // namespace

void ParticleBurst::Enabled() {
    if (auto* rs = engine().GetSubsystem<RenderSystem>()) rs->AddParticleBurst(*this);
    if (playOnEnable) Emit(count);
}

void ParticleBurst::Disabled() {
    if (auto* rs = engine().GetSubsystem<RenderSystem>()) rs->RemoveParticleBurst(*this);
}

void ParticleBurst::Emit(int n) { Emit(n, transform().position()); }

void ParticleBurst::Emit(int n, math::Vec3 position) {
    // Seeded on the first emit, so a seed set after construction still counts. Later bursts carry
    // on the same random sequence.
    if (!seeded_) {
        random_.SetSeed(seed);
        seeded_ = true;
    }
    int limit = 100000;
    if (auto* rs = engine().GetSubsystem<RenderSystem>()) limit = rs->quality().current().max_particles;
    // With a limit of 256 and 250 pieces alive, a request for 12 becomes 6. When the list is full,
    // n is zero or negative and the loop adds nothing.
    n = std::min(n, limit - static_cast<int>(particles_.size()));
    const math::Vec3 axis = direction.SqrLength() > 0 ? direction.Normalized() : math::Vec3::Up();
    const math::Quat to_axis = math::Quat::FromToRotation(math::Vec3::Up(), axis);
    const float spread = std::clamp(spreadAngle, 0.0f, 180.0f) * math::kDeg2Rad;
    for (int i = 0; i < n; ++i) {
        // A direction uniformly spread over the cone's cap around +y, then turned onto the axis.
        const float cos_min = std::cos(spread);
        // Equal steps of height on a unit sphere cover equal areas, so a uniform z spreads the
        // pieces evenly. A spread of 60 degrees gives z from 0.5 to 1; 180 gives -1 to 1, the
        // whole sphere.
        const float z = random_.Range(cos_min, 1.0f);
        const float phi = random_.Range(0.0f, 2 * math::kPi);
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        const math::Vec3 local{r * std::cos(phi), z, r * std::sin(phi)};
        Particle p;
        p.position = position;
        p.velocity = to_axis * local * random_.Range(minSpeed, maxSpeed);
        p.rotation = random_.RotationUniform();
        p.spin_axis = random_.OnUnitSphere();
        p.spin_speed = random_.Range(-maxSpin, maxSpin);
        // The floor keeps the lifetime above zero, because BuildInstances divides by it.
        p.lifetime = std::max(0.01f, lifetime * (1 + random_.Range(-lifetimeJitter, lifetimeJitter)));
        p.size = size;
        particles_.push_back(p);
    }
    emitted_ = emitted_ || n > 0;
}

void ParticleBurst::Update() {
    const float dt = useUnscaledTime ? engine().time().UnscaledDelta() : engine().time().Delta();
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        if (p.spin_speed != 0) p.rotation = math::Quat::AngleAxis(p.spin_speed * dt, p.spin_axis) * p.rotation;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    // Checking emitted_ keeps an object alive while it still waits for its first burst.
    if (destroyWhenDone && emitted_ && particles_.empty()) engine().Destroy(&gameObject());
}

void ParticleBurst::BuildInstances(const math::Quat& camera_rotation, std::vector<InstanceData>& out) const {
    const std::uint32_t tint = PackColor(color);
    for (const Particle& p : particles_) {
        // A piece at age 0.25 of a lifetime of 1 is drawn at 0.75 of its birth size.
        const float life = shrink ? std::max(0.0f, 1 - p.age / p.lifetime) : 1.0f;
        const float s = p.size * life;
        const math::Quat rot = shape == ParticleShape::Quad ? camera_rotation : p.rotation;
        out.push_back({math::Mat4::TRS(p.position, rot, {s, s, s}), tint});
    }
}

const MeshPtr& ParticleBurst::pieceMesh() const { return shape == ParticleShape::Quad ? QuadMesh() : CubeMesh(); }

const MaterialPtr& ParticleBurst::pieceMaterial() {
    if (material) return material;
    if (!default_material_) default_material_ = std::make_shared<Material>(MaterialShader::Standard, "Particle");
    return default_material_;
}

Bounds ParticleBurst::bounds() const {
    Bounds b;
    for (const Particle& p : particles_) {
        // Padding by the full birth size is enough for any rotation: a cube's corner lies about
        // 0.87 edge lengths from its centre.
        b.Encapsulate(p.position - math::Vec3::One() * p.size);
        b.Encapsulate(p.position + math::Vec3::One() * p.size);
    }
    return b;
}

}  // namespace engine
