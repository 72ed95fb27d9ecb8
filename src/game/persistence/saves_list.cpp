/*
 * Lists the map saves of a folder as clickable entries and carries out what a click means in the
 * scene at hand. FirstActive works out whether it runs in the menu, finds its partners and sets
 * the folder; GetListSaves then rebuilds the entries from disk, and runs again after each delete
 * or save attempt. LoadOrRewriteFile branches on single_play and main_menu: in the menu it stores
 * the chosen file in the preferences and starts a game, in the play scene it saves over the entry.
 * Save results go through ShowSaveResult to the status line.
 */
#include "game/persistence/saves_list.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/lobby/server_manager.h"
#include "game/lobby/single_player_menu.h"
#include "game/persistence/load_button.h"
#include "game/persistence/map_save_file.h"
#include "game/persistence/save_and_load.h"
#include "game/persistence/save_name.h"
#include "kelmo/localization/language_text_key.h"

namespace game {
namespace {

// Enough for a declaration, a byte-order mark and comments before the root's start tag.
constexpr std::size_t kHeadBytes = 64 * 1024;

// Gives an empty string when the file does not open. The name "Desert" is mapped to "Texture10",
// so callers see one name for both.
std::string ReadRoot(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string head(kHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer ends the read early, but gcount still tells how much arrived;
    // without the cut the parser would get trailing zero bytes.
    head.resize(static_cast<std::size_t>(in.gcount()));
    std::string root = ReadMapSaveRoot(head);
    return root == "Desert" ? "Texture10" : root;
}

}  // namespace

std::vector<SavesList::Entry> SavesList::ListSaves(const std::filesystem::path& folder) {
    std::vector<Entry> saves;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return saves;
    // The error_code overloads keep a failing directory from throwing: the loop stops and the
    // entries found so far are returned.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        const std::string file = path.filename().string();
        // The extension test is on the name, so that ".xml" (the empty save name) is a save too.
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".xml") != 0) continue;
        // Has its own error code, because an error in ec would end the loop; one odd entry is
        // skipped instead.
        std::error_code type_ec;
        if (!it->is_regular_file(type_ec)) continue;
        saves.push_back({file, ReadStringWithoutPoint(file), ReadRoot(path)});
    }
    std::sort(saves.begin(), saves.end(), [](const Entry& a, const Entry& b) { return a.file_name < b.file_name; });
    return saves;
}

void SavesList::FirstActive() {
    if (engine().scenes().ActiveSceneName() == "Menu") {
        if (!server_list) server_list = engine::Ref<ServerManager>(gameObject().GetComponent<ServerManager>());
        main_menu = true;
        // Entering the menu drops an earlier choice of save, so it does not carry over into the
        // next game; the play scene leaves the key alone.
        engine().prefs().SetString(SaveAndLoad::kSaveFileKey, "");
    } else if (!save_and_load) {
        if (engine::GameObject* hub = engine().Find("GameManager"))
            save_and_load = engine::Ref<SaveAndLoad>(hub->GetComponent<SaveAndLoad>());
    }
    folder = SaveAndLoad::Folder();
    GetListSaves();
}

void SavesList::GetListSaves() {
    for (engine::Ref<engine::GameObject>& entry : buttons) {
        if (!entry) continue;
        entry->SetActive(false);  // out of the layout at once; destroyed at the end of the frame
        // The entry whose click led here may be among these, so it must survive until its handler
        // has returned.
        engine().Destroy(entry.Get());
    }
    buttons.clear();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::vector<Entry> saves = ListSaves(folder);
    if (empty_hint) empty_hint->SetActive(saves.empty());
    if (!parent_button) return;
    for (const Entry& save : saves) {
        engine::GameObject* entry = engine().Instantiate(button, &parent_button->transform());
        if (!entry) {
            engine::Log::Warning("SavesList: no entry template \"" + button + "\"");
            // The template is the same for each save, so the remaining ones would fail too.
            return;
        }
        entry->transform().SetLocalScale({1, 1, 1});
        if (LoadButton* b = entry->GetComponent<LoadButton>()) {
            b->saveList = engine::Ref<SavesList>(this);
            b->save_name = save.save_name;
            b->file_name = save.file_name;
            b->map = save.map;
        }
        buttons.emplace_back(entry);
    }
}

void SavesList::DeleteFile(const std::string& filename) {
    // The name is joined to the folder below, so one with a separator, or "..", could lead outside
    // it.
    if (!IsPlainSaveFileName(filename)) {
        engine::Log::Warning("SavesList: not a plain save file name; nothing deleted");
        return;
    }
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::path(folder) / filename;
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    if (ec) engine::Log::Warning("SavesList: " + filename + " not deleted: " + ec.message());
    GetListSaves();
}

void SavesList::LoadOrRewriteFile(const std::string& file, const std::string& map, const std::string& save_name) {
    if (single_play || main_menu) {
        // Checked before "SaveFile" is stored, so that a save that cannot start leaves no choice
        // behind for the next new map.
        if (!SinglePlayerMenu::TextureFromSaveRoot(map)) {
            engine::Log::Warning("SavesList: \"" + file + "\" names no map texture; not started");
            return;
        }
        if (!IsPlainSaveFileName(file)) {
            engine::Log::Warning("SavesList: not a plain save file name; not started");
            return;
        }
    }
    // Tested before main_menu, because FirstActive sets main_menu for the offline page's list as
    // well; the other way round, an offline click would go to the server branch.
    if (single_play) {
        engine().prefs().SetString(SaveAndLoad::kSaveFileKey, file);
        if (single_player_menu) single_player_menu->SinglePlayFromSave(map);
        return;
    }
    if (main_menu) {
        engine().prefs().SetString(SaveAndLoad::kSaveFileKey, file);
        if (!server_list) return;
        server_list->map = map;
        server_list->CreateServerWithSave(map);
        return;
    }
    rewrite_save_name = save_name;
    // Without a SaveAndLoad the && gives false, which is shown as a failed save.
    ShowSaveResult(save_and_load && save_and_load->Save(save_name));
    GetListSaves();
}

void SavesList::ConfirmRewrite() {
    ShowSaveResult(save_and_load && save_and_load->Save(rewrite_save_name));
    if (confirm_panel) confirm_panel->SetActive(false);
    GetListSaves();
}

void SavesList::CreateNewFile() {
    // Without a name field the name is empty; whether a name is acceptable is left to
    // SaveAndLoad::Save.
    const std::string name = save_name_field ? save_name_field->text() : std::string();
    ShowSaveResult(save_and_load && save_and_load->Save(name));
    GetListSaves();
}

// A failure shows last_error when SaveAndLoad has set one, and the general "save_failed" key
// otherwise.
void SavesList::ShowSaveResult(bool saved) {
    if (!status_text) return;
    std::string key = saved ? "save_done" : "save_failed";
    if (!saved && save_and_load && !save_and_load->last_error.empty()) key = save_and_load->last_error;
    engine::GameObject& label = status_text->gameObject();
    auto* localized = label.GetComponent<Kelmo::Localization::LanguageTextKey>();
    if (!localized) {
        // Added while inactive, so that its first refresh already has the key.
        const bool was_active = label.activeSelf();
        label.SetActive(false);
        localized = label.AddComponent<Kelmo::Localization::LanguageTextKey>();
        localized->text_key = key;
        label.SetActive(was_active);
    }
    // Set on each call, since a component added by an earlier save still holds that save's key;
    // Refresh then applies the current language.
    localized->text_key = key;
    localized->defaultValue = saved ? "Saved" : "Not saved";
    localized->Refresh(Kelmo::Localization::Languages::GetLanguage());
}

}  // namespace game
