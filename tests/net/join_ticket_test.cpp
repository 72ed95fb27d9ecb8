// Join tickets and the directory's address: what a hosting process accepts, and the flags a
// server refuses at start.
#include <gtest/gtest.h>

#include "net/join_ticket.h"
#include "net/redis_room_directory.h"

namespace net {
namespace {

// Both tests walk a table of cases through a single function. The ticket test issues one real
// ticket and then changes what it is checked against, or the ticket text itself, so a refusal can
// be traced to that change. Time is passed in as a number of seconds based on this constant, so
// the results do not depend on the machine's clock. The endpoint test compares the parsed parts
// only for addresses that are accepted.
constexpr std::int64_t kNow = 1'800'000'000;

TEST(JoinTicket, ValidOnlyForItsLobbyRoomNicknameAndLifetime) {
    auto key = JoinTicketKey::FromBytes("sixteen or more bytes\n");
    ASSERT_TRUE(key.ok());
    const std::string ticket = key->Issue("V1", 0, "Room", "Bob", kNow);
    struct Case {
        const char* what;
        std::string ticket, version;
        std::uint8_t region;
        std::string room, nickname;
        std::int64_t now;
        bool valid;
    };
    // Keeps the dot, so a case can put another expiry, or text that is no number, in front of a
    // genuine MAC.
    const std::string mac = ticket.substr(ticket.find('.'));
    // The lifetime includes its last second: a check at kNow + kLifetime passes and one second
    // later fails. In the case with the moved expiry the check runs at kNow + 1, when the original
    // ticket would still be valid, so only the MAC can give the change away.
    const Case cases[] = {
        {"as issued", ticket, "V1", 0, "Room", "Bob", kNow, true},
        {"just before it expires", ticket, "V1", 0, "Room", "Bob", kNow + JoinTicketKey::kLifetime, true},
        {"expired", ticket, "V1", 0, "Room", "Bob", kNow + JoinTicketKey::kLifetime + 1, false},
        {"another game version", ticket, "V2", 0, "Room", "Bob", kNow, false},
        {"another region", ticket, "V1", 1, "Room", "Bob", kNow, false},
        {"another room", ticket, "V1", 0, "Room2", "Bob", kNow, false},
        {"another nickname", ticket, "V1", 0, "Room", "Bo", kNow, false},
        // Fields must not slide into each other: "Room"+"Bob" is not "Roo"+"mBob".
        {"shifted fields", ticket, "V1", 0, "Roo", "mBob", kNow, false},
        {"expiry moved later", std::to_string(kNow + JoinTicketKey::kLifetime + 1) + mac, "V1", 0, "Room", "Bob", kNow + 1, false},
        {"dated too far ahead", key->Issue("V1", 0, "Room", "Bob", kNow + 3600), "V1", 0, "Room", "Bob", kNow, false},
        {"no dot", "12345", "V1", 0, "Room", "Bob", kNow, false},
        {"not a number", "x" + mac, "V1", 0, "Room", "Bob", kNow, false},
        {"empty", "", "V1", 0, "Room", "Bob", kNow, false},
        {"MAC cut short", ticket.substr(0, ticket.size() - 2), "V1", 0, "Room", "Bob", kNow, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(key->Check(c.ticket, c.version, c.region, c.room, c.nickname, c.now), c.valid) << c.what;
    }
    // Every field is right here and only the key differs, so the refusal shows that the result
    // depends on the key.
    auto other = JoinTicketKey::FromBytes("a different key of enough bytes");
    EXPECT_FALSE(other->Check(ticket, "V1", 0, "Room", "Bob", kNow));
    EXPECT_FALSE(JoinTicketKey::FromBytes("short\n").ok());
    EXPECT_FALSE(JoinTicketKey::FromFile("/nonexistent/key").ok());
}

TEST(RedisEndpoint, ParsesTheTwoFormsAndRefusesAPasswordInTheAddress) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        int port;
        const char* socket;
        int db;
    };
    // A socket address leaves the host empty and the port at 6379, and the database is 0 unless
    // named. The redis form needs an explicit port other than 0.
    const Case cases[] = {
        {"redis://127.0.0.1:6379", true, "127.0.0.1", 6379, "", 0},
        {"redis://cache.lan:7000/3", true, "cache.lan", 7000, "", 3},
        {"unix:///run/redis.sock", true, "", 6379, "/run/redis.sock", 0},
        {"unix:///run/redis.sock?db=2", true, "", 6379, "/run/redis.sock", 2},
        {"redis://:secret@host:6379", false, "", 0, "", 0},
        {"redis://host", false, "", 0, "", 0},
        {"redis://host:0", false, "", 0, "", 0},
        {"redis://host:6379/x", false, "", 0, "", 0},
        {"unix://relative.sock", false, "", 0, "", 0},
        {"unix:///a.sock?db=x", false, "", 0, "", 0},
        {"http://host:6379", false, "", 0, "", 0},
    };
    for (const Case& c : cases) {
        auto e = RedisEndpoint::Parse(c.url);
        // ASSERT ends the test on a mismatch, so the lines below never read the parts of an
        // address that failed to parse.
        ASSERT_EQ(e.ok(), c.ok) << c.url;
        if (!c.ok) continue;
        EXPECT_EQ(e->host, c.host) << c.url;
        EXPECT_EQ(e->port, c.port) << c.url;
        EXPECT_EQ(e->socket_path, c.socket) << c.url;
        EXPECT_EQ(e->db, c.db) << c.url;
    }
}

}  // namespace
}  // namespace net
