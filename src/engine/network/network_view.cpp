#include "engine/network/network_view.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/network/network.h"

namespace engine {

Network* NetworkView::network() const { return Network::Of(engine()); }

void NetworkView::Created() {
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
    if (!n || !networked_ || !n->InRoom()) return true;
    return n->client().IsMine(view_id_);
}

void NetworkView::SendCall(const std::string& name, net::Target target, net::ActorId player, net::ValueArray args) {
    Network* n = network();
    if (!n || !networked_ || !n->InRoom()) {
        const bool runs_here = target != net::Target::Others &&
                               (target != net::Target::Player || (n && n->LocalPlayer() && player == n->LocalPlayer()->actor));
        if (runs_here) RemoteCallRegistry::Dispatch(gameObject(), name, args, {0, view_id_});
        return;
    }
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
    if (n && networked_ && n->InRoom()) (void)n->client().ReleaseHold(view_id_);
}

net::ActorId NetworkView::HolderActor() const {
    Network* n = network();
    return n && networked_ ? n->client().Holder(view_id_) : 0;
}

}  // namespace engine
