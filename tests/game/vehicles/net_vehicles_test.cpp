// Vehicles in rooms over the loopback server: who creates a spawn and how the room's count
// moves, seats taken by two players at once, calls that claim another player's identity, the
// private room's rule that a vehicle stays its spawner's, a car destroyed under two players,
// physics on copies and its handover, the wreck's effect, a ridden animal and the engine sound
// seen from another client, and a held car refusing a seat.
#include <gtest/gtest.h>

#include "engine/network/network_view.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/car_input.h"
#include "engine/physics/rigidbody.h"
#include "game/character/free_look_camera.h"
#include "game/hud/gui_manager.h"
#include "game/play_scene/player_manager.h"
#include "game/vehicles/speedometr.h"
#include "game/vehicles/vehicle_manager.h"
#include "game/vehicles/horse_controller.h"
#include "game/vehicles/network_engine_audio.h"
#include "game/vehicles/vh_animal_drive.h"
#include "game/vehicles/vh_car.h"
#include "play_world.h"

namespace {

using game::VehicleManager;
using game::VH_Car;
using game::RoomProperties;
using Mode = RoomProperties::GameMode;
using play_test::CountNamed;
using play_test::RoomOf;
using play_test::RoomPlay;

constexpr const char* kCar = "VehicleCar2";  // two seats
// Spawning uses the prefab name, but the object that appears carries the suffix, so counts and
// searches use this one.
constexpr const char* kCopy = "VehicleCar2(Clone)";

struct Room : RoomPlay {
    // EXPECT is used because gtest's fatal ASSERT macros cannot be used in a constructor. If
    // entering fails, the test is marked as failed but its body still runs.
    explicit Room(int n, Mode mode) : RoomPlay(n) { EXPECT_TRUE(Enter(RoomOf(mode))); }

    // Several clients live in one process, so the static Instance is read inside As, with client i
    // as the current one. The result is dereferenced, so the client's scene must already hold a
    // manager.
    VehicleManager& Vm(int i) {
        return *As(i, [] { return VehicleManager::Instance.Get(); });
    }
    // Finds the nth live car in client i's own world, in the order the engine visits objects.
    // Returns null when there are fewer, or when the object has no VH_Car. The same car is a
    // different object on another client.
    VH_Car* Car(int i, int nth = 0) {
        VH_Car* found = nullptr;
        int k = 0;
        h.world(i).engine().ForEachObject([&](engine::GameObject& go) {
            // The counter comes last in the condition, so other objects and cars already due for
            // destruction do not use up an index.
            if (go.name() == kCopy && !go.IsDestroyRequested() && k++ == nth) found = go.GetComponent<VH_Car>();
        });
        return found;
    }
    // Reads the shared room property as client i currently sees it. A change made by another
    // client takes some frames to arrive, so tests mostly wait for a value with StepUntil.
    int Count(int i) {
        return As(i, [] { return RoomProperties::GetVehiclesCount(); });
    }
    // Counts the player bodies of all players that exist in client i's world, not just that
    // client's own.
    int Bodies(int i) { return CountNamed(h.world(i).engine(), "MyPlayer(Clone)"); }
    // Spawns from client i and waits until every client has `cars` of them.
    bool Spawn(int i, int cars) {
        As(i, [&] { Vm(i).SpawnVehicle(kCar); });
        // The number is the total expected in the room, not how many to add. False means the wait
        // ran out, so callers assert the result.
        return h.StepUntil([&] {
            for (int k = 0; k < h.size(); ++k)
                if (CountNamed(h.world(k).engine(), kCopy) != cars) return false;
            return true;
        });
    }
    // Starts the request and returns at once; being seated shows later in player_in_vehicle. The
    // car is dereferenced, so it must already exist on client i.
    void Sit(int i, int nth = 0) {
        As(i, [&] { Vm(i).SitDownVehicle(*Car(i, nth)); });
    }
};

TEST(NetVehicles, FreeRoomSpawnsAreRoomObjectsAndEveryOneCounts) {
    Room w(3, Mode::Creative_Free);
    ASSERT_TRUE(w.Spawn(2, 1)) << "C asks the master";
    EXPECT_TRUE(w.Car(0)->GetComponent<engine::NetworkView>()->IsRoomObject());
    ASSERT_TRUE(w.h.StepUntil([&] { return w.Count(1) == 1; }));
    // Two spawns in the same frame both count.
    w.h.Step(80);
    // The 80 frames before this let the cool-down started by client 2's first spawn run out. Now a
    // master and a non-master spawn without a step in between, so if both raised the count from
    // the same old value, it would end at 2 instead of 3.
    w.As(0, [&] { w.Vm(0).SpawnVehicle(kCar); });
    w.As(2, [&] { w.Vm(2).SpawnVehicle(kCar); });
    ASSERT_TRUE(w.h.StepUntil([&] { return CountNamed(w.h.world(1).engine(), kCopy) == 3; }));
    ASSERT_TRUE(w.h.StepUntil([&] { return w.Count(0) == 3 && w.Count(1) == 3 && w.Count(2) == 3; }));
}

TEST(NetVehicles, TheLimitRefusesWithTheWarning) {
    struct Case {
        int before;
        bool spawned;
    };
    // The limit is 25: a count of 24 still lets one more in, which makes 25. The last case starts
    // past the limit, so the check may not merely compare for equality.
    for (Case c : {Case{24, true}, Case{25, false}, Case{26, false}}) {
        SCOPED_TRACE(c.before);
        Room w(2, Mode::Creative_Private);
        // Sets the number directly instead of spawning that many cars. The wait after it makes
        // sure that client 1 knows the number before it asks.
        w.As(0, [&] { RoomProperties::SetVehiclesCount(c.before); });
        ASSERT_TRUE(w.h.StepUntil([&] { return w.Count(1) == c.before; }));
        w.As(1, [&] { w.Vm(1).SpawnVehicle(kCar); });
        // A refusal has no event to wait for, so the test steps a fixed number of frames and then
        // checks that nothing appeared.
        w.h.Step(30);
        EXPECT_EQ(CountNamed(w.h.world(0).engine(), kCopy), c.spawned ? 1 : 0);
        EXPECT_EQ(w.Count(0), c.before + (c.spawned ? 1 : 0));
        EXPECT_TRUE(w.Vm(1).spawn_process) << "the cool-down starts either way";
    }
}

TEST(NetVehicles, TheMasterRefusesBadSpawnRequests) {
    Room w(2, Mode::Creative_Free);
    // The call is sent straight through the network view, past the checks in SpawnVehicle, so the
    // master's own checks are what is tested.
    auto* view = w.As(1, [&] { return w.gm(1).GetComponent<engine::NetworkView>(); });
    struct Case {
        const char* name;
        math::Vec3 pos;
    };
    // Two names that are no vehicles, then a valid vehicle at a position far outside and at one
    // that is not a number. Comparisons with NaN are false, so a plain "greater than the limit"
    // test would let the last one through.
    for (Case c : {Case{"Barrel", {0, 1, 0}}, Case{"Blocks/x1x1x", {0, 1, 0}}, Case{kCar, {1e6f, 1, 0}},
                   Case{kCar, {NAN, 1, 0}}}) {
        w.As(1, [&] { view->RPC("SpawnVehicleMaster", net::Target::MasterClient, std::string(c.name), c.pos, math::Quat::Identity()); });
    }
    w.h.Step(30);
    EXPECT_EQ(CountNamed(w.h.world(0).engine(), kCopy), 0);
    EXPECT_EQ(w.Count(0), 0);
}

TEST(NetVehicles, TwoPlayersSitAtOnceOneDrivesTheOtherRides) {
    Room w(3, Mode::Creative_Free);
    ASSERT_TRUE(w.Spawn(0, 1));
    w.Sit(0);
    // Both requests go out before any step, so they compete for the seats and must end up in
    // different ones.
    w.Sit(1);
    const net::ActorId a = w.Actor(0), b = w.Actor(1);
    ASSERT_TRUE(w.h.StepUntil([&] { return w.Vm(0).player_in_vehicle && w.Vm(1).player_in_vehicle; }));
    ASSERT_TRUE(w.h.StepUntil([&] {
        VH_Car* c = w.Car(2);
        return c && c->HasPlayer(a) && c->HasPlayer(b);
    })) << "C sees both seats through the stream";
    VH_Car* seen = w.Car(2);
    // Which request wins the first seat is not fixed. The roles are read from seat 0 as the third
    // client sees it, and the checks below follow them.
    const bool a_drives = seen->players[0] == a;
    const int driver = a_drives ? 0 : 1, passenger = a_drives ? 1 : 0;
    // Ownership goes with the driver's seat, so this has to hold even when the driver is not the
    // client who spawned the car.
    EXPECT_EQ(w.Car(driver)->GetComponent<engine::NetworkView>()->OwnerActor(), w.Actor(driver));
    EXPECT_TRUE(w.As(driver, [&] { return w.Car(driver)->IsDriver(); }));
    EXPECT_TRUE(w.Vm(passenger).free_look_camera->gameObject().activeSelf()) << "the orbit camera";
    game::GuiManager* hud = w.As(passenger, [] { return game::GuiManager::Instance.Get(); });
    for (auto& b2 : hud->buttons_to_hide_for_passager) EXPECT_FALSE(b2->activeSelf());
    EXPECT_TRUE(hud->CarExitButton->activeSelf());
    EXPECT_FALSE(hud->CarEnterButton->activeSelf());
    // The dashboard is the driver's alone.
    EXPECT_FALSE(w.Vm(passenger).speedometer->gameObject().activeInHierarchy()) << "no dashboard for the passenger";
    EXPECT_TRUE(w.Vm(driver).speedometer->gameObject().activeInHierarchy()) << "the driver's dashboard";
    // Players seated in a car have no body in the world, so the third client sees just its own.
    EXPECT_EQ(w.Bodies(2), 1) << "only C still has a body";

    // The passenger gets out: one body again, the HUD back.
    w.As(passenger, [&] { w.Vm(passenger).ExitVehicle(); });
    ASSERT_TRUE(w.h.StepUntil([&] { return w.Bodies(2) == 2; }));
    for (auto& b2 : hud->buttons_to_hide_for_passager) EXPECT_TRUE(b2->activeSelf());
    ASSERT_TRUE(w.h.StepUntil([&] { return !w.Car(2)->HasPlayer(w.Actor(passenger)); }));
}

TEST(NetVehicles, CallsClaimingAnotherPlayerChangeNothing) {
    Room w(3, Mode::Creative_Free);
    ASSERT_TRUE(w.Spawn(0, 1));
    auto* view_c = w.Car(2)->GetComponent<engine::NetworkView>();
    w.As(2, [&] {
        // The third client names the second player's actor in its own call. The receivers have to
        // compare the claimed actor with the real sender, or anyone could seat somebody else.
        view_c->RPC("AddPlayer", net::Target::All, static_cast<int>(w.Actor(1)));
        view_c->RPC("OnVehicleDeath", net::Target::Others);
    });
    w.h.Step(40);
    // A seat value of 0 means empty.
    EXPECT_EQ(w.Car(0)->players, (std::vector<std::int32_t>{0, 0}));
    EXPECT_FALSE(w.Car(0)->destroyed);
    EXPECT_EQ(CountNamed(w.h.world(1).engine(), kCopy), 1);
}

TEST(NetVehicles, FreeRoomCarDestroyedOnceDriverRespawnsPassengerGetsABody) {
    Room w(3, Mode::Creative_Free);
    ASSERT_TRUE(w.Spawn(0, 1));
    w.Sit(0);
    ASSERT_TRUE(w.h.StepUntil([&] { return w.Vm(0).player_in_vehicle; }));
    w.Sit(1);
    // The second player sits only after the first is seated, which fixes who drives. The function
    // after << runs only on failure and prints seats, last result and owner for each client.
    ASSERT_TRUE(w.h.StepUntil([&] { return w.Vm(1).player_in_vehicle; })) << [&] {
        std::string out;
        for (int k = 0; k < 3; ++k) {
            VH_Car* c = w.Car(k);
            out += "client " + std::to_string(k) + " actor " + std::to_string(w.Actor(k)) + ":";
            if (c) for (int p : c->players) out += " " + std::to_string(p);
            out += " result " + std::to_string(static_cast<int>(w.Vm(k).last_seat_result)) + " owner " +
                   std::to_string(c ? c->GetComponent<engine::NetworkView>()->OwnerActor() : -1) + "\n";
        }
        return out;
    }();
    // Two hits of 300 against 500 points: the first leaves 200, the second destroys the car. One
    // comes from the driver's own client and one from an outsider, and each has to be counted
    // once.
    for (int shooter : {0, 2}) {
        auto* view = w.Car(shooter)->GetComponent<engine::NetworkView>();
        w.As(shooter, [&] { view->RPC("TakeDamage", net::Target::All, 300.0f, std::string("gun")); });
        w.h.Step(5);
    }
    ASSERT_TRUE(w.h.StepUntil([&] {
        for (int k = 0; k < 3; ++k)
            if (CountNamed(w.h.world(k).engine(), kCopy) != 0) return false;
        return true;
    }));
    game::GuiManager* hud = w.As(0, [] { return game::GuiManager::Instance.Get(); });
    EXPECT_TRUE(hud->dead_panel->activeSelf()) << "the driver gets the respawn panel";
    ASSERT_TRUE(w.h.StepUntil([&] { return w.Bodies(2) == 2; })) << "C and the passenger's new body";
    EXPECT_FALSE(w.Vm(1).player_in_vehicle);
    // Three clients see the car die, but the count may go down once. The extra 30 frames after
    // reaching 0 give a second decrease time to show up.
    ASSERT_TRUE(w.h.StepUntil([&] { return w.Count(2) == 0; })) << "lowered once";
    w.h.Step(30);
    EXPECT_EQ(w.Count(2), 0);
}

TEST(NetVehicles, PrivateRoomVehicleStaysItsSpawnersAndOthersRide) {
    Room w(2, Mode::Creative_Private);
    ASSERT_TRUE(w.Spawn(0, 1));
    w.Sit(0);
    ASSERT_TRUE(w.h.StepUntil([&] { return w.Vm(0).player_in_vehicle; }));
    // A direct handover request is refused by the server.
    auto* view_b = w.Car(1)->GetComponent<engine::NetworkView>();
    // In the free room such a request hands the car over; here the owner must still be the same
    // after 20 frames.
    w.As(1, [&] { view_b->RequestOwnership(); });
    w.h.Step(20);
    EXPECT_EQ(view_b->OwnerActor(), w.Actor(0));
    w.Sit(1);
    ASSERT_TRUE(w.h.StepUntil([&] { return w.Vm(1).player_in_vehicle; }));
    // The seat order shows the roles: the spawner stays in the driver's seat and the second player
    // gets the next one, without taking over ownership.
    EXPECT_EQ(w.Car(0)->players, (std::vector<std::int32_t>{w.Actor(0), w.Actor(1)})) << "B rides as a passenger";
    EXPECT_EQ(view_b->OwnerActor(), w.Actor(0));

    // A leaves: A's car goes, the count drops once and B gets a body.
    ASSERT_TRUE(w.h.StepUntil([&] { return w.Count(1) == 1; }));
    // The count was seen at 1 just before. Without that, the later wait for 0 could pass before
    // the spawn had even been counted.
    ASSERT_TRUE(w.h.net(0).LeaveRoom());
    ASSERT_TRUE(w.h.StepUntil([&] { return CountNamed(w.h.world(1).engine(), kCopy) == 0; }));
    ASSERT_TRUE(w.h.StepUntil([&] { return w.Bodies(1) == 1 && !w.Vm(1).player_in_vehicle; }));
    ASSERT_TRUE(w.h.StepUntil([&] { return w.Count(1) == 0; }));
    w.h.Step(30);
    EXPECT_EQ(w.Count(1), 0);
}

TEST(NetVehicles, ASeatThatNeverComesGivesTheBodyBack) {
    Room w(2, Mode::PvP10x10);
    ASSERT_TRUE(w.Spawn(0, 1));
    // The owner's copy no longer answers seat calls.
    w.h.world(0).engine().Destroy(w.Car(0));
    // The car was destroyed in the owner's world, so the second client asks for a seat that nobody
    // will grant.
    w.h.Step(2);
    w.Sit(1);
    w.h.Step(2);
    // The body is taken away as soon as the player asks, before any answer, which leaves just the
    // other player's. That is why a failed request has to give it back.
    EXPECT_EQ(w.Bodies(1), 1) << "the car took B's body";
    // 200 frames are over three seconds at 60 a second, well beyond the seat wait of 1.5 s.
    ASSERT_TRUE(w.h.StepUntil([&] { return w.Vm(1).last_seat_result == VehicleManager::SeatResult::TimedOut; }, 200));
    EXPECT_FALSE(w.Vm(1).player_in_vehicle);
    ASSERT_TRUE(w.h.StepUntil([&] { return w.Bodies(0) == 2 && w.Bodies(1) == 2; })) << "the body is back";
}

}  // namespace

namespace {

// Swaps the scene's manager for the second one on client i.
game::VehicleManager2& UseSecondManager(Room& w, int i) {
    return *w.As(i, [&] {
        engine::GameObject& hub = w.gm(i).gameObject();
        // The first manager is disabled before the second is added, so the two do not act side by
        // side. Tests then use the returned reference, since Vm(i) asks for the first manager's
        // Instance.
        hub.GetComponent<VehicleManager>()->SetEnabled(false);
        return hub.AddComponent<game::VehicleManager2>();
    });
}

TEST(VehicleManager2, InAPrivateRoomOnlyTheOwnerSits) {
    Room w(2, Mode::Creative_Private);
    ASSERT_TRUE(w.Spawn(0, 1));
    game::VehicleManager2& second = UseSecondManager(w, 1);
    // With the first manager a second player may ride along in a private room; this one must
    // refuse outright.
    w.As(1, [&] { second.SitDownVehicle(*w.Car(1)); });
    // 100 frames are longer than the 1.5 s seat wait, so a request that had been sent and left
    // unanswered would show as timed out instead of refused.
    w.h.Step(100);
    EXPECT_EQ(second.last_seat_result, VehicleManager::SeatResult::Refused);
    EXPECT_FALSE(second.player_in_vehicle);
    EXPECT_EQ(w.Bodies(1), 2) << "the body stays";
    EXPECT_EQ(w.Car(0)->players, (std::vector<std::int32_t>{0, 0}));
}

TEST(VehicleManager2, SeeksTheOtherTag) {
    Room w(1, Mode::Creative_Free);
    ASSERT_TRUE(w.Spawn(0, 1));
    game::VehicleManager2& second = UseSecondManager(w, 0);
    VH_Car* car = w.Car(0);
    auto* pm = w.As(0, [] { return game::PlayerManager::Local(*engine::Engine::Current()); });
    ASSERT_NE(pm, nullptr);
    struct Case {
        const char* tag;
        bool seated;
    };
    // The rejected tag comes first because both cases share one room, and once the player is
    // seated the state would carry over.
    for (Case c : {Case{"Vehicle", false}, Case{"Vehicle2", true}}) {
        car->gameObject().SetTag(c.tag);
        w.As(0, [&] {
            // SitDownVehicle without an argument picks the car from where the player looks, so the
            // camera is aimed at it first and the tag alone decides.
            pm->camera->transform().LookAt(car->transform().position());
            second.SitDownVehicle();
        });
        w.h.Step(60);
        EXPECT_EQ(second.player_in_vehicle, c.seated) << c.tag;
    }
}

}  // namespace

namespace {

TEST(NetVehicles, PickaxeRemovalFollowsTheModeAndOccupancy) {
    struct Case {
        const char* what;
        Mode mode;
        bool occupied;
        bool removed;
    };
    const Case cases[] = {
        {"free room, empty car", Mode::Creative_Free, false, true},
        {"free room, occupied car", Mode::Creative_Free, true, false},
        {"private room, someone else's car", Mode::Creative_Private, false, false},
        {"PvP room, someone else's car", Mode::PvP10x10, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Room w(2, c.mode);
        ASSERT_TRUE(w.Spawn(0, 1));
        if (c.occupied) {
            w.Sit(0);
            ASSERT_TRUE(w.h.StepUntil([&] { return w.Vm(0).player_in_vehicle; }));
            w.h.Step(10);
        }
        auto* view = w.Car(1)->GetComponent<engine::NetworkView>();
        // The request goes to the other client, which spawned the car, so the decision is made
        // there and the result is checked in that client's world.
        w.As(1, [&] { view->RPC("DestroyVehicle", net::Target::Others); });
        w.h.Step(40);
        EXPECT_EQ(CountNamed(w.h.world(0).engine(), kCopy), c.removed ? 0 : 1);
    }
}

TEST(NetVehicles, AClientLeavingKeepsTheRoomsCount) {
    Room w(3, Mode::Creative_Free);
    ASSERT_TRUE(w.Spawn(0, 1));
    ASSERT_TRUE(w.h.StepUntil([&] { return w.Count(1) == 1; }));
    ASSERT_TRUE(w.h.net(2).LeaveRoom());
    // The leaver neither spawned nor used the car. The wait gives a wrongly lowered count or a
    // removed car time to show.
    w.h.Step(60);
    EXPECT_EQ(w.Count(0), 1);
    EXPECT_EQ(w.Count(1), 1);
    EXPECT_EQ(CountNamed(w.h.world(0).engine(), kCopy), 1);
}

TEST(NetVehicles, PrivateRoomDamageFromOthersNeedsPvP) {
    for (bool pvp : {false, true}) {
        SCOPED_TRACE(pvp);
        Room w(2, Mode::Creative_Private);
        if (pvp) {
            w.As(0, [] { RoomProperties::SetPvP(true); });
            w.h.Step(10);
        }
        ASSERT_TRUE(w.Spawn(0, 1));
        auto* view = w.Car(1)->GetComponent<engine::NetworkView>();
        w.As(1, [&] { view->RPC("TakeDamage", net::Target::All, 100.0f, std::string("b")); });
        w.h.Step(30);
        // A car starts with 500 points, so one hit of 100 leaves 400 if it counts. The owner's
        // copy is checked, as the hit comes from the other client.
        EXPECT_EQ(w.Car(0)->hp, pvp ? 400 : 500);
    }
}

}  // namespace

namespace {

// Only the owner simulates a car; a copy that becomes the owner carries on from the last pose
// and motion it was sent, without stopping the car or throwing it.
TEST(NetVehicles, CopiesFollowAndANewOwnerCarriesOnTheMotion) {
    Room w(2, Mode::Creative_Free);
    ASSERT_TRUE(w.Spawn(0, 1));
    w.Sit(0);
    ASSERT_TRUE(w.h.StepUntil([&] { return w.Vm(0).player_in_vehicle; }));
    // Two objects for one car: a in the driver's world, b in the other client's. The test swaps
    // which of them simulates.
    VH_Car* a = w.Car(0);
    VH_Car* b = w.Car(1);
    EXPECT_FALSE(a->FollowsNetwork());
    EXPECT_FALSE(a->rigidbody->isKinematic());
    EXPECT_TRUE(b->FollowsNetwork());
    EXPECT_TRUE(b->rigidbody->isKinematic()) << "the copy does not fall or drive by itself";

    // Stops the input component from reading the axes, which would overwrite the throttle set on
    // the next line.
    a->car_input->read_axes = false;
    a->car_input->gas = 1;
    w.h.Step(150);
    const math::Vec3 v = a->rigidbody->velocity();
    // Has to be fatal: the tolerances below are shares of this speed and would mean little for a
    // car that hardly moves.
    ASSERT_GT(v.Length(), 4.0f) << "A's car is under way";
    EXPECT_LT((b->transform().position() - a->transform().position()).Length(), 2.5f) << "B's copy follows";
    EXPECT_LT((b->Velocity() - v).Length(), 0.2f * v.Length()) << "the copy's motion, for a passenger's dashboard";

    auto* view_b = b->GetComponent<engine::NetworkView>();
    // Taken while the first player is still driving, so the handover happens at speed.
    w.As(1, [&] { view_b->RequestOwnership(); });
    ASSERT_TRUE(w.h.StepUntil([&] { return !b->FollowsNetwork(); }, 60));
    // The old owner's position is read at the moment the new one takes over, so the distance below
    // measures the jump at the handover.
    const math::Vec3 a_at = a->transform().position();
    EXPECT_FALSE(b->rigidbody->isKinematic());
    EXPECT_LT((b->rigidbody->velocity() - v).Length(), 0.3f * v.Length()) << "the motion goes on";
    EXPECT_LT((b->transform().position() - a_at).Length(), 1.5f) << "from where A's car was";
    // The old owner learns of the handover later than the new one, so its change to a follower
    // needs its own wait.
    ASSERT_TRUE(w.h.StepUntil([&] { return a->FollowsNetwork(); }, 60));
    EXPECT_TRUE(a->rigidbody->isKinematic()) << "A's copy now follows B";
    const math::Vec3 b_at = b->transform().position();
    w.h.Step(30);
    // 30 frames are half a second, so more than 1 m means the car still does over 2 m/s under its
    // new owner.
    EXPECT_GT((b->transform().position() - b_at).Length(), 1.0f) << "B's car rolls on";
    EXPECT_LT((a->transform().position() - b->transform().position()).Length(), 2.5f);
}

}  // namespace

namespace {

TEST(NetVehicles, ACarDestroyedByDamageGoesUpOnEveryClient) {
    Room w(3, Mode::Creative_Free);
    ASSERT_TRUE(w.Spawn(1, 1));
    w.h.Step(30);
    // Read after 30 frames, so that a freshly spawned car has had time to settle. The wreck's
    // effect is compared with this place after the car is gone.
    const math::Vec3 at = w.Car(0)->transform().position();
    auto* view = w.Car(2)->GetComponent<engine::NetworkView>();
    // One hit of 600 exceeds the car's 500 points. It comes from a client that neither spawned the
    // car nor is the master.
    w.As(2, [&] { view->RPC("TakeDamage", net::Target::All, 600.0f, std::string("gun")); });
    ASSERT_TRUE(w.h.StepUntil([&] {
        for (int k = 0; k < 3; ++k)
            if (CountNamed(w.h.world(k).engine(), kCopy) != 0) return false;
        return true;
    }));
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        int bursts = 0;
        w.h.world(k).engine().ForEachObject([&](engine::GameObject& go) {
            // rfind with position 0 tests whether the name begins with the word. Objects with a
            // parent are skipped, so parts of one effect are not counted as further explosions.
            if (go.name().rfind("Explosion", 0) != 0 || go.IsDestroyRequested() || go.transform().parent()) return;
            ++bursts;
            EXPECT_LT((go.transform().position() - at).Length(), 1.0f) << "where the car stood";
            EXPECT_NE(go.GetComponent<engine::AudioSource>(), nullptr) << "with the explosion sound";
        });
        EXPECT_EQ(bursts, 1);
    }
}

}  // namespace

namespace {

// The rider's own body sits on the saddle on every client, and the animal's heading follows
// the rider's stick there.
TEST(NetVehicles, ARiddenAnimalShowsTheRiderAndTheHeadingEverywhere) {
    Room w(3, Mode::Creative_Free);
    constexpr const char* kHorseCopy = "VehicleCar01(Clone)";
    w.As(0, [&] { w.Vm(0).SpawnVehicle("VehicleCar01"); });
    // Car() looks for a VH_Car under another name, so the animal needs its own search. Despite its
    // prefab name it carries a VH_AnimalDrive.
    auto horse = [&](int i) {
        game::VH_AnimalDrive* found = nullptr;
        w.h.world(i).engine().ForEachObject([&](engine::GameObject& go) {
            if (go.name() == kHorseCopy && !go.IsDestroyRequested()) found = go.GetComponent<game::VH_AnimalDrive>();
        });
        return found;
    };
    ASSERT_TRUE(w.h.StepUntil([&] { return horse(0) && horse(1) && horse(2); }));
    w.h.Step(30);
    w.As(1, [&] { w.Vm(1).SitDownVehicle(*horse(1)); });
    const net::ActorId b = w.Actor(1);
    ASSERT_TRUE(w.h.StepUntil([&] { return w.Vm(1).player_in_vehicle; }));
    // Unlike in a car, all three bodies stay in the world.
    EXPECT_EQ(w.Bodies(1), 3) << "the rider keeps the body";

    // B turns the animal with the stick to the right.
    game::HorseController* hc = horse(1)->horse_controller.Get();
    // The stick is fed by hand in the rider's world, followed by one step of all clients, so the
    // turn is sent out while it happens.
    for (int f = 0; f < 90; ++f) {
        w.As(1, [&] { hc->Move(1, 0, 1.0f / 60); });
        w.h.Step();
    }
    const math::Quat heading = horse(1)->HorseBody()->rotation();
    // Without a clear turn the heading check below would also pass for copies that had received
    // nothing.
    ASSERT_GT(math::Quat::Angle(heading, math::Quat::Identity()), 30.0f) << "B's animal turned";
    w.h.Step(60);
    for (int k : {0, 2}) {
        SCOPED_TRACE(k);
        game::VH_AnimalDrive* seen = horse(k);
        EXPECT_LT(math::Quat::Angle(seen->HorseBody()->rotation(), heading), 3.0f) << "the heading";
        EXPECT_EQ(seen->players[0], b);
        engine::GameObject* rider = nullptr;
        w.h.world(k).engine().ForEachObject([&](engine::GameObject& go) {
            auto* v = go.GetComponent<engine::NetworkView>();
            // All player bodies share one name, so the rider's is told apart by the owner of its
            // network view.
            if (go.name() == "MyPlayer(Clone)" && v && v->OwnerActor() == b) rider = &go;
        });
        ASSERT_NE(rider, nullptr);
        // The saddle position comes from the rider's own world and the body from client k's, so
        // this covers both the seating and the agreement between clients.
        const math::Vec3 saddle = horse(1)->sit_point->transform().position();
        EXPECT_LT((rider->transform().position() - saddle).Length(), 0.3f) << "B's body on the saddle";
    }
}

}  // namespace

namespace {

// B drives A's car; the engine heard on A rises with B's throttle and falls back when B lets go.
TEST(NetVehicles, TheEngineHeardElsewhereFollowsTheDriversThrottle) {
    Room w(2, Mode::Creative_Free);
    ASSERT_TRUE(w.Spawn(0, 1));
    w.Sit(1);
    ASSERT_TRUE(w.h.StepUntil([&] { return w.Vm(1).player_in_vehicle; }));
    // The sound is observed on the spawner's client, while the throttle is set on the other
    // client's car below. What is heard has to travel over the network.
    game::NetworkEngineAudio* heard = w.Car(0)->car_audio.Get();
    ASSERT_TRUE(w.h.StepUntil([&] { return heard->m_StartedSound; })) << "A hears the car once B sits";
    engine::AudioSource* on = heard->engineOnSource.Get();
    engine::AudioSource* off = heard->engineOffSource.Get();
    ASSERT_TRUE(on && off);
    w.h.Step(10);
    // Levels at idle serve as the baseline, so the checks below test the change and not fixed
    // volumes.
    const float idle_on = on->volume, idle_pitch = on->pitch;

    engine::CarInput* input = w.Car(1)->car_input.Get();
    input->read_axes = false;
    input->gas = 1;
    w.h.Step(120);
    // The heard throttle is eased towards the driver's and does not jump, so it gets 120 frames to
    // come close to 1, and 60 to fall back below 0.1.
    EXPECT_GT(heard->gas_lerp, 0.9f);
    EXPECT_GT(on->volume, idle_on + 0.5f) << "the loaded engine comes up";
    EXPECT_LT(off->volume, on->volume);
    EXPECT_GT(on->pitch, idle_pitch + 0.05f) << "the pitch follows the engine speed";

    input->gas = 0;
    w.h.Step(60);
    EXPECT_LT(heard->gas_lerp, 0.1f);
    EXPECT_LT(on->volume, idle_on + 0.1f);
}

}  // namespace

namespace {

// A car someone holds (the gravity gun's grab) refuses the handover. Seen held, the request is
// refused at once and the body stays; held in the same frame, the request ends as not seated
// once the hold shows (within the wait at the latest) and the body comes back, without a seat
// in someone else's grab.
TEST(NetVehicles, AHeldCarRefusesTheSeatAndTheBodyStaysOrComesBack) {
    for (bool seen_held : {true, false}) {
        SCOPED_TRACE(seen_held ? "seen held" : "held in the same frame");
        Room w(2, Mode::Creative_Free);
        ASSERT_TRUE(w.Spawn(0, 1));
        auto* view_a = w.Car(0)->GetComponent<engine::NetworkView>();
        auto* view_b = w.Car(1)->GetComponent<engine::NetworkView>();
        w.As(0, [&] { view_a->RequestHold(); });
        // This wait is the whole difference between the two cases. Without it the seat is
        // requested before the hold can have reached the second client.
        if (seen_held) { ASSERT_TRUE(w.h.StepUntil([&] { return view_b->HolderActor() == w.Actor(0); })); }
        w.Sit(1);
        w.h.Step(2);
        if (seen_held) {
            // A hold already known is answered on the spot, so two frames are enough and the body
            // is not taken away.
            EXPECT_EQ(w.Vm(1).last_seat_result, VehicleManager::SeatResult::Refused);
            EXPECT_EQ(w.Bodies(1), 2) << "the body stays";
        } else {
            // 95 frames at 60 a second are just under 1.6 s, which leaves little room beyond the
            // 1.5 s wait.
            ASSERT_TRUE(w.h.StepUntil([&] { return w.Vm(1).last_seat_result == VehicleManager::SeatResult::TimedOut; }, 95))
                << "within the 1.5 s wait";
        }
        EXPECT_FALSE(w.Vm(1).player_in_vehicle);
        EXPECT_EQ(view_b->OwnerActor(), w.Actor(0));
        // Checked on both clients, because the body taken away for the request has to come back in
        // the other player's world too.
        ASSERT_TRUE(w.h.StepUntil([&] { return w.Bodies(0) == 2 && w.Bodies(1) == 2; })) << "one body each";
        EXPECT_EQ(w.Car(0)->players, (std::vector<std::int32_t>{0, 0}));
    }
}

}  // namespace
