// ConnectionLoss: why the play scene last fell back to the menu without the player asking, kept
// per engine so that the menu it loads can say so ("Connection lost: the server shut down").
#pragma once

#include <optional>

#include "net/protocol.h"

namespace engine {
class Engine;
}

namespace game {

class ConnectionLoss {
public:
    // Remembers the cause for `engine`; a leave the player asked for (ClientRequest) is no loss.
    static void Record(const engine::Engine& engine, net::DisconnectCause cause);
    // The remembered cause, once: the next call gives nothing.
    static std::optional<net::DisconnectCause> Take(const engine::Engine& engine);
};

}  // namespace game
