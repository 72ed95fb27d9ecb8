// PlayerProperties: reads any player's custom properties and writes the local player's. A client
// can only write its own table (the service refuses the rest); asking to write another
// player's is refused here with a warning.
#pragma once

#include <cstdint>

#include "net/client_types.h"

namespace game {

class PlayerProperties {
public:
    // On the wire and in tables a team is one byte.
    enum class Team : std::uint8_t { none = 0, red = 1, blue = 2 };

    static void SetTeam(const net::Player& player, Team team);
    static Team GetTeam(const net::Player& player);  // none when absent

    static void SetDeathBool(const net::Player& player, bool death);
    static bool GetDeathBool(const net::Player& player);  // false when absent

    static void SetCreatorBool(const net::Player& player, bool value);
    static bool GetCreatorBool(const net::Player& player);  // false when absent
};

}  // namespace game
