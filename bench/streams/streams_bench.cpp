// bench_streams: what the game's real state streams cost a receiver on the wire.
//
// The payloads come from the real components: players built from the game's "MyPlayer" template
// (NetworkTransform, AnimationSync, WeaponManager) walking on the creative map, and props from
// the object table (NetworkTransform, Prop) carried round in circles, in one headless world. At
// each stream tick every object's NetworkView writes its observed components as the engine does
// (NetworkView::WriteChangedStreams: unchanged payloads are not sent), and each payload goes out
// through the owning player's own net::Client over real ENet to an orvik-server core on
// loopback (EmbeddedServer), which relays it to the room.
//
// Figures (receiver: one client of the room; bytes: ENet's received UDP payload bytes plus 28 B
// of IPv4 and UDP headers per datagram, so acks, pings and heartbeats count too):
//   bytes_per_moving_player / bytes_per_moving_prop: bytes received while every other member's
//     object moves, divided by the other objects' updates (objects x stream ticks). Headline:
//     rooms of 10 at 20 Hz; the _room<N>_<rate>hz lines give each room size and rate.
//   datagrams_per_moving_<kind>_room<N>_<rate>hz: the datagrams behind those bytes, per update
//     (each costs 28 B of IPv4 and UDP and ENet's own headers, whatever it carries).
//   bytes_at_rest: bytes received per resting object per stream tick, above what the same room
//     receives over the same time before any object exists (keep-alive pings, clock sync).
//     Headline: the largest over all rooms and rates. Keep-alive pings fall on either side of a
//     window's edges, so values of a few bytes either way (most in rooms of 2, where one ping is
//     spread over one object) are noise; stream_entries_at_rest counts exactly the stream entries
//     the receiver got while everything rested (0 when resting objects are quiet).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/network/network_view.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "figures.h"
#include "game/building/prop.h"
#include "game/game_registration.h"
#include "game/scenes/my_player.h"
#include "net/client.h"
#include "net/embedded_server.h"
#include "net/enet_client_transport.h"
#include "net/log.h"
#include "net/orvik_schema.h"
#include "support/test_world.h"

namespace {

using WallClock = std::chrono::steady_clock;
constexpr int kLargestRoom = 40;
constexpr double kWindowSeconds = 2.0;
constexpr double kUdpIpHeader = 28;
constexpr const char* kPropPath = "Objects/Barrel";

// The headless world whose components write the payloads: kLargestRoom players and props.
struct World {
    testing_support::TestWorld world;
    std::vector<engine::GameObject*> players, props;
    std::vector<math::Vec3> prop_bases;
    double time = 0;
    bool move_players = false;

    World() {
        engine::Log::SetConsoleOutput(false);
        world.engine().AddSubsystem<engine::PhysicsWorld>();
        game::RegisterGame(world.engine());
        world.Start("CreativeMap");
        world.Step(2);
        for (int i = 0; i < kLargestRoom; ++i) {
            const float x = static_cast<float>(i % 10) * 3 - 15, z = static_cast<float>(i / 10) * 3 + 5;
            players.push_back(world.engine().Instantiate(game::kMyPlayerPath, {x, 1, z}, math::Quat::Identity()));
            const math::Vec3 base{x, 2, z + 40};
            engine::GameObject* prop = world.engine().Instantiate(kPropPath, base, math::Quat::Identity());
            // Frozen, as a player freezes a prop: it stays where it is carried (no falling, rolling
            // or settling of its own while the bench measures it at rest).
            if (auto* p = prop ? prop->GetComponent<game::Prop>() : nullptr) p->is_kinematic = true;
            if (auto* body = prop ? prop->GetComponent<engine::Rigidbody>() : nullptr) body->SetKinematic(true);
            props.push_back(prop);
            prop_bases.push_back(base);
        }
        world.Step(30);
    }
    bool ok() const {
        return std::all_of(players.begin(), players.end(), [](auto* p) { return p; }) &&
               std::all_of(props.begin(), props.end(), [](auto* p) { return p; });
    }
    // Advances the world by one stream tick at 60 frames a second; moving players walk forward,
    // moving props go round a circle of 2 units, turning as they go. Only the kind measured
    // moves, so that walking players never bump into resting props.
    void Tick(int rate, bool move, bool players_move) {
        move_players = move && players_move;
        world.input().SetAxis("Vertical", move_players ? 1.0f : 0.0f);
        move = move && !players_move;
        const int frames = 60 / rate;
        for (int f = 0; f < frames; ++f) {
            if (move) {
                time += 1.0 / 60;
                for (std::size_t i = 0; i < props.size(); ++i) {
                    const float a = static_cast<float>(time) + static_cast<float>(i);
                    props[i]->transform().SetPositionAndRotation(
                        prop_bases[i] + math::Vec3{2 * std::cos(a), 0.5f * std::sin(2 * a), 2 * std::sin(a)},
                        math::Quat::Euler(10 * std::sin(a), a * 57.29578f, 0));
                }
            }
            world.Step(1);
        }
    }
};

struct Counter final : net::ClientListener {
    std::uint64_t entries = 0;
    void OnStreamState(const net::StreamUpdate&) override { ++entries; }
};

struct Member {
    std::unique_ptr<net::Client> client;
    net::EnetClientTransport* link = nullptr;
    net::ObjectId object = 0;
};

struct Run {
    double bytes_per_update = 0;
    double bytes_at_rest = 0;  // per resting object per tick
    double datagrams_per_update = 0;
    std::uint64_t entries_at_rest = 0;
    bool ok = false;
};

double WireBytes(const Member& m) {
    return static_cast<double>(m.link->received_bytes()) + kUdpIpHeader * m.link->received_datagrams();
}

Run Measure(World& w, std::uint16_t port, int room_size, int rate, bool players, int run_number) {
    Run run;
    std::vector<Member> members(static_cast<std::size_t>(room_size));
    Counter counter;
    auto service = [&] {
        for (Member& m : members) m.client->Service();
    };
    auto until = [&](const auto& done) {
        const auto end = WallClock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (WallClock::now() > end) return false;
            service();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    };
    for (Member& m : members) {
        m.client = std::make_unique<net::Client>(net::SteadyClock::Instance(), net::OrvikSchema());
        auto link = net::EnetClientTransport::Connect({"127.0.0.1", port}, 30);
        if (!link) return run;
        m.link = link->get();
        if (!m.client->Connect(std::move(*link), "OrvikBench", net::Region::eu).ok()) return run;
    }
    members[0].client->SetListener(&counter);
    if (!until([&] { return std::all_of(members.begin(), members.end(), [](auto& m) { return m.client->InLobby(); }); }))
        return run;
    const std::string room = "streams-" + std::to_string(run_number);
    net::RoomOptions options;
    options.max_players = static_cast<std::uint8_t>(room_size);
    if (!members[0].client->CreateRoom(room, options).ok() || !until([&] { return members[0].client->InRoom(); }))
        return run;
    for (std::size_t i = 1; i < members.size(); ++i)
        if (!members[i].client->JoinRoom(room).ok() || !until([&] { return members[i].client->InRoom(); })) return run;

    // Runs `seconds` of stream ticks at the rate in real time; returns the receiver's wire bytes.
    int ticks = 0;
    auto play = [&](double seconds, bool move, bool stream) {
        const double before = WireBytes(members[0]);
        const auto start = WallClock::now();
        ticks = 0;
        for (auto next = start; WallClock::now() - start < std::chrono::duration<double>(seconds);) {
            w.Tick(rate, move, players);
            ++ticks;
            for (std::size_t i = 0; stream && i < members.size(); ++i) {
                engine::GameObject* object = players ? w.players[i] : w.props[i];
                Member& m = members[i];
                object->GetComponent<engine::NetworkView>()->WriteChangedStreams(
                    [&](std::uint8_t index, std::span<const std::uint8_t> payload) {
                        return m.client->SendStream(m.object, index, payload).ok();
                    });
            }
            next += std::chrono::microseconds(1'000'000 / rate);
            while (WallClock::now() < next) {
                service();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        return WireBytes(members[0]) - before;
    };

    play(0.5, false, false);
    const double idle = play(kWindowSeconds, false, false);
    const int idle_ticks = ticks;
    for (std::size_t i = 0; i < members.size(); ++i) {
        engine::GameObject* object = players ? w.players[i] : w.props[i];
        auto id = members[i].client->Instantiate(players ? game::kMyPlayerPath : kPropPath, object->transform().position(),
                                                 object->transform().rotation());
        if (!id) return run;
        members[i].object = *id;
        // A fresh object: the first write states everything.
        object->GetComponent<engine::NetworkView>()->ForgetSentStreams();
    }
    play(0.5, true, true);  // the creations settle and the motion is under way
    const std::uint32_t datagrams_before = members[0].link->received_datagrams();
    const double moving = play(kWindowSeconds, true, true);
    const double moving_datagrams = members[0].link->received_datagrams() - datagrams_before;
    const int moving_ticks = ticks;
    play(1.0, false, true);  // the objects come to rest and say so once
    const std::uint64_t entries_before = counter.entries;
    const double resting = play(kWindowSeconds, false, true);
    const int resting_ticks = ticks;
    run.entries_at_rest = counter.entries - entries_before;

    const double others = room_size - 1;
    run.bytes_per_update = moving / (others * moving_ticks);
    run.datagrams_per_update = moving_datagrams / (others * moving_ticks);
    run.bytes_at_rest = (resting / resting_ticks - idle / idle_ticks) / others;
    run.ok = true;
    for (Member& m : members) m.client->Disconnect();
    until([] { return true; });
    return run;
}

void MeasureAll() {
    // The server's and clients' room chatter would bury the figures.
    net::SetLogHandler([](net::LogLevel level, std::string_view message) {
        if (level == net::LogLevel::Warning || level == net::LogLevel::Error)
            std::fprintf(stderr, "net: %.*s\n", static_cast<int>(message.size()), message.data());
    });
    World w;
    if (!w.ok()) {
        std::fprintf(stderr, "bench_streams: the world could not make its players and props\n");
        return;
    }
    net::EnetServerHost::Options options;
    options.bind = "127.0.0.1";
    options.port = 0;
    options.max_clients_per_address = 0;
    auto server = net::EmbeddedServer::Start(options, net::OrvikSchema());
    if (!server) {
        std::fprintf(stderr, "bench_streams: no server: %s\n", server.error().message.c_str());
        return;
    }
    double worst_rest = -std::numeric_limits<double>::infinity();
    std::uint64_t entries_at_rest = 0;
    int run_number = 0;
    for (bool players : {true, false}) {
        const std::string kind = players ? "player" : "prop";
        for (int room_size : {2, 10, kLargestRoom})
            for (int rate : {10, 20}) {
                const Run run = Measure(w, (*server)->port(), room_size, rate, players, run_number++);
                if (!run.ok) {
                    std::fprintf(stderr, "bench_streams: the %s run in a room of %d at %d Hz failed\n", kind.c_str(),
                                 room_size, rate);
                    continue;
                }
                const std::string suffix = "_room" + std::to_string(room_size) + "_" + std::to_string(rate) + "hz";
                bench::RecordFigure("bytes_per_moving_" + kind + suffix, run.bytes_per_update, "B");
                bench::RecordFigure("bytes_at_rest_" + kind + suffix, run.bytes_at_rest, "B");
                bench::RecordFigure("datagrams_per_moving_" + kind + suffix, run.datagrams_per_update, "datagrams");
                bench::RecordFigure("stream_entries_at_rest_" + kind + suffix, static_cast<double>(run.entries_at_rest), "entries");
                if (room_size == 10 && rate == 20) bench::RecordFigure("bytes_per_moving_" + kind, run.bytes_per_update, "B");
                worst_rest = std::max(worst_rest, run.bytes_at_rest);
                entries_at_rest += run.entries_at_rest;
            }
    }
    bench::RecordFigure("bytes_at_rest", worst_rest, "B");
    bench::RecordFigure("stream_entries_at_rest", static_cast<double>(entries_at_rest), "entries");
}

}  // namespace

int main(int argc, char** argv) { return bench::RunAndPrint(argc, argv, MeasureAll); }
