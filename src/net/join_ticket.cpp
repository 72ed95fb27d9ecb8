/*
 * Issues and verifies short-lived join tickets under a shared key. Issue and Check both call Mac,
 * which joins the fields into one text and hashes it with the key, so a ticket passes only when
 * both sides supply the same values. The expiry stands in clear before the dot; Check parses it
 * from there and feeds it back into Mac. No ticket is stored, so one can be checked by any process
 * that holds the same key.
 */
#include "net/join_ticket.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <charconv>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace net {

math::Result<JoinTicketKey> JoinTicketKey::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return math::Error{fmt::format("cannot read the key file {}", path)};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    auto key = FromBytes(bytes.str());
    if (!key) return math::Error{fmt::format("key file {}: {}", path, key.error().message)};
    return key;
}

// Strips every CR and LF at the end, not just one, before the length is tested. A 15-byte key
// saved with a newline is therefore refused, although its file holds 16 bytes.
math::Result<JoinTicketKey> JoinTicketKey::FromBytes(std::string bytes) {
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
    if (bytes.size() < kMinKeyBytes) {
        return math::Error{fmt::format("a key needs at least {} bytes", kMinKeyBytes)};
    }
    return JoinTicketKey(std::move(bytes));
}

// Version "1.2", region 3, room "ab", nickname "Bo" and expiry 1030 give the text
// "3:1.2|3|2:ab|2:Bo|1030". Any change to this layout invalidates tickets exchanged with a process
// that still uses the old one.
std::string JoinTicketKey::Mac(std::string_view game_version, std::uint8_t region, std::string_view room,
                               std::string_view nickname, std::int64_t expiry) const {
    // Lengths first, so that no two different fields run together into the same text.
    const std::string subject = fmt::format("{}:{}|{}|{}:{}|{}:{}|{}", game_version.size(), game_version, region,
                                            room.size(), room, nickname.size(), nickname, expiry);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
         reinterpret_cast<const unsigned char*>(subject.data()), subject.size(), mac, &length);
    // SHA-256 gives 32 bytes, hence 64 lower-case hex digits; Check compares this text, not the
    // raw bytes.
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) hex += fmt::format("{:02x}", mac[i]);
    return hex;
}

std::string JoinTicketKey::Issue(std::string_view game_version, std::uint8_t region, std::string_view room,
                                 std::string_view nickname, std::int64_t now_unix) const {
    const std::int64_t expiry = now_unix + kLifetime;
    return fmt::format("{}.{}", expiry, Mac(game_version, region, room, nickname, expiry));
}

bool JoinTicketKey::Check(std::string_view ticket, std::string_view game_version, std::uint8_t region,
                          std::string_view room, std::string_view nickname, std::int64_t now_unix) const {
    const std::size_t dot = ticket.find('.');
    if (dot == std::string_view::npos) return false;
    std::int64_t expiry = 0;
    auto [end, ec] = std::from_chars(ticket.data(), ticket.data() + dot, expiry);
    // The number must fill everything before the dot: "12x.ab" stops early, and a value too large
    // for 64 bits sets ec.
    if (ec != std::errc() || end != ticket.data() + dot) return false;
    // Both ends are inclusive: at time 1000 an expiry from 1000 to 1030 passes.
    if (expiry < now_unix || expiry > now_unix + kLifetime) return false;
    const std::string expected = Mac(game_version, region, room, nickname, expiry);
    const std::string_view given = ticket.substr(dot + 1);
    // CRYPTO_memcmp takes the same time wherever the first difference lies, but it reads a fixed
    // length from both sides, so the sizes have to match first.
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

}  // namespace net
