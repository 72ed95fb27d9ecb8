// The room's rules as building's objects apply them: which mode the local client plays in, who
// the local actor is, whether a networked object is this client's, and whether the sender of a
// remote call counts as the local client (a direct call has sender 0).
#pragma once

#include <string>

#include "engine/network/remote_call_registry.h"
#include "net/protocol.h"

namespace engine {
class Engine;
class GameObject;
class NetworkView;
}  // namespace engine

namespace game {

enum class RoomMode { Offline, Free, Private, PvP };

// Offline (no network, offline mode, or not in a room), or the room's "GameMode".
RoomMode CurrentRoomMode(engine::Engine& engine);
// The local player's actor number; 0 offline.
net::ActorId LocalActor(engine::Engine& engine);
// True when this client controls the object (no view, an offline copy, or the owner).
bool OwnsObject(const engine::NetworkView* view);
// True for a direct call and for a remote call this client sent itself.
bool FromLocalClient(engine::Engine& engine, const engine::RemoteCallInfo& info);
// True when the call came from the client controlling the object: its owner, or the master for
// room objects; a direct call (sender 0) counts.
bool SentByController(engine::Engine& engine, const engine::NetworkView* view, const engine::RemoteCallInfo& info);
// Destroys the object through the network when there is one (every client's copy goes), else
// only here.
void DestroyEverywhere(engine::GameObject& object);
// The nickname of the actor owning the object ("" when unknown).
std::string OwnerNickname(engine::Engine& engine, const engine::NetworkView* view);
// The chat's "Not your object !" about an object of `owner`; written to the log when the scene
// has no chat.
void WarnNotYourObject(engine::Engine& engine, const std::string& owner);

}  // namespace game
