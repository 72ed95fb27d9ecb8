// LossyRoom: an embedded ENet server, and players that reach it through a LossyUdpProxy each (or
// directly), who keep playing: every player moves its character and sends numbered reliable
// calls to the others, and every receiver checks that the numbers arrive once each and in order.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/client.h"
#include "net/embedded_server.h"
#include "net/enet_client_transport.h"
#include "net/orvik_schema.h"
#include "support/lossy_udp_proxy.h"
#include "support/net_harness.h"

namespace net {

class LossyRoom {
public:
    static constexpr const char* kVersion = "OrvikLossy0.1.0";

    LossyRoom() {
        EnetServerHost::Options options;
        options.bind = "127.0.0.1";
        options.port = 0;
        auto server = EmbeddedServer::Start(options, OrvikSchema());
        EXPECT_TRUE(server.ok()) << server.error().message;
        if (server.ok()) server_ = std::move(*server);
    }

    // A player whose link has the given faults (a proxy of its own), or a direct one.
    int AddPlayer(const test::LinkFaults* faults, std::uint32_t seed = 1) {
        auto p = std::make_unique<Player>();
        std::uint16_t port = server_->port();
        if (faults) {
            p->proxy = std::make_unique<test::LossyUdpProxy>(port, *faults, seed);
            port = p->proxy->port();
        }
        p->client = std::make_unique<Client>(SteadyClock::Instance(), OrvikSchema());
        p->client->SetListener(&p->events);
        auto transport = EnetClientTransport::Connect({"127.0.0.1", port}, 30);
        EXPECT_TRUE(transport.ok()) << transport.error().message;
        EXPECT_TRUE(p->client->Connect(std::move(*transport), kVersion, Region::eu).ok());
        players_.push_back(std::move(p));
        return static_cast<int>(players_.size()) - 1;
    }

    // Services every player (and lets them play when playing is set) until done() holds; false
    // after timeout seconds of real time.
    bool ServiceUntil(const std::function<bool()>& done, double timeout) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            for (auto& p : players_) {
                if (playing && p->body && p->client->InRoom()) Play(*p);
                p->client->Service();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Player 0 creates the room, the others join; each creates its character.
    bool StartRoom(double timeout) {
        if (!ServiceUntil([&] { return client(0).InLobby(); }, timeout)) return false;
        if (!client(0).CreateRoom("Lossy", RoomOptions{}).ok()) return false;
        if (!ServiceUntil([&] { return client(0).InRoom(); }, timeout)) return false;
        for (std::size_t i = 1; i < players_.size(); ++i) {
            if (!ServiceUntil([&] { return client(i).InLobby(); }, timeout)) return false;
            if (!client(i).JoinRoom("Lossy").ok()) return false;
        }
        if (!ServiceUntil([&] {
                for (auto& p : players_) {
                    if (!p->client->InRoom() || p->client->Players().size() != players_.size()) return false;
                }
                return true;
            }, timeout)) {
            return false;
        }
        for (auto& p : players_) {
            auto body = p->client->Instantiate("MyPlayer", {0, 1, 0}, {0, 0, 0, 1}, 0, {Value::Int32(1)});
            if (!body.ok()) return false;
            p->body = *body;
        }
        return true;
    }

    // Waits until every call sent so far has reached every other player.
    bool AllCallsArrived(double timeout) {
        return ServiceUntil([&] {
            for (std::size_t r = 0; r < players_.size(); ++r) {
                for (std::size_t s = 0; s < players_.size(); ++s) {
                    if (r != s && Received(r, s).size() != static_cast<std::size_t>(players_[s]->calls_sent)) return false;
                }
            }
            return true;
        }, timeout);
    }

    // The numbers of the calls receiver got from sender, in the order they came.
    std::vector<int> Received(std::size_t receiver, std::size_t sender) {
        std::vector<int> numbers;
        const ActorId from = players_[sender]->client->LocalActor();
        for (const RemoteCall& c : players_[receiver]->events.calls) {
            if (c.sender == from && c.name == "SetColorRpc" && !c.args.empty()) numbers.push_back(c.args[0].AsInt32());
        }
        return numbers;
    }

    Client& client(std::size_t i) { return *players_[i]->client; }
    test::NetEvents& events(std::size_t i) { return players_[i]->events; }
    test::LossyUdpProxy* proxy(std::size_t i) { return players_[i]->proxy.get(); }
    int calls_sent(std::size_t i) const { return players_[i]->calls_sent; }
    std::size_t size() const { return players_.size(); }

    bool playing = false;

private:
    struct Player {
        std::unique_ptr<test::LossyUdpProxy> proxy;
        std::unique_ptr<Client> client;
        test::NetEvents events;
        ObjectId body = 0;
        int calls_sent = 0;
        std::chrono::steady_clock::time_point next_move{};
        std::chrono::steady_clock::time_point next_call{};
    };

    // 20 moves and 10 numbered calls a second.
    static void Play(Player& p) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= p.next_move) {
            p.next_move = now + std::chrono::milliseconds(50);
            const std::uint8_t state[] = {static_cast<std::uint8_t>(p.calls_sent)};
            EXPECT_TRUE(p.client->SendStream(p.body, 0, state).ok());
        }
        if (now >= p.next_call) {
            p.next_call = now + std::chrono::milliseconds(100);
            EXPECT_TRUE(p.client->Call(p.body, "SetColorRpc", Target::Others, {Value::Int32(p.calls_sent + 1)}).ok());
            ++p.calls_sent;
        }
    }

    std::unique_ptr<EmbeddedServer> server_;
    std::vector<std::unique_ptr<Player>> players_;
};

// 1, 2, ..., count: every call once, in order.
inline std::vector<int> Numbers(int count) {
    std::vector<int> v(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) v[static_cast<std::size_t>(i)] = i + 1;
    return v;
}

}  // namespace net

namespace net {

// Two players, each on its own link, connect and join with the connect faults, then play with
// the play faults for the given seconds of real time; nobody is dropped and every reliable call
// reaches the other once and in order.
inline void PlayOverBadLinks(const test::LinkFaults& connect, const test::LinkFaults& play, double seconds) {
    LossyRoom room;
    room.AddPlayer(&connect, 1);
    room.AddPlayer(&connect, 2);
    // Connecting and joining take a few round trips, each of which may need several tries.
    ASSERT_TRUE(room.StartRoom(60)) << testing::PrintToString(room.events(0).lines)
                                    << testing::PrintToString(room.events(1).lines);
    for (std::size_t i = 0; i < room.size(); ++i) room.proxy(i)->SetFaults(play);
    room.playing = true;
    room.ServiceUntil([&] { return room.events(0).disconnect != DisconnectCause::None ||
                                   room.events(1).disconnect != DisconnectCause::None; },
                      seconds);
    room.playing = false;
    for (std::size_t i = 0; i < room.size(); ++i) {
        EXPECT_EQ(room.events(i).disconnect, DisconnectCause::None) << i;
        EXPECT_TRUE(room.client(i).InRoom()) << i;
    }
    EXPECT_TRUE(room.AllCallsArrived(60));
    for (std::size_t r = 0; r < room.size(); ++r) {
        const std::size_t s = 1 - r;
        EXPECT_GT(room.calls_sent(s), 0);
        EXPECT_EQ(room.Received(r, s), Numbers(room.calls_sent(s))) << "from " << s << " to " << r;
    }
    for (std::size_t i = 0; i < room.size(); ++i) EXPECT_GT(room.proxy(i)->dropped(), 0u);
}

inline void PlayOverBadLinks(const test::LinkFaults& faults, double seconds) { PlayOverBadLinks(faults, faults, seconds); }

}  // namespace net
