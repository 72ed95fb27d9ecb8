// The real orvik-server process on 127.0.0.1 with two ENet clients in this process: lobby,
// room, properties, calls, streams, a leave, and a clean shutdown on SIGTERM. And the client's
// fallback that hosts the server in its own process when nothing answers on this machine.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "net/client.h"
#include "net/embedded_server.h"
#include "net/enet_client_transport.h"
#include "net/orvik_schema.h"
#include "net/stream_codec.h"
#include "support/net_harness.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the server
// inherits the test's environment.
extern char** environ;

namespace net {
namespace {

constexpr const char* kVersion = "OrvikIntegration0.1.0";

// The address is zeroed, so bind asks for port 0 and the kernel picks an unused one, which
// getsockname then reports. The socket is closed before returning so that a server can bind the
// same number.
std::uint16_t FreeUdpPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // getsockname reads this as the size of the buffer before it writes the real length back, so
    // it must be set first.
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// A file that cannot be opened yields an empty string, so the log can be polled before the server
// has written to it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Polls about once a millisecond and returns as soon as done() holds. The condition is tested
// before the deadline on each pass, so a result that arrives during the last sleep still counts.
// The optional callback runs between tests, for work the condition depends on.
bool WaitFor(const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (each) each();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Owns one server process and its log file. Unless Terminate has already collected the process,
// the destructor kills it, so a test that stops at a failed ASSERT leaves no server running.
class ServerProcess {
public:
    explicit ServerProcess(std::uint16_t port) : log_(testing::TempDir() + "orvik_server_" + std::to_string(port) + ".log") {
        const std::string port_text = std::to_string(port);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The order matters: descriptor 1 is opened on the log first and then duplicated to 2, so
        // both output streams end up in the same file. O_TRUNC clears text from an earlier run,
        // which could otherwise satisfy a search for the "listening" line.
        posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // The list must end with a null pointer, and port_text has to stay alive until posix_spawn
        // returns.
        const char* argv[] = {ORVIK_SERVER_BINARY, "--bind", "127.0.0.1", "--port", port_text.c_str(), nullptr};
        spawned_ = posix_spawn(&pid_, ORVIK_SERVER_BINARY, &actions, nullptr, const_cast<char**>(argv), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ServerProcess() {
        // A pid of -1 passed to kill would signal every process the user may signal, hence the
        // check for a positive one. A collected pid may already belong to another process, so it
        // is left alone.
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            // Waiting after the kill collects the child, which would otherwise remain as a zombie.
            waitpid(pid_, nullptr, 0);
        }
    }
    bool spawned() const { return spawned_; }
    std::string Log() const { return ReadFile(log_); }
    // SIGTERM, then the exit status (or -1 when it did not stop within the time); each runs
    // while waiting (the clients keep servicing, as a game loop would).
    int Terminate(double seconds, const std::function<void()>& each) {
        kill(pid_, SIGTERM);
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child still runs, so the loop can go on
        // servicing the clients. On a timeout exited_ stays false, and the destructor kills the
        // process.
        const bool stopped = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, seconds, each);
        if (!stopped) return -1;
        exited_ = true;
        // Death by a signal also gives -1, so a result of 0 means that the server handled SIGTERM
        // and exited by itself.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    std::string log_;
    pid_t pid_ = -1;
    bool spawned_ = false;
    bool exited_ = false;
};

TEST(ServerProcess, TwoClientsPlayARoomAndTheServerStopsCleanly) {
    const std::uint16_t port = FreeUdpPort();
    ServerProcess server(port);
    ASSERT_TRUE(server.spawned());
    // Spawning returns before the server has bound its port, so the test waits for the log line
    // before any client connects.
    ASSERT_TRUE(WaitFor([&] { return server.Log().find("listening on 127.0.0.1:" + std::to_string(port)) != std::string::npos; }, 5))
        << server.Log();

    const Clock& clock = SteadyClock::Instance();
    Client a(clock, OrvikSchema()), b(clock, OrvikSchema());
    test::NetEvents ea, eb;
    a.SetListener(&ea);
    b.SetListener(&eb);
    a.SetNickname("Alice");
    b.SetNickname("Bob");
    // The clients make progress only when serviced, so the waits on their state pass this along.
    auto service = [&] {
        a.Service();
        b.Service();
    };
    for (Client* c : {&a, &b}) {
        auto transport = EnetClientTransport::Connect({"127.0.0.1", port});
        ASSERT_TRUE(transport.ok()) << transport.error().message;
        ASSERT_TRUE(c->Connect(std::move(*transport), kVersion, Region::eu).ok());
    }
    ASSERT_TRUE(WaitFor([&] { return a.InLobby() && b.InLobby(); }, 5, service));

    RoomOptions options = test::NetHarness::DefaultRoomOptions();
    options.password = "pw";
    ASSERT_TRUE(a.CreateRoom("Integration", options).ok());
    ASSERT_TRUE(WaitFor([&] { return a.InRoom() && !b.RoomList().empty(); }, 5, service));
    EXPECT_TRUE(b.RoomList()[0].has_password);
    ASSERT_TRUE(b.JoinRoom("Integration", "pw").ok());
    ASSERT_TRUE(WaitFor([&] { return b.InRoom() && a.Players().size() == 2; }, 5, service));

    // Properties both ways.
    ASSERT_TRUE(a.SetRoomProperties({{"GameStarted", true}}).ok());
    ASSERT_TRUE(b.SetLocalPlayerProperties({{"Team", Value::Byte(2)}}).ok());
    // Each change is checked on the side that did not make it: Bob sees the room property, and
    // Alice sees Bob's team.
    ASSERT_TRUE(WaitFor([&] {
        const Player* bob = a.FindPlayer(b.LocalActor());
        return b.RoomProperties().count("GameStarted") && bob && bob->properties.count("Team");
    }, 5, service));

    // Objects, calls and a stream.
    auto character = b.Instantiate("MyPlayer", {1, 2, 3}, {}, 0, {Value::Int32(1)});
    ASSERT_TRUE(character.ok());
    ASSERT_TRUE(WaitFor([&] { return a.FindObject(*character) != nullptr; }, 5, service));
    ASSERT_TRUE(a.Call(*character, "TakeDamage", Target::All, {12.5f, "Alice"}).ok());
    // Alice created the room and is its master, so this call goes to her and not to Bob, who
    // therefore has TakeDamage as his last call.
    ASSERT_TRUE(b.Call(1, "KickPlayer", Target::MasterClient, {Value::Int32(99)}).ok());
    StreamWriter w;
    w.Position({4, 5, 6});
    w.Heading(90);
    ASSERT_TRUE(WaitFor([&] {
        // The stream is sent again on each poll, so a lost datagram only delays the wait.
        EXPECT_TRUE(b.SendStream(*character, 0, w.bytes()).ok());
        return !ea.streams.empty() && eb.IndexOf("call TakeDamage") >= 0 && ea.IndexOf("call KickPlayer") >= 0;
    }, 5, service));
    EXPECT_EQ(ea.streams.back().second, std::vector<std::uint8_t>(w.bytes().begin(), w.bytes().end()));
    EXPECT_EQ(eb.calls.back().sender, a.LocalActor());
    EXPECT_GT(a.Time(), 0.0);
    EXPECT_NEAR(a.Time(), b.Time(), 0.05);

    // Bob leaves; his character goes with him.
    ASSERT_TRUE(b.LeaveRoom().ok());
    ASSERT_TRUE(WaitFor([&] { return a.Players().size() == 1 && a.FindObject(*character) == nullptr; }, 5, service));
    ASSERT_TRUE(WaitFor([&] { return b.InLobby(); }, 5, service));

    EXPECT_EQ(server.Terminate(5, service), 0) << server.Log();
    // The server process may be gone before Alice has handled its farewell, so the clients are
    // serviced until the cause shows up.
    ASSERT_TRUE(WaitFor([&] { return ea.disconnect != DisconnectCause::None; }, 5, service)) << server.Log() << testing::PrintToString(ea.lines);
    EXPECT_EQ(ea.disconnect, DisconnectCause::ServerShutdown);
    const std::string log = server.Log();
    EXPECT_NE(log.find("room \"Integration\" created by Alice"), std::string::npos) << log;
    EXPECT_NE(log.find("Bob (actor 2) left room"), std::string::npos) << log;
    EXPECT_NE(log.find("stopped"), std::string::npos) << log;
}

TEST(LocalFallback, AClientHostsTheServerWhenNothingAnswersOnThisMachine) {
    // Nothing listens on this port, which is the condition that makes the client start a server
    // itself.
    const std::uint16_t port = FreeUdpPort();
    RegionTable regions;
    regions.Set(Region::eu, {"127.0.0.1", port});
    const Clock& clock = SteadyClock::Instance();
    Client a(clock, OrvikSchema()), b(clock, OrvikSchema());
    test::NetEvents ea, eb;
    a.SetListener(&ea);
    b.SetListener(&eb);
    ASSERT_TRUE(a.ConnectToRegion(Region::eu, kVersion, regions).ok());
    // The wait is longer than the others because the client must first find that nobody answers
    // and then bring up a server.
    ASSERT_TRUE(WaitFor([&] { return a.InLobby(); }, 8, [&] { a.Service(); })) << "no local server came up";
    // A second client of this process finds the same server.
    ASSERT_TRUE(b.ConnectToRegion(Region::eu, kVersion, regions).ok());
    ASSERT_TRUE(a.CreateRoom("Local", test::NetHarness::DefaultRoomOptions()).ok());
    // Seeing the room that a created proves that both clients share one server, since a second one
    // would have an empty list.
    ASSERT_TRUE(WaitFor([&] { return b.InLobby() && !b.RoomList().empty(); }, 5, [&] {
        a.Service();
        b.Service();
    }));
    a.Disconnect();
    b.Disconnect();
    // The hosted server is not owned by either client, so it is stopped explicitly, after both
    // have disconnected.
    StopLocalServer();
}

}  // namespace
}  // namespace net
