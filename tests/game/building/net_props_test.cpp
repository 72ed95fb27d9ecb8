// Props with three clients over the loopback server (client 0 the master): spawning through the
// master and its checks, explosions seen everywhere at the same moments, each victim hurt by its
// own client, a chain across two owners, forged explosion calls, the pickaxe's destroy and the
// leaver rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "engine/physics/rigidbody.h"
#include "game/building/prop.h"
#include "game/play_scene/player_manager.h"
#include "play_world.h"

namespace {

using game::Prop;
using Mode = game::RoomProperties::GameMode;
using play_test::RoomOf;

// Fixture of three clients in one room. Each client's world gets its own "Test/Boom" template that
// adds to booms[i], so a test can tell an explosion missed by one client from one played twice by
// another. The factories capture the fixture's address, so it has to stay where it was built.
struct PropRoom : play_test::RoomPlay {
    PropRoom() : play_test::RoomPlay(3) {
        for (int i = 0; i < 3; ++i)
            h.world(i).engine().resources().RegisterTemplate("Test/Boom", [this, i](engine::Engine& e) {
                ++booms[i];
                return e.CreateGameObject("Boom");
            });
    }
    // Client i creates a catalogue object: a room object on the master, else its own.
    net::ObjectId Create(int i, const std::string& name, math::Vec3 at, bool room_object) {
        // The id is returned and not the object, because each client holds its own copy of it;
        // Copy() turns the id into the copy of a given client. Zero stands for a failed
        // instantiation.
        return As(i, [&] {
            engine::Network& n = h.net(i);
            const std::string path = "Objects/" + name;
            engine::GameObject* o = room_object ? n.InstantiateRoomObject(path, at, math::Quat::Identity(), 0)
                                                : n.Instantiate(path, at, math::Quat::Identity(), 0);
            return o ? o->GetComponent<engine::NetworkView>()->ViewID() : net::ObjectId{0};
        });
    }
    // Looks the view up afresh on each call, so a destroyed prop comes back as null. The tests
    // rely on that to ask whether a prop is gone, and they avoid keeping a pointer across steps.
    Prop* Copy(int i, net::ObjectId id) {
        engine::NetworkView* v = h.net(i).FindView(id);
        return v ? v->GetComponent<Prop>() : nullptr;
    }
    // Every client has a copy of each object; their explosions are counted per client, and they
    // are held still so that the distances stay as placed.
    bool Everywhere(std::initializer_list<net::ObjectId> ids) {
        const bool ok = h.StepUntil([&] {
            for (int i = 0; i < 3; ++i)
                for (net::ObjectId id : ids)
                    if (!Copy(i, id)) return false;
            return true;
        });
        // When the wait above failed, some copy is still missing, so `ok` in the loop condition
        // keeps the null result from being dereferenced.
        for (int i = 0; i < 3 && ok; ++i)
            for (net::ObjectId id : ids) {
                Prop* p = Copy(i, id);
                // Set on every copy, not just the owner's: each client plays its own effect, and a
                // copy left with its catalogue effect would not be counted in booms.
                p->explosion_particle = "Test/Boom";
                p->is_kinematic = true;
            }
        // The body rule runs per frame, so the new is_kinematic needs a step before the bodies are
        // really held.
        h.Step(2);
        return ok;
    }
    // Turns seconds into steps at 60 a second, so 0.55 becomes 33. Rounding keeps a float product
    // just under a whole number from losing a step.
    void Advance(float seconds) { h.Step(static_cast<int>(std::lround(seconds * 60))); }
    game::PlayerManager* LocalPlayer(int i) { return As(i, [&] { return game::PlayerManager::Local(h.world(i).engine()); }); }
    int booms[3] = {0, 0, 0};
};

TEST(NetProps, ClientsSpawnThroughTheMasterWhichRefusesForgedRequests) {
    PropRoom r;
    ASSERT_TRUE(r.Enter(RoomOf(Mode::Creative_Free)));
    r.As(1, [&] { r.gm(1).SpawnObject("Couch"); });
    ASSERT_TRUE(r.h.StepUntil([&] {
        // Exactly one per world: a count of two would mean that both the asking client and the
        // master had made a couch.
        for (int i = 0; i < 3; ++i)
            if (play_test::CountNamed(r.h.world(i).engine(), "Couch(Clone)") != 1) return false;
        return true;
    }));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Calls the master's RPC directly from client 2 and so passes by SpawnObject, which leaves
    // only the master's own checks to stop a bad request.
    auto send = [&](const std::string& name, math::Vec3 pos, math::Quat rot) {
        r.As(2, [&] { r.gm(2).GetComponent<engine::NetworkView>()->RPC("SpawnObjectMaster", net::Target::MasterClient, name, pos, rot); });
    };
    // Each of the four requests has one bad part: a path that leaves the folder, a NaN coordinate,
    // a far away position, and a rotation of length zero that cannot be normalised.
    send("../Vehicles/VehicleCar3", {0, 1, 0}, math::Quat::Identity());
    send("Barrel", {nan, 1, 0}, math::Quat::Identity());
    send("Barrel", {0, 1, 1e7f}, math::Quat::Identity());
    send("Barrel", {0, 1, 0}, math::Quat{0, 0, 0, 0});
    // Gives the requests a third of a second to arrive, so that the zero counts below mean refusal
    // and not a late delivery.
    r.h.Step(20);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(play_test::CountNamed(r.h.world(i).engine(), "Barrel(Clone)"), 0);
        EXPECT_EQ(play_test::CountNamed(r.h.world(i).engine(), "VehicleCar3(Clone)"), 0);
    }
    // Four requests were refused within those 20 steps, yet one line is expected. The exact count
    // also shows that the requests did reach the master.
    EXPECT_EQ(r.h.world(0).CountLogs(engine::LogLevel::Warning, "SpawnObjectMaster refused from actor " + std::to_string(r.Actor(2))), 1)
        << "one line a second per sender";
    // A flood: the budget stops it well before 40, far above the honest pace.
    for (int k = 0; k < 40; ++k) send("Crate0", {static_cast<float>(k) * 2 - 40, 1, 60}, math::Quat::Identity());
    r.h.Step(30);
    const int made = play_test::CountNamed(r.h.world(0).engine(), "Crate0(Clone)");
    // The lower bound shows that a sender with refused requests behind it is still served, the
    // upper one that the flood is cut. The range is loose because the budget refills while the
    // steps run.
    EXPECT_GE(made, 3);
    EXPECT_LT(made, 15);
}

TEST(NetProps, ABarrelGoesOffOnEveryClientAtHalfASecondAndItsVictimIsHurtOnceByItsOwnClient) {
    PropRoom r;
    ASSERT_TRUE(r.Enter(RoomOf(Mode::Creative_Free)));
    game::PlayerManager* victim = r.LocalPlayer(2);
    game::PlayerManager* bystander = r.LocalPlayer(1);
    ASSERT_TRUE(victim && bystander);
    // Moved by its own client and away from the barrel, so that its unchanged hp later shows that
    // the blast hurts only players in reach.
    r.As(1, [&] { bystander->transform().SetPosition({-60, 0.25f, -60}); });
    // Two units away, where the blast's damage of 100 has fallen to 100 / 2 = 50.
    const math::Vec3 at = victim->transform().position() + math::Vec3{2, 0, 0};
    const net::ObjectId barrel = r.Create(0, "Barrel", at, true);
    ASSERT_TRUE(r.Everywhere({barrel}));
    const float victim_hp = victim->hp, bystander_hp = bystander->hp;
    r.As(0, [&] { r.Copy(0, barrel)->TakeDamageProp(); });
    // The checks close in on the half second: 27 steps (0.45 s) with no effect yet, 33 steps (0.55
    // s) with one effect on each client, 39 steps (0.65 s) with the prop gone everywhere.
    r.Advance(0.45f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.booms[i], 0) << i;
    r.Advance(0.1f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.booms[i], 1) << i;
    r.Advance(0.1f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.Copy(i, barrel), nullptr) << i;
    r.h.Step(30);
    // hp is read from the victim's own client. If several clients had each applied the blast, the
    // loss would be 100 or more instead of about 50.
    EXPECT_NEAR(victim_hp - victim->hp, 50.0f, 3.0f);
    EXPECT_EQ(bystander->hp, bystander_hp);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.booms[i], 1) << i;
}

TEST(NetProps, AChainAcrossTwoOwnersGoesOffOnceEach) {
    PropRoom r;
    ASSERT_TRUE(r.Enter(RoomOf(Mode::Creative_Private)));
    // The two props belong to clients 1 and 2 and stand 3 units apart, inside the blast's reach,
    // so the chain has to pass from one owner to the other.
    const net::ObjectId first = r.Create(1, "Barrel", {40, 30, 40}, false);
    const net::ObjectId second = r.Create(2, "GasBottle1", {43, 30, 40}, false);
    ASSERT_TRUE(r.Everywhere({first, second}));
    r.As(1, [&] { r.Copy(1, first)->TakeDamageProp(); });
    // The first fuse ends at 0.5 s and lights the second, which waits its own half second until
    // about 1.0 s. The checks at 0.55 s and 1.1 s fall after each of them.
    r.Advance(0.55f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.booms[i], 1) << i;
    r.Advance(0.55f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.booms[i], 2) << i;
    // One more second, enough for another full fuse, would reveal a prop that was set off twice.
    r.Advance(1.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.booms[i], 2) << i;
        EXPECT_EQ(r.Copy(i, first), nullptr);
        EXPECT_EQ(r.Copy(i, second), nullptr);
    }
}

TEST(NetProps, AForgedExplosionIsIgnoredAndAnyPickaxeHasTheOwnerDestroy) {
    PropRoom r;
    ASSERT_TRUE(r.Enter(RoomOf(Mode::Creative_Free)));
    const net::ObjectId barrel = r.Create(0, "Barrel", {40, 30, 40}, true);
    const net::ObjectId couch = r.Create(0, "Couch", {50, 30, 40}, true);
    ASSERT_TRUE(r.Everywhere({barrel, couch}));
    // The barrel is a room object made by the master, so client 2 does not own it, and each
    // receiver has to ignore this call.
    r.As(2, [&] { r.Copy(2, barrel)->GetComponent<engine::NetworkView>()->RPC("PropExplode", net::Target::All); });
    // Twice the barrel's fuse, so a call that had been accepted would have shown its effect by
    // now.
    r.Advance(1.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.booms[i], 0) << i;
        ASSERT_NE(r.Copy(i, barrel), nullptr);
        EXPECT_FALSE(r.Copy(i, barrel)->explode) << i;
    }
    // Not the owner: a direct destroy does nothing, the pickaxe's call has the owner do it.
    r.As(2, [&] { r.Copy(2, couch)->DestroyProp(); });
    r.h.Step(10);
    for (int i = 0; i < 3; ++i) EXPECT_NE(r.Copy(i, couch), nullptr) << i;
    // The call reaches the master, which owns the couch, and client 1, which does not. The owner's
    // destroy then removes the couch on all three clients.
    r.As(2, [&] { r.Copy(2, couch)->GetComponent<engine::NetworkView>()->RPC("DestroyProp", net::Target::Others); });
    EXPECT_TRUE(r.h.StepUntil([&] { return !r.Copy(0, couch) && !r.Copy(1, couch) && !r.Copy(2, couch); }, 60));
}

TEST(NetProps, TheOwnerClearsTheHoldMarkOfAPlayerWhoLeft) {
    PropRoom r;
    ASSERT_TRUE(r.Enter(RoomOf(Mode::Creative_Free)));
    const net::ObjectId couch = r.Create(0, "Couch", {40, 0.5f, 40}, true);
    const net::ObjectId held_here = r.Create(0, "Chair1", {44, 0.5f, 40}, true);
    ASSERT_TRUE(r.Everywhere({couch, held_here}));
    // The two objects differ in local_take: the couch is marked as held elsewhere, the chair as
    // held by this client too. Only the first mark may go when a player leaves.
    r.Copy(0, couch)->take = true;        // as streamed from a holder
    r.Copy(0, held_here)->take = true;    // the master's own gun holds this one
    r.Copy(0, held_here)->local_take = true;
    ASSERT_TRUE(r.h.net(1).LeaveRoom());
    // No further steps are given after this wait, so the mark has to be cleared by the time the
    // master's list has shrunk to two players.
    ASSERT_TRUE(r.h.StepUntil([&] { return r.h.net(0).PlayerList().size() == 2; }));
    EXPECT_FALSE(r.Copy(0, couch)->take);
    EXPECT_TRUE(r.Copy(0, held_here)->take);
}

}  // namespace
