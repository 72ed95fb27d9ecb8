/*
 * Gives its object a sphere and rescales it each frame by age until it destroys the object.
 * Created sets the starting size and Update adds up frame time, both through ScaleAt.
 */
#include "game/combat/explosion_flash.h"

#include <algorithm>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"

namespace game {

// With the defaults: 0.3 at 0 s, 0.65 at 0.025, 1 at 0.05, 0.5 at 0.115 and 0 from 0.18. The order
// of the tests keeps both divisors above zero.
float ExplosionFlash::ScaleAt(float t) const {
    if (t <= 0) return 0.3f;
    if (t < peak) return 0.3f + 0.7f * t / peak;
    if (t >= duration) return 0;
    return 1.0f - (t - peak) / (duration - peak);
}

void ExplosionFlash::Created() {
    // Static, so all flashes share one mesh and one material.
    static const auto mesh = std::make_shared<engine::Mesh>(engine::meshes::Sphere(1.0f, 16, 10));
    static const auto material = [] {
        auto m = std::make_shared<engine::Material>(engine::MaterialShader::Unlit, "ExplosionFlash");
        m->SetColor({1.0f, 0.92f, 0.55f, 1});
        return m;
    }();
    gameObject().AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    gameObject().AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    const float s = radius * ScaleAt(0);
    transform().SetLocalScale({s, s, s});
}

void ExplosionFlash::Update() {
    age_ += engine().time().Delta();
    if (age_ >= duration) {
        engine().Destroy(&gameObject());
        return;
    }
    // The floor keeps the scale from reaching zero.
    const float s = std::max(radius * ScaleAt(age_), 0.001f);
    transform().SetLocalScale({s, s, s});
}

}  // namespace game
