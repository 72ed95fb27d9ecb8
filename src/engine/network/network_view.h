// NetworkView: the network identity of a scene object. It carries the view id (the object id of
// the multiplayer service), the owner, the creation data, remote calls by name, and the list of
// observed components whose state it streams.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/network/remote_call_registry.h"
#include "net/client_types.h"
#include "net/protocol.h"
#include "net/value.h"

namespace engine {

class Network;

class NetworkView final : public Component {
public:
    static constexpr bool kDisallowMultiple = true;
    static constexpr int kExecutionOrder = -1000;  // registered before other components' callbacks

    // Scene objects that every room has (game manager, chat, player list) set a fixed id below
    // net::kIdBlockSize in their template or scene builder; network-created objects get theirs
    // from the service.
    net::ObjectId scene_view_id = 0;
    // Components whose state is streamed, in order (each a NetworkStreamObserver).
    std::vector<Ref<Component>> observed;

    net::ObjectId ViewID() const { return view_id_; }
    bool IsSceneView() const { return net::IsSceneObjectId(view_id_); }
    // The actor that owns the object; 0 when the room owns it (the master acts for it).
    net::ActorId OwnerActor() const;
    net::ActorId CreatorActor() const;
    // True when this client controls the object (owner, or master for room and scene objects);
    // always true for objects that are not networked (offline copies).
    bool IsMine() const;
    bool IsRoomObject() const;
    // Creation data given to Network::Instantiate, readable from Created on.
    const net::ValueArray& InstantiationData() const { return data_; }

    // Sends a remote call to the components of this object on the target clients. Offline, or
    // when the object is not networked, "All", "MasterClient" and buffered calls run locally at
    // once and "Others" goes nowhere.
    template <class... Args>
    void RPC(const std::string& name, net::Target target, Args&&... args) {
        SendCall(name, target, 0, net::ValueArray{detail::ToValue(std::forward<Args>(args))...});
    }
    template <class... Args>
    void RPCTo(const std::string& name, net::ActorId player, Args&&... args) {
        SendCall(name, net::Target::Player, player, net::ValueArray{detail::ToValue(std::forward<Args>(args))...});
    }
    void SendCall(const std::string& name, net::Target target, net::ActorId player, net::ValueArray args);

    // Asks the service for ownership (props and vehicles only; the server decides).
    void RequestOwnership();
    // The hold form of the request (a gravity gun's grab) and its end; see net::Client::RequestHold.
    void RequestHold();
    void ReleaseHold();
    // The actor holding the object (0: nobody, or not networked).
    net::ActorId HolderActor() const;

    // Has each observed component write its state and hands on (index, payload) for each payload
    // that differs from the last one handed on with success, so that an unchanged state costs
    // nothing on the wire (the room keeps the last state for late joiners). A component that
    // writes nothing has nothing to say this time.
    using StreamSender = std::function<bool(std::uint8_t index, std::span<const std::uint8_t> payload)>;
    void WriteChangedStreams(const StreamSender& send);
    // Forgets what was handed on: the next write states everything once more (a new owner, a
    // view enabled again, a new room).
    void ForgetSentStreams() { sent_streams_.clear(); }

protected:
    void Created() override;
    void Enabled() override;
    void Destroyed() override;

private:
    friend class Network;
    Network* network() const;

    net::ObjectId view_id_ = 0;
    net::ActorId owner_ = 0;
    net::ActorId creator_ = 0;
    bool room_object_ = false;
    bool networked_ = false;  // known to the service
    net::ValueArray data_;
    std::vector<std::optional<std::vector<std::uint8_t>>> sent_streams_;  // by observed index
};

}  // namespace engine
