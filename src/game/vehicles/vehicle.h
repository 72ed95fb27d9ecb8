// Vehicle: the seats and health of a car or a ridable animal, on the root of each "Vehicles/"
// template beside its network view. The client that owns the vehicle's network object applies
// every seat change and all damage and streams both (the seat entries in order, then `hp`);
// other clients send their requests as remote calls to all, so that whoever owns it applies
// them. Receivers check every remote call against the server-stamped sender: a seat call must
// carry the sender's own actor number, "OnVehicleDeath" must come from the owner, and
// "DestroyVehicle" from another player only counts in free rooms.
//
// VH_Car and VH_AnimalDrive are the two concrete forms; they hand the controls to the local
// player who takes the driver's seat.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/network/network_stream.h"
#include "engine/network/remote_call_registry.h"
#include "game/play_scene/play_scene_interfaces.h"
#include "game/play_scene/player_events.h"

namespace engine {
class NetworkView;
class Rigidbody;
}  // namespace engine

namespace game {

enum class VehicleType : std::int32_t { Car = 0, DriveAnimal = 1 };

class Vehicle : public IVehicleTarget, public engine::NetworkStreamObserver, public ISavedVehicle {
public:
    static constexpr float kDefaultHp = 500;
    static constexpr const char* kVehiclesFolder = "Vehicles/";

    VehicleType vehicle_type = VehicleType::Car;
    std::vector<std::int32_t> players{0};  // one entry per seat, [0] the driver; 0 free
    float hp = kDefaultHp;
    float destroy_timer = 2;  // not used
    bool destroyed = false;
    std::int32_t players_count = 0;
    engine::Ref<engine::Rigidbody> rigidbody;
    // How far the root stands above the lowest point of the wheels (or feet): a new vehicle made
    // here is raised by it, so that the spawn point is where it touches the ground.
    float spawn_lift = 0;

    // ---- seat queries (any copy) ----
    bool IsDriver() const;  // the local player holds seat 0
    bool CanSitOnDriverPlace() const { return !players.empty() && players[0] == 0; }
    bool CanSit() const;
    bool CanSitPassenger() const;
    bool PlayersInVehicle() const;
    bool HasPlayer(std::int32_t id) const;

    // ---- seat changes: the owner applies them; elsewhere nothing happens ----
    // A remote call is applied only when `id` is its stamped sender's own number, and an actor
    // who already holds a seat is not seated twice.
    void AddPlayer(int id, const engine::RemoteCallInfo& info = {});
    void AddPlayerPassenger(int id, const engine::RemoteCallInfo& info = {});
    void RemovePlayer(int id, const engine::RemoteCallInfo& info = {});
    // The right route for the local client: direct on the owner, else a remote call to all.
    void RequestSeat(const char* call, std::int32_t id);

    // ---- damage and removal ----
    void TakeDamage(float damage, std::string fromPlayerId) override { TakeDamageRpc(damage, fromPlayerId, {}); }
    void TakeDamageRpc(float damage, std::string fromPlayerId, const engine::RemoteCallInfo& info);
    void DestroyVehicle() override { DestroyVehicleRpc({}); }
    void DestroyVehicleRpc(const engine::RemoteCallInfo& info);
    void OnVehicleDeathRpc(const engine::RemoteCallInfo& info);
    void Destroy();
    void ShowAdOnDeath();

    // ---- what the concrete forms do ----
    virtual void EnableOrDisableController(bool active) = 0;
    virtual void OnVehicleDeath();
    virtual void OnPlayerDeath();

    void OnSerializeView(engine::NetworkStream& stream) override;

    bool IsDriveAnimal() const override { return vehicle_type == VehicleType::DriveAnimal; }
    engine::Transform* HorseBody() override { return nullptr; }
    void KeepSavedPose() override { spawn_lift = 0; }

    // Who wrote the seats this copy shows (0: this copy's own changes).
    net::ActorId last_stream_sender = 0;
    // Times the count of the room's vehicles was lowered by this copy (0 or 1).
    int count_lowered = 0;

protected:
    void Created() override;
    void Enabled() override;
    void FirstActive() override;
    void Disabled() override;

    engine::NetworkView* view() const;
    bool Owned() const;

private:
    void WriteSeat(std::int32_t id, std::size_t from);
    bool SeatCallAllowed(std::int32_t id, const engine::RemoteCallInfo& info) const;

    PerEngineEvent<>::Id death_listener_{};
    std::uint64_t left_listener_ = 0;
    bool listening_ = false;
};

// Registers the vehicles' remote calls (once per process).
void RegisterVehicleCalls();

}  // namespace game
