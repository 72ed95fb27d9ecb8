// SaveManagerOld: the developer's quick save in the older binary format. V writes every block,
// vehicle and mechanism of the scene (parented ones included) to the data folder's
// "Saves/<save_name>.hvx"; B re-creates them as room objects, blocks first, then vehicles, then
// mechanisms, with no creation data (blocks get texture 0). Both in one frame: save first.
// Only in development builds' play scenes; on a client that is not the master, B does nothing.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "game/persistence/legacy_save_file.h"
#include "math/result.h"

namespace game {

class SaveManagerOld final : public engine::Component {
public:
    std::string save_name = "map";

    // How files are written; tests swap in a failing writer. Atomic, like the map saves.
    std::function<math::Result<void>(const std::filesystem::path&, std::string_view)> write_file;
    // The folder the file is in: the data folder + "/Saves"; tests point it elsewhere.
    std::filesystem::path folder;

    // Writes the file; logs "Save succesful" only once it is in place. False on a refused name
    // or a failed write (the old file stays).
    bool Save();
    // Creates the file's objects; nothing when it is missing, refused, or this client is not the
    // room's master.
    void Load();

    // The save the scene would write now.
    LegacySaveData Collect();
    std::filesystem::path File() const;

    static std::string GetCurrentName(std::string_view name);

protected:
    void Created() override;
    void Update() override;
};

}  // namespace game
