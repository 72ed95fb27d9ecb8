// The values that the client library hands to the game: players, rooms, network objects,
// remote calls and stream updates, and the listener through which it reports events.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "math/quat.h"
#include "math/vec3.h"
#include "net/protocol.h"
#include "net/value.h"

namespace net {

struct Player {
    ActorId actor = 0;
    std::string nickname;
    ValueMap properties;  // the local copy: the player's own writes show at once
    bool is_local = false;
};

// One room as the lobby lists it. A password is never listed, only that there is one.
struct RoomInfo {
    std::string name;
    int player_count = 0;
    int max_players = 0;  // 0: no limit
    bool open = true;
    bool has_password = false;
    ValueMap properties;  // the lobby-listed keys
};

struct LobbyStatistics {
    int players = 0;  // connected with the same game version and region
    int rooms = 0;
};

struct RoomOptions {
    int max_players = 0;
    bool visible = true;
    bool open = true;
    ValueMap properties;
    std::vector<std::string> lobby_keys;
    // Compared by the server when others join; never sent to the lobby or to other players.
    // A password placed in the properties under the schema's password key is treated the same.
    std::string password;
};

struct NetworkObject {
    ObjectId id = 0;
    std::string path;  // resource path of the template
    math::Vec3 position;
    math::Quat rotation;
    std::uint8_t group = 0;  // interest group
    ActorId owner = 0;       // 0: the room (the master client acts for it)
    ActorId creator = 0;
    bool room_object = false;
    ValueArray data;         // creation data
};

struct RemoteCall {
    ObjectId id = 0;
    std::string name;
    ValueArray args;
    ActorId sender = 0;  // stamped by the server
};

struct StreamUpdate {
    ObjectId id = 0;
    std::uint8_t component = 0;
    std::span<const std::uint8_t> payload;  // valid during the callback only
    ActorId sender = 0;
};

enum class JoinOperation : std::uint8_t { Create, Join };

// Receives the client's events, always from inside Client::Service() or, for calls the local
// client runs itself, from inside Client::Call(). Every method has an empty default.
class ClientListener {
public:
    virtual ~ClientListener() = default;
    virtual void OnJoinedLobby() {}
    virtual void OnRoomListUpdated(const std::vector<RoomInfo>& /*rooms*/) {}
    virtual void OnLobbyStatisticsUpdated(const LobbyStatistics& /*statistics*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinFailed(JoinOperation /*operation*/, JoinError /*reason*/) {}
    virtual void OnLeftRoom() {}
    virtual void OnDisconnected(DisconnectCause /*cause*/) {}
    virtual void OnPlayerEntered(const Player& /*player*/) {}
    virtual void OnPlayerLeft(const Player& /*player*/) {}
    virtual void OnMasterSwitched(const Player& /*new_master*/) {}
    virtual void OnPlayerNicknameChanged(const Player& /*player*/) {}
    // changed holds the confirmed values of the keys that changed (null: removed).
    virtual void OnPlayerPropertiesChanged(const Player& /*player*/, const ValueMap& /*changed*/) {}
    virtual void OnRoomPropertiesChanged(const ValueMap& /*changed*/) {}
    // The server refused one of this client's property writes; the local copy has reverted.
    virtual void OnPropertiesRefused(bool /*player_table*/, RefusalReason /*reason*/) {}
    // Objects created by other clients (own creations are known to the caller already).
    virtual void OnObjectCreated(const NetworkObject& /*object*/) {}
    virtual void OnObjectDestroyed(ObjectId /*id*/, ActorId /*by*/) {}
    // The server refused one of this client's creations; the local copy is gone.
    virtual void OnInstantiateRefused(ObjectId /*id*/, RefusalReason /*reason*/) {}
    virtual void OnOwnerChanged(const NetworkObject& /*object*/, ActorId /*previous*/) {}
    virtual void OnOwnershipRefused(ObjectId /*id*/, ActorId /*owner*/) {}
    virtual void OnRemoteCall(const RemoteCall& /*call*/) {}
    virtual void OnStreamState(const StreamUpdate& /*update*/) {}
    // A master-only request (kick, set master) or similar was refused.
    virtual void OnRequestRefused(MessageType /*request*/, RefusalReason /*reason*/) {}
};

}  // namespace net
