// JoinTicketKey: the key that the processes of a room directory share (read from a key file),
// and the tickets made with it. A ticket is "EXPIRY.HMAC": the expiry in Unix seconds and the
// HMAC-SHA256 over the lobby, the room, the nickname and the expiry. It vouches that a process
// of the directory sent this player to this room a moment ago; it never stands in for the
// room's password.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "math/result.h"

namespace net {

class JoinTicketKey {
public:
    // The file's bytes, less a trailing line end; at least kMinKeyBytes of them.
    static math::Result<JoinTicketKey> FromFile(const std::string& path);
    static math::Result<JoinTicketKey> FromBytes(std::string bytes);

    static constexpr std::size_t kMinKeyBytes = 16;
    static constexpr std::int64_t kLifetime = 30;  // seconds; a redirect takes well under one

    std::string Issue(std::string_view game_version, std::uint8_t region, std::string_view room,
                      std::string_view nickname, std::int64_t now_unix) const;
    // False for a ticket of another key, lobby, room or nickname, an expired one, one dated
    // further ahead than a ticket lives, and anything malformed.
    bool Check(std::string_view ticket, std::string_view game_version, std::uint8_t region, std::string_view room,
               std::string_view nickname, std::int64_t now_unix) const;

private:
    explicit JoinTicketKey(std::string key) : key_(std::move(key)) {}
    std::string Mac(std::string_view game_version, std::uint8_t region, std::string_view room,
                    std::string_view nickname, std::int64_t expiry) const;

    std::string key_;
};

}  // namespace net
