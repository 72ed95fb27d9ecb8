#include "net/orvik_schema.h"

namespace net {
namespace {

Schema BuildOrvikSchema() {
    using T = ValueType;
    Schema s;

    // Room table. "StartTime" is written as an int by the mini-game countdown and as a float by
    // the sky; both forms are accepted. The settings of the room and the mini-game's started
    // flag are the master's to write; the counters are open to every player.
    const auto master = Schema::Writer::Master;
    s.AddRoomProperty("Map", {T::String}, master);
    s.AddRoomProperty("GameMode", {T::Int32}, master);
    s.AddRoomProperty("Password", {T::String});
    s.AddRoomProperty("MaxProps", {T::Int32}, master);
    s.AddRoomProperty("PropsCount", {T::Int32});
    s.AddRoomProperty("MaxVehicles", {T::Int32}, master);
    s.AddRoomProperty("VehiclesCount", {T::Int32});
    s.AddRoomProperty("PvP", {T::Bool}, master);
    s.AddRoomProperty("StartTime", {T::Int32, T::Float}, master);
    s.AddRoomProperty("Duration", {T::Int32}, master);
    // Only the master starts the match: a started flag from anyone else would stop the countdown.
    s.AddRoomProperty("GameStarted", {T::Bool}, master);
    s.AddRoomProperty("MapTexture", {T::Int32}, master);
    s.AddRoomProperty("BuildMode", {T::Int32}, master);
    s.AddRoomProperty("RoomCreatorKey", {T::String}, master);
    s.SetPasswordKey("Password");

    // Player tables.
    s.AddPlayerProperty("Death", {T::Bool});
    s.AddPlayerProperty("Team", {T::Byte});
    s.AddPlayerProperty("IsCreator", {T::Bool});
    s.SetCreatorKey("IsCreator");

    // Remote calls, by the receiving operation's name, with their argument lists.
    s.AddCall("SpawnObjectMaster", {T::String, T::Vector3, T::Quaternion});
    s.AddCall("TakeDamage", {T::Float, T::String});  // players, vehicles
    s.AddCall("TakeDamage", {T::Float});             // blocks, doors, signs
    s.AddCall("EatSound", {});
    s.AddCall("SpawnBuildingMaster", {T::String, T::Vector3, T::Quaternion, T::Bool, T::Int32});
    s.AddCall("DestroyRpc", {});
    s.AddCall("UseRpc", {});
    s.AddCall("SetSingTextRpc", {T::String});
    s.AddCall("SetColorRpc", {T::Int32});
    s.AddCall("PropExplode", {});
    s.AddCall("DestroyProp", {});
    s.AddCall("FireSound", {});
    s.AddCall("ParticleHit", {T::Vector3, T::Vector3, T::Int32});
    s.AddCall("GrenadeHit", {T::Vector3, T::Quaternion});
    s.AddCall("SpawnVehicleMaster", {T::String, T::Vector3, T::Quaternion});
    s.AddCall("AddPlayer", {T::Int32});
    s.AddCall("AddPlayerPassenger", {T::Int32});
    s.AddCall("RemovePlayer", {T::Int32});
    s.AddCall("OnVehicleDeath", {});
    s.AddCall("DestroyVehicle", {});
    s.AddCall("PostMassage", {T::String});
    s.AddCall("KillMessage", {T::String, T::String});
    s.AddCall("KickPlayer", {T::Int32});
    s.AddCall("ChangeGlavnuy", {T::String});
    s.AddCall("StartMiniGame", {});
    s.AddCall("FinishGame", {T::Byte});
    // The match's start and end are the master's, and a finish names a team (red 1 or blue 2).
    s.SetCallRule("StartMiniGame", {.master_only = true});
    s.SetCallRule("FinishGame", {.master_only = true, .first_byte_range = std::pair<std::uint8_t, std::uint8_t>{1, 2}});

    // What may be network-created, and what may change hands.
    s.AddObjectPath("MyPlayer", false);
    s.AddObjectPath("Blocks/", false);
    s.AddObjectPath("Mechanism/", false);
    s.AddObjectPath("Objects/", true);
    s.AddObjectPath("Vehicles/", true);
    // A vehicle belongs to its spawner except in free rooms (GameMode 0), where the driver takes it.
    s.SetTransferCondition("Vehicles/", "GameMode", Value::Int32(0));
    return s;
}

}  // namespace

const Schema& OrvikSchema() {
    static const Schema schema = BuildOrvikSchema();
    return schema;
}

}  // namespace net
