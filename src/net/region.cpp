/*
 * Converts between regions and their short names, reads tables of region addresses from text, and
 * parses single "host:port" strings. RegionTable::Parse runs each line through Trim and
 * RegionFromName, and asks IsLocalAddress only when the port is 0. ParseServerAddress is the
 * stricter form, without blanks or port 0.
 */
#include "net/region.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <charconv>

#include <fmt/format.h>

namespace net {
namespace {

// Indexed by the numeric value of Region, so the order must follow the enum. A missing entry would
// be an empty name, which RegionFromName would match to empty text.
constexpr std::string_view kNames[kRegionCount] = {"eu", "us", "asia", "jp", "none", "au", "usw",
                                                   "sa", "cae", "kr", "in", "ru", "rue"};

// Includes the carriage return, so files with CRLF line ends parse alike.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string_view RegionName(Region region) {
    const int i = static_cast<int>(region);
    return i < kRegionCount ? kNames[i] : "?";
}

std::optional<Region> RegionFromName(std::string_view name) {
    for (int i = 0; i < kRegionCount; ++i) {
        if (kNames[i] == name) return static_cast<Region>(i);
    }
    return std::nullopt;
}

// One shared table, built on first use and holding whatever a default RegionTable holds.
const RegionTable& RegionTable::Default() {
    static const RegionTable table;
    return table;
}

// A region without an entry gives a default ServerAddress rather than an error.
ServerAddress RegionTable::Find(Region region) const {
    auto it = addresses_.find(static_cast<int>(region));
    return it == addresses_.end() ? ServerAddress{} : it->second;
}

// Reads lines such as "eu = h:7000 # note". The first bad line ends the parse with an error, so no
// partial table is returned.
math::Result<RegionTable> RegionTable::Parse(std::string_view text) {
    RegionTable table;
    int line_number = 0;
    while (!text.empty()) {
        // Counts blank and comment lines too, so that messages match the line in an editor.
        ++line_number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        const std::size_t eq = line.find('=');
        // The last colon separates the port, so the host may contain colons; one before the equals
        // sign does not count.
        const std::size_t colon = line.rfind(':');
        if (eq == std::string_view::npos || colon == std::string_view::npos || colon < eq) {
            return math::Error{fmt::format("line {}: expected \"region = host:port\"", line_number)};
        }
        const std::optional<Region> region = RegionFromName(Trim(line.substr(0, eq)));
        if (!region) return math::Error{fmt::format("line {}: unknown region", line_number)};
        const std::string_view host = Trim(line.substr(eq + 1, colon - eq - 1));
        const std::string_view port_text = Trim(line.substr(colon + 1));
        unsigned port = 0;
        // The end pointer must reach the end of the text, which rejects "70x". The range check
        // matters before the cast to 16 bits, where 65537 would turn into 1.
        auto [ptr, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
        // Port 0 means "host here on any free port", which only this machine can do.
        if (host.empty() || ec != std::errc() || ptr != port_text.data() + port_text.size() ||
            (port == 0 && !IsLocalAddress(std::string(host))) || port > 65535) {
            return math::Error{fmt::format("line {}: bad address", line_number)};
        }
        table.Set(*region, {std::string(host), static_cast<std::uint16_t>(port)});
    }
    return table;
}

bool IsLocalAddress(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    // Copied out because the result list is freed on the next line.
    const in_addr address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    if ((ntohl(address.s_addr) >> 24) == 127) return true;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return false;
    bool local = false;
    for (ifaddrs* i = interfaces; i && !local; i = i->ifa_next) {
        // An interface may have no address at all, so the pointer is tested before its family.
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET) {
            local = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr == address.s_addr;
        }
    }
    freeifaddrs(interfaces);
    return local;
}

// Nothing is trimmed: "h:7000" parses, while ":7000", "h:" and "h: 7000" give nullopt.
std::optional<ServerAddress> ParseServerAddress(std::string_view text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const std::string_view port_text = text.substr(colon + 1);
    unsigned port = 0;
    auto [ptr, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
    if (ec != std::errc() || ptr != port_text.data() + port_text.size() || port == 0 || port > 65535) {
        return std::nullopt;
    }
    return ServerAddress{std::string(text.substr(0, colon)), static_cast<std::uint16_t>(port)};
}

}  // namespace net
