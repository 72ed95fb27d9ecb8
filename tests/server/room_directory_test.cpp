// Three orvik-server processes in one room directory on a real redis-server (a unix socket in a
// temporary folder, nothing saved): one room list, a join through the redirect, names unique
// across processes, tickets and passwords on the hosting process, a killed process leaving the
// lists, and Redis going away and coming back.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "net/client.h"
#include "net/enet_client_transport.h"
#include "net/join_ticket.h"
#include "net/orvik_schema.h"
#include "support/child_process.h"
#include "support/net_harness.h"

namespace net {
namespace {

// Each test gets its own Redis, three server processes and a key file, and drives real clients
// against them from the test thread. Nothing on the client side moves by itself: a wait loop
// alternates between checking a condition and servicing the connected clients, so a result from a
// server shows only after such a wait. Clients are tied to a process by its index, which lets a
// test choose who hosts a room and who sees it through the directory. What the processes print
// serves as evidence too, both for readiness and for which one took a decision.
constexpr const char* kVersion = "OrvikDirectory0.1.0";
constexpr double kLimit = 30;  // a loaded 2-core machine may take seconds for what takes milliseconds
// The fixture writes this text to the key file of the servers, and the ticket test builds its own
// key from it, so both must stay the same for a ticket issued here to be accepted there.
constexpr const char* kKey = "a key shared by every process of this directory";

// The condition is tested before the deadline, so one that already holds succeeds without
// servicing anything. The optional step runs once per round between two checks; an empty one is
// skipped, for conditions that do their own polling.
bool WaitFor(const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (each) each();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool Lists(const Client& c, const std::string& room) {
    const auto& list = c.RoomList();
    return std::any_of(list.begin(), list.end(), [&](const RoomInfo& r) { return r.name == room; });
}

// The search resumes one character after each hit, so overlapping matches count: "aa" is found
// twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// GoogleTest builds a new fixture for each test, so no room, name or player carries over from one
// to the next. The server and port vectors run in parallel: the same index means the same process
// in both.
class RoomDirectory : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/orvik-directory-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        socket_ = folder_ + "/redis.sock";
        // The stream is a temporary that closes at the end of this statement, so the key is on
        // disk before any server is started.
        std::ofstream(folder_ + "/key") << kKey << "\n";
        StartRedis();
        // All three are launched before the first is waited for, so they start up side by side.
        // The loop below then reads the ports in launch order, which keeps the indices aligned.
        for (int i = 0; i < 3; ++i) StartServer();
        for (auto& s : servers_) {
            ASSERT_TRUE(s->WaitForLine("room directory at", kLimit)) << s->Output();
            // The servers are started with port 0, which lets the system pick a free one; the real
            // number has to be learned from the running process.
            ports_.push_back(s->WaitForPort(kLimit));
            ASSERT_NE(ports_.back(), 0) << s->Output();
        }
    }
    // Clients go before the servers they talk to, servers before the Redis they use, and the
    // folder last because it holds the socket and the key. The error_code overload reports a
    // failed removal without throwing.
    void TearDown() override {
        clients_.clear();
        servers_.clear();
        redis_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Also called in the middle of a test to bring Redis back. The socket path is the same each
    // time, so the servers find it where they were told to look, and with saving and the
    // append-only file off it comes back empty.
    void StartRedis() {
        redis_ = std::make_unique<testing_support::ChildProcess>(std::vector<std::string>{
            "redis-server", "--port", "0", "--unixsocket", socket_, "--dir", folder_, "--save", "",
            "--appendonly", "no"});
        ASSERT_TRUE(redis_->started()) << "redis-server is not installed (scripts/setup installs it)";
        ASSERT_TRUE(redis_->WaitForLine("ready to accept connections", kLimit)) << redis_->Output();
    }
    // The public address is given with port 0 as well, yet the redirect test expects the real port
    // in it, so the server has to fill in the one it was bound to.
    void StartServer() {
        servers_.push_back(std::make_unique<testing_support::ChildProcess>(std::vector<std::string>{
            ORVIK_SERVER_BINARY, "--bind", "127.0.0.1", "--port", "0", "--directory", "unix://" + socket_,
            "--public-address", "127.0.0.1:0", "--directory-key-file", folder_ + "/key"}));
        ASSERT_TRUE(servers_.back()->started());
    }

    struct Player {
        std::unique_ptr<Client> client;
        test::NetEvents events;
    };
    // Returns with the client in the lobby of the process with that index. The reference stays
    // good while more clients are added, since the vector moves only the pointers. Failures are
    // EXPECTs because an ASSERT cannot return from a function that has a result.
    Client& Connect(int server, const std::string& nickname) {
        auto p = std::make_unique<Player>();
        p->client = std::make_unique<Client>(SteadyClock::Instance(), OrvikSchema());
        p->client->SetListener(&p->events);
        p->client->SetNickname(nickname);
        p->client->SetRedirectConnector(RedirectOverEnet());
        auto transport = EnetClientTransport::Connect({"127.0.0.1", ports_[server]});
        EXPECT_TRUE(transport.ok());
        EXPECT_TRUE(p->client->Connect(std::move(*transport), kVersion, Region::eu).ok());
        // The client must be in the vector before the wait below, because the servicing step
        // visits only what is stored there; otherwise it would never reach the lobby.
        clients_.push_back(std::move(p));
        Client& c = *clients_.back()->client;
        EXPECT_TRUE(WaitFor([&] { return c.InLobby(); }, kLimit, Service())) << servers_[server]->Output();
        return c;
    }
    // Looks the client up by address, so it works only for references handed out by Connect; any
    // other aborts the test program.
    test::NetEvents& Events(const Client& c) {
        for (auto& p : clients_) {
            if (p->client.get() == &c) return p->events;
        }
        std::abort();
    }
    // Captures the fixture and not a copy of the vector, so clients added later are serviced too.
    std::function<void()> Service() {
        return [this] {
            for (auto& p : clients_) p->client->Service();
        };
    }
    // Services every client and not just the one waited for, so that the others keep answering
    // their servers during a long wait.
    bool Until(const std::function<bool()>& done) { return WaitFor(done, kLimit, Service()); }
    std::string Logs() const {
        std::string all;
        for (const auto& s : servers_) all += s->Output() + "\n----\n";
        return all;
    }

    std::string folder_, socket_;
    std::unique_ptr<testing_support::ChildProcess> redis_;
    std::vector<std::unique_ptr<testing_support::ChildProcess>> servers_;
    std::vector<std::uint16_t> ports_;
    std::vector<std::unique_ptr<Player>> clients_;
};

TEST_F(RoomDirectory, OneListOverThreeProcessesAJoinThroughTheRedirectAndUniqueNames) {
    Client& host = Connect(0, "Host");
    Client& guest = Connect(1, "Guest");
    Client& third = Connect(2, "Third");
    ASSERT_TRUE(host.CreateRoom("Alpha", test::NetHarness::DefaultRoomOptions()).ok());
    ASSERT_TRUE(guest.CreateRoom("Beta", test::NetHarness::DefaultRoomOptions()).ok());
    ASSERT_TRUE(Until([&] { return host.InRoom() && guest.InRoom(); })) << Logs();
    ASSERT_TRUE(Until([&] { return Lists(third, "Alpha") && Lists(third, "Beta"); })) << Logs();
    // Third sits on process 2, which hosts neither room, so two rooms and three players can only
    // be totals over the whole directory.
    EXPECT_EQ(third.Statistics().rooms, 2);
    EXPECT_EQ(third.Statistics().players, 3);

    // A name held by another process is refused, as a name taken here would be.
    ASSERT_TRUE(third.CreateRoom("Alpha", test::NetHarness::DefaultRoomOptions()).ok());
    // A successful CreateRoom says only that the request was accepted for sending; the refusal
    // comes back later as an event.
    ASSERT_TRUE(Until([&] { return Events(third).join_error != JoinError::None; })) << Logs();
    EXPECT_EQ(Events(third).join_error, JoinError::NameTaken);
    EXPECT_TRUE(third.InLobby());

    // Third joins Alpha on process 0 through the redirect; the game hears of one join only.
    Events(third).Clear();
    // The events were cleared just above, so the checks for -1 below speak of this join alone and
    // not of third's first arrival in the lobby.
    ASSERT_TRUE(third.JoinRoom("Alpha").ok());
    EXPECT_EQ(third.state(), Client::State::Joining);
    ASSERT_TRUE(Until([&] { return third.InRoom() && host.Players().size() == 2; })) << Logs();
    EXPECT_EQ(Events(third).IndexOf("lobby"), -1) << testing::PrintToString(Events(third).lines);
    EXPECT_EQ(Events(third).IndexOf("disconnected"), -1) << testing::PrintToString(Events(third).lines);
    // The process that third left logs where it sent the client. One second is enough here, as the
    // join is already complete.
    EXPECT_TRUE(servers_[2]->WaitForLine("sent to 127.0.0.1:" + std::to_string(ports_[0]), 1)) << Logs();
    ASSERT_EQ(third.Players().size(), 2u);
    EXPECT_EQ(third.FindPlayer(host.LocalActor())->nickname, "Host");

    // And they play together: an object and a call each way.
    auto object = host.Instantiate("MyPlayer", {1, 2, 3}, {}, 0, {Value::Int32(1)});
    ASSERT_TRUE(object.ok());
    // The call below is addressed to this object, so third must know it first.
    ASSERT_TRUE(Until([&] { return third.FindObject(*object) != nullptr; })) << Logs();
    ASSERT_TRUE(third.Call(*object, "TakeDamage", Target::All, {5.0f, "Third"}).ok());
    ASSERT_TRUE(Until([&] { return Events(host).IndexOf("call TakeDamage") >= 0; })) << Logs();
}

// The hosting process checks the password itself and refuses tickets it did not vouch for; a
// connection that speaks the protocol by hand presents each.
TEST_F(RoomDirectory, TheHostingProcessChecksTicketsAndPasswords) {
    Client& host = Connect(0, "Host");
    RoomOptions options = test::NetHarness::DefaultRoomOptions();
    options.password = "secret";
    ASSERT_TRUE(host.CreateRoom("Locked", options).ok());
    ASSERT_TRUE(Until([&] { return host.InRoom(); })) << Logs();

    // A redirected client with the wrong password is refused by process 0.
    Client& guest = Connect(1, "Guest");
    ASSERT_TRUE(Until([&] { return Lists(guest, "Locked"); })) << Logs();
    ASSERT_TRUE(guest.JoinRoom("Locked", "wrong").ok());
    ASSERT_TRUE(Until([&] { return Events(guest).join_error != JoinError::None; })) << Logs();
    EXPECT_EQ(Events(guest).join_error, JoinError::WrongPassword);
    // The line is looked for on process 0 while guest connected to process 1, which shows that the
    // host's process judged the password.
    EXPECT_TRUE(servers_[0]->WaitForLine("join room \"Locked\": wrong password", kLimit)) << Logs();

    const auto key = JoinTicketKey::FromBytes(kKey);
    ASSERT_TRUE(key.ok());
    // Tickets carry a time that another process judges, so it comes from the system clock; a
    // steady clock has no epoch the two are sure to share.
    const auto now = static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch()).count());
    const std::uint8_t eu = static_cast<std::uint8_t>(Region::eu);
    const auto other_key = JoinTicketKey::FromBytes("not the directory's key, but long enough");
    struct Case {
        const char* what;
        std::string ticket;
        const char* password;
        JoinError expect;
    };
    // The rows with a bad ticket bring the right password, so the password cannot be the cause of
    // the refusal. The connection always calls itself "Raw", which is why a ticket for "Someone"
    // must fail. The expired one is issued as if an hour ago: with now at 10000 it gets 6400.
    const Case cases[] = {
        {"made up", "4102444800.00ff", "secret", JoinError::BadTicket},
        {"another key", other_key->Issue(kVersion, eu, "Locked", "Raw", now), "secret", JoinError::BadTicket},
        {"expired", key->Issue(kVersion, eu, "Locked", "Raw", now - 3600), "secret", JoinError::BadTicket},
        {"another room", key->Issue(kVersion, eu, "Other", "Raw", now), "secret", JoinError::BadTicket},
        {"another nickname", key->Issue(kVersion, eu, "Locked", "Someone", now), "secret", JoinError::BadTicket},
        {"good ticket, wrong password", key->Issue(kVersion, eu, "Locked", "Raw", now), "wrong", JoinError::WrongPassword},
        {"good ticket and password", key->Issue(kVersion, eu, "Locked", "Raw", now), "secret", JoinError::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto transport = EnetClientTransport::Connect({"127.0.0.1", ports_[0]});
        ASSERT_TRUE(transport.ok());
        std::vector<TransportEvent> events;
        std::optional<ServerMessage> answer;
        bool hello_sent = false;
        // The condition does the polling itself and no servicing step is passed, so the fixture's
        // own clients stand still while a case waits for its answer.
        ASSERT_TRUE(WaitFor([&] {
            events.clear();
            (*transport)->Poll(events);
            for (TransportEvent& e : events) {
                // The flag makes the pair of messages go out once. The reliable channel keeps
                // their order, so the join follows the hello without waiting for a reply.
                if (e.kind == TransportEvent::Kind::Connected && !hello_sent) {
                    (*transport)->Send(Channel::Reliable, Encode(ClientMessage(Hello{kProtocolVersion, kVersion, eu, "Raw"})));
                    (*transport)->Send(Channel::Reliable, Encode(ClientMessage(net::JoinRoom{"Locked", c.password, c.ticket})));
                    hello_sent = true;
                }
                if (e.kind != TransportEvent::Kind::Received || e.channel != Channel::Reliable) continue;
                auto m = DecodeServerMessage(e.bytes);
                // Other messages, and bytes that do not decode, are passed over; only one of these
                // two settles the case.
                if (m && (std::holds_alternative<JoinFailed>(*m) || std::holds_alternative<RoomJoined>(*m))) answer = m;
            }
            (*transport)->Flush();
            return answer.has_value();
        }, kLimit)) << Logs();
        if (c.expect == JoinError::None) {
            EXPECT_TRUE(std::holds_alternative<RoomJoined>(*answer));
        } else {
            // Has to be fatal, because std::get throws when the answer holds the other type.
            ASSERT_TRUE(std::holds_alternative<JoinFailed>(*answer));
            EXPECT_EQ(std::get<JoinFailed>(*answer).reason, c.expect);
        }
        (*transport)->Disconnect();
        (*transport)->Flush();
    }
}

// The watcher is on a different process from the room, so the room has to vanish by way of the
// directory. The player count must fall to one as well: the doomed client no longer counts, even
// though its room was the thing listed.
TEST_F(RoomDirectory, AKilledProcessLeavesTheListsWithinTheTimeToLive) {
    Client& doomed = Connect(2, "Doomed");
    Client& watcher = Connect(0, "Watcher");
    ASSERT_TRUE(doomed.CreateRoom("Gone soon", test::NetHarness::DefaultRoomOptions()).ok());
    ASSERT_TRUE(Until([&] { return Lists(watcher, "Gone soon"); })) << Logs();
    servers_[2]->Kill();
    // The time-to-live is a few seconds; the limit only bounds a machine that is very slow.
    ASSERT_TRUE(Until([&] { return !Lists(watcher, "Gone soon") && watcher.Statistics().players == 1; })) << Logs();
}

TEST_F(RoomDirectory, WithRedisAwayTheProcessesServeTheirOwnRoomsAndPublishAgainOnItsReturn) {
    Client& host = Connect(0, "Host");
    Client& other = Connect(1, "Other");
    ASSERT_TRUE(host.CreateRoom("Stays", test::NetHarness::DefaultRoomOptions()).ok());
    ASSERT_TRUE(other.CreateRoom("Mine", test::NetHarness::DefaultRoomOptions()).ok());
    Client& lobby = Connect(2, "Lobby");
    ASSERT_TRUE(Until([&] { return Lists(lobby, "Stays") && Lists(lobby, "Mine"); })) << Logs();

    ASSERT_EQ(redis_->Terminate(kLimit), 0) << redis_->Output();
    // Waits until each process has noticed the outage, so that the checks below do not run against
    // one that still believes in Redis.
    for (auto& s : servers_) ASSERT_TRUE(s->WaitForLine("unreachable", kLimit)) << Logs();
    // Each process lists only its own rooms now and keeps its clients playing.
    ASSERT_TRUE(Until([&] { return lobby.RoomList().empty(); })) << Logs();
    ASSERT_TRUE(host.SetRoomProperties({{"GameStarted", true}}).ok());
    ASSERT_TRUE(Until([&] { return host.RoomProperties().count("GameStarted") && host.InRoom() && other.InRoom(); }));

    StartRedis();
    // The word "again" matters: "reachable" by itself is also part of "unreachable", which these
    // processes have already printed.
    for (auto& s : servers_) ASSERT_TRUE(s->WaitForLine("reachable again", kLimit)) << Logs();
    // The lobby's list was seen empty during the outage and Redis restarted with no data, so both
    // rooms here must have been published anew.
    ASSERT_TRUE(Until([&] { return Lists(lobby, "Stays") && Lists(lobby, "Mine"); })) << Logs();
    EXPECT_TRUE(host.InRoom() && other.InRoom());
    // One warning per outage, however long it lasted.
    for (auto& s : servers_) EXPECT_EQ(Count(s->Output(), "unreachable"), 1u) << s->Output();
    // The names came back with the rooms: a second "Stays" is refused again.
    ASSERT_TRUE(lobby.CreateRoom("Stays", test::NetHarness::DefaultRoomOptions()).ok());
    // Lobby is on process 2 and "Stays" on process 0, so this refusal depends on the name being
    // held in the directory once more.
    ASSERT_TRUE(Until([&] { return Events(lobby).join_error != JoinError::None; })) << Logs();
    EXPECT_EQ(Events(lobby).join_error, JoinError::NameTaken);
}

}  // namespace
}  // namespace net
