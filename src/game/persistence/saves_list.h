// SavesList: the list of map saves, one LoadButton per "*.xml" file of the saves folder, sorted by
// name. The same component serves three places:
//   - the menu's offline page (single_play): an entry starts that save offline;
//   - the lobby's create form, on the ServerManager's object: an entry hosts a room from it;
//   - the play scene's save panel: an entry saves the current map over it, and the name field
//     with "save as new" (CreateNewFile) writes a new one.
// The list reads each file only up to its root element's start tag, so that a big or damaged
// save never slows or breaks it; a file without a readable root is listed without a map.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
namespace ui {
class InputField;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class SaveAndLoad;
class ServerManager;
class SinglePlayerMenu;

class SavesList final : public engine::Component {
public:
    static constexpr const char* kEntryTemplate = "Other/SaveButton";

    std::string folder;                                     // the saves folder
    std::string button = kEntryTemplate;                    // template of one entry (carries a LoadButton)
    engine::Ref<engine::GameObject> parent_button;          // the container the entries are placed under
    engine::Ref<engine::ui::InputField> save_name_field;    // play scene: the name of a new save
    engine::Ref<engine::GameObject> confirm_panel;          // the overwrite confirmation
    bool single_play = false;                               // the offline page's list
    std::vector<engine::Ref<engine::GameObject>> buttons;   // the entries shown
    bool main_menu = false;                                 // runs in the menu scene
    engine::Ref<SinglePlayerMenu> single_player_menu;
    engine::Ref<SaveAndLoad> save_and_load;
    engine::Ref<ServerManager> server_list;
    std::string rewrite_save_name;

    // Optional: shown while the folder holds no save; and where the play scene's panel says why
    // the last save failed (a text key of the game's tables).
    engine::Ref<engine::GameObject> empty_hint;
    engine::Ref<engine::ui::Text> status_text;

    // One save file as the list shows it.
    struct Entry {
        std::string file_name;  // "castle.xml"
        std::string save_name;  // "castle"
        std::string map;        // root element name, "Texture10" for "Desert", "" when unreadable
    };
    // The "*.xml" regular files of folder, sorted by file name; none when the folder is missing.
    static std::vector<Entry> ListSaves(const std::filesystem::path& folder);

    // Rebuilds the entries (creating the folder when it is missing).
    void GetListSaves();
    // Deletes folder + filename when it is a plain save file name there, then rebuilds.
    void DeleteFile(const std::string& filename);
    // An entry's action: start it offline, host a room from it, or (play scene) save over it.
    void LoadOrRewriteFile(const std::string& file, const std::string& map, const std::string& save_name);
    // The confirmation panel's action: saves over rewrite_save_name, hides the panel, rebuilds.
    void ConfirmRewrite();
    // "Save as new": saves under the typed name, then rebuilds.
    void CreateNewFile();

protected:
    void FirstActive() override;

private:
    void ShowSaveResult(bool saved);
};

}  // namespace game
