/*
 * Both ways into an offline game end in StartOffline, which first readies the network layer, then
 * stores the texture number and last asks for the scene switch. A new map takes its number from
 * map_texture, while a saved one derives it from the root name and goes no further when there is
 * none.
 */
#include "game/lobby/single_player_menu.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/network/network.h"
#include "engine/prefs/prefs.h"
#include "game/lobby/main_menu.h"
#include "game/lobby/map_texture.h"
#include "game/play_scene/game_functions.h"
#include "kelmo/scene_management/scenes.h"
#include "kelmo/services/next_frame_call.h"

namespace game {

std::optional<int> SinglePlayerMenu::TextureFromSaveRoot(std::string_view root) {
    if (root == "Desert") return 10;
    return GameFunctions::GetCurrentTextureFromSave(root);
}

std::filesystem::path SinglePlayerMenu::SavesFolder() {
    return std::filesystem::path(GameFunctions::GetStorageDirectory()) / "Orvik" / "SavesMaps";
}

void SinglePlayerMenu::SinglePlayNew() {
    // Without a map_texture the new map gets texture 0.
    StartOffline(map_texture ? map_texture->current_texture : 0);
}

void SinglePlayerMenu::SinglePlayFromSave(const std::string& map) {
    const std::optional<int> texture = TextureFromSaveRoot(map);
    if (!texture) {
        engine::Log::Warning("SinglePlayerMenu: the save \"" + map + "\" names no map texture; not started");
        return;
    }
    StartOffline(*texture);
}

void SinglePlayerMenu::StartOffline(int texture) {
    if (engine::Network* n = engine::Network::Of(engine())) {
        // Only a live online session is closed, so the menu also works when the client never
        // connected.
        if (!n->OfflineMode() && n->client().state() != net::Client::State::Disconnected) n->Disconnect();
        n->SetOfflineMode(true);
        // Chat lines offline are signed with the name the menu shows, as they are online.
        const std::string nickname = engine().prefs().GetString(MainMenu::kNicknameKey);
        // An empty name or one made only of spaces is skipped.
        if (nickname.find_first_not_of(' ') != std::string::npos) n->SetNickName(nickname);
    }
    // Stored before the switch is requested, so that the number is in place when the new scene
    // loads.
    engine().prefs().SetInt(kMapTextureKey, texture);
    Kelmo::NextFrameCall::SavePrefs();
    Kelmo::SceneManagement::SceneLoader::SwitchToScene(Kelmo::SceneManagement::Scenes::CreativeMap, -1);
}

}  // namespace game
