/*
 * Ties a scene object to its id at the multiplayer service and passes its streams, remote calls
 * and ownership requests on. Creation adopts a fixed scene id and enabling registers the view,
 * which needs an id by then. Questions about the owner go to the network client where the object
 * is networked and fall back to local answers otherwise.
 */
#include "engine/network/network_view.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/network/network.h"
#include "engine/network/network_stream.h"
#include "net/stream_codec.h"

namespace engine {

Network* NetworkView::network() const { return Network::Of(engine()); }

void NetworkView::Created() {
    // An id assigned before this point wins over the scene id.
    if (scene_view_id != 0 && view_id_ == 0) {
        if (!net::IsSceneObjectId(scene_view_id)) {
            Log::Warning("NetworkView: scene id " + std::to_string(scene_view_id) + " of '" + gameObject().name() +
                         "' is outside the scene range");
            return;
        }
        view_id_ = scene_view_id;
        networked_ = true;
    }
}

void NetworkView::Enabled() {
    if (view_id_ != 0)
        if (Network* n = network()) n->RegisterView(*this);
}

void NetworkView::Destroyed() {}

void NetworkView::WriteChangedStreams(const StreamSender& send) {
    // Components past the limit are not streamed. The index handed to `send` is the position in
    // `observed`, so both ends need the same order.
    const std::size_t count = std::min<std::size_t>(observed.size(), net::kMaxStreamComponents);
    // Grows but never shrinks here, so the payloads remembered for other slots survive a change in
    // the list's length.
    if (sent_streams_.size() < count) sent_streams_.resize(count);
    net::StreamWriter writer;
    for (std::size_t i = 0; i < count; ++i) {
        auto* observer = dynamic_cast<NetworkStreamObserver*>(observed[i].Get());
        if (!observer) continue;
        writer.Clear();
        NetworkStream stream(writer);
        observer->OnSerializeView(stream);
        if (writer.size() == 0) continue;
        std::optional<std::vector<std::uint8_t>>& last = sent_streams_[i];
        const auto bytes = writer.bytes();
        if (last && std::equal(bytes.begin(), bytes.end(), last->begin(), last->end())) continue;
        // Remembered only on success: a refused payload still differs from the last one, so the
        // same bytes are offered again when the component next writes them.
        if (send(static_cast<std::uint8_t>(i), bytes)) last.emplace(bytes.begin(), bytes.end());
    }
}

net::ActorId NetworkView::OwnerActor() const {
    Network* n = network();
    if (n && networked_)
        if (const net::NetworkObject* o = n->client().FindObject(view_id_)) return o->owner;
    return owner_;
}

net::ActorId NetworkView::CreatorActor() const { return creator_; }

bool NetworkView::IsRoomObject() const { return room_object_; }

bool NetworkView::IsMine() const {
    Network* n = network();
    // Without a room nobody else can control the object, so local simulation carries on.
    if (!n || !networked_ || !n->InRoom()) return true;
    return n->client().IsMine(view_id_);
}

void NetworkView::SendCall(const std::string& name, net::Target target, net::ActorId player, net::ValueArray args) {
    Network* n = network();
    if (!n || !networked_ || !n->InRoom()) {
        // A call to one player runs here only if the network knows a local player with that actor
        // number; with no network at all it is dropped.
        const bool runs_here = target != net::Target::Others &&
                               (target != net::Target::Player || (n && n->LocalPlayer() && player == n->LocalPlayer()->actor));
        if (runs_here) RemoteCallRegistry::Dispatch(gameObject(), name, args, {0, view_id_});
        return;
    }
    // `args` is moved from here on. A failure reaches the log but not the caller.
    auto status = n->client().Call(view_id_, name, target, std::move(args), player);
    if (!status) Log::Warning("Remote call '" + name + "' not sent: " + status.error().message);
}

void NetworkView::RequestOwnership() {
    Network* n = network();
    if (!n || !networked_ || !n->InRoom()) return;
    auto status = n->client().RequestOwnership(view_id_);
    if (!status) Log::Warning("Ownership request for '" + gameObject().name() + "' not sent: " + status.error().message);
}

void NetworkView::RequestHold() {
    Network* n = network();
    if (!n || !networked_ || !n->InRoom()) return;
    auto status = n->client().RequestHold(view_id_);
    if (!status) Log::Warning("Hold request for '" + gameObject().name() + "' not sent: " + status.error().message);
}

void NetworkView::ReleaseHold() {
    Network* n = network();
    // The result is dropped on purpose of the cast: unlike the two requests above, a failed
    // release logs nothing.
    if (n && networked_ && n->InRoom()) (void)n->client().ReleaseHold(view_id_);
}

net::ActorId NetworkView::HolderActor() const {
    Network* n = network();
    return n && networked_ ? n->client().Holder(view_id_) : 0;
}

}  // namespace engine
