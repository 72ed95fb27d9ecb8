// Several clients in one process (the multi-client tests) must not see each other's state: the
// options cache, the stored preferences, the framework's buffer table and scene instances each
// belong to one engine, and with no engine current none of them answers with another's value.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene_instance.h"
#include "engine/prefs/prefs.h"
#include "game/settings/global_options.h"
#include "kelmo/bootstrap.h"
#include "kelmo/utility/buffer_manager.h"
#include "support/test_world.h"

namespace {

using game::GlobalOptions;
using Kelmo::Utility::BufferManager;
using testing_support::TestWorld;

// A scene manager of the kind that keeps a static Instance.
class Hub final : public engine::Component {
public:
    static engine::SceneInstance<Hub> Instance;
    int value = 0;

protected:
    void Created() override { Instance.Set(this); }
    void Destroyed() override { Instance.Clear(this); }
};
engine::SceneInstance<Hub> Hub::Instance;

// A client with the framework on it, as the game runs it.
struct Client {
    Client() {
        engine::Log::SetConsoleOutput(false);
        Kelmo::BootstrapOptions kelmo;
        kelmo.settings_file.clear();
        kelmo.register_framework_scenes = false;
        Kelmo::Bootstrap(world.engine(), kelmo);
    }
    TestWorld world;
};

struct Case {
    const char* what;
    std::function<void(engine::Engine&, int)> set;  // runs with that engine current
    std::function<int()> get;
    int none;  // what is read with no engine current
};

const Case kCases[] = {
    {"sensitivity", [](engine::Engine&, int v) { GlobalOptions::SetSensetive(static_cast<float>(v)); },
     [] { return static_cast<int>(GlobalOptions::GetSensetive()); },
     static_cast<int>(GlobalOptions::kDefaultSensitivity)},
    {"prefs value", [](engine::Engine&, int v) { engine::Prefs::Current().SetInt("Who", v); },
     [] { return engine::Prefs::Current().GetInt("Who", 0); }, 0},
    {"buffer var", [](engine::Engine&, int v) { BufferManager::SetVar("who", v); },
     [] { return BufferManager::GetVar<int>("who", 0); }, 0},
    {"scene instance", [](engine::Engine& e, int v) { e.CreateGameObject("Hub")->AddComponent<Hub>()->value = v; },
     [] { return Hub::Instance ? Hub::Instance->value : 0; }, 0},
};

TEST(PerEngineState, WhatOneClientSetsIsNotSeenByAnotherNorOutsideAnyEngine) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TestWorld::ClearStoredPrefs();
        Client a, b;
        const auto set = [&](Client& client, int v) {
            engine::Engine::Scope scope(client.world.engine());
            c.set(client.world.engine(), v);
        };
        const auto get = [&](Client& client) {
            engine::Engine::Scope scope(client.world.engine());
            return c.get();
        };
        set(a, 3);
        EXPECT_EQ(get(b), c.none) << "the other client still has its own";
        set(b, 7);
        EXPECT_EQ(get(a), 3);
        EXPECT_EQ(get(b), 7);
        EXPECT_EQ(c.get(), c.none) << "no engine current: not the latest";
    }
}

}  // namespace
