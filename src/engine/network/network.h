// Network: the game's facade over the multiplayer client. It connects, creates and joins rooms,
// creates network objects from engine templates (their creation data readable in Created),
// routes remote calls and state streams to NetworkView components, and raises the service's
// events on the engine's main loop (inside the frame's network pump).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/subsystem.h"
#include "math/quat.h"
#include "math/vec3.h"
#include "net/client.h"
#include "net/schema.h"

namespace engine {

class GameObject;
class NetworkView;

class Network final : public Subsystem, private net::ClientListener {
public:
    // schema: the table of properties and remote calls; defaults to the game's.
    explicit Network(Engine& engine, const net::Schema* schema = nullptr);
    ~Network() override;

    // The Network of an engine; nullptr when the engine has none.
    static Network* Of(Engine& engine);

    net::Client& client() { return *client_; }
    const net::Client& client() const { return *client_; }

    // ---- connection ----
    bool OfflineMode() const { return client_->offline_mode(); }
    // Offline: a one-actor room inside the process where this client is the master.
    bool SetOfflineMode(bool offline);
    math::Result<void> ConnectToRegion(net::Region region, const std::string& game_version,
                                       const net::RegionTable& regions = net::RegionTable::Default());
    math::Result<void> Connect(std::unique_ptr<net::ClientTransport> transport, const std::string& game_version,
                        net::Region region);
    void Disconnect();
    bool IsConnected() const { return client_->IsConnected(); }
    bool InLobby() const { return client_->InLobby(); }
    bool InRoom() const { return client_->InRoom(); }
    bool IsMasterClient() const { return client_->IsMasterClient(); }

    const net::Player* LocalPlayer() const { return client_->LocalPlayer(); }
    const std::vector<net::Player>& PlayerList() const { return client_->Players(); }
    const net::Player* MasterClient() const { return client_->FindPlayer(client_->MasterActor()); }
    const net::Player* FindPlayer(net::ActorId actor) const { return client_->FindPlayer(actor); }
    void SetNickName(const std::string& nickname) { client_->SetNickname(nickname); }
    const std::string& NickName() const { return client_->Nickname(); }

    // ---- rooms ----
    const std::vector<net::RoomInfo>& RoomList() const { return client_->RoomList(); }
    math::Result<void> CreateRoom(const std::string& name, const net::RoomOptions& options) {
        return client_->CreateRoom(name, options);
    }
    math::Result<void> JoinRoom(const std::string& name, const std::string& password = {}) {
        return client_->JoinRoom(name, password);
    }
    math::Result<void> LeaveRoom() { return client_->LeaveRoom(); }
    const net::ValueMap& RoomProperties() const { return client_->RoomProperties(); }
    math::Result<void> SetRoomProperties(const net::ValueMap& set) { return client_->SetRoomProperties(set); }
    math::Result<void> SetLocalPlayerProperties(const net::ValueMap& set) { return client_->SetLocalPlayerProperties(set); }

    // ---- objects ----
    // Creates a template as a network object owned by the local player (room_object: by the
    // room; master only). The local copy exists when this returns; nullptr when the service
    // refuses or the template is missing.
    GameObject* Instantiate(const std::string& path, math::Vec3 position, math::Quat rotation,
                            std::uint8_t group = 0, net::ValueArray data = {});
    GameObject* InstantiateRoomObject(const std::string& path, math::Vec3 position, math::Quat rotation,
                                      std::uint8_t group = 0, net::ValueArray data = {});
    // Network-destroys an object this client controls (locally destroyed at the end of the
    // frame); objects without a network identity are destroyed locally. Refused (false, with a
    // warning) for objects controlled by others.
    bool Destroy(GameObject* object);
    NetworkView* FindView(net::ObjectId id) const;

    // Seconds since the room was created, in step with the server (offline: local time).
    double Time() { return client_->Time(); }

    // Loads a scene for the room, holding room events until it has loaded.
    void LoadLevel(const std::string& scene);

    // How often owned views send their observed state (per second).
    float serialization_rate = 10.0f;

    // ---- events (raised inside the frame's network pump) ----
    Event<> JoinedLobby;
    Event<const std::vector<net::RoomInfo>&> RoomListUpdated;
    Event<> JoinedRoom;
    Event<net::JoinOperation, net::JoinError> JoinFailed;
    Event<> LeftRoom;
    Event<net::DisconnectCause> Disconnected;
    Event<const net::Player&> PlayerEntered;
    Event<const net::Player&> PlayerLeft;
    Event<const net::Player&> MasterSwitched;
    Event<const net::Player&, const net::ValueMap&> PlayerPropertiesChanged;
    Event<const net::ValueMap&> RoomPropertiesChanged;

    // Subsystem hooks.
    void NetworkPump() override;
    void EndOfFrame() override;
    void ObjectDestroying(GameObject& object) override;

private:
    friend class NetworkView;
    GameObject* Create(const std::string& path, math::Vec3 position, math::Quat rotation, std::uint8_t group,
                       net::ValueArray data, bool room_object);
    GameObject* Spawn(const net::NetworkObject& object);
    void RegisterView(NetworkView& view);
    void EnsureInstallId();
    void DestroyNetworkCopies();
    void SendStreams();

    // net::ClientListener
    void OnJoinedLobby() override;
    void OnRoomListUpdated(const std::vector<net::RoomInfo>& rooms) override;
    void OnJoinedRoom() override;
    void OnJoinFailed(net::JoinOperation operation, net::JoinError reason) override;
    void OnLeftRoom() override;
    void OnDisconnected(net::DisconnectCause cause) override;
    void OnPlayerEntered(const net::Player& player) override;
    void OnPlayerLeft(const net::Player& player) override;
    void OnMasterSwitched(const net::Player& player) override;
    void OnPlayerPropertiesChanged(const net::Player& player, const net::ValueMap& changed) override;
    void OnRoomPropertiesChanged(const net::ValueMap& changed) override;
    void OnObjectCreated(const net::NetworkObject& object) override;
    void OnObjectDestroyed(net::ObjectId id, net::ActorId by) override;
    void OnInstantiateRefused(net::ObjectId id, net::RefusalReason reason) override;
    void OnOwnerChanged(const net::NetworkObject& object, net::ActorId previous) override;
    void OnRemoteCall(const net::RemoteCall& call) override;
    void OnStreamState(const net::StreamUpdate& update) override;

    class ClockAdapter;
    std::unique_ptr<ClockAdapter> clock_;
    std::unique_ptr<net::Client> client_;
    std::map<net::ObjectId, Ref<NetworkView>> views_;
    double next_serialize_ = 0;
};

}  // namespace engine
