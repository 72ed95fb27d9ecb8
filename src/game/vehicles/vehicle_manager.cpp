/*
 * Spawns vehicles and takes the local player into and out of them. Update turns the buttons into
 * SitDownVehicle or ExitVehicle. Sitting down checks what it can first, removes the body for a
 * car, and online hands over to SitDownRoutine, which waits for ownership and a seat; FailSeat
 * undoes the attempt. Two fields carry the state: cur_vehicle is set as soon as an attempt starts,
 * player_in_vehicle only once the seat is held. ExitVehicle and LeaveVehicleGoingAway clear both.
 */
#include "game/vehicles/vehicle_manager.h"

#include <cmath>
#include <mutex>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "engine/physics/car_follow_camera.h"
#include "engine/physics/physics_world.h"
#include "game/building/placement_rules.h"
#include "game/building/room_rules.h"
#include "game/character/free_look_camera.h"
#include "game/hud/gui_manager.h"
#include "game/items/inventory.h"
#include "game/items/item_catalogue.h"
#include "game/play_scene/game_manager.h"
#include "game/play_scene/player_manager.h"
#include "game/play_scene/room_properties.h"
#include "game/vehicles/car_control.h"
#include "game/vehicles/car_panel_keys.h"
#include "game/vehicles/speedometr.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "game/vehicles/vehicle.h"

namespace game {

engine::SceneInstance<VehicleManager> VehicleManager::Instance;

void RegisterVehicleManagerCalls() {
    static std::once_flag once;
    std::call_once(once, [] { engine::RemoteCallRegistry::Register("SpawnVehicleMaster", &VehicleManager::SpawnVehicleMaster); });
}

// SpawnVehicleMaster depends on this to turn away a received name that is not a vehicle in the
// built-in catalogue, before a template path is made from it.
bool VehicleManager::IsVehicleName(const std::string& name) {
    for (const CatalogueEntry& e : BuiltInItemCatalogue().entries)
        if (e.type == Item::ItemType::Vehicle && e.name == name) return true;
    return false;
}

// Two units to the vehicle's own right and two up in world space: an unturned vehicle at (10, 0,
// 5) gives (12, 2, 5).
math::Vec3 VehicleManager::ExitPoint(const engine::Transform& vehicle) {
    return vehicle.position() + vehicle.right() * 2.0f + math::Vec3{0, 2, 0};
}

// Keeps the heading only, so that a tilted or overturned vehicle still puts the body down upright.
math::Quat VehicleManager::ExitRotation(const engine::Transform& vehicle) {
    return math::Quat::Euler(0, vehicle.eulerAngles().y, 0);
}

void VehicleManager::Created() {
    Instance.Set(this);
    game_manager = engine::Ref<GameManager>(GetComponent<GameManager>());
}

void VehicleManager::FirstActive() {
    // The HUD's car panel drives the car through CarControl while it is shown.
    GuiManager* gui = GuiManager::Instance.Get();
    engine::GameObject* panel = gui ? gui->gui_setup.car_panel.Get() : nullptr;
    // An existing CarControl means the panel is already fitted out, so a second manager start does
    // not add another dial.
    if (panel && !panel->GetComponent<CarControl>()) {
        panel->AddComponent<CarControl>();
        panel->AddComponent<CarPanelKeys>();
        // The dashboard: a dial at the top with a needle the driven car's speed turns.
        engine::ui::Image* dial = engine::ui::CreateImage(panel->transform(), {0.05f, 0.06f, 0.08f, 0.6f}, {150, 150}, "Speedometer");
        auto& rt = *dial->gameObject().GetComponent<engine::ui::RectTransform>();
        rt.SetAnchors({0.5f, 1}, {0.5f, 1});
        rt.SetAnchoredPosition({0, -95});
        // The needle image sits 30 above this pivot, and the pivot is what Speedometr turns. The
        // needle therefore swings around the middle of the dial and not around its own centre.
        engine::GameObject* pivot = engine::ui::CreateUiObject(engine(), "ArrowPivot", &dial->transform());
        engine::ui::Image* needle = engine::ui::CreateImage(pivot->transform(), {1, 0.3f, 0.2f, 1}, {6, 64}, "Arrow");
        needle->gameObject().GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({0, 30});
        // Needle and dial let pointer input through, so they do not block controls beneath them.
        needle->SetRaycastTarget(false);
        dial->SetRaycastTarget(false);
        auto* meter = dial->gameObject().AddComponent<Speedometr>();
        meter->arrow = engine::Ref<engine::GameObject>(pivot);
        speedometer = engine::Ref<Speedometr>(meter);
        // The dashboard is the driver's: a passenger's panel shows only the way out.
        gui->buttons_to_hide_for_passager.emplace_back(&dial->gameObject());
    }
}

void VehicleManager::Update() {
    engine::Input& input = engine().input();
    if (!player_in_vehicle && input.GetButtonDown("Sit")) SitDownVehicle();
    else if (player_in_vehicle && input.GetButtonDown("ExitVehicle")) ExitVehicle();
}

// ---- spawning --------------------------------------------------------------------------------------

engine::Routine VehicleManager::SpawnTimer() {
    spawn_process = true;
    co_await engine::WaitSeconds(kSpawnCooldown);
    spawn_process = false;
}

void VehicleManager::SpawnVehicle(const std::string& name) {
    if (spawn_process) return;
    GameManager* gm = game_manager.Get();
    IPlayerManager* pm = gm ? gm->player_data.player_manager.Get() : nullptr;
    if (!pm) return;
    // The cooldown starts before the limit is checked, so a refused spawn uses it up too.
    StartRoutine(SpawnTimer());
    const engine::Transform& t = pm->transform();
    const math::Vec3 place = t.position() + t.forward() * 4.0f + math::Vec3{0, 1, 0};
    const math::Quat rotation = math::Quat::Identity();
    const std::string path = Vehicle::kVehiclesFolder + name;
    if (GameManager::IsOffline()) {
        engine().Instantiate(path, place, rotation);
        return;
    }
    engine::Network& n = *engine::Network::Of(engine());
    if (rules_.enforce_limit && RoomProperties::GetVehiclesCount() >= RoomProperties::GetMaxVehicles()) {
        if (IChatManager* chat = FindChatManager(engine())) chat->PostMassageMaxVehicles();
        else engine::Log::Info("VehicleManager: MaxVehicles");
        return;
    }
    // Outside Creative_Free the requesting client makes the vehicle and owns it. In Creative_Free
    // vehicles are room objects made by the master, and other clients ask it by remote call.
    // Whoever makes the vehicle raises the count, so the asking client must not raise it as well.
    if (RoomProperties::GetGameMode() != RoomProperties::GameMode::Creative_Free) {
        RoomProperties::AddVehiclesCount(1);
        n.Instantiate(path, place, rotation, 0);
    } else if (n.IsMasterClient()) {
        RoomProperties::AddVehiclesCount(1);
        n.InstantiateRoomObject(path, place, rotation, 0);
    } else if (auto* view = GetComponent<engine::NetworkView>()) {
        view->RPC("SpawnVehicleMaster", net::Target::MasterClient, name, place, rotation);
    }
}

// Runs on the master with values sent by another client, so it checks them again: still master, a
// known vehicle name, a finite position inside the map, and room under the limit. The limit holds
// here whatever `enforce_limit` says. A refusal sends no answer.
void VehicleManager::SpawnVehicleMaster(std::string name, math::Vec3 pos, math::Quat rot, const engine::RemoteCallInfo&) {
    engine::Network* n = engine::Network::Of(engine());
    if (!n || !n->IsMasterClient()) return;
    if (!IsVehicleName(name)) return;
    // The finite check comes first because comparisons with NaN are unreliable as a bounds test.
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z) || !MapBounds{}.Contains(pos)) return;
    if (RoomProperties::GetVehiclesCount() >= RoomProperties::GetMaxVehicles()) return;
    (void)rot;  // a spawn always stands upright
    RoomProperties::AddVehiclesCount(1);
    n->InstantiateRoomObject(Vehicle::kVehiclesFolder + name, pos, math::Quat::Identity(), 0);
}

// ---- sitting down ------------------------------------------------------------------------------------

void VehicleManager::SitDownVehicle() {
    GameManager* gm = game_manager.Get();
    auto* pm = gm ? dynamic_cast<PlayerManager*>(gm->player_data.player_manager.Get()) : nullptr;
    if (!gm || !gm->player || !pm || !pm->camera) return;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine());
    if (!physics) return;
    const engine::Transform& cam = pm->camera->transform();
    // Leaves the player's own body out of the ray, which could otherwise stop at it before
    // reaching a vehicle.
    const engine::GameObject* self[] = {gm->player.Get()};
    auto hit = physics->Raycast(cam.position(), cam.forward(), kSitRange, engine::kAllLayers, engine::QueryTriggers::Ignore, self);
    if (!hit || hit->gameObject().tag() != rules_.tag) return;
    // The collider that was hit may belong to a child part, so the vehicle is looked for up the
    // hierarchy; the tag, however, is read from the hit object itself.
    if (Vehicle* v = hit->gameObject().GetComponentInParent<Vehicle>()) SitDownVehicle(*v);
}

void VehicleManager::SitDownVehicle(Vehicle& vehicle) {
    if (vehicle.destroyed || sit_down_process || player_in_vehicle) return;
    if (!vehicle.CanSit()) {  // refused before the body goes
        last_seat_result = SeatResult::Refused;
        return;
    }
    GameManager* gm = game_manager.Get();
    engine::GameObject* body = gm ? gm->player.Get() : nullptr;
    if (!gm || !body) return;
    // Saved while the body still exists: for a car it is destroyed below, and FailSeat needs the
    // place to bring it back.
    const math::Vec3 at = body->transform().position();
    const math::Quat rot = body->transform().rotation();
    const bool car = vehicle.vehicle_type == VehicleType::Car;
    if (GameManager::IsOffline()) {
        if (car) gm->DestroyPlayerWhenSitVehicle();
        // Has to be set before the controller is switched on: offline, IsDriver goes by
        // PlayerInVehicle, which compares against cur_vehicle.
        cur_vehicle = engine::Ref<Vehicle>(&vehicle);
        player_in_vehicle = true;
        last_seat_result = SeatResult::Seated;
        vehicle.EnableOrDisableController(true);
        return;
    }
    // Under this rule a private room's vehicle can be entered by its owner only; anyone else gets
    // a warning naming the owner.
    if (rules_.private_owner_only && CurrentRoomMode(engine()) == RoomMode::Private &&
        !OwnsObject(vehicle.GetComponent<engine::NetworkView>())) {
        WarnNotYourObject(engine(), OwnerNickname(engine(), vehicle.GetComponent<engine::NetworkView>()));
        last_seat_result = SeatResult::Refused;
        return;
    }
    // Someone holds it (a gravity gun's grab): the server refuses every handover and seat change
    // would wait in vain, so the body stays.
    if (const auto* held = vehicle.GetComponent<engine::NetworkView>();
        held && held->HolderActor() != 0 && held->HolderActor() != LocalActor(engine())) {
        last_seat_result = SeatResult::Refused;
        return;
    }
    if (!rules_.private_owner_only && vehicle.players.size() > static_cast<std::size_t>(kMaxOnlineSeats)) {
        last_seat_result = SeatResult::Refused;
        return;
    }
    // Comes after the refusals above, so that a refused player keeps the body. An animal's rider
    // is not removed, and `car` tells the routine whether there is a body to restore.
    if (car) gm->DestroyPlayerWhenSitVehicle();
    StartRoutine(SitDownRoutine(engine::Ref<Vehicle>(&vehicle), at, rot, car));
}

// Gets a seat by one of three routes: a passenger rule asks for the place that rule allows, a free
// driver's seat is taken by first becoming the owner, and a taken one leads to a request to the
// current owner. All routes then wait for the local number to show among the seats. Each early end
// goes through FailSeat, which clears sit_down_process; without that no later attempt could start.
// The vehicle may vanish during a wait, so the reference is tested again after each one.
engine::Routine VehicleManager::SitDownRoutine(engine::Ref<Vehicle> vehicle, math::Vec3 at, math::Quat rot, bool body_removed) {
    sit_down_process = true;
    cur_vehicle = vehicle;
    const net::ActorId id = LocalActor(engine());
    engine::NetworkView* view = vehicle->GetComponent<engine::NetworkView>();
    // Mode and ownership are read once here; the choice of route does not follow changes that
    // happen during the waits.
    const RoomMode mode = CurrentRoomMode(engine());
    const bool mine = OwnsObject(view);
    // With private_owner_only, the rule covers each mode but Free. Without it, it covers PvP, and
    // Private when the vehicle belongs to someone else.
    const bool passenger_rule =
        rules_.private_owner_only ? mode != RoomMode::Free : mode == RoomMode::PvP || (mode == RoomMode::Private && !mine);
    // All waits share this one start time, so kSeatWait limits them together: time spent waiting
    // for the first stream is no longer there for the ownership or the seat.
    const double started = engine().time().Now();
    auto waited = [&] { return static_cast<float>(engine().time().Now() - started); };

    // Seats shown before the current owner's first stream may be stale: a driver who just took
    // the car would look absent, and asking for its ownership would take it from them.
    if (!passenger_rule) {
        // Ends early when the owner's stream has arrived, or when the vehicle has no owner or is
        // already the player's. Running out of time is no failure here: the routine goes on with
        // the seats as shown.
        while (vehicle && view && view->OwnerActor() != 0 && view->OwnerActor() != id &&
               vehicle->last_stream_sender != view->OwnerActor() && waited() <= kSeatWait)
            co_await engine::NextFrame{};
        if (!vehicle) {
            FailSeat(nullptr, at, rot, body_removed, SeatResult::TimedOut);
            co_return;
        }
    }
    if (passenger_rule) {
        // The owner may take the driver's seat; anybody else is offered a place from seat 1 on.
        vehicle->RequestSeat(mine ? "AddPlayer" : "AddPlayerPassenger", id);
    } else if (vehicle->CanSitOnDriverPlace()) {
        // A room object becomes the driver's own, even the master's: a second request for the
        // same seat is then refused by the server instead of overwriting this one.
        auto own = [&] { return view && view->OwnerActor() == id; };
        if (view && !own()) {
            // Remembering the former owner lets the wait end at any handover. If the vehicle had
            // owner 4 and actor 5 wins it, the loop stops at once instead of waiting out the time.
            const net::ActorId before = view->OwnerActor();
            view->RequestOwnership();
            // Frame by frame, while someone else may still win the driver's seat.
            while (vehicle && !own() && waited() <= kSeatWait && view->OwnerActor() == before) co_await engine::NextFrame{};
        }
        if (!vehicle || vehicle->destroyed) {
            FailSeat(nullptr, at, rot, body_removed, SeatResult::TimedOut);
            co_return;
        }
        const bool held = view && view->HolderActor() != 0 && view->HolderActor() != id;
        // As owner, this client applies the seat directly, so the wait below is already met.
        if (!view || own()) vehicle->AddPlayer(id);
        else if (view->OwnerActor() != 0 && !held && waited() <= kSeatWait)
            vehicle->RequestSeat("AddPlayerPassenger", id);  // lost the race: ride along
        else {
            FailSeat(vehicle.Get(), at, rot, body_removed, SeatResult::TimedOut);
            co_return;
        }
    } else {
        // The owner searches from seat 0, so with {4, 0, 0} actor 9 gets seat 1. If the driver
        // leaves in the meantime, the same request can give the driver's seat.
        vehicle->RequestSeat("AddPlayer", id);
    }
    // The seat shows in the owner's stream; without it within the wait the request failed.
    while (vehicle && !vehicle->destroyed && !vehicle->HasPlayer(id) && waited() <= kSeatWait) co_await engine::NextFrame{};
    // Judged by the seat itself and not by the clock, so a seat that shows up on the last frame
    // still counts.
    if (!vehicle || vehicle->destroyed || !vehicle->HasPlayer(id)) {
        FailSeat(vehicle.Get(), at, rot, body_removed, SeatResult::TimedOut);
        co_return;
    }
    player_in_vehicle = true;
    cur_vehicle = vehicle;
    last_seat_result = SeatResult::Seated;
    // With seat_by_controller a passenger also goes through the vehicle's controller call, with
    // false; otherwise a passenger gets just the camera.
    if (rules_.seat_by_controller) vehicle->EnableOrDisableController(vehicle->IsDriver());
    else if (vehicle->IsDriver()) vehicle->EnableOrDisableController(true);
    else EnableVehicleCamera(*vehicle);
    sit_down_process = false;
}

// Returns the manager to its state before the attempt. The body comes back where the player stood,
// and only if it was removed; the current inventory slot is then put to use again.
void VehicleManager::FailSeat(Vehicle* vehicle, math::Vec3 at, math::Quat rot, bool body_removed, SeatResult why) {
    (void)vehicle;
    sit_down_process = false;
    cur_vehicle = {};
    last_seat_result = why;
    if (body_removed) SpawnBody(at, rot);
    if (Inventory* inv = Inventory::Instance.Get()) inv->UseCurrentSlot();
}

void VehicleManager::SpawnBody(math::Vec3 at, math::Quat rot) {
    GameManager* gm = game_manager.Get();
    if (!gm) return;
    if (GameManager::IsOffline()) gm->SpawnSingleModPlayer(at, rot);
    else gm->SpawnPlayer(at, rot);
}

// ---- cameras ---------------------------------------------------------------------------------------

void VehicleManager::ShowPassengerHud(bool passenger) {
    if (!rules_.hud_for_passenger) return;
    GuiManager* gui = GuiManager::Instance.Get();
    if (!gui) return;
    for (auto& b : gui->buttons_to_hide_for_passager)
        if (b) b->SetActive(!passenger);
    if (gui->CarExitButton) gui->CarExitButton->SetActive(passenger);
    if (gui->CarEnterButton) gui->CarEnterButton->SetActive(!passenger);
}

// Online, a player who is not the driver gets the free-look camera and the passenger HUD. The
// driver of a car gets the follow camera and a speedometer aimed at it; for an animal's driver
// nothing is switched on here.
void VehicleManager::EnableVehicleCamera(Vehicle& vehicle) {
    Vehicle* cur = cur_vehicle.Get();
    if (!cur) cur = &vehicle;
    if (!GameManager::IsOffline() && !cur->IsDriver()) {
        if (FreeLookCamera* cam = free_look_camera.Get()) {
            cam->target = engine::Ref<engine::GameObject>(&vehicle.gameObject());
            cam->gameObject().SetActive(true);
        }
        // Set even when there is no free-look camera, because SwitchOffCameras needs it to know
        // that the passenger HUD must be undone.
        free_look_on_ = true;
        if (GuiManager* gui = GuiManager::Instance.Get()) gui->SetGuiState(GuiState::Car);
        ShowPassengerHud(true);
        return;
    }
    if (cur->vehicle_type != VehicleType::Car) return;
    if (engine::CarFollowCamera* cam = car_camera.Get()) {
        cam->SetPlayerCar(&vehicle.transform());
        cam->gameObject().SetActive(true);
    }
    if (Speedometr* meter = speedometer.Get()) meter->target = engine::Ref<engine::GameObject>(&vehicle.gameObject());
}

void VehicleManager::SwitchOffCameras() {
    if (engine::CarFollowCamera* cam = car_camera.Get()) {
        if (cam->gameObject().activeSelf()) cam->gameObject().SetActive(false);
    }
    if (free_look_on_) {
        if (FreeLookCamera* cam = free_look_camera.Get()) cam->gameObject().SetActive(false);
        free_look_on_ = false;
        ShowPassengerHud(false);
    }
    if (GuiManager* gui = GuiManager::Instance.Get()) gui->SetGuiState(GuiState::Main);
}

// Also true while SitDownRoutine is still waiting, as cur_vehicle is set at its start. Callers
// that need a player who is really seated must look at player_in_vehicle too.
bool VehicleManager::PlayerInVehicle(const Vehicle& vehicle) const { return cur_vehicle.Get() == &vehicle; }

// ---- leaving ---------------------------------------------------------------------------------------

void VehicleManager::ExitVehicle() {
    Vehicle* v = cur_vehicle.Get();
    if (!player_in_vehicle || !v || v->destroyed) return;
    player_in_vehicle = false;
    // The exit place is taken before the controls and the seat are given up, while the vehicle's
    // pose is unchanged by them.
    const math::Vec3 e = ExitPoint(v->transform());
    const math::Quat r = ExitRotation(v->transform());
    const bool car = v->vehicle_type == VehicleType::Car;
    if (GameManager::IsOffline()) {
        v->EnableOrDisableController(false);
    } else {
        // Must come before the seat request: on the owner that request frees the seat at once,
        // IsDriver would then be false, and the controls would stay on.
        if (v->IsDriver()) v->EnableOrDisableController(false);
        v->RequestSeat("RemovePlayer", LocalActor(engine()));
    }
    if (car) SpawnBody(e, r);  // a rider keeps the body the animal puts down
    if (Inventory* inv = Inventory::Instance.Get()) inv->UseCurrentSlot();
    SwitchOffCameras();
    cur_vehicle = {};
}

// Lets the player out of a vehicle that is being removed, so no seat request is sent.
void VehicleManager::LeaveVehicleGoingAway(Vehicle& vehicle) {
    if (!PlayerInVehicle(vehicle)) return;
    const bool car = vehicle.vehicle_type == VehicleType::Car;
    // Kept before the flag is cleared, to tell a seated player from one still waiting for a seat.
    // For the latter no body is made here, since SitDownRoutine finds the vehicle gone and
    // restores it through FailSeat; doing both would make two.
    const bool seated = player_in_vehicle;
    player_in_vehicle = false;
    if (!car && seated) vehicle.EnableOrDisableController(false);
    if (car && seated) SpawnBody(ExitPoint(vehicle.transform()), ExitRotation(vehicle.transform()));
    if (Inventory* inv = Inventory::Instance.Get()) inv->UseCurrentSlot();
    SwitchOffCameras();
    cur_vehicle = {};
}

}  // namespace game
