/*
 * Picks a skin number when the component is created and puts the whole look on when ActiveSkin is
 * called. Created calls ActiveSkin itself only for a character in a room that belongs to another
 * player; for the local character, and when playing alone, it only settles the number. ActiveSkin
 * reads the room's game mode and the owner's team at that moment, so a later change of either
 * shows only after another call.
 */
#include "game/play_scene/skin_manager.h"

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/play_scene/game_manager.h"
#include "game/play_scene/player_properties.h"
#include "game/play_scene/room_properties.h"

namespace game {

namespace {

// Offline mode counts as no room, so playing alone takes the hub's skin number even if the network
// reports a room.
engine::Network* RoomNetwork(engine::Engine& e) {
    engine::Network* network = engine::Network::Of(e);
    return network && !network->OfflineMode() && network->InRoom() ? network : nullptr;
}

}  // namespace

void SkinManager::Created() {
    engine::Network* network = RoomNetwork(engine());
    if (!network) {
        // Alone, the hub's choice dresses the body seen in third person and the corpse.
        engine::Engine::Scope scope(engine());
        if (GameManager* hub = GameManager::Instance.Get()) skin_number = hub->skin_number;
        return;
    }
    auto* view = GetComponent<engine::NetworkView>();
    if (!view) return;
    // If the creation data is empty, the template's number stays.
    if (skin_number != 0) {
        const net::ValueArray& data = view->InstantiationData();
        if (!data.empty()) skin_number = data[0].AsInt32(skin_number);
    }
    if (!view->IsMine()) ActiveSkin();
}

void SkinManager::ActiveSkin() {
    // Without a name tag nothing below runs, neither material nor weapon holder, and the later
    // uses of nick_name rely on this check.
    if (!nick_name) return;
    // The signed range check comes before the cast to size_t, where -1 would turn into a huge
    // index. With three skins, 0 to 2 pass; -1 and 3 leave the renderers as they are.
    if (m_PlayerSkinsDataBase && skin_number >= 0 &&
        skin_number < static_cast<int>(m_PlayerSkinsDataBase->skins.size())) {
        const engine::MaterialPtr& material = m_PlayerSkinsDataBase->skins[static_cast<std::size_t>(skin_number)];
        for (const auto& renderer : skin_mesh)
            if (renderer && material) renderer->SetSharedMaterial(material);
    }
    if (skin) skin->SetActive(true);

    if (root_weapon && weapon_root_hand) {
        root_weapon->transform().SetParent(&weapon_root_hand->transform(), false);
        root_weapon->transform().SetLocalPosition({0, 0, 0});
    }
    if (root_weapon) root_weapon->SetActive(true);
    if (head_root) nick_name->transform().SetParent(&head_root->transform(), false);
    nick_name->SetActive(true);

    auto* view = GetComponent<engine::NetworkView>();
    if (engine::Network* network = RoomNetwork(engine()); network && view) {
        const net::Player* owner = network->FindPlayer(view->OwnerActor());
        if (auto* text = nick_name->GetComponentInChildren<engine::ui::Text>(true)) {
            if (owner) text->SetText(owner->nickname);
            if (RoomProperties::GetGameMode() == RoomProperties::GameMode::PvP10x10) {
                auto* outline = text->GetComponent<engine::ui::Outline>();
                // An outline that is already there is reused, so repeated calls do not pile up
                // components.
                if (!outline) outline = text->gameObject().AddComponent<engine::ui::Outline>();
                const bool blue = owner && PlayerProperties::GetTeam(*owner) == PlayerProperties::Team::blue;
                outline->effectColor = blue ? kBlueTeamOutline : kRedTeamOutline;
            }
        }
    }

    if (animator) {
        animator->SetEnabled(true);
        if (view && !view->IsMine()) animator->Rebind();
    }
}

}  // namespace game
