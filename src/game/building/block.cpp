/*
 * Damage is settled by the block's owner: TakeDamage lowers hp and, once it runs out, sets
 * destroyed, sends DestroyRpc and only then destroys the object. The destroyed flag carries the
 * cause to Destroyed, which spawns debris only when it is set, so a client needs the flag before
 * its copy goes.
 */
#include "game/building/block.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "game/building/destoy_block_particle.h"
#include "game/building/material_list.h"
#include "game/building/room_rules.h"

namespace game {

int TextureFromCreationData(const engine::NetworkView* view) {
    if (!view || view->InstantiationData().empty()) return 0;
    const net::Value& v = view->InstantiationData()[0];
    if (const auto* i = v.get_if<std::int32_t>()) return *i;
    return 0;
}

void Block::Created() {
    if (!mesh) mesh = engine::Ref<engine::MeshRenderer>(GetComponent<engine::MeshRenderer>());
    const auto* view = GetComponent<engine::NetworkView>();
    // Without creation data the helper would return 0 and overwrite a number the creator had
    // already set.
    if (view && !view->InstantiationData().empty()) block_texture = TextureFromCreationData(view);
}

void Block::FirstActive() { ApplyMaterial(); }

void Block::ApplyMaterial() {
    if (engine::MeshRenderer* m = mesh.Get()) m->SetSharedMaterial(MaterialList::Of(engine()).Material(block_texture));
}

void Block::TakeDamage(float damage, const engine::RemoteCallInfo& info) {
    // A NaN would stick in hp, and hp <= 0 would then never be true.
    if (!std::isfinite(damage) || damage < 0) return;
    auto* view = GetComponent<engine::NetworkView>();
    if (!OwnsObject(view)) return;
    if (CurrentRoomMode(engine()) == RoomMode::Private && !FromLocalClient(engine(), info)) return;
    hp -= damage;
    // Two hits of 60 take hp from 100 to 40 to -20; a third lowers it further, but the flag stops
    // a second send.
    if (hp <= 0 && !destroyed) {
        destroyed = true;
        if (view) view->RPC("DestroyRpc", net::Target::All);
        DestroyBlock();
    }
}

void Block::DestroyBlock() { DestroyEverywhere(gameObject()); }

void Block::DestroyRpc(const engine::RemoteCallInfo& info) {
    if (!SentByController(engine(), GetComponent<engine::NetworkView>(), info)) return;
    destroyed = true;
}

void Block::Destroyed() {
    if (!destroyed) return;
    const engine::Scene* scene = gameObject().scene();
    if (scene && scene->isUnloading()) return;
    const math::Vec3 pos = transform().position();
    const math::Quat rot = transform().rotation();
    engine::GameObject* debris = engine().Instantiate(kDebrisPath, pos, rot);
    if (!debris) return;
    if (auto* particle = debris->GetComponent<DestoyBlockParticle>()) {
        std::vector<math::Vec3> world;
        world.reserve(block_points.size());
        // The debris is a separate object, so the points leave block space while this transform
        // can still convert them.
        for (math::Vec3 p : block_points) world.push_back(transform().TransformPoint(p));
        particle->SetSettings(block_texture, world);
    }
}

}  // namespace game
