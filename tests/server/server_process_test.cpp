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

#include <atomic>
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
#include "support/child_process.h"
#include "support/net_harness.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the server
// inherits the test's environment.
extern char** environ;

namespace net {
namespace {

constexpr const char* kVersion = "OrvikIntegration0.1.0";
// Generous: a loaded 2-core machine may take seconds for what takes milliseconds alone.
constexpr double kLimit = 30;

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

TEST(ServerProcess, TwoClientsPlayARoomAndTheServerStopsCleanly) {
    testing_support::ChildProcess server({ORVIK_SERVER_BINARY, "--bind", "127.0.0.1", "--port", "0"});
    ASSERT_TRUE(server.started());
    const std::uint16_t port = server.WaitForPort(60);
    ASSERT_NE(port, 0) << server.Output();

    const Clock& clock = SteadyClock::Instance();
    Client a(clock, OrvikSchema()), b(clock, OrvikSchema());
    test::NetEvents ea, eb;
    a.SetListener(&ea);
    b.SetListener(&eb);
    a.SetNickname("Alice");
    b.SetNickname("Bob");
    auto service = [&] {
        a.Service();
        b.Service();
    };
    for (Client* c : {&a, &b}) {
        auto transport = EnetClientTransport::Connect({"127.0.0.1", port});
        ASSERT_TRUE(transport.ok()) << transport.error().message;
        ASSERT_TRUE(c->Connect(std::move(*transport), kVersion, Region::eu).ok());
    }
    ASSERT_TRUE(WaitFor([&] { return a.InLobby() && b.InLobby(); }, kLimit, service));

    RoomOptions options = test::NetHarness::DefaultRoomOptions();
    options.password = "pw";
    ASSERT_TRUE(a.CreateRoom("Integration", options).ok());
    ASSERT_TRUE(WaitFor([&] { return a.InRoom() && !b.RoomList().empty(); }, kLimit, service));
    EXPECT_TRUE(b.RoomList()[0].has_password);
    ASSERT_TRUE(b.JoinRoom("Integration", "pw").ok());
    ASSERT_TRUE(WaitFor([&] { return b.InRoom() && a.Players().size() == 2; }, kLimit, service));

    // Properties both ways.
    ASSERT_TRUE(a.SetRoomProperties({{"GameStarted", true}}).ok());
    ASSERT_TRUE(b.SetLocalPlayerProperties({{"Team", Value::Byte(2)}}).ok());
    ASSERT_TRUE(WaitFor([&] {
        const Player* bob = a.FindPlayer(b.LocalActor());
        return b.RoomProperties().count("GameStarted") && bob && bob->properties.count("Team");
    }, kLimit, service));

    // Objects, calls and a stream.
    auto character = b.Instantiate("MyPlayer", {1, 2, 3}, {}, 0, {Value::Int32(1)});
    ASSERT_TRUE(character.ok());
    ASSERT_TRUE(WaitFor([&] { return a.FindObject(*character) != nullptr; }, kLimit, service));
    ASSERT_TRUE(a.Call(*character, "TakeDamage", Target::All, {12.5f, "Alice"}).ok());
    ASSERT_TRUE(b.Call(1, "KickPlayer", Target::MasterClient, {Value::Int32(99)}).ok());
    StreamWriter w;
    w.Position({4, 5, 6});
    w.Heading(90);
    ASSERT_TRUE(WaitFor([&] {
        EXPECT_TRUE(b.SendStream(*character, 0, w.bytes()).ok());
        return !ea.streams.empty() && eb.IndexOf("call TakeDamage") >= 0 && ea.IndexOf("call KickPlayer") >= 0;
    }, kLimit, service));
    EXPECT_EQ(ea.streams.back().second, std::vector<std::uint8_t>(w.bytes().begin(), w.bytes().end()));
    EXPECT_EQ(eb.calls.back().sender, a.LocalActor());
    EXPECT_GT(a.Time(), 0.0);
    EXPECT_NEAR(a.Time(), b.Time(), 0.05);

    // Bob leaves; his character goes with him.
    ASSERT_TRUE(b.LeaveRoom().ok());
    ASSERT_TRUE(WaitFor([&] { return a.Players().size() == 1 && a.FindObject(*character) == nullptr; }, kLimit, service));
    ASSERT_TRUE(WaitFor([&] { return b.InLobby(); }, kLimit, service));

    // The clients keep servicing while the server says goodbye, as game loops would.
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        EXPECT_EQ(server.Terminate(30), 0) << server.Output();
        stopped = true;
    });
    const bool heard_bye = WaitFor([&] { return stopped && ea.disconnect != DisconnectCause::None; }, 30, service);
    stopper.join();
    ASSERT_TRUE(heard_bye) << server.Output() << testing::PrintToString(ea.lines);
    EXPECT_EQ(ea.disconnect, DisconnectCause::ServerShutdown);
    const std::string log = server.Output();
    EXPECT_NE(log.find("room \"Integration\" created by Alice"), std::string::npos) << log;
    EXPECT_NE(log.find("Bob (actor 2) left room"), std::string::npos) << log;
    EXPECT_NE(log.find("stopped"), std::string::npos) << log;
}

TEST(LocalFallback, AClientHostsTheServerWhenNothingAnswersOnThisMachine) {
    // Port 0: the first client hosts on any free port, and a second one finds that server.
    RegionTable regions;
    regions.Set(Region::eu, {"127.0.0.1", 0});
    const Clock& clock = SteadyClock::Instance();
    Client a(clock, OrvikSchema()), b(clock, OrvikSchema());
    test::NetEvents ea, eb;
    a.SetListener(&ea);
    b.SetListener(&eb);
    ASSERT_TRUE(a.ConnectToRegion(Region::eu, kVersion, regions).ok());
    ASSERT_TRUE(WaitFor([&] { return a.InLobby(); }, kLimit, [&] { a.Service(); })) << "no local server came up";
    // A second client of this process finds the same server.
    ASSERT_TRUE(b.ConnectToRegion(Region::eu, kVersion, regions).ok());
    ASSERT_TRUE(a.CreateRoom("Local", test::NetHarness::DefaultRoomOptions()).ok());
    ASSERT_TRUE(WaitFor([&] { return b.InLobby() && !b.RoomList().empty(); }, kLimit, [&] {
        a.Service();
        b.Service();
    }));
    a.Disconnect();
    b.Disconnect();
    StopLocalServer();
}

}  // namespace
}  // namespace net
