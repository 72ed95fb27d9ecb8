// Regions of the multiplayer service and the table that maps them to server addresses. One
// server serves every region (a lobby per region); by default every region points at this
// machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "math/result.h"

namespace net {

// The game's region codes; the stored preference "Region" holds the number.
enum class Region : std::uint8_t {
    eu = 0,
    us = 1,
    asia = 2,
    jp = 3,
    none = 4,
    au = 5,
    usw = 6,
    sa = 7,
    cae = 8,
    kr = 9,
    in = 10,
    ru = 11,
    rue = 12,
};

inline constexpr int kRegionCount = 13;

std::string_view RegionName(Region region);
std::optional<Region> RegionFromName(std::string_view name);

struct ServerAddress {
    std::string host = "127.0.0.1";
    std::uint16_t port = 5055;
};

inline constexpr std::uint16_t kDefaultPort = 5055;

class RegionTable {
public:
    // Every region at 127.0.0.1:5055.
    static const RegionTable& Default();

    // Lines of "region = host:port" ("eu = 10.0.0.5:5055"); '#' starts a comment. Regions that
    // the text does not name keep the default address. Port 0 is allowed on this machine only
    // (127.0.0.1:0): the client then hosts the rooms itself on any free port.
    static math::Result<RegionTable> Parse(std::string_view text);

    void Set(Region region, ServerAddress address) { addresses_[static_cast<int>(region)] = std::move(address); }
    ServerAddress Find(Region region) const;

private:
    std::unordered_map<int, ServerAddress> addresses_;
};

// "HOST:PORT" with a port from 1 to 65535 (the public address of a server process).
std::optional<ServerAddress> ParseServerAddress(std::string_view text);

// True when host names this machine: a loopback address or one of its interfaces' addresses.
bool IsLocalAddress(const std::string& host);

}  // namespace net
