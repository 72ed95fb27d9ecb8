/*
 * Moves the scene's tagged objects to and from save files. Save snapshots them with
 * CollectObjects, renders the XML in memory and passes it to write_file. Load checks and parses
 * the file, then calls CreateObjects directly when offline; online it first reserves object ids
 * and lets LoadWhenIdsArrive make that call. Both routes run the elements through Plan, which
 * drops unusable ones before anything is created. FirstActive starts a load from the file name
 * stored in the preferences.
 */
#include "game/persistence/save_and_load.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/device/atomic_file.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "engine/prefs/prefs.h"
#include "game/building/block.h"
#include "game/building/mechanism.h"
#include "game/building/room_rules.h"
#include "game/lobby/single_player_menu.h"
#include "game/persistence/save_name.h"
#include "game/play_scene/play_scene_interfaces.h"
#include "game/play_scene/room_properties.h"
#include "game/settings/global_options.h"
#include "math/quat.h"

namespace game {
namespace {

// This order is also the order in the file: blocks, then vehicles, then mechanisms.
constexpr const char* kTags[] = {"Block", "Vehicle", "Mechanism"};

using Kind = MapSaveElementPlan::Kind;

// One element ready to create: its template and pose.
struct Planned {
    // Points into the document's elements, so the document must outlive the plan and stay
    // unchanged meanwhile.
    const MapSaveElement* element;
    MapSaveElementPlan plan;
};

std::vector<Planned> Plan(engine::Engine& engine, const MapSaveDocument& document) {
    std::vector<Planned> plan;
    plan.reserve(document.elements.size());
    for (const MapSaveElement& e : document.elements) {
        MapSaveElementPlan p = PlanMapSaveElement(e);
        // The kind is tested first because an element without one has an empty path, which must
        // not reach the template lookup.
        if (p.kind == Kind::None || !engine.resources().LoadTemplate(p.path)) {
            engine::Log::Info("Null");
            continue;
        }
        if (p.beyond) {
            engine::Log::Warning("SaveAndLoad: " + e.name + " lies beyond the map; skipped");
            continue;
        }
        plan.push_back({&e, std::move(p)});
    }
    return plan;
}

}  // namespace

// Appending an empty component gives the folder text its trailing separator.
std::string SaveAndLoad::Folder() { return (SinglePlayerMenu::SavesFolder() / "").string(); }

void SaveAndLoad::Created() {
    folder = Folder();
    // A writer installed earlier is kept.
    if (!write_file) write_file = engine::WriteFileAtomically;
}

void SaveAndLoad::FirstActive() {
    engine::Network* n = engine::Network::Of(engine());
    const bool online = CurrentRoomMode(engine()) != RoomMode::Offline;
    // Online only the master client goes on, so the room does not receive the same save once per
    // player. Offline the network may be null.
    if (online && !(n && n->IsMasterClient())) return;
    const std::string file = engine().prefs().GetString(kSaveFileKey, "");
    if (!file.empty()) Load(file);
}

std::vector<MapSaveObject> SaveAndLoad::CollectObjects() {
    objects.clear();
    // Objects with a parent are left out; only top-level ones become elements of their own.
    for (const char* tag : kTags)
        for (engine::GameObject* go : engine().FindGameObjectsWithTag(tag))
            if (!go->transform().parent()) objects.emplace_back(go);

    const bool private_room = CurrentRoomMode(engine()) == RoomMode::Private;
    std::vector<MapSaveObject> out;
    out.reserve(objects.size());
    for (const engine::Ref<engine::GameObject>& ref : objects) {
        if (!ref) continue;
        engine::GameObject& go = *ref;
        // In a private room the save holds only objects that pass the ownership test; in other
        // modes every collected object is written.
        if (private_room && !OwnsObject(go.GetComponent<engine::NetworkView>())) continue;
        MapSaveObject o;
        o.name = GetCurrentName(go.name());
        o.position = go.transform().position();
        o.rotation = go.transform().eulerAngles();
        if (go.tag() == "Block") {
            const Block* block = go.GetComponent<Block>();
            // A block without its component is still saved, with texture 0.
            o.texture = block ? block->block_texture : 0;
        } else if (go.tag() == "Mechanism") {
            const Mechanism* m = go.GetComponent<Mechanism>();
            if (m && m->type == Mechanism::MechanismType::Sign) {
                o.text = m->sign_text;
                o.color = m->sign_color;
            }
        } else if (go.tag() == "Vehicle") {
            ISavedVehicle* v = go.GetComponent<ISavedVehicle>();
            if (v && v->IsDriveAnimal()) {
                engine::Transform* body = v->HorseBody();
                // This is the body's yaw relative to its parent, stored apart from the world
                // rotation above; an animal without a body gets 0.
                o.horse_yaw = body ? body->localRotation().EulerAngles().y : 0.0f;
            }
        }
        out.push_back(std::move(o));
    }
    objects.clear();
    return out;
}

bool SaveAndLoad::Save(const std::string& fileName) {
    // Checked before the scene is gathered or the disk touched, so a refusal has no other effect
    // than the message and last_error.
    if (!IsValidSaveName(fileName)) {
        engine::Log::Warning("SaveAndLoad: the save name is refused (separators, control characters or too long)");
        last_error = "save_name_refused";
        return false;
    }
    const std::string bytes = WriteMapSave(GlobalOptions::GetTextureMap(), CollectObjects());
    const std::filesystem::path path = std::filesystem::path(folder) / (fileName + ".xml");
    if (!write_file) write_file = engine::WriteFileAtomically;
    const math::Result<void> written = write_file(path, bytes);
    if (!written) {
        engine::Log::Warning("SaveAndLoad: the map was not saved: " + written.error().message);
        last_error = "save_failed";
        return false;
    }
    last_error.clear();
    engine::Log::Info("SaveAndLoad: saved " + path.filename().string());
    return true;
}

// Unlike Save, which appends ".xml", this takes the complete file name: a map saved as "castle" is
// loaded as "castle.xml".
void SaveAndLoad::Load(const std::string& fileName) {
    if (!IsPlainSaveFileName(fileName)) {
        engine::Log::Warning("SaveAndLoad: the save file name is refused: not a plain name in the saves folder");
        return;
    }
    const std::filesystem::path path = std::filesystem::path(folder) / fileName;
    std::error_code ec;
    // The error_code overload does not throw, so a missing file, a folder and a failed query all
    // end here.
    if (!std::filesystem::is_regular_file(path, ec)) {
        engine::Log::Info("Файла нет");
        return;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // The limit is applied before the buffer is allocated; a file of exactly kMaxFileBytes still
    // passes.
    if (ec || size > kMaxFileBytes) {
        engine::Log::Warning("SaveAndLoad: " + fileName + " is too big to be a map save; not loaded");
        return;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    {
        std::ifstream in(path, std::ios::binary);
        // A read shorter than the measured size counts as failure, so a file that shrank in
        // between is not parsed in part.
        if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            engine::Log::Warning("SaveAndLoad: cannot read " + fileName);
            return;
        }
    }
    std::optional<MapSaveDocument> document = ReadMapSave(bytes);
    if (!document) {
        engine::Log::Warning("SaveAndLoad: " + fileName + " is not a well-formed map save; nothing loaded");
        return;
    }
    engine::Network* n = engine::Network::Of(engine());
    if (CurrentRoomMode(engine()) == RoomMode::Offline || !n) {
        CreateObjects(*document);
        return;
    }
    // Counts every element, including those Plan will skip, so the reservation is an upper bound
    // on the objects created.
    const std::size_t count = document->elements.size();
    if (auto reserved = n->client().ReserveIds(count); !reserved) {
        engine::Log::Warning("SaveAndLoad: object ids not reserved: " + reserved.error().message);
        return;
    }
    // Set before the routine starts, so that the routine's own reset always comes after it.
    loading = true;
    StartRoutine(LoadWhenIdsArrive(std::move(*document), count));
}

// The document is taken by value because the coroutine resumes after Load has returned and its
// local copy is gone.
engine::Routine SaveAndLoad::LoadWhenIdsArrive(MapSaveDocument document, std::size_t count) {
    // Losing the network or leaving the room also ends the wait, as the ids might then never
    // arrive. The network is looked up anew on each check instead of being held across the
    // suspension.
    co_await engine::WaitUntil([this, count] {
        engine::Network* n = engine::Network::Of(engine());
        return !n || !n->InRoom() || n->client().AvailableIds() >= count;
    });
    loading = false;
    engine::Network* n = engine::Network::Of(engine());
    // Tells the two ways out of the wait apart: outside a room nothing is created, though loading
    // is already cleared.
    if (!n || !n->InRoom()) co_return;
    CreateObjects(document);
}

void SaveAndLoad::CreateObjects(const MapSaveDocument& document) {
    // Reset here, so the total covers this call alone; objects that could not be created are not
    // counted.
    loaded_count = 0;
    const RoomMode mode = CurrentRoomMode(engine());
    engine::Network* n = engine::Network::Of(engine());
    const bool online = mode != RoomMode::Offline && n;
    int vehicles = online ? RoomProperties::GetVehiclesCount() : 0;
    const int max_vehicles = online ? RoomProperties::GetMaxVehicles() : 0;

    for (const Planned& planned : Plan(engine(), document)) {
        const MapSaveElement& e = *planned.element;
        const MapSaveElementPlan& p = planned.plan;
        const int texture = p.texture;
        if (p.kind == Kind::Vehicle && online) {
            // The master counts through the service's atomic add; its own count runs ahead of
            // the property's echo, so several vehicles in one frame are held to the limit too.
            if (vehicles >= max_vehicles) {
                engine::Log::Info("SaveAndLoad: the room's vehicle limit is reached; the rest of the save is not loaded");
                // Leaves the loop for every kind, not only vehicles. With 3 vehicles in the room
                // and a limit of 5, two more are created and the third ends the load. In a file
                // written by Save the blocks come earlier and are already placed, but the
                // mechanisms after it are not.
                break;
            }
            ++vehicles;
            RoomProperties::AddVehiclesCount(1);
        }
        const math::Quat rotation = math::Quat::Euler(p.degrees);
        net::ValueArray data;
        // Online, the texture travels with the creation call as its data; the offline branch sets
        // it on the Block component directly.
        if (p.kind == Kind::Block) data.push_back(net::Value::Int32(texture));
        engine::GameObject* made = nullptr;
        if (!online) {
            made = engine().Instantiate(p.path, p.position, rotation);
            if (Block* block = made && p.kind == Kind::Block ? made->GetComponent<Block>() : nullptr)
                block->block_texture = texture;
        } else if (mode == RoomMode::Free) {
            made = n->InstantiateRoomObject(p.path, p.position, rotation, 0, std::move(data));
        } else {
            made = n->Instantiate(p.path, p.position, rotation, 0, std::move(data));
        }
        if (!made) continue;
        ++loaded_count;
        // The finishing step goes by the created object's own tag, not by the kind guessed from
        // the element name.
        if (made->tag() == "Mechanism") {
            Mechanism* m = made->GetComponent<Mechanism>();
            if (m && m->type == Mechanism::MechanismType::Sign) {
                m->SetSignText(GetString(e, "Text"));
                m->SetColor(GetInt(e, "Color"));
            }
        } else if (made->tag() == "Vehicle") {
            ISavedVehicle* v = made->GetComponent<ISavedVehicle>();
            if (v) v->KeepSavedPose();
            // Only ridable animals have their body turned, and an element without "LRy" gives a
            // yaw of 0.
            engine::Transform* body = v && v->IsDriveAnimal() ? v->HorseBody() : nullptr;
            if (body) body->SetLocalRotation(math::Quat::Euler(0, GetFloat(e, "LRy"), 0));
        }
    }
}

}  // namespace game
