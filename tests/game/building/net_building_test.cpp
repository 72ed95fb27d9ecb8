// Building with three clients over the loopback server: placements made by the master for
// others, damage and debris everywhere, the owner's checks of forged calls, doors and signs
// reaching every client, late joiners included.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/network/network_view.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "game/chat/chat_view.h"
#include "game/building/block.h"
#include "game/building/build_manager.h"
#include "game/building/material_list.h"
#include "game/building/mechanism.h"
#include "game/building/mechanism_manager.h"
#include "engine/ui/ui_image.h"
#include "net/server_limits.h"
#include "build_world.h"
#include "play_world.h"

namespace {

using game::Block;
using game::BlockType;
using game::Mechanism;
using Mode = game::RoomProperties::GameMode;
using play_test::RoomOf;
using game::GameManager;

// Runs two or three game clients in one process and compares what they hold after a placement, a
// hit, a door use or a sign edit. A test acts inside As(i), where the singletons are those of
// client i, then steps the harness until the results have crossed the loopback server, and reads
// the copies on the clients. Copies of one object share a view id, so Copy finds client i's own
// copy by that id, while All and Count go by name before an id is known. Client 0 creates the room
// and is its master; the others are guests.
struct BuildRoom : play_test::RoomPlay {
    BuildRoom() : play_test::RoomPlay(3) {}

    // Client i's objects of a template copy name.
    template <class T>
    std::vector<T*> All(int i, const std::string& name) {
        std::vector<T*> out;
        h.world(i).engine().ForEachObject([&](engine::GameObject& go) {
            if (go.name() == name && !go.IsDestroyRequested())
                if (T* t = go.GetComponent<T>()) out.push_back(t);
        });
        return out;
    }
    // The copy on client i of the object with view id `id`.
    template <class T>
    T* Copy(int i, net::ObjectId id) {
        // Null until the object has reached client i, or when it has no T. A StepUntil condition
        // must test for that; the checks made after such a wait use the result directly.
        engine::NetworkView* v = h.net(i).FindView(id);
        return v ? v->GetComponent<T>() : nullptr;
    }
    // The singleton is looked up inside As(i), but calls on the returned manager need their own
    // As(i) around them.
    game::BuildManager& build(int i) { return *As(i, [] { return game::BuildManager::Instance.Get(); }); }
    int Count(int i, const std::string& name) { return play_test::CountNamed(h.world(i).engine(), name); }
};

// The component's object must carry a NetworkView, since the result is used without a null check.
net::ObjectId ViewOf(engine::Component* c) { return c->GetComponent<engine::NetworkView>()->ViewID(); }

TEST(NetBuilding, FreeRoomBlocksAreTheMastersWithTheirMaterialEverywhereAndBreakIntoDebrisEverywhere) {
    BuildRoom r;
    ASSERT_TRUE(r.Enter(RoomOf(Mode::Creative_Free)));
    // Client 1 is not the master, so both placements take the way through client 0, which makes
    // the blocks as room objects.
    r.As(1, [&] {
        r.build(1).SpawnBuilding("Blockx2x1x", {10, 0.75f, 10}, math::Quat::Identity(), BlockType::x2x1x, 5);
        r.build(1).SpawnBuilding("Blockx2x1x", {14, 0.75f, 10}, math::Quat::Identity(), BlockType::x2x1x, 17);
    });
    ASSERT_TRUE(r.h.StepUntil([&] {
        for (int i = 0; i < 3; ++i)
            if (r.Count(i, "Blockx2x1x(Clone)") != 2) return false;
        return true;
    }));
    for (int i = 0; i < 3; ++i) {
        for (Block* b : r.All<Block>(i, "Blockx2x1x(Clone)")) {
            auto* view = b->GetComponent<engine::NetworkView>();
            EXPECT_TRUE(view->IsRoomObject()) << "client " << i;
            // The blocks stand at x 10 and 14, so 12 tells them apart whatever order All returns
            // them in.
            const int expect = b->transform().position().x < 12 ? 5 : 17;
            EXPECT_EQ(b->block_texture, expect) << "client " << i;
            // Materials belong to an engine, so the comparison uses the list of client i and not
            // that of the client that placed the block.
            EXPECT_EQ(b->mesh->sharedMaterial(), game::MaterialList::Of(r.h.world(i).engine()).Material(expect));
        }
    }

    // Client 2 shoots one: the master (the room's owner) applies it, and all three show debris.
    Block* target = r.All<Block>(2, "Blockx2x1x(Clone)").front();
    // The pointer is client 2's copy and means nothing to the other clients; the id is what finds
    // the same block on each of them.
    const net::ObjectId id = ViewOf(target);
    r.As(2, [&] { target->GetComponent<engine::NetworkView>()->RPC("TakeDamage", net::Target::All, 60.0f); });
    r.h.Step(10);
    // The call reached all three clients, but health changes on the owner alone: 100 - 60 = 40
    // here, while client 2 still reads 100.
    EXPECT_FLOAT_EQ(r.Copy<Block>(0, id)->hp, 40.0f) << "the owner applied it";
    EXPECT_FLOAT_EQ(r.Copy<Block>(2, id)->hp, 100.0f) << "the others leave health to the owner";
    // The second 60 exceeds the 40 left on the owner, so the block breaks, although client 2's own
    // copy never showed any damage.
    r.As(2, [&] { r.Copy<Block>(2, id)->GetComponent<engine::NetworkView>()->RPC("TakeDamage", net::Target::All, 60.0f); });
    ASSERT_TRUE(r.h.StepUntil([&] {
        for (int i = 0; i < 3; ++i)
            if (r.Count(i, "BlockParticle(Clone)") != 1) return false;
        return true;
    })) << "debris on every client";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.Count(i, "Blockx2x1x(Clone)"), 1);
}

// Presses "Fire" in `w` at 0, 0.1 and 0.25 s, each time at a fresh spot on the ground; `frame`
// runs one frame of every world involved.
void FireAtZeroPointOnePointTwoFive(testing_support::TestWorld& w, engine::GameObject* aim,
                                    const std::function<void()>& frame) {
    // Presses must be at least 5 frames apart: the release comes one frame after a press and moves
    // next on, and the following aim, 3 frames before its press, has to come in a later pass of
    // the loop.
    const int press_frames[] = {0, 6, 15};  // 60 frames a second
    int next = 0;
    // Trace: aim at -3, press at 0, release at 1; aim at 3, press at 6, release at 7; aim at 12,
    // press at 15, release at 16. The loop runs to 16 so that the last button is released as well.
    for (int f = -3; f <= 16; ++f) {  // aims 3 frames before each press
        if (next < 3 && f == press_frames[next] - 3) {
            // A fresh spot each time, x 30, 33 and 36, so that an overlap with the block before
            // cannot be what stops a press.
            const float x = 30.0f + 3.0f * static_cast<float>(next);
            aim->transform().SetPosition({x, 4, 36});
            aim->transform().SetRotation(math::Quat::LookRotation((math::Vec3{x, 0.25f, 40.2f} - math::Vec3{x, 4, 36}).Normalized(), math::Vec3::Up()));
        }
        if (next < 3 && f == press_frames[next]) w.feed().PressButton("Fire");
        if (next < 3 && f == press_frames[next] + 1) w.feed().ReleaseButton("Fire"), ++next;
        frame();
    }
}

// Only a non-master waits 0.2 s between placements; offline and the master place at once.
TEST(BuildThrottle, OnlyNonMastersWaitAFifthOfASecond) {
    struct Case {
        const char* who;
        int client;  // -1: offline
        int placed;
    };
    // The non-master's press at 0.1 s comes too early and the one at 0.25 s counts. That last
    // press is just 0.15 s after the refused one, so a refused press must not start the wait
    // again.
    const Case cases[] = {{"offline", -1, 3}, {"the master", 0, 3}, {"a non-master", 1, 2}};
    for (const Case& c : cases) {
        if (c.client < 0) {
            build_test::BuildWorld w;
            w.StartBlock(BlockType::x1x2x, 4);
            FireAtZeroPointOnePointTwoFive(w.world, w.aim.Get(), [&] { w.world.Step(1); });
            w.Settle(30);
            EXPECT_EQ(w.Count("Blockx1x2x(Clone)"), c.placed) << c.who;
            continue;
        }
        play_test::RoomPlay r(2);
        ASSERT_TRUE(r.Enter(RoomOf(Mode::Creative_Free)));
        // The same preparation as BuildWorld::StartBlock, done inside the client's own scope: a
        // block in the selected slot, a started shape, and the aim as the camera.
        engine::GameObject* aim = r.As(c.client, [&] {
            engine::GameObject* a = r.h.world(c.client).engine().CreateGameObject("Aim");
            game::Inventory* inv = game::Inventory::Instance.Get();
            if (inv && !inv->items.empty()) inv->GetCurrentItem().item_type = game::Item::ItemType::Block;
            game::BuildManager& b = *game::BuildManager::Instance.Get();
            b.StartBuildBlock(4, BlockType::x1x2x);
            b.camera = engine::Ref<engine::GameObject>(a);
            return a;
        });
        FireAtZeroPointOnePointTwoFive(r.h.world(c.client), aim, [&] { r.h.Step(1); });
        // A guest's last placement still has to travel to the master and come back as an object
        // before the counts are read.
        r.h.Step(60);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(play_test::CountNamed(r.h.world(i).engine(), "Blockx1x2x(Clone)"), c.placed) << c.who << ", client " << i;
    }
}

TEST(NetBuilding, TheMasterRefusesBadPlacementRequestsAndSaysWhoSentThem) {
    BuildRoom r;
    ASSERT_TRUE(r.Enter(RoomOf(Mode::Creative_Free)));
    auto send = [&](const std::string& name, math::Vec3 pos, bool mech, int texture) {
        // Sends the RPC straight from client 1's view instead of going through SpawnBuilding, so
        // that the master's own checks are what is tested.
        r.As(1, [&] {
            r.gm(1).GetComponent<engine::NetworkView>()->RPC("SpawnBuildingMaster", net::Target::MasterClient, name, pos,
                                                              math::Quat::Identity(), mech, texture);
        });
    };
    // Each request has one bad value among otherwise usable ones: a path in place of a template
    // name, a texture of 109 where the last one in use is 108, and a position ten million units
    // out.
    send("../Vehicles/VehicleCar3", {0, 1, 0}, false, 0);
    send("Blockx1x2x", {0, 1, 0}, false, 109);
    send("MechanismDoor", {1e7f, 1, 0}, true, 0);
    r.h.Step(20);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.Count(i, "Blockx1x2x(Clone)") + r.Count(i, "MechanismDoor(Clone)"), 0);
    // Three refusals leave a single line, because the warning is limited for each sender; it names
    // the actor so that the source can be told.
    EXPECT_EQ(r.h.world(0).CountLogs(engine::LogLevel::Warning,
                                     "SpawnBuildingMaster refused from actor " + std::to_string(r.Actor(1))),
              1)
        << "one line a second per sender";
    // A flood from one sender: the budget stops it well before 40.
    for (int k = 0; k < 40; ++k) send("Blockx1x2x", {static_cast<float>(k) * 2 - 40, 0.75f, 30}, false, 3);
    // The 40 requests go out without a frame between them, at x -40 to 38 in steps of 2, so the
    // blocks would not overlap and the budget is what cuts the number down.
    r.h.Step(30);
    const int made = r.Count(0, "Blockx1x2x(Clone)");
    EXPECT_GE(made, 10);
    EXPECT_LT(made, 20);
}

TEST(NetBuilding, PrivateRoomOwnersIgnoreForgedCalls) {
    BuildRoom r;
    ASSERT_TRUE(r.Enter(RoomOf(Mode::Creative_Private)));
    // In a private room the blocks belong to the player who placed them, so client 1 and not the
    // master is the owner that has to judge the calls below.
    r.As(1, [&] {
        r.build(1).SpawnBuildingPrivate("Blockx1x2x", {10, 0.75f, 10}, math::Quat::Identity(), BlockType::x1x2x, 3);
        r.build(1).SpawnBuildingPrivate("MechanismDoor", {14, 1, 10}, math::Quat::Identity(), BlockType::Door, 0);
        r.build(1).SpawnBuildingPrivate("MechanismSign", {18, 1, 10}, math::Quat::Identity(), BlockType::Sign, 0);
    });
    ASSERT_TRUE(r.h.StepUntil([&] {
        for (int i = 0; i < 3; ++i)
            if (r.Count(i, "Blockx1x2x(Clone)") + r.Count(i, "MechanismDoor(Clone)") + r.Count(i, "MechanismSign(Clone)") != 3)
                return false;
        return true;
    }));
    const net::ObjectId block = ViewOf(r.All<Block>(2, "Blockx1x2x(Clone)").front());
    const net::ObjectId door = ViewOf(r.All<Mechanism>(2, "MechanismDoor(Clone)").front());
    const net::ObjectId sign = ViewOf(r.All<Mechanism>(2, "MechanismSign(Clone)").front());
    // The first five calls go directly to the views and skip any check at the sender, so the owner
    // has to refuse them on arrival. Use() at the end takes the normal way and is stopped on
    // client 2 itself, which is what puts the warning in its chat.
    r.As(2, [&] {
        r.Copy<Block>(2, block)->GetComponent<engine::NetworkView>()->RPC("TakeDamage", net::Target::All, 50.0f);
        r.Copy<Mechanism>(2, door)->GetComponent<engine::NetworkView>()->RPC("TakeDamage", net::Target::All, 50.0f);
        r.Copy<Mechanism>(2, door)->GetComponent<engine::NetworkView>()->RPC("UseRpc", net::Target::All);
        r.Copy<Mechanism>(2, sign)->GetComponent<engine::NetworkView>()->RPCTo("SetSingTextRpc", r.Actor(1), std::string("forged"));
        r.Copy<Mechanism>(2, sign)->GetComponent<engine::NetworkView>()->RPCTo("SetColorRpc", r.Actor(1), 3);
        r.Copy<Mechanism>(2, door)->Use();  // refused at the sender with the warning
    });
    // Nothing is expected to change, so there is no condition to wait for; a fixed number of
    // frames gives the forged calls time to arrive.
    r.h.Step(20);
    // The checks read client 1's copies because the owner's state is the one that counts.
    EXPECT_FLOAT_EQ(r.Copy<Block>(1, block)->hp, 100.0f);
    EXPECT_FLOAT_EQ(r.Copy<Mechanism>(1, door)->hp, 100.0f);
    EXPECT_FALSE(r.Copy<Mechanism>(1, door)->active);
    EXPECT_EQ(r.Copy<Mechanism>(1, door)->sounds_played, 0);
    EXPECT_EQ(r.Copy<Mechanism>(1, sign)->sign_text, "Sign");
    EXPECT_EQ(r.Copy<Mechanism>(1, sign)->sign_color, 0);
    const auto chat = chat_test::Texts(r.h.world(2).engine());
    EXPECT_NE(std::find(chat.begin(), chat.end(), "Not your object !"), chat.end()) << "the chat's red warning";
    // The owner's own calls count.
    r.As(1, [&] {
        // These results also confirm the refusals: had the forged calls counted, health would be
        // 100 - 50 - 50 = 0 instead of 50, and a second flip would have closed the door again.
        r.Copy<Block>(1, block)->GetComponent<engine::NetworkView>()->RPC("TakeDamage", net::Target::All, 50.0f);
        r.Copy<Mechanism>(1, door)->Use();
    });
    r.h.Step(20);
    EXPECT_FLOAT_EQ(r.Copy<Block>(1, block)->hp, 50.0f);
    EXPECT_TRUE(r.Copy<Mechanism>(1, door)->active);
}

TEST(NetBuilding, DoorsAndSignsReachEveryClientAndLateJoiners) {
    BuildRoom r;
    // Two players first; the third comes later.
    ASSERT_TRUE(r.h.Connect(0) && r.h.Connect(1) && r.h.Connect(2));
    // The room is filled by hand so that client 2, though connected, stays outside until the door
    // and the sign have been changed.
    ASSERT_TRUE(r.h.CreateRoom(0, "room", RoomOf(Mode::Creative_Free)));
    ASSERT_TRUE(r.h.StepUntil([&] { return r.As(0, [] { return GameManager::Instance.Get() && GameManager::Instance->player; }); }));
    ASSERT_TRUE(r.h.JoinRoom(1, "room"));
    ASSERT_TRUE(r.h.StepUntil([&] { return r.As(1, [] { return GameManager::Instance.Get() && GameManager::Instance->player; }); }));
    r.h.Step(10);
    r.As(0, [&] {
        r.build(0).SpawnBuilding("MechanismDoor", {10, 1, 10}, math::Quat::Identity(), BlockType::Door, 0);
        r.build(0).SpawnBuilding("MechanismSign", {14, 1, 10}, math::Quat::Identity(), BlockType::Sign, 0);
    });
    ASSERT_TRUE(r.h.StepUntil([&] { return r.Count(1, "MechanismDoor(Clone)") == 1 && r.Count(1, "MechanismSign(Clone)") == 1; }));
    const net::ObjectId door = ViewOf(r.All<Mechanism>(1, "MechanismDoor(Clone)").front());
    const net::ObjectId sign = ViewOf(r.All<Mechanism>(1, "MechanismSign(Clone)").front());

    // A non-owner opens the door and edits the sign.
    r.As(1, [&] {
        r.Copy<Mechanism>(1, door)->Use();
        // The line break is dropped on the way and the tags stay as plain characters, so the text
        // expected below is "Welcome<b>in</b>".
        r.Copy<Mechanism>(1, sign)->SetSignText("Welcome\n<b>in</b>");
        r.Copy<Mechanism>(1, sign)->SetColor(4);
    });
    ASSERT_TRUE(r.h.StepUntil([&] {
        return r.Copy<Mechanism>(0, door)->sounds_played == 1 && r.Copy<Mechanism>(1, door)->sounds_played == 1;
    })) << "both hear it";
    EXPECT_TRUE(r.Copy<Mechanism>(0, door)->active) << "the owner flipped it";
    // The sound comes with the call, but the door's state is the owner's and follows in its
    // stream, so on client 1 it needs a wait of its own.
    ASSERT_TRUE(r.h.StepUntil([&] { return r.Copy<Mechanism>(1, door)->active; })) << "the stream brings it";
    ASSERT_TRUE(r.h.StepUntil([&] { return r.Copy<Mechanism>(1, sign)->sign_text == "Welcome<b>in</b>"; }));
    EXPECT_EQ(r.Copy<Mechanism>(1, sign)->sign_color, 4);

    // The late joiner.
    ASSERT_TRUE(r.h.JoinRoom(2, "room"));
    // Client 2 was not there for the calls, so it has to get the present state along with the
    // objects. Both copies are null until they arrive and are tested first.
    ASSERT_TRUE(r.h.StepUntil([&] {
        Mechanism* d = r.Copy<Mechanism>(2, door);
        Mechanism* s = r.Copy<Mechanism>(2, sign);
        return d && s && d->active && s->sign_text == "Welcome<b>in</b>" && s->sign_color == 4;
    }));
    Mechanism* s = r.Copy<Mechanism>(2, sign);
    // The expected colour comes from client 2's own MechanismManager, hence the As(2) around the
    // lookup.
    EXPECT_EQ(s->panel->color(), r.As(2, [&] { return game::MechanismManager::Instance->GetSignColor(4); }));
}

}  // namespace

namespace {

TEST(NetBuildingScale, ALateJoinerReceivesTenThousandBlocksWithTheirMaterials) {
    constexpr int kBlocks = 10000;
    BuildRoom r;
    ASSERT_TRUE(r.h.Connect(0) && r.h.Connect(1) && r.h.Connect(2));
    ASSERT_TRUE(r.h.CreateRoom(0, "room", RoomOf(Mode::Creative_Free)));
    ASSERT_TRUE(r.h.StepUntil([&] { return r.As(0, [] { return GameManager::Instance.Get() && GameManager::Instance->player; }); }));
    ASSERT_TRUE(r.h.JoinRoom(1, "room"));
    ASSERT_TRUE(r.h.StepUntil([&] { return r.As(1, [] { return GameManager::Instance.Get() && GameManager::Instance->player; }); }));
    // A map load asks for its ids in one go first, a round trip, instead of a block at a time.
    ASSERT_TRUE(r.h.net(0).client().ReserveIds(kBlocks));
    // The ids must have arrived before the loop below, which makes all the blocks without running
    // a frame in between.
    ASSERT_TRUE(r.h.StepUntil([&] { return r.h.net(0).client().AvailableIds() >= kBlocks; }));
    r.As(0, [&] {
        // The index is written into the position, 100 blocks to a row, and picks the texture.
        // Block 1234 stands at x 34 - 50 = -16 and z 12 - 50 = -38 with texture 1234 % 109 = 35.
        // The master calls the method itself, so no requests from a guest are involved.
        for (int k = 0; k < kBlocks; ++k)
            r.build(0).SpawnBuildingMaster("Blockx1x2x", {static_cast<float>(k % 100) - 50, 0.75f, static_cast<float>(k / 100) - 50},
                                           math::Quat::Identity(), false, k % 109);
    });
    // Client 1 must hold the full set before client 2 joins, so that the time taken below covers
    // the late join and not the building.
    ASSERT_TRUE(r.h.StepUntil([&] { return r.Count(1, "Blockx1x2x(Clone)") == kBlocks; }, 6000))
        << r.Count(0, "Blockx1x2x(Clone)") << " on the master, " << r.Count(1, "Blockx1x2x(Clone)") << " on the guest";
    // Real time, not the harness's frames. It is printed as a figure and not checked, so a slow
    // machine does not fail the test.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(r.h.JoinRoom(2, "room"));
    ASSERT_TRUE(r.h.StepUntil([&] { return r.Count(2, "Blockx1x2x(Clone)") == kBlocks; }, 6000));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("figure join_10k_blocks_s %.2f s\n", seconds);
    int wrong = 0;
    for (Block* b : r.All<Block>(2, "Blockx1x2x(Clone)")) {
        const math::Vec3 p = b->transform().position();
        // Turns the position back into the index: z -38 and x -16 give 12 * 100 + 34 = 1234.
        // Rounding matters, since a coordinate that arrives slightly low would otherwise be cut
        // down to the neighbour's index.
        const int k = static_cast<int>(std::lround(p.z + 50)) * 100 + static_cast<int>(std::lround(p.x + 50));
        wrong += b->block_texture != k % 109;
    }
    EXPECT_EQ(wrong, 0);
    // Sending so many objects at once must not cost any of the three clients its place in the
    // room.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(r.h.net(i).InRoom()) << "nobody is dropped";
}

}  // namespace
