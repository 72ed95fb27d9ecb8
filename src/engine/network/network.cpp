/*
 * Ties the engine's game objects to a net::Client. Requests pass down to the client, and its
 * listener callbacks come back as spawned or destroyed objects, remote calls, stream reads and
 * raised events. NetworkPump drives the client's Service, while EndOfFrame sends the state of
 * owned views at a limited rate. Both directions share views_, which maps a network id to its
 * NetworkView: RegisterView fills it, and the destroy paths must keep it in step with the objects
 * that still exist.
 */
#include "engine/network/network.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/network/network_stream.h"
#include "engine/network/network_view.h"
#include "engine/network/remote_call_registry.h"
#include "net/log.h"
#include "net/orvik_schema.h"

namespace engine {

// The service reads the engine's clock, so a manual clock drives both in tests.
class Network::ClockAdapter final : public net::Clock {
public:
    explicit ClockAdapter(const IClock& clock) : clock_(clock) {}
    double Now() const override { return clock_.Now(); }

private:
    // Held by reference, so the engine's clock has to outlive this adapter.
    const IClock& clock_;
};

namespace {
// The log handler is process-wide, so the static flag installs it once however many Networks are
// created. The lambda captures nothing and therefore does not depend on the Network that happened
// to install it.
void RouteNetLogIntoEngineLog() {
    static bool routed = false;
    if (routed) return;
    routed = true;
    net::SetLogHandler([](net::LogLevel level, std::string_view message) {
        std::string text = "net: " + std::string(message);
        switch (level) {
            case net::LogLevel::Debug:
            case net::LogLevel::Info: Log::Info(std::move(text)); break;
            case net::LogLevel::Warning: Log::Warning(std::move(text)); break;
            case net::LogLevel::Error: Log::Error(std::move(text)); break;
        }
    });
}
}  // namespace

Network::Network(Engine& engine, const net::Schema* schema)
    : Subsystem(engine), clock_(std::make_unique<ClockAdapter>(engine.clock())) {
    RouteNetLogIntoEngineLog();
    // The client is handed *clock_, so clock_ must exist first and go last; the declaration order
    // in the class (clock_ before client_) gives that order on destruction too.
    client_ = std::make_unique<net::Client>(*clock_, schema ? *schema : net::OrvikSchema());
    client_->SetListener(this);
}

Network::~Network() {
    // Detached before Disconnect so that no callback, such as OnDisconnected with its object
    // destruction and event handlers, runs on a Network that is being torn down.
    client_->SetListener(nullptr);
    client_->Disconnect();
}

Network* Network::Of(Engine& engine) { return engine.GetSubsystem<Network>(); }

bool Network::SetOfflineMode(bool offline) {
    auto status = client_->SetOfflineMode(offline);
    if (!status) Log::Warning("Network: offline mode not changed: " + status.error().message);
    return status.ok();
}

// The server tells a room's creator by this install's identifier (the device's unique id), unless
// the caller has given the client one of its own.
void Network::EnsureInstallId() {
    // Only an empty id is filled in, so a caller's own id has to be set before connecting.
    if (client_->InstallId().empty()) client_->SetInstallId(Device::Current().UniqueDeviceId());
}

math::Result<void> Network::ConnectToRegion(net::Region region, const std::string& game_version,
                                           const net::RegionTable& regions) {
    EnsureInstallId();
    return client_->ConnectToRegion(region, game_version, regions);
}

math::Result<void> Network::Connect(std::unique_ptr<net::ClientTransport> transport, const std::string& game_version,
                             net::Region region) {
    EnsureInstallId();
    return client_->Connect(std::move(transport), game_version, region);
}

void Network::Disconnect() { client_->Disconnect(); }

// ---- objects -----------------------------------------------------------------------------------

GameObject* Network::Instantiate(const std::string& path, math::Vec3 position, math::Quat rotation,
                                 std::uint8_t group, net::ValueArray data) {
    return Create(path, position, rotation, group, std::move(data), false);
}

GameObject* Network::InstantiateRoomObject(const std::string& path, math::Vec3 position, math::Quat rotation,
                                           std::uint8_t group, net::ValueArray data) {
    return Create(path, position, rotation, group, std::move(data), true);
}

GameObject* Network::Create(const std::string& path, math::Vec3 position, math::Quat rotation, std::uint8_t group,
                            net::ValueArray data, bool room_object) {
    // Checked before the service is asked, so a missing template cannot leave a network object
    // that has no local copy.
    if (!engine().resources().LoadTemplate(path)) {
        Log::Warning("Network.Instantiate: no template at '" + path + "'");
        return nullptr;
    }
    auto id = client_->Instantiate(path, position, rotation, group, std::move(data), room_object);
    if (!id) {
        Log::Warning("Network.Instantiate '" + path + "' refused: " + id.error().message);
        return nullptr;
    }
    // The local copy is built from the client's record rather than from the arguments, so it goes
    // through the same Spawn as objects created by other players.
    const net::NetworkObject* object = client_->FindObject(*id);
    if (!object) return nullptr;
    return Spawn(*object);
}

GameObject* Network::Spawn(const net::NetworkObject& object) {
    // The setup callback gives the view its identity and creation data, adding a NetworkView if
    // the template has none. RegisterView comes last because it files the view under the view_id_
    // set just above it.
    return engine().Instantiate(object.path, object.position, object.rotation, nullptr, [&](GameObject& go) {
        NetworkView* view = go.GetComponent<NetworkView>();
        if (!view) view = go.AddComponent<NetworkView>();
        view->view_id_ = object.id;
        view->owner_ = object.owner;
        view->creator_ = object.creator;
        view->room_object_ = object.room_object;
        view->networked_ = true;
        view->data_ = object.data;
        RegisterView(*view);
    });
}

bool Network::Destroy(GameObject* object) {
    if (!object) return false;
    NetworkView* view = object->GetComponent<NetworkView>();
    // Without a networked view or outside a room there is nobody to ask, so the object is only
    // destroyed locally; ObjectDestroying then removes any entry it has in views_.
    if (!view || !view->networked_ || !client_->InRoom()) {
        engine().Destroy(object);
        return true;
    }
    if (!client_->IsMine(view->view_id_)) {
        Log::Warning("Network.Destroy refused: '" + object->name() + "' is controlled by another player");
        return false;
    }
    auto status = client_->Destroy(view->view_id_);
    if (!status) {
        Log::Warning("Network.Destroy '" + object->name() + "' refused: " + status.error().message);
        return false;
    }
    // Erased now although the object lives until the end of the frame, so FindView stops returning
    // it at once.
    views_.erase(view->view_id_);
    engine().Destroy(object);
    return true;
}

NetworkView* Network::FindView(net::ObjectId id) const {
    auto it = views_.find(id);
    return it == views_.end() ? nullptr : it->second.Get();
}

void Network::RegisterView(NetworkView& view) {
    // Id 0 means the view has no network identity yet, so it is not filed.
    if (view.view_id_ == 0) return;
    auto it = views_.find(view.view_id_);
    // The first live holder of an id keeps it. Registering the same view again is harmless, and an
    // entry whose view is gone is overwritten.
    if (it != views_.end() && it->second && it->second.Get() != &view) {
        Log::Warning("NetworkView: id " + std::to_string(view.view_id_) + " is already used by '" +
                     it->second->gameObject().name() + "'");
        return;
    }
    views_[view.view_id_] = Ref<NetworkView>(&view);
}

void Network::ObjectDestroying(GameObject& object) {
    if (NetworkView* view = object.GetComponent<NetworkView>()) {
        // The pointer is compared as well as the id: a view that RegisterView turned away for a
        // duplicate id must not remove the entry of the rightful holder when it dies.
        auto it = views_.find(view->view_id_);
        if (it != views_.end() && it->second.Get() == view) views_.erase(it);
    }
}

void Network::DestroyNetworkCopies() {
    for (auto& [id, ref] : views_) {
        // This loop relies on Destroy being deferred to the end of the frame, since
        // ObjectDestroying erases from views_ and would disturb the iteration. Entries are dropped
        // afterwards in one pass; scene views stay registered, ready for the next room.
        if (NetworkView* view = ref.Get(); view && !view->IsSceneView()) engine().Destroy(&view->gameObject());
    }
    std::erase_if(views_, [](const auto& entry) { return !entry.second || !entry.second->IsSceneView(); });
}

void Network::LoadLevel(const std::string& scene) {
    // The hold starts before the load, so room events do not act on a scene that is about to be
    // replaced.
    client_->SetDispatchHeld(true);
    auto op = engine().scenes().LoadAsync(scene);
    op->completed = [this](SceneLoad&) { client_->SetDispatchHeld(false); };
}

// ---- frame -------------------------------------------------------------------------------------

void Network::NetworkPump() { client_->Service(); }

void Network::EndOfFrame() {
    if (!client_->InRoom() || client_->offline_mode()) return;
    const double now = engine().time().RealtimeSinceStartup();
    if (now < next_serialize_) return;
    // Counted from now, not from the missed due time, so a slow frame is not followed by a burst.
    // At rate 10, a send due at 5.00 that happens at 5.03 puts the next at 5.13. Rates below 1
    // count as 1, which also rules out dividing by zero.
    next_serialize_ = now + 1.0 / std::max(1.0f, serialization_rate);
    SendStreams();
}

void Network::SendStreams() {
    for (auto& [id, ref] : views_) {
        NetworkView* view = ref.Get();
        if (!view || !view->networked_ || view->observed.empty()) continue;
        // A view that is off or in other hands states everything again when it next streams.
        if (!view->IsActiveAndEnabled() || !client_->IsMine(id)) {
            view->ForgetSentStreams();
            continue;
        }
        view->WriteChangedStreams([&](std::uint8_t index, std::span<const std::uint8_t> payload) {
            auto status = client_->SendStream(id, index, payload);
            if (!status) Log::Warning("Network: stream of '" + view->gameObject().name() + "' not sent: " + status.error().message);
            return status.ok();
        });
    }
}

// ---- service events ----------------------------------------------------------------------------

void Network::OnJoinedLobby() { JoinedLobby.Invoke(); }
void Network::OnRoomListUpdated(const std::vector<net::RoomInfo>& rooms) { RoomListUpdated.Invoke(rooms); }

void Network::OnJoinedRoom() {
    // Scene views that existed before joining now speak for the room.
    for (auto& [id, ref] : views_)
        if (NetworkView* view = ref.Get()) {
            // Done before JoinedRoom is raised, so handlers already see networked views.
            // Forgetting what was sent makes each view state everything again for the new room.
            view->networked_ = true;
            view->ForgetSentStreams();
        }
    JoinedRoom.Invoke();
}

void Network::OnJoinFailed(net::JoinOperation operation, net::JoinError reason) { JoinFailed.Invoke(operation, reason); }

void Network::OnLeftRoom() {
    // Runs before the event, so handlers no longer find the copies through FindView.
    DestroyNetworkCopies();
    LeftRoom.Invoke();
}

void Network::OnDisconnected(net::DisconnectCause cause) {
    DestroyNetworkCopies();
    Disconnected.Invoke(cause);
}

void Network::OnPlayerEntered(const net::Player& player) { PlayerEntered.Invoke(player); }
void Network::OnPlayerLeft(const net::Player& player) { PlayerLeft.Invoke(player); }
void Network::OnMasterSwitched(const net::Player& player) { MasterSwitched.Invoke(player); }
void Network::OnPlayerPropertiesChanged(const net::Player& player, const net::ValueMap& changed) {
    PlayerPropertiesChanged.Invoke(player, changed);
}
void Network::OnRoomPropertiesChanged(const net::ValueMap& changed) { RoomPropertiesChanged.Invoke(changed); }

void Network::OnObjectCreated(const net::NetworkObject& object) {
    // An id that already has a live view is not spawned a second time.
    if (FindView(object.id)) return;
    if (!Spawn(object)) Log::Warning("Network: could not create '" + object.path + "' for a remote player");
}

void Network::OnObjectDestroyed(net::ObjectId id, net::ActorId) {
    // An unknown id is ignored, as when Destroy has already removed the entry on this side.
    if (NetworkView* view = FindView(id)) {
        views_.erase(id);
        engine().Destroy(&view->gameObject());
    }
}

void Network::OnInstantiateRefused(net::ObjectId id, net::RefusalReason reason) {
    Log::Warning("Network: the service refused to create object " + std::to_string(id) + " (" +
                 std::string(net::RefusalReasonName(reason)) + ")");
    // Create builds the local copy without waiting for the service's answer, so a late refusal is
    // undone like a remote destroy. The actor argument is ignored there, hence the plain 0.
    OnObjectDestroyed(id, 0);
}

void Network::OnOwnerChanged(const net::NetworkObject& object, net::ActorId) {
    // Updates only the view's cached owner; Destroy and SendStreams ask the client's IsMine
    // instead.
    if (NetworkView* view = FindView(object.id)) view->owner_ = object.owner;
}

void Network::OnRemoteCall(const net::RemoteCall& call) {
    NetworkView* view = FindView(call.id);
    if (!view) return;  // the object is gone: dropped quietly
    if (!RemoteCallRegistry::Dispatch(view->gameObject(), call.name, call.args, {call.sender, call.id}))
        Log::Warning("Remote call '" + call.name + "' has no handler on '" + view->gameObject().name() + "'");
}

void Network::OnStreamState(const net::StreamUpdate& update) {
    NetworkView* view = FindView(update.id);
    // The component number is a position in observed, so that list needs the same order on every
    // client. An index past the end is dropped: with two observers, only 0 and 1 pass.
    if (!view || update.component >= view->observed.size()) return;
    // An observed component need not implement NetworkStreamObserver; the cast then gives null and
    // the update is skipped.
    auto* observer = dynamic_cast<NetworkStreamObserver*>(view->observed[update.component].Get());
    if (!observer) return;
    net::StreamReader reader(update.payload);
    // The time is the client's room time at this dispatch, not one carried by the update. Reader
    // and stream are locals, so an observer must not keep a reference to the stream after
    // OnSerializeView returns.
    NetworkStream stream(reader, update.sender, client_->Time());
    observer->OnSerializeView(stream);
}

}  // namespace engine
