/*
 * Scatters the pieces of a destroyed block and clears them away. SetSettings must come before
 * FirstActive, which creates the pieces once and starts the DestoyBlock routine that ends by
 * destroying this object.
 */
#include "game/building/destoy_block_particle.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "game/building/material_list.h"
#include "math/random.h"

namespace game {

void DestoyBlockParticle::SetSettings(int texture, std::span<const math::Vec3> points) {
    block_points.insert(block_points.end(), points.begin(), points.end());
    block_texture = texture;
}

void DestoyBlockParticle::FirstActive() {
    math::Random& random = math::DefaultRandom();
    engine::MaterialPtr material = MaterialList::Of(engine()).Material(block_texture);
    for (math::Vec3 p : block_points) {
        // Without a template no pieces are made, but the routine still starts and removes this
        // object.
        if (!block_template) break;
        engine::GameObject* piece = engine().Instantiate(*block_template, p, math::Quat::Identity());
        if (!piece) continue;
        const auto angle = [&] { return static_cast<float>(random.RangeInclusive(-360, 360)); };
        piece->transform().SetRotation(math::Quat::Euler(angle(), angle(), angle()));
        // Offsets are never negative, so pieces shift up to 0.5 towards the positive side of each
        // axis.
        piece->transform().SetPosition(
            p + math::Vec3{random.Range(0.0f, 0.5f), random.Range(0.0f, 0.5f), random.Range(0.0f, 0.5f)});
        if (auto* r = piece->GetComponent<engine::MeshRenderer>()) r->SetSharedMaterial(material);
        blocks.emplace_back(piece);
    }
    StartRoutine(DestoyBlock());
}

engine::Routine DestoyBlockParticle::DestoyBlock() {
    co_await engine::WaitSeconds(time_to_destroy);
    for (auto& piece : blocks) {
        // A piece that is already gone is skipped, though its wait still runs.
        if (engine::GameObject* g = piece.Get()) engine().Destroy(g);
        co_await engine::WaitSeconds(time_between_destroy);
    }
    engine().Destroy(&gameObject());
}

}  // namespace game
