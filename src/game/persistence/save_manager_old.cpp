/*
 * Writes the scene's blocks, vehicles and mechanisms to one binary file and re-creates them from
 * it, on key presses polled each frame. Saving goes through the name check, Collect,
 * WriteLegacySave and then write_file; loading goes through the master and name checks, reads the
 * bytes in one go, decodes them with ReadLegacySave and creates objects after that, so a file that
 * fails to decode adds nothing. Records carry names cut at the first '(', which loading joins to a
 * folder prefix to get the template path. Loading removes nothing already in the scene.
 */
#include "game/persistence/save_manager_old.h"

#include <cmath>
#include <fstream>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/device/atomic_file.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/network/network.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "game/building/mechanism.h"
#include "game/persistence/save_and_load.h"
#include "game/persistence/save_name.h"
#include "math/quat.h"

namespace game {
namespace {

// fmod keeps the sign of its input, so a negative remainder is moved up by one turn: -450 gives
// -90, then 270. A tiny negative such as -1e-9 becomes exactly 360 when 360 is added, which the
// last line turns into 0, so finite input ends in [0, 360).
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    return d >= 360.0f ? 0.0f : d;
}

// One NaN or infinity among the six numbers is enough to refuse the record; Load then skips it and
// goes on with the rest.
bool Finite(const LegacySaveRecord& r) {
    for (float v : {r.position.x, r.position.y, r.position.z, r.rotation.x, r.rotation.y, r.rotation.z})
        if (!std::isfinite(v)) return false;
    return true;
}

// Does not set the active flag; Collect fills it in for mechanisms.
LegacySaveRecord RecordOf(engine::GameObject& go) {
    const math::Vec3 e = go.transform().eulerAngles();
    return {SaveManagerOld::GetCurrentName(go.name()), go.transform().position(), {Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)}};
}

}  // namespace

std::string SaveManagerOld::GetCurrentName(std::string_view name) { return game::GetCurrentName(name); }

void SaveManagerOld::Created() {
    // Fills in what is still empty, so a folder or writer set earlier stays.
    if (folder.empty()) folder = engine::Device::Current().PersistentDataPath() / "Saves";
    if (!write_file) write_file = engine::WriteFileAtomically;
}

void SaveManagerOld::Update() {
    // Letters typed into a field (a save's name, the chat) are not commands.
    engine::ui::EventSystem* events = engine::ui::EventSystem::Current(engine());
    engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    const auto* field = selected ? selected->GetComponent<engine::ui::InputField>() : nullptr;
    if (field && field->isFocused()) return;
    const engine::Input& input = engine().input();
    if (input.GetKeyDown(engine::Key::V)) Save();
    if (input.GetKeyDown(engine::Key::B)) Load();
}

std::filesystem::path SaveManagerOld::File() const { return folder / (save_name + ".hvx"); }

LegacySaveData SaveManagerOld::Collect() {
    LegacySaveData data;
    for (engine::GameObject* go : engine().FindGameObjectsWithTag("Block")) data.blocks_data.push_back(RecordOf(*go));
    for (engine::GameObject* go : engine().FindGameObjectsWithTag("Vehicle")) data.vehicles_data.push_back(RecordOf(*go));
    for (engine::GameObject* go : engine().FindGameObjectsWithTag("Mechanism")) {
        const Mechanism* m = go->GetComponent<Mechanism>();
        // An object tagged Mechanism but lacking the component has no state to store and is left
        // out.
        if (!m) continue;
        LegacySaveRecord r = RecordOf(*go);
        r.active = m->active;
        data.mechanism_data.push_back(std::move(r));
    }
    return data;
}

bool SaveManagerOld::Save() {
    if (!IsValidSaveName(save_name)) {
        engine::Log::Warning("SaveManagerOld: the save name is refused (separators, control characters or too long)");
        return false;
    }
    // Save is public and may run before Created; calling an empty std::function would throw
    // std::bad_function_call.
    if (!write_file) write_file = engine::WriteFileAtomically;
    const math::Result<void> written = write_file(File(), WriteLegacySave(Collect()));
    if (!written) {
        engine::Log::Warning("SaveManagerOld: not saved: " + written.error().message);
        return false;
    }
    engine::Log::Info("Save succesful");
    return true;
}

void SaveManagerOld::Load() {
    engine::Network* n = engine::Network::Of(engine());
    // Without a network object, or in offline mode, there is no master to defer to and loading
    // goes on.
    if (n && !n->OfflineMode() && !n->IsMasterClient()) {
        engine::Log::Info("SaveManagerOld: only the room's master loads: room objects are the master's");
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!IsPlainSaveFileName(save_name + ".hvx")) return;
    const std::filesystem::path path = File();
    if (!std::filesystem::is_regular_file(path, ec)) return;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // Checked before the buffer is allocated, so a huge file costs no memory. A failed size query
    // ends here too.
    if (ec || size > SaveAndLoad::kMaxFileBytes) {
        engine::Log::Warning("SaveManagerOld: " + path.filename().string() + " is too big to be a save; not loaded");
        return;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    {
        std::ifstream in(path, std::ios::binary);
        // An empty file passes this read of zero bytes and is left to ReadLegacySave to judge. A
        // file that did not open fails here, since the stream is already in a failed state.
        if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            engine::Log::Warning("SaveManagerOld: cannot read " + path.filename().string());
            return;
        }
    }
    math::Result<LegacySaveData> data = ReadLegacySave(bytes);
    if (!data) {
        engine::Log::Warning("SaveManagerOld: " + data.error().message + "; nothing loaded");
        return;
    }
    // Trouble stays with its own record: a template that yields no object is passed over and the
    // rest are still created. A block named "Blockx1x2x" comes from the template
    // "Blocks/Blockx1x2x".
    auto create = [&](const std::vector<LegacySaveRecord>& records, const char* folder_name, bool mechanisms) {
        for (const LegacySaveRecord& r : records) {
            if (!Finite(r)) {
                engine::Log::Warning("SaveManagerOld: " + r.name + " has a position or rotation that is not a number; skipped");
                continue;
            }
            const std::string template_path = folder_name + r.name;
            const math::Quat rotation = math::Quat::Euler(r.rotation);
            engine::GameObject* made = n ? n->InstantiateRoomObject(template_path, r.position, rotation, 0, {})
                                         : engine().Instantiate(template_path, r.position, rotation);
            if (!made) continue;
            if (Mechanism* m = mechanisms ? made->GetComponent<Mechanism>() : nullptr) m->save_active = r.active;
        }
    };
    create(data->blocks_data, "Blocks/", false);
    create(data->vehicles_data, "Vehicles/", false);
    create(data->mechanism_data, "Mechanism/", true);
}

}  // namespace game
