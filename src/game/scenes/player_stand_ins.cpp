#include "game/scenes/player_stand_ins.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "game/play_scene/game_manager.h"

namespace game {

// ---- PlayerManagerStandIn ----------------------------------------------------------------------

bool PlayerManagerStandIn::IsMine() const {
    const engine::NetworkView* view = GetComponent<engine::NetworkView>();
    return !view || view->IsMine();
}

void PlayerManagerStandIn::Created() {
    if (!IsMine()) return;
    if (engine::GameObject* c = camera.Get()) c->SetActive(true);
}

void PlayerManagerStandIn::Enabled() {
    if (!IsMine() || listening_) return;
    state_listener_ = PlayerEvents::OnPlayerChangeState.Add([this](PlayerState state) { player_state = state; });
    listening_ = true;
}

void PlayerManagerStandIn::Disabled() {
    if (!listening_) return;
    PlayerEvents::OnPlayerChangeState.Remove(state_listener_);
    listening_ = false;
}

void PlayerManagerStandIn::AddHp(int amount) { hp = std::clamp(hp + static_cast<float>(amount), 0.0f, 100.0f); }

// ---- WeaponManagerStandIn ----------------------------------------------------------------------

void WeaponManagerStandIn::SetHand() {
    current_local_hand_object = -1;
    current_local_weapon = 0;
}

void WeaponManagerStandIn::SetHandBlock(int hand_object, int block_texture) {
    current_local_hand_object = hand_object;
    if (hand_object == 0) current_local_block = block_texture;
    current_local_weapon = 0;
}

void WeaponManagerStandIn::Reload() {
    if (current_local_weapon != -1) ++reload_requests;
}

void WeaponManagerStandIn::ChangeLocalWeapon(int num) { current_local_weapon = num; }

// ---- SkinManagerStandIn ------------------------------------------------------------------------

void SkinManagerStandIn::Created() {
    const engine::NetworkView* view = GetComponent<engine::NetworkView>();
    const net::ValueArray* data = view ? &view->InstantiationData() : nullptr;
    if (data && !data->empty()) {
        if (const auto* skin = (*data)[0].get_if<std::int32_t>()) skin_number = *skin;
    } else if (GameManager* gm = GameManager::Instance.Get()) {
        skin_number = gm->skin_number;
    }
    ActiveSkin();
}

void SkinManagerStandIn::ActiveSkin() {
    if (skin_number < 0 || skin_number >= static_cast<int>(skins.size())) return;
    for (const auto& renderer : skin_mesh)
        if (engine::MeshRenderer* r = renderer.Get()) r->SetSharedMaterial(skins[static_cast<std::size_t>(skin_number)]);
}

}  // namespace game
