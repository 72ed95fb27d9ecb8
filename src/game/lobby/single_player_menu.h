// SinglePlayerMenu: the offline part of the menu: a new map on the chosen ground, or a map from
// a save file. Either leaves the multiplayer service, switches the multiplayer layer to offline
// mode, stores the map texture as "MapTexture" and loads the play scene through the scene loader.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class MapTexture;

class SinglePlayerMenu final : public engine::Component {
public:
    static constexpr const char* kMapTextureKey = "MapTexture";
    static constexpr const char* kSaveFileKey = "SaveFile";

    engine::Ref<MapTexture> map_texture;

    // A new map on map_texture's ground.
    void SinglePlayNew();
    // A saved map; map is the save's root element name ("Texture3"). The save file itself is
    // named by the stored "SaveFile", which the save list sets. A root without a texture number
    // is refused with a warning, and the menu stays.
    void SinglePlayFromSave(const std::string& map);

    // The map texture number of a save's root element name (GameFunctions'
    // GetCurrentTextureFromSave); the earlier versions' "Desert" is 10.
    static std::optional<int> TextureFromSaveRoot(std::string_view root);

    // Where the saved maps are: the storage root + "/Orvik/SavesMaps/".
    static std::filesystem::path SavesFolder();


private:
    void StartOffline(int texture);
};

}  // namespace game
