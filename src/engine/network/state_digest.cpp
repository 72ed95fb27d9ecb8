/*
 * Reduces the networked state to one byte string and hashes it. Views become separate records that
 * are sorted before they are joined, and players are sorted by actor, so the order in which the
 * engine lists them has no effect. The order of fields and sections is part of the result:
 * changing it changes the digests, and they no longer compare with earlier ones.
 */
#include "engine/network/state_digest.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "engine/core/engine.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "math/fnv_hash.h"
#include "net/wire.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Record(const NetworkView& view) {
    Bytes bytes;
    net::WireWriter w(bytes);
    const GameObject& go = view.gameObject();
    w.U32(view.ViewID());
    w.SignedVarint(view.OwnerActor());
    w.SignedVarint(view.CreatorActor());
    w.Bool(view.IsRoomObject());
    w.String(go.name());
    w.Bool(go.activeInHierarchy());
    w.Vector3(go.transform().position());
    w.Quaternion(go.transform().rotation());
    w.Array(view.InstantiationData());
    return bytes;
}

}  // namespace

std::uint64_t StateDigestValue(Engine& engine) {
    // Ids first, in id order; the id-less copies after them, ordered by their records.
    std::vector<std::pair<net::ObjectId, Bytes>> records;
    for (const NetworkView* view : engine.FindObjectsOfType<NetworkView>(/*include_inactive=*/true))
        records.emplace_back(view->ViewID(), Record(*view));
    std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
        // Id 0 means no id and goes last: ids 0, 7, 3 sort as 3, 7, 0. Copies without an id tie on
        // it, so their record bytes decide.
        if ((a.first == 0) != (b.first == 0)) return a.first != 0;
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });

    Bytes bytes;
    net::WireWriter w(bytes);
    w.Varint(records.size());
    for (const auto& [id, record] : records) w.Blob(record);
    // Without a Network the digest ends after the view records.
    if (const Network* network = Network::Of(engine)) {
        w.Map(network->RoomProperties());
        std::vector<const net::Player*> players;
        for (const net::Player& p : network->PlayerList()) players.push_back(&p);
        std::sort(players.begin(), players.end(),
                  [](const net::Player* a, const net::Player* b) { return a->actor < b->actor; });
        w.Varint(players.size());
        for (const net::Player* p : players) {
            w.SignedVarint(p->actor);
            w.Map(p->properties);
        }
    }
    return math::Fnv1a64(bytes);
}

std::string StateDigest(Engine& engine) {
    // Sixteen digits and the terminating zero; the format pads with leading zeros, so the length
    // is constant.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, StateDigestValue(engine));
    return text;
}

}  // namespace engine
