/*
 * Runs a loopback server with three clients and measures how many bytes the server sends them in
 * three phases: an empty room, the room with its props at rest, and the same room with some props
 * carried about. The phases share one room and build on each other, so their order is fixed, and
 * the stepping between them keeps joining, spawning and settling traffic out of the figures.
 * Client 0 creates the room and spawns the props, while clients 1 and 2 do the carrying. If a
 * client cannot connect, create or join, the result is all zeros.
 */
#include "props/network_cost.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "engine/physics/physics_world.h"
#include "game/combat/gravi_gun.h"
#include "game/game_registration.h"
#include "game/play_scene/room_properties.h"
#include "kelmo/bootstrap.h"
#include "net/orvik_schema.h"
#include "support/net_world_harness.h"

namespace props_bench {
namespace {

using Mode = game::RoomProperties::GameMode;
constexpr int kClients = 3;
constexpr int kResting = 500;
constexpr int kCarried = 20;
constexpr float kMeasureSeconds = 5.0f;

void Setup(testing_support::TestWorld& w) {
    engine::Log::SetConsoleOutput(false);
    w.engine().AddSubsystem<engine::PhysicsWorld>();
    game::RegisterGame(w.engine());
    Kelmo::BootstrapOptions options;
    options.settings_file.clear();
    options.offers = std::vector<Kelmo::SceneManagement::SceneLoaderBase::OfferFactory>{};
    Kelmo::Bootstrap(w.engine(), options);
    w.RegisterScene("Lobby", {});
    w.Start("Lobby");
    engine::Network* n = engine::Network::Of(w.engine());
    // Each client loads the map by itself once it has joined; the handler captures the same
    // Network object it is attached to.
    n->JoinedRoom.Add([n] { n->LoadLevel("CreativeMap"); });
}

net::RoomOptions FreeRoom() {
    net::RoomOptions o;
    o.max_players = 10;
    o.properties = {{"MapTexture", net::Value::Int32(3)},
                    {"GameMode", net::Value::Int32(game::RoomProperties::GameModeToInt(Mode::Creative_Free))},
                    {"MaxVehicles", net::Value::Int32(25)},
                    {"VehiclesCount", net::Value::Int32(0)},
                    {"Map", net::Value("Server 1")},
                    {"PvP", net::Value(false)},
                    {"BuildMode", net::Value::Int32(0)}};
    return o;
}

// What it takes to carry one crate: the client whose world the gun lives in, the eye that aims it,
// and the centre of the circle the eye will walk.
struct Holder {
    int client = 0;
    engine::Ref<engine::GameObject> eye;
    engine::Ref<game::GraviGun> gun;
    math::Vec3 base;
};

}  // namespace

NetworkCost MeasureNetworkCost() {
    testing_support::NetHarness h(kClients, net::OrvikSchema(), Setup);
    std::vector<net::ConnectionId> connections;
    for (int i = 0; i < kClients; ++i) {
        if (!h.Connect(i)) return {};
        // Read straight after each Connect, while the last connection is still this client's.
        connections.push_back(h.loopback().last_connection());
    }
    if (!h.CreateRoom(0, "room", FreeRoom())) return {};
    for (int i = 1; i < kClients; ++i)
        if (!h.JoinRoom(i, "room")) return {};
    h.Step(120);

    auto received = [&] {
        double total = 0;
        for (net::ConnectionId c : connections) total += static_cast<double>(h.loopback().BytesSentTo(c));
        return total;
    };
    // Calls each_frame before every step, then turns the growth of the byte counters into a rate
    // per client. The 5 s are 300 frames; if the three counters together grow by 45,000 bytes, the
    // result is 45,000 / 3 / 5 = 3000 bytes per second.
    auto measure = [&](auto&& each_frame) {
        const double before = received();
        const int frames = static_cast<int>(kMeasureSeconds * 60);
        for (int f = 0; f < frames; ++f) {
            each_frame(f);
            h.Step();
        }
        return (received() - before) / kClients / kMeasureSeconds;
    };
    NetworkCost cost;
    cost.empty_room_bytes_per_s = measure([](int) {});

    // The master spawns the room's props: a field at rest, and a row for B and C to carry.
    const char* names[] = {"Couch", "Chair1", "Crate0", "Fridge", "Cow", "Sheep", "TirePile1", "Cone1"};
    std::vector<net::ObjectId> carried;
    {
        // Three engines share this process, so work done directly on one client's world runs
        // inside a scope of its engine, here and below.
        engine::Engine::Scope scope(h.world(0).engine());
        // 480 props in 12 rows of 40, from z = 40 to z = 73, which leaves the crate row at z = 30
        // clear. Prop 41 stands at x = -47.5, z = 43. With the 20 crates they make up the 500.
        for (int i = 0; i < kResting - kCarried; ++i)
            h.net(0).InstantiateRoomObject(std::string("Objects/") + names[i % 8],
                                           {(i % 40) * 2.5f - 50, 0.5f, (i / 40) * 3.0f + 40}, math::Quat::Identity(), 0);
        for (int i = 0; i < kCarried; ++i) {
            engine::GameObject* o = h.net(0).InstantiateRoomObject("Objects/Crate0", {i * 3.0f - 30, 0.3f, 30},
                                                                   math::Quat::Identity(), 0);
            carried.push_back(o->GetComponent<engine::NetworkView>()->ViewID());
        }
    }
    h.Step(60 * 6);  // everything arrives, falls, settles and sends its last keyframe

    cost.resting_bytes_per_s = measure([](int) {});

    // B takes the even crates of the row, C the odd ones, each with a gun of its own.
    std::vector<Holder> holders;
    for (int i = 0; i < kCarried; ++i) {
        Holder holder;
        holder.client = 1 + i % 2;
        engine::Engine::Scope scope(h.world(holder.client).engine());
        engine::Engine& e = h.world(holder.client).engine();
        // Four units in front of the crate at the same x, so that looking along +z points the gun
        // at it.
        holder.base = {i * 3.0f - 30, 0.45f, 26};
        engine::GameObject* eye = e.CreateGameObject("Eye");
        eye->transform().SetPosition(holder.base);
        eye->transform().SetRotation(math::Quat::LookRotation({0, 0, 1}, math::Vec3::Up()));
        engine::GameObject* model = e.CreateGameObject("GravityGun");
        model->transform().SetParent(&eye->transform(), false);
        auto* gun = model->AddComponent<game::GraviGun>();
        gun->camera = engine::Ref<engine::GameObject>(eye);
        holder.eye = engine::Ref<engine::GameObject>(eye);
        holder.gun = engine::Ref<game::GraviGun>(gun);
        holders.push_back(holder);
    }
    for (Holder& holder : holders) {
        engine::Engine::Scope scope(h.world(holder.client).engine());
        holder.gun->Grab();
    }
    // Holding is polled over a number of steps, not read once after Grab. If some crates are still
    // not held at the limit, the measurement goes on with those that are.
    const bool all = h.StepUntil([&] {
        for (Holder& holder : holders)
            if (!holder.gun->Holding()) return false;
        return true;
    }, 180);
    if (!all) std::fprintf(stderr, "props bench: not every carried prop was grabbed\n");
    // They walk their crates round in circles of a metre, each at its own phase.
    cost.carried_bytes_per_s = measure([&](int frame) {
        for (std::size_t k = 0; k < holders.size(); ++k) {
            // 1.5 radians a second, so the 300 frames cover 7.5 radians, a little over one full
            // turn. Holder k runs k radians ahead of holder 0.
            const float a = frame / 60.0f * 1.5f + static_cast<float>(k);
            // The eye is also raised by one unit, to y = 1.45, so the crates are carried above
            // their resting height.
            holders[k].eye->transform().SetPosition(holders[k].base + math::Vec3{std::cos(a), 1.0f, std::sin(a)});
        }
    });
    return cost;
}

}  // namespace props_bench
