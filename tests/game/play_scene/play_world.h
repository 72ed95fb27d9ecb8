// Worlds in the play scene for tests: OfflinePlay is one headless client playing alone;
// RoomPlay is several clients over the loopback server that enter "CreativeMap" as soon as
// they are in the room, as the lobby makes them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/network/network.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui_system.h"
#include "game/game_registration.h"
#include "game/items/inventory.h"
#include "game/play_scene/game_manager.h"
#include "game/play_scene/room_properties.h"
#include "kelmo/bootstrap.h"
#include "net/orvik_schema.h"
#include "support/net_world_harness.h"
#include "support/test_world.h"

namespace play_test {

using game::GameManager;
using game::Inventory;
using game::RoomProperties;

// Every object of the engine's scenes with this exact name.
inline int CountNamed(engine::Engine& e, const std::string& name) {
    int n = 0;
    e.ForEachObject([&](engine::GameObject& go) { n += go.name() == name && !go.IsDestroyRequested(); });
    return n;
}

// Stores (value >= 0) or removes "MapTexture" in the file the next engine reads, for the lifetime
// of the guard.
class MapTexturePref {
public:
    explicit MapTexturePref(int value) {
        testing_support::TestWorld::StorePrefs([value](engine::Prefs& p) {
            if (value >= 0)
                p.SetInt("MapTexture", value);
            else
                p.DeleteKey("MapTexture");
        });
    }
    ~MapTexturePref() { testing_support::TestWorld::ClearStoredPrefs(); }
};

// Offline as the app plays it: a 1280x720 screen and the UI's event system.
struct OfflinePlay {
    explicit OfflinePlay(int map_texture = -1) : pref(map_texture) {
        engine::Log::SetConsoleOutput(false);
        world.engine().screen().SetSize(1280, 720);
        world.engine().AddSubsystem<engine::ui::UiSystem>();
        world.engine().AddSubsystem<engine::PhysicsWorld>();  // spawns look for free room
        game::RegisterGame(world.engine());
        EXPECT_TRUE(world.Start("CreativeMap"));
        world.Step(2);
    }
    GameManager& gm() { return *GameManager::Instance.Get(); }
    Inventory& inventory() { return *Inventory::Instance.Get(); }
    engine::Engine& engine() { return world.engine(); }

    MapTexturePref pref;
    testing_support::TestWorld world;
    // The world's engine is current for the test's own calls (GameManager::Instance and the like).
    engine::Engine::Scope scope{world.engine()};
};

// The room table room creation writes (the keys the play scene reads).
inline net::RoomOptions RoomOf(RoomProperties::GameMode mode, int map_texture = 3) {
    net::RoomOptions o;
    o.max_players = 10;
    o.properties = {{"MapTexture", net::Value::Int32(map_texture)},
                    {"GameMode", net::Value::Int32(RoomProperties::GameModeToInt(mode))},
                    {"MaxVehicles", net::Value::Int32(25)},
                    {"VehiclesCount", net::Value::Int32(0)},
                    {"Map", net::Value("Server 1")},
                    {"PvP", net::Value(mode == RoomProperties::GameMode::PvP10x10)},
                    {"BuildMode", net::Value::Int32(0)}};
    return o;
}

struct RoomPlay {
    explicit RoomPlay(int clients) : h(clients, net::OrvikSchema(), Setup) {}

    static void Setup(testing_support::TestWorld& w) {
        engine::Log::SetConsoleOutput(false);
        w.engine().AddSubsystem<engine::PhysicsWorld>();
        game::RegisterGame(w.engine());
        Kelmo::BootstrapOptions options;
        options.settings_file.clear();
        options.offers = std::vector<Kelmo::SceneManagement::SceneLoaderBase::OfferFactory>{};
        Kelmo::Bootstrap(w.engine(), options);
        w.RegisterScene("Lobby", {});
        EXPECT_TRUE(w.Start("Lobby"));
        engine::Network* n = engine::Network::Of(w.engine());
        n->JoinedRoom.Add([n] { n->LoadLevel("CreativeMap"); });
    }

    // Runs fn as client i's game code would.
    template <class F>
    auto As(int i, F fn) {
        engine::Engine::Scope scope(h.world(i).engine());
        return fn();
    }
    GameManager& gm(int i) {
        engine::Engine::Scope scope(h.world(i).engine());
        return *GameManager::Instance.Get();
    }
    // Everyone in one room of these options and in the play scene with a player of their own.
    // Client 0 creates the room; the others join one at a time, each after the one before has
    // its player, as people arriving one by one do.
    bool Enter(const net::RoomOptions& options) {
        for (int i = 0; i < h.size(); ++i)
            if (!h.Connect(i)) return false;
        for (int i = 0; i < h.size(); ++i) {
            if (!(i == 0 ? h.CreateRoom(0, "room", options) : h.JoinRoom(i, "room"))) return false;
            const bool in = h.StepUntil([&] {
                for (int k = 0; k <= i; ++k) {
                    if (!As(k, [] { return GameManager::Instance.Get() && GameManager::Instance->player; })) return false;
                    if (CountNamed(h.world(k).engine(), "MyPlayer(Clone)") != i + 1) return false;
                }
                return true;
            });
            if (!in) return false;
            h.Step(10);  // the newcomer's properties reach everybody
        }
        return true;
    }

    net::ActorId Actor(int i) { return h.net(i).LocalPlayer()->actor; }

    testing_support::NetHarness h;
};

}  // namespace play_test
