// SaveAndLoad: on the play scene's "GameManager" object. Writes the current map's blocks,
// vehicles, doors and signs to a named file in the saves folder, and when the scene starts on the
// master client (or offline) re-creates the objects of the save the menu chose ("SaveFile").
//
// Online, the whole save is created in one frame once the service has handed this client enough
// object ids (one round trip), so that thousands of objects do not each wait for an id.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/persistence/map_save_file.h"
#include "math/result.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class GameManager;

class SaveAndLoad final : public engine::Component {
public:
    static constexpr const char* kSaveFileKey = "SaveFile";
    // Files above this are refused unread.
    static constexpr std::uintmax_t kMaxFileBytes = 256u * 1024u * 1024u;
    // Nothing legitimate lies farther out on any axis; such elements are skipped.
    static constexpr float kMaxCoordinate = kMapSaveMaxCoordinate;

    std::vector<engine::Ref<engine::GameObject>> objects;  // working list of a save; empty between saves
    std::string folder;                                   // storage root + "/Orvik/SavesMaps/"
    engine::Ref<GameManager> game_manager;

    // Text key of the last save's failure for the save panel ("" after a success).
    std::string last_error;

    // How files are written; tests swap in a failing writer. Atomic: temporary file, fsync,
    // rename, folder fsync.
    std::function<math::Result<void>(const std::filesystem::path&, std::string_view)> write_file;

    // Writes the map to folder + fileName + ".xml". False (one log line, last_error set, the old
    // file untouched) for a refused name or a failed write.
    bool Save(const std::string& fileName);

    // Re-creates the objects of folder + fileName. Offline at once; online after the ids are
    // reserved. Refused names, missing, oversized and malformed files create nothing.
    void Load(const std::string& fileName);

    // The objects a save of the current scene holds, in file order.
    std::vector<MapSaveObject> CollectObjects();
    // Creates the elements of a parsed save by the room's routing rules.
    void CreateObjects(const MapSaveDocument& document);

    // Objects created by the last load (for the log and tests).
    int loaded_count = 0;
    bool loading = false;  // online: waiting for object ids

    static std::string Folder();

protected:
    void Created() override;
    void FirstActive() override;

private:
    engine::Routine LoadWhenIdsArrive(MapSaveDocument document, std::size_t count);
};

}  // namespace game
