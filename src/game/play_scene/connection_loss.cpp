/*
 * Holds one pending disconnect cause per engine in a process-wide map, which Record fills and Take
 * empties; a newer cause replaces one not yet taken.
 */
#include "game/play_scene/connection_loss.h"

#include <map>

namespace game {
namespace {

std::map<const engine::Engine*, net::DisconnectCause>& Causes() {
    static std::map<const engine::Engine*, net::DisconnectCause> causes;
    return causes;
}

}  // namespace

void ConnectionLoss::Record(const engine::Engine& engine, net::DisconnectCause cause) {
    if (cause == net::DisconnectCause::ClientRequest || cause == net::DisconnectCause::None) return;
    Causes()[&engine] = cause;
}

std::optional<net::DisconnectCause> ConnectionLoss::Take(const engine::Engine& engine) {
    auto it = Causes().find(&engine);
    if (it == Causes().end()) return std::nullopt;
    const net::DisconnectCause cause = it->second;
    // The cause is copied out first, because erasing invalidates the iterator.
    Causes().erase(it);
    return cause;
}

}  // namespace game
