/*
 * Applies seat changes, damage and removal to a vehicle and spreads the results to the other
 * copies. A seat request goes through RequestSeat, the check in SeatCallAllowed and then WriteSeat
 * or RemovePlayer; the other clients see the outcome when OnSerializeView streams it. Damage
 * lowers hp until the death runs, which schedules the removal. Disabled does the last bookkeeping:
 * it lowers the room's vehicle count on one chosen client and lets a local occupant out through
 * VehicleManager.
 */
#include "game/vehicles/vehicle.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "engine/physics/rigidbody.h"
#include "game/building/room_rules.h"
#include "game/play_scene/room_properties.h"
#include "game/vehicles/vehicle_manager.h"

namespace game {

namespace {
// A true result also means that Network::Of gives a non-null pointer, which Disabled relies on
// when it uses the network without another check.
bool OnlineInRoom(engine::Engine& e) {
    engine::Network* n = engine::Network::Of(e);
    return n && !n->OfflineMode() && n->InRoom();
}
}  // namespace

// The names must match the strings passed to RPC and RequestSeat, since a remote call is sent by
// name. The once flag makes repeated calls harmless.
void RegisterVehicleCalls() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::RemoteCallRegistry::Register("AddPlayer", &Vehicle::AddPlayer);
        engine::RemoteCallRegistry::Register("AddPlayerPassenger", &Vehicle::AddPlayerPassenger);
        engine::RemoteCallRegistry::Register("RemovePlayer", &Vehicle::RemovePlayer);
        engine::RemoteCallRegistry::Register("TakeDamage", &Vehicle::TakeDamageRpc);
        engine::RemoteCallRegistry::Register("DestroyVehicle", &Vehicle::DestroyVehicleRpc);
        engine::RemoteCallRegistry::Register("OnVehicleDeath", &Vehicle::OnVehicleDeathRpc);
    });
}

engine::NetworkView* Vehicle::view() const { return GetComponent<engine::NetworkView>(); }
bool Vehicle::Owned() const { return OwnsObject(view()); }

// ---- seats ---------------------------------------------------------------------------------------

bool Vehicle::IsDriver() const {
    const net::ActorId me = LocalActor(const_cast<Vehicle*>(this)->engine());
    // Offline the local player has no number: the driver's seat then means "the local player".
    if (me == 0) return VehicleManager::Instance.Get() && VehicleManager::Instance->PlayerInVehicle(*this);
    return !players.empty() && players[0] == me;
}

bool Vehicle::CanSit() const {
    // Takes the smaller of the list's length and players_count, with a negative count read as 0,
    // so the search cannot run past the end of the list.
    const std::size_t n = std::min<std::size_t>(players.size(), static_cast<std::size_t>(std::max(players_count, 0)));
    return std::any_of(players.begin(), players.begin() + static_cast<std::ptrdiff_t>(n), [](std::int32_t p) { return p == 0; });
}

bool Vehicle::CanSitPassenger() const {
    return players.size() > 1 && std::any_of(players.begin() + 1, players.end(), [](std::int32_t p) { return p == 0; });
}

bool Vehicle::PlayersInVehicle() const {
    return std::any_of(players.begin(), players.end(), [](std::int32_t p) { return p != 0; });
}

bool Vehicle::HasPlayer(std::int32_t id) const { return std::find(players.begin(), players.end(), id) != players.end(); }

bool Vehicle::SeatCallAllowed(std::int32_t id, const engine::RemoteCallInfo& info) const {
    // Number 0 marks a free seat, so it can never stand for an occupant.
    if (!Owned() || id == 0) return false;
    // A remote caller may only seat or unseat itself.
    return info.sender == 0 || info.sender == id;
}

// Takes the first free seat at or after `from`: with seats {7, 0, 0}, actor 9 starting from 0
// gives {7, 9, 0}. AddPlayer can therefore end in a passenger seat when the driver's is taken.
// With no free seat nothing changes and nothing is reported; the requester can only notice that
// its number does not appear.
void Vehicle::WriteSeat(std::int32_t id, std::size_t from) {
    if (HasPlayer(id)) return;
    for (std::size_t i = from; i < players.size(); ++i) {
        if (players[i] == 0) {
            players[i] = id;
            return;
        }
    }
}

void Vehicle::AddPlayer(int id, const engine::RemoteCallInfo& info) {
    if (SeatCallAllowed(id, info)) WriteSeat(id, 0);
}

void Vehicle::AddPlayerPassenger(int id, const engine::RemoteCallInfo& info) {
    if (SeatCallAllowed(id, info)) WriteSeat(id, 1);
}

void Vehicle::RemovePlayer(int id, const engine::RemoteCallInfo& info) {
    if (!SeatCallAllowed(id, info)) return;
    // Clearing one entry is enough, because WriteSeat does not seat an actor who already has a
    // place.
    auto it = std::find(players.begin(), players.end(), id);
    if (it != players.end()) *it = 0;
}

// On the owner the seat has changed when this returns. Elsewhere it changes later, with the
// owner's stream, so callers there have to wait for it. On the owner, a name other than the two
// Add calls is treated as a removal.
void Vehicle::RequestSeat(const char* call, std::int32_t id) {
    const std::string name = call;
    if (Owned()) {
        if (name == "AddPlayer") AddPlayer(id);
        else if (name == "AddPlayerPassenger") AddPlayerPassenger(id);
        else RemovePlayer(id);
        return;
    }
    if (engine::NetworkView* v = view()) v->RPC(name, net::Target::All, id);
}

// ---- damage --------------------------------------------------------------------------------------

void Vehicle::TakeDamageRpc(float damage, std::string, const engine::RemoteCallInfo& info) {
    // A NaN would turn hp into NaN, and then `hp <= 0` would never be true again; a negative
    // amount would heal.
    if (!std::isfinite(damage) || damage < 0) return;
    if (!Owned()) return;
    // In a private room with PvP off, damage sent by other clients is dropped, while the local
    // client's own still counts.
    if (CurrentRoomMode(engine()) == RoomMode::Private && !RoomProperties::GetPvP() && !FromLocalClient(engine(), info))
        return;
    hp -= damage;
    if (hp <= 0 && !destroyed) {
        // Set before the death runs, so that further hits lower hp without starting a second
        // death.
        destroyed = true;
        OnVehicleDeath();
        if (engine::NetworkView* v = view()) {
            if (OnlineInRoom(engine())) v->RPC("OnVehicleDeath", net::Target::Others);
        }
    }
}

void Vehicle::OnVehicleDeathRpc(const engine::RemoteCallInfo& info) {
    // Only the owner decides that its vehicle died.
    if (info.sender != 0 && !SentByController(engine(), view(), info)) return;
    destroyed = true;
    OnVehicleDeath();
}

// Offline the vehicle goes at once unless the local player is in it. Online, a request from
// another client passes only in a free room; after that the owner's copy alone acts, and only
// while all seats are empty.
void Vehicle::DestroyVehicleRpc(const engine::RemoteCallInfo& info) {
    const RoomMode mode = CurrentRoomMode(engine());
    if (mode == RoomMode::Offline) {
        VehicleManager* vm = VehicleManager::Instance.Get();
        if (vm && vm->PlayerInVehicle(*this)) return;
        engine().Destroy(&gameObject());
        return;
    }
    if (!FromLocalClient(engine(), info) && mode != RoomMode::Free) return;
    if (!Owned() || PlayersInVehicle()) return;
    Destroy();
}

void Vehicle::Destroy() { DestroyEverywhere(gameObject()); }

void Vehicle::ShowAdOnDeath() { engine::Log::Info("Vehicle: interstitial after a vehicle's death"); }

void Vehicle::OnVehicleDeath() {
    // Goes through Invoke instead of a direct call, since the rest of this method, and
    // TakeDamageRpc after it, still use the vehicle.
    if (Owned()) Invoke([this] { Destroy(); }, 0);
    if (!IsDriver()) return;
    if (VehicleManager* vm = VehicleManager::Instance.Get()) vm->player_in_vehicle = false;
    if (engine::GameObject* canvas = engine().Find("PlayerCanvas(Clone)")) {
        if (engine::Transform* panel = canvas->transform().FindDescendant("CarPanel")) panel->gameObject().SetActive(false);
    }
    Invoke([this] { ShowAdOnDeath(); }, 1.9f);
    if (IGuiManager* gui = FindGuiManager(engine())) gui->ActiveRespawnButton(2);
}

void Vehicle::OnPlayerDeath() {
    if (!IsDriver()) return;
    RequestSeat("RemovePlayer", LocalActor(engine()));
    if (VehicleManager* vm = VehicleManager::Instance.Get()) vm->player_in_vehicle = false;
}

// ---- stream ----------------------------------------------------------------------------------------

void Vehicle::OnSerializeView(engine::NetworkStream& stream) {
    if (stream.IsWriting()) {
        for (std::int32_t p : players) stream.SendNext(p);
        stream.SendNext(hp);
        return;
    }
    // Reads into a temporary list, so that a cut-off or damaged message leaves seats and hp as
    // they were. Fields must be read in the order they are written: the seats, then hp. The copy
    // below needs `players` to be at least players_count long.
    std::vector<std::int32_t> read(static_cast<std::size_t>(std::max(players_count, 0)));
    for (std::int32_t& p : read) p = stream.ReceiveInt();
    const float h = stream.ReceiveFloat();
    if (stream.failed() || !std::isfinite(h)) return;
    std::copy(read.begin(), read.end(), players.begin());
    hp = h;
    // VehicleManager compares this with the view's current owner to tell whether the seats shown
    // here already come from that owner.
    last_stream_sender = stream.sender();
}

// ---- lifecycle ---------------------------------------------------------------------------------------

void Vehicle::Created() {
    // Fixes how many seat entries a receiver reads from each message, so the seat list must have
    // its final length before this point.
    players_count = static_cast<std::int32_t>(players.size());
    if (!rigidbody) rigidbody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    if (engine::NetworkView* v = view()) {
        const engine::Ref<engine::Component> me(this);
        // Adds the vehicle to the view's observed list unless it is already there, so it is not
        // listed twice.
        if (std::find_if(v->observed.begin(), v->observed.end(), [&](const auto& r) { return r.Get() == this; }) ==
            v->observed.end())
            v->observed.push_back(me);
    }
}

void Vehicle::FirstActive() {
    // Only the copy that made the vehicle moves it; the others follow the transform sync.
    if (spawn_lift > 0 && Owned()) transform().SetPosition(transform().position() + math::Vec3{0, spawn_lift, 0});
}

void Vehicle::Enabled() {
    death_listener_ = PlayerEvents::OnPlayerDead.Add([this] { OnPlayerDeath(); });
    if (engine::Network* n = engine::Network::Of(engine())) {
        left_listener_ = n->PlayerLeft.Add([this](const net::Player& p) {
            // The event reaches each client that has this copy enabled, but the owner alone frees
            // the seat; the others get it by stream.
            if (Owned()) RemovePlayer(p.actor);
        });
    }
    listening_ = true;
}

void Vehicle::Disabled() {
    if (listening_) {
        PlayerEvents::OnPlayerDead.Remove(death_listener_);
        if (engine::Network* n = engine::Network::Of(engine())) n->PlayerLeft.Remove(left_listener_);
        listening_ = false;
    }
    // Only a removal from the running play scene counts; an unloading scene or a client leaving
    // the room keeps the room's count and spawns nothing.
    engine::Scene* scene = gameObject().scene();
    const bool removed = gameObject().IsDestroyRequested() && !(scene && scene->isUnloading());
    if (!removed) return;
    if (OnlineInRoom(engine()) && count_lowered == 0) {
        engine::Network* n = engine::Network::Of(engine());
        // The client's object table may already have dropped the object: judge by the view.
        const engine::NetworkView* v = view();
        // A room object is judged by who is master, any other by its owner's number.
        const bool owner = v && (v->IsRoomObject() ? n->IsMasterClient() : v->OwnerActor() == LocalActor(engine()));
        // Picks one client to lower the count, as each client's copy passes through here: the
        // owner in free rooms, the master in the other modes.
        const bool counter = CurrentRoomMode(engine()) == RoomMode::Free ? owner : n->IsMasterClient();
        if (counter) {
            RoomProperties::AddVehiclesCount(-1);
            count_lowered = 1;
        }
    }
    VehicleManager* vm = VehicleManager::Instance.Get();
    // A driver whose vehicle died is left out, as OnVehicleDeath has already cleared the flag and
    // offered the respawn button. A passenger of a dead vehicle is still let out here, with a new
    // body beside a car.
    if (vm && vm->PlayerInVehicle(*this) && !(destroyed && IsDriver())) vm->LeaveVehicleGoingAway(*this);
}

}  // namespace game
