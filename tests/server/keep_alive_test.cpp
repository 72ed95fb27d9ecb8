// Who counts a silence. An embedded server that runs on the game's manual clock drops no one while
// that clock stands still, however much real time passes; a client whose frames are slow still
// pings a real-time server every real second when its link clock is the wall clock, and is
// dropped when it pings by game time alone (the fault a slow scripted run used to hit).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "net/client.h"
#include "net/embedded_server.h"
#include "net/enet_client_transport.h"
#include "net/orvik_schema.h"
#include "support/net_harness.h"

namespace net {
namespace {

constexpr const char* kVersion = "OrvikKeepAlive0.1.0";
// Short, so that a silence shows within seconds, and longer than the client's 1 s ping interval.
constexpr double kSessionTimeout = 2.0;

std::unique_ptr<EmbeddedServer> StartServer(const Clock& clock) {
    EnetServerHost::Options options;
    options.bind = "127.0.0.1";
    options.port = 0;
    options.limits.session_timeout = kSessionTimeout;
    auto server = EmbeddedServer::Start(options, OrvikSchema(), clock);
    EXPECT_TRUE(server.ok()) << server.error().message;
    return server.ok() ? std::move(*server) : nullptr;
}

// Services the client every `frame_seconds` of real time for `seconds`, stepping its game clock
// by 1/60 s per frame as a scripted run does; stops early when done() holds.
void PlayFrames(Client& client, ManualClock& game, double frame_seconds, double seconds, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end && !done()) {
        game.Advance(1.0 / 60);
        client.Service();
        std::this_thread::sleep_for(std::chrono::duration<double>(frame_seconds));
    }
}

TEST(KeepAlive, AServerOnAStillManualClockDropsNoOne) {
    struct Case {
        const char* what;
        bool server_on_manual_clock;
        bool dropped;
    };
    const Case cases[] = {
        {"manual clock that stands still", true, false},
        {"wall clock", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManualClock server_clock(100);
        auto server = StartServer(c.server_on_manual_clock ? static_cast<const Clock&>(server_clock) : SteadyClock::Instance());
        ASSERT_TRUE(server);
        // The client's own clock stands still too: after its first pings it says nothing more.
        ManualClock client_clock;
        Client client(client_clock, OrvikSchema());
        test::NetEvents events;
        client.SetListener(&events);
        auto transport = EnetClientTransport::Connect({"127.0.0.1", server->port()}, 30);
        ASSERT_TRUE(transport.ok()) << transport.error().message;
        ASSERT_TRUE(client.Connect(std::move(*transport), kVersion, Region::eu).ok());
        const auto service = [&](double seconds, const std::function<bool()>& done) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (std::chrono::steady_clock::now() < end && !done()) {
                client.Service();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        };
        service(30, [&] { return client.InLobby(); });
        ASSERT_TRUE(client.InLobby());
        // Several timeouts of real silence.
        service(c.dropped ? 30 : 3 * kSessionTimeout, [&] { return events.disconnect != DisconnectCause::None; });
        EXPECT_EQ(events.disconnect != DisconnectCause::None, c.dropped) << testing::PrintToString(events.lines);
        EXPECT_EQ(client.InLobby(), !c.dropped);
    }
}

TEST(KeepAlive, AClientWithSlowFramesKeepsItsConnectionToARealTimeServer) {
    struct Case {
        const char* what;
        bool link_on_wall_clock;
        bool dropped;
    };
    const Case cases[] = {
        {"keep-alive on the wall clock", true, false},
        {"keep-alive on game time only", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto server = StartServer(SteadyClock::Instance());
        ASSERT_TRUE(server);
        ManualClock game;
        Client client(game, OrvikSchema());
        if (c.link_on_wall_clock) client.SetLinkClock(&SteadyClock::Instance());
        test::NetEvents events;
        client.SetListener(&events);
        auto transport = EnetClientTransport::Connect({"127.0.0.1", server->port()}, 30);
        ASSERT_TRUE(transport.ok()) << transport.error().message;
        ASSERT_TRUE(client.Connect(std::move(*transport), kVersion, Region::eu).ok());
        PlayFrames(client, game, 0.005, 30, [&] { return client.InLobby(); });
        ASSERT_TRUE(client.InLobby());
        // Four frames a second: one second of game time lasts fifteen real seconds.
        PlayFrames(client, game, 0.25, c.dropped ? 30 : 3 * kSessionTimeout,
            [&] { return events.disconnect != DisconnectCause::None; });
        EXPECT_EQ(events.disconnect != DisconnectCause::None, c.dropped) << testing::PrintToString(events.lines);
    }
}

}  // namespace
}  // namespace net
