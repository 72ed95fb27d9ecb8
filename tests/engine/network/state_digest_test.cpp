// The state digest: the same state gives the same digest whatever order its objects were made
// in, and any change of a network object's pose or data, or of a room or player property, gives
// another.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "engine/network/state_digest.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// Builds small offline worlds and compares the digest strings read from them. A DigestWorld sets
// up one engine, registers templates, starts an empty scene and enters an offline room; the tests
// then place objects, step the world and read the digest. One test fills two worlds with the same
// objects in different orders and wants equal strings. The other takes a fresh world per case,
// makes a single change and wants a different string. The schema is a function-local static, so
// the pointer each world hands to its network stays valid.
const net::Schema& DigestSchema() {
    static const net::Schema schema = [] {
        net::Schema s;
        s.AddObjectPath("Props/", true);
        s.AddRoomProperty("Map", {net::ValueType::String});
        s.AddPlayerProperty("Team", {net::ValueType::Int32});
        return s;
    }();
    return schema;
}

// An offline world (a one-player room) with templates of scene objects at fixed ids and a prop.
struct DigestWorld {
    TestWorld world;
    // Members are initialised in the order written: this reference needs the world above it, and
    // the network below is added through this reference.
    engine::Engine& e = world.engine();
    engine::Network* net = e.AddSubsystem<engine::Network>(&DigestSchema());

    DigestWorld() {
        for (net::ObjectId id : {5u, 7u}) {
            // The id is captured by value because the template runs later, when the loop variable
            // is gone.
            e.resources().RegisterTemplate("Scene/Object" + std::to_string(id), [id](engine::Engine& eng) {
                engine::GameObject* go = eng.CreateGameObject("Object");
                go->AddComponent<engine::NetworkView>()->scene_view_id = id;
                return go;
            });
        }
        e.resources().RegisterTemplate("Props/Crate", [](engine::Engine& eng) {
            engine::GameObject* go = eng.CreateGameObject("Crate");
            go->AddComponent<engine::NetworkView>();
            return go;
        });
        world.RegisterScene("Room", [](engine::Engine&, engine::Scene&) {});
        // EXPECT is used because gtest's ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(world.Start("Room"));
        EXPECT_TRUE(net->SetOfflineMode(true));
        EXPECT_TRUE(net->CreateRoom("Offline", {}));
        world.Step(2);
        EXPECT_TRUE(net->InRoom());
    }

    engine::GameObject* SceneObject(net::ObjectId id, math::Vec3 at) {
        return e.Instantiate("Scene/Object" + std::to_string(id), at, math::Quat::Identity());
    }
    // A local copy with no network id, as offline play makes them.
    engine::GameObject* LocalCrate(math::Vec3 at) {
        engine::GameObject* go = e.Instantiate("Props/Crate", at, math::Quat::Identity());
        // The new name tells it from the network-created crate, which comes from the same
        // template, and is what the moved-copy case looks up.
        go->SetName("LocalCrate");
        return go;
    }
    std::string Digest() { return engine::StateDigest(e); }
};

TEST(StateDigest, IsSixteenHexDigitsAndTheSameForTheSameStateInAnyCreationOrder) {
    DigestWorld a, b;
    a.SceneObject(5, {1, 0, 0});
    a.SceneObject(7, {0, 2, 0});
    ASSERT_NE(a.net->Instantiate("Props/Crate", {3, 0, 0}, math::Quat::Identity(), 0, {net::Value::Int32(4)}), nullptr);
    a.LocalCrate({9, 0, 0});
    a.LocalCrate({8, 0, 0});

    // Another order than in the first world, down to the two local crates: they share a name and
    // have no network id, so their positions 8 and 9 are what tells them apart.
    b.LocalCrate({8, 0, 0});
    b.SceneObject(7, {0, 2, 0});
    ASSERT_NE(b.net->Instantiate("Props/Crate", {3, 0, 0}, math::Quat::Identity(), 0, {net::Value::Int32(4)}), nullptr);
    b.LocalCrate({9, 0, 0});
    b.SceneObject(5, {1, 0, 0});
    a.world.Step(1);
    b.world.Step(1);

    const std::string digest = a.Digest();
    EXPECT_EQ(digest.size(), 16u);
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos) << digest;
    EXPECT_EQ(digest, b.Digest());
    EXPECT_EQ(digest, a.Digest()) << "reading the digest changes nothing";
}

TEST(StateDigest, ChangesWithEveryPartOfTheState) {
    struct Case {
        const char* name;
        std::function<void(DigestWorld&, engine::GameObject& scene_object, engine::GameObject& prop)> change;
    } cases[] = {
        {"a scene object moved by a millimetre",
         [](DigestWorld&, engine::GameObject& o, engine::GameObject&) {
             o.transform().SetPosition(o.transform().position() + math::Vec3{0.001f, 0, 0});
         }},
        {"a network-created object turned",
         [](DigestWorld&, engine::GameObject&, engine::GameObject& p) {
             p.transform().SetRotation(math::Quat::Euler(0, 1, 0));
         }},
        {"an object switched off",
         [](DigestWorld&, engine::GameObject& o, engine::GameObject&) { o.SetActive(false); }},
        {"a local copy moved",
         [](DigestWorld& w, engine::GameObject&, engine::GameObject&) {
             w.e.Find("LocalCrate")->transform().SetPosition({-1, 0, 0});
         }},
        {"a room property",
         [](DigestWorld& w, engine::GameObject&, engine::GameObject&) {
             EXPECT_TRUE(w.net->SetRoomProperties({{"Map", net::Value("hills")}}));
         }},
        {"a player property",
         [](DigestWorld& w, engine::GameObject&, engine::GameObject&) {
             EXPECT_TRUE(w.net->SetLocalPlayerProperties({{"Team", net::Value::Int32(2)}}));
         }},
        {"an object destroyed",
         [](DigestWorld& w, engine::GameObject&, engine::GameObject& p) { w.net->Destroy(&p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DigestWorld w;
        engine::GameObject* scene_object = w.SceneObject(5, {1, 0, 0});
        engine::GameObject* prop = w.net->Instantiate("Props/Crate", {3, 0, 0}, math::Quat::Identity(), 0, {});
        ASSERT_NE(prop, nullptr);
        w.LocalCrate({9, 0, 0});
        w.world.Step(1);
        const std::string before = w.Digest();
        w.world.Step(3);
        // Without this check a digest that drifted from frame to frame would pass the inequality
        // below for the wrong reason.
        ASSERT_EQ(w.Digest(), before) << "frames that change nothing keep the digest";
        c.change(w, *scene_object, *prop);
        // One step, fewer than the three just shown to leave the digest alone, so a difference
        // comes from the change and not from time passing.
        w.world.Step(1);
        EXPECT_NE(w.Digest(), before);
    }
}

}  // namespace
