/*
 * Gives typed access to the room's property table through four helpers that find the network of
 * the engine currently running. Writes go through Set or Add, or straight to the network for the
 * two-key start timer; a write that cannot be made is logged and dropped, and the caller is not
 * told. Reads come in two kinds: Required logs an error when the key is absent, while Find lets
 * the getter choose a quiet default for keys a room may lack.
 */
#include "game/play_scene/room_properties.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/network/network.h"
#include "game/play_scene/propierties_keys.h"

namespace game {
namespace {

using Keys = PropiertiesKeys;

// Null when no engine is running, so code called from outside a frame has to open an
// engine::Engine::Scope before using this class.
engine::Network* CurrentNetwork() {
    engine::Engine* e = engine::Engine::Current();
    return e ? engine::Network::Of(*e) : nullptr;
}

void Set(const char* key, net::Value value) {
    engine::Network* network = CurrentNetwork();
    if (!network || !network->InRoom()) {
        engine::Log::Warning(std::string("RoomProperties: not in a room, \"") + key + "\" not set");
        return;
    }
    auto status = network->SetRoomProperties({{key, std::move(value)}});
    if (!status) engine::Log::Warning(std::string("RoomProperties: \"") + key + "\" not set: " + status.error().message);
}

void Add(const char* key, int delta) {
    engine::Network* network = CurrentNetwork();
    if (!network || !network->InRoom()) {
        engine::Log::Warning(std::string("RoomProperties: not in a room, \"") + key + "\" not changed");
        return;
    }
    // Sends the change, not the new total, so a delta of -1 takes a count of 12 to 11. With
    // read-then-set, two clients both reading 12 would both write 13 and lose one.
    auto status = network->client().AddRoomProperty(key, net::Value::Int32(delta));
    if (!status) engine::Log::Warning(std::string("RoomProperties: \"") + key + "\" not changed: " + status.error().message);
}

// Null means either no network or no such key. The pointer leads into the live table, so use it at
// once and do not keep it across a change of the properties.
const net::Value* Find(const char* key) {
    engine::Network* network = CurrentNetwork();
    if (!network) return nullptr;
    const net::ValueMap& table = network->RoomProperties();
    auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

// Keys that room creation always writes: a room without one is not a room of this game, which
// is reported (not thrown) and read as 0.
const net::Value& Required(const char* key) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const net::Value kNull;
    if (const net::Value* v = Find(key)) return *v;
    engine::Log::Error(std::string("RoomProperties: the room has no \"") + key + "\"");
    return kNull;
}

}  // namespace

void RoomProperties::SetMaxProps(int count) { Set(Keys::MaxPropsKey, net::Value::Int32(count)); }
int RoomProperties::GetMaxProps() { return Required(Keys::MaxPropsKey).AsInt32(); }
void RoomProperties::SetPropsCount(int count) { Set(Keys::PropsCountKey, net::Value::Int32(count)); }
void RoomProperties::AddPropsCount(int count) { Add(Keys::PropsCountKey, count); }
int RoomProperties::GetPropsCount() { return Required(Keys::PropsCountKey).AsInt32(); }

void RoomProperties::SetMaxVehicles(int count) { Set(Keys::MaxVehiclesKey, net::Value::Int32(count)); }
int RoomProperties::GetMaxVehicles() { return Required(Keys::MaxVehiclesKey).AsInt32(); }
void RoomProperties::SetVehiclesCount(int count) { Set(Keys::VehiclesCountKey, net::Value::Int32(count)); }
void RoomProperties::AddVehiclesCount(int count) { Add(Keys::VehiclesCountKey, count); }
int RoomProperties::GetVehiclesCount() { return Required(Keys::VehiclesCountKey).AsInt32(); }

RoomProperties::GameMode RoomProperties::GetGameMode() {
    // A missing key reads as 0, which is Creative_Free, so the PvP10x10 rules stay off in such a
    // room.
    return static_cast<GameMode>(Required(Keys::GameMode).AsInt32());
}

void RoomProperties::SetPvP(bool value) { Set(Keys::PvPKey, value); }
bool RoomProperties::GetPvP() { return Required(Keys::PvPKey).AsBool(); }

// Passed as a plain float so that the stored type is float, which both readers of this key test
// for.
void RoomProperties::SetStartTime(float value) { Set(Keys::StartTime, value); }

void RoomProperties::SetupTimerToStart(int time) {
    engine::Network* network = CurrentNetwork();
    if (!network || !network->InRoom()) {
        engine::Log::Warning("RoomProperties: not in a room, the start timer is not set");
        return;
    }
    // A network time of 125.8 is stored as 125.
    const int start = WholeSeconds(network->Time());
    // Both keys travel in one map so that no client can see the new start paired with the old
    // duration, as two separate Set calls would allow.
    auto status = network->SetRoomProperties(
        {{Keys::StartTime, net::Value::Int32(start)}, {Keys::Duration, net::Value::Int32(time)}});
    if (!status) engine::Log::Warning("RoomProperties: the start timer is not set: " + status.error().message);
}

int RoomProperties::GetStartTime() {
    const net::Value* v = Find(Keys::StartTime);
    if (!v) return 0;
    // The type is tested first because the key may hold either number type: a float 125.8 gives
    // 125, and an int 125 is returned by the last line as it is.
    if (const float* f = v->get_if<float>()) return WholeSeconds(*f);
    return v->AsInt32();
}

// Unlike GetStartTime, this tells a room without a start time from one that started at 0. An int
// 125 comes back as 125.0; beyond 16777216 a float can no longer hold each whole number, so larger
// ints may be rounded.
std::optional<float> RoomProperties::FindStartTime() {
    const net::Value* v = Find(Keys::StartTime);
    if (!v) return std::nullopt;
    if (const float* f = v->get_if<float>()) return *f;
    if (const std::int32_t* i = v->get_if<std::int32_t>()) return static_cast<float>(*i);
    return std::nullopt;
}

int RoomProperties::GetDurationTime() {
    const net::Value* v = Find(Keys::Duration);
    // Absence is not logged, since a room has no duration until a timer is set.
    return v ? v->AsInt32() : 0;
}

void RoomProperties::SetGameStarted(bool value) { Set(Keys::GameStarted, value); }
bool RoomProperties::GetGameStarted() {
    const net::Value* v = Find(Keys::GameStarted);
    return v ? v->AsBool() : false;
}

void RoomProperties::SetRoomCreatorKey(const std::string& value) { Set(Keys::RoomCreatorKey, value); }
std::string RoomProperties::GetRoomCreatorKey() {
    const net::Value* v = Find(Keys::RoomCreatorKey);
    if (!v) return "";
    // A value of another type gives the same empty string as a missing key, so callers cannot tell
    // the two apart.
    const std::string* s = v->get_if<std::string>();
    return s ? *s : "";
}

void RoomProperties::SetMapTexture(int texture) { Set(Keys::MapTexture, net::Value::Int32(texture)); }
int RoomProperties::GetMapTexture() { return Required(Keys::MapTexture).AsInt32(); }

}  // namespace game
