// Spawning catalogue objects: who creates the copy in each kind of play, where it appears, and
// the 1.2-second throttle.
#include <gtest/gtest.h>

#include <optional>

#include "engine/network/network_view.h"
#include "game/items/item_catalogue.h"
#include "play_world.h"

namespace {

using game::GameManager;
using game::RoomProperties;
using Mode = RoomProperties::GameMode;
using play_test::CountNamed;
using play_test::OfflinePlay;
using play_test::RoomOf;
using play_test::RoomPlay;

// SpawnObject takes the bare catalogue name, and the instance it makes carries the "(Clone)"
// suffix, which is what the tests search for.
constexpr const char* kObject = "Barrel";
constexpr const char* kCopy = "Barrel(Clone)";

// Where SpawnObject puts things: 4 ahead of the local player, 1 up.
math::Vec3 PlaceInFrontOf(const GameManager& gm) {
    // Uses the player's current pose, so tests call it before spawning. A player at the origin
    // with forward (0, 0, 1) gives (0, 1, 4).
    const engine::Transform& t = gm.player_data.player_manager->transform();
    return t.position() + t.forward() * 4.0f + math::Vec3{0, 1, 0};
}

// The ways a copy can come about. A LocalCopy has view id 0; OwnedByCaller belongs to the spawning
// client; RoomObject and AskedMaster both end as an object of the room and differ in whether the
// spawner has its copy at once.
enum class Expect { LocalCopy, OwnedByCaller, RoomObject, AskedMaster };

struct RoutingCase {
    const char* what;
    std::optional<Mode> room;  // none: offline
    int spawner;               // client 0 is the master
    Expect expect;
};

// The non-master rows show that being the master matters only in the free room: in private and PvP
// rooms client 1 creates the object itself.
const RoutingCase kRouting[] = {
    {"offline", std::nullopt, 0, Expect::LocalCopy},
    {"private room, not the master", Mode::Creative_Private, 1, Expect::OwnedByCaller},
    {"PvP room, not the master", Mode::PvP10x10, 1, Expect::OwnedByCaller},
    {"free room, the master", Mode::Creative_Free, 0, Expect::RoomObject},
    {"free room, not the master", Mode::Creative_Free, 1, Expect::AskedMaster},
};

TEST(Spawning, FollowsTheRoomsOwnershipRule) {
    for (const RoutingCase& c : kRouting) {
        SCOPED_TRACE(c.what);
        if (!c.room) {
            OfflinePlay w;
            const math::Vec3 place = PlaceInFrontOf(w.gm());
            w.gm().SpawnObject(kObject);
            engine::GameObject* copy = w.world.Find(kCopy);
            ASSERT_NE(copy, nullptr) << "created at once";
            EXPECT_EQ(copy->GetComponent<engine::NetworkView>()->ViewID(), 0u) << "not a network object";
            EXPECT_LT(math::Vec3::Distance(copy->transform().position(), place), 1e-4f);
            continue;
        }
        RoomPlay w(2);
        ASSERT_TRUE(w.Enter(RoomOf(*c.room)));
        const math::Vec3 place = PlaceInFrontOf(w.gm(c.spawner));
        w.As(c.spawner, [&] { w.gm(c.spawner).SpawnObject(kObject); });
        EXPECT_EQ(CountNamed(w.h.world(c.spawner).engine(), kCopy), c.expect == Expect::AskedMaster ? 0 : 1)
            << "only a request to the master leaves the spawner without a copy at once";
        // Waiting for exactly one copy on both clients also catches a request carried out twice,
        // which would leave two and never meet the condition.
        ASSERT_TRUE(w.h.StepUntil([&] {
            return CountNamed(w.h.world(0).engine(), kCopy) == 1 && CountNamed(w.h.world(1).engine(), kCopy) == 1;
        }));
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* copy = w.h.world(i).Find(kCopy);
            auto* view = copy->GetComponent<engine::NetworkView>();
            EXPECT_NE(view->ViewID(), 0u);
            // Looser than the offline check, which measures before a single step has run; here the
            // object has already lived through some.
            EXPECT_LT(math::Vec3::Distance(copy->transform().position(), place), 0.05f) << "client " << i;
            if (c.expect == Expect::OwnedByCaller) {
                EXPECT_FALSE(view->IsRoomObject());
                EXPECT_EQ(view->OwnerActor(), w.Actor(c.spawner));
            } else {
                // Shared by RoomObject and AskedMaster: even when client 1 asked, the creator is
                // client 0, and actor 0 as owner means the room.
                EXPECT_TRUE(view->IsRoomObject());
                EXPECT_EQ(view->OwnerActor(), 0) << "owned by the room";
                EXPECT_EQ(view->CreatorActor(), w.Actor(0)) << "made by the master";
            }
        }
    }
}

// Gaps of 1.0 and 1.3 seconds lie on either side of the 1.2-second limit. The forwarded rows
// repeat them for a client that creates nothing itself, so the throttle must hold for requests to
// the master too.
TEST(Spawning, AcceptsOneRequestPer1Point2Seconds) {
    struct Case {
        const char* what;
        bool forwarded;  // a non-master client in a free room asks the master
        float gap;
        int objects;
    };
    const Case cases[] = {
        {"offline, 1.0 s apart", false, 1.0f, 1},
        {"offline, 1.3 s apart", false, 1.3f, 2},
        {"asked of the master, 1.0 s apart", true, 1.0f, 1},
        {"asked of the master, 1.3 s apart", true, 1.3f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.forwarded) {
            OfflinePlay w;
            w.gm().SpawnObject(kObject);
            EXPECT_TRUE(w.gm().spawn_process);
            w.world.Advance(c.gap);
            w.gm().SpawnObject(kObject);
            w.world.Step(2);
            EXPECT_EQ(CountNamed(w.engine(), kCopy), c.objects);
            continue;
        }
        RoomPlay w(2);
        ASSERT_TRUE(w.Enter(RoomOf(Mode::Creative_Free)));
        w.As(1, [&] { w.gm(1).SpawnObject(kObject); });
        // Turns seconds into steps at 60 per second. The added 0.5 rounds to the nearest step, so
        // 1.3 gives 78 even if the float product falls just below it.
        w.h.Step(static_cast<int>(c.gap * 60 + 0.5f));
        w.As(1, [&] { w.gm(1).SpawnObject(kObject); });
        // Gives the last request time to reach the master, whose world is the one counted.
        w.h.Step(60);
        EXPECT_EQ(CountNamed(w.h.world(0).engine(), kCopy), c.objects);
    }
}

TEST(Spawning, WithoutALocalPlayerNothingIsSpawnedAndTheThrottleStaysFree) {
    OfflinePlay w;
    w.engine().Destroy(w.gm().player.Get());
    // Lets the destruction take effect, so SpawnObject finds no player to place things in front
    // of. A refused request must not start the throttle, or the next valid one would be blocked.
    w.world.Step(1);
    w.gm().SpawnObject(kObject);
    EXPECT_FALSE(w.gm().spawn_process);
    EXPECT_EQ(CountNamed(w.engine(), kCopy), 0);
}

// Loads a template for every catalogue entry and expects one exactly when the entry's type is
// Object, so items of other types must not resolve in the objects folder.
TEST(Spawning, EveryCatalogueObjectHasATemplateAndOtherNamesNone) {
    OfflinePlay w;
    int objects = 0;
    for (const game::CatalogueEntry& entry : game::BuiltInItemCatalogue().entries) {
        const bool is_object = entry.type == game::Item::ItemType::Object;
        auto tmpl = w.engine().resources().LoadTemplate(std::string(GameManager::kObjectsFolder) + entry.name);
        EXPECT_EQ(tmpl != nullptr, is_object) << entry.name;
        objects += is_object;
    }
    // Keeps the loop from passing on an empty or badly shortened catalogue.
    EXPECT_GT(objects, 200);
    EXPECT_EQ(w.engine().resources().LoadTemplate("Objects/NoSuchThing"), nullptr);

    // Instantiated straight from the resources, without GameManager, so the name, tag and view
    // checked here come from the template itself.
    engine::GameObject* barrel = w.engine().Instantiate("Objects/Barrel", {0, 0, 0}, math::Quat::Identity());
    ASSERT_NE(barrel, nullptr);
    EXPECT_EQ(barrel->name(), kCopy);
    EXPECT_EQ(barrel->tag(), "Object");
    EXPECT_NE(barrel->GetComponent<engine::NetworkView>(), nullptr);
}

}  // namespace
