// Map saves in rooms, on loopback: a master hosting from a save creates its objects by the room's
// rules, a player joining later sees all of them, a private room's save holds only the saver's
// own objects, the vehicle limit stops a load, and a 10,000-block save loads online.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/network/network_view.h"
#include "engine/prefs/prefs.h"
#include "game/building/block.h"
#include "game/building/mechanism.h"
#include "game/persistence/save_and_load.h"
#include "game/persistence/save_manager_old.h"
#include "game/play_scene/game_manager.h"
#include "engine/core/log.h"
#include "game/play_scene/play_scene_interfaces.h"
#include "play_world.h"

namespace {

namespace fs = std::filesystem;
using play_test::RoomPlay;
using game::RoomProperties;

std::string ReadAll(const fs::path& p) {
    // Reads the raw bytes; a file that cannot be opened gives an empty string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Root objects of a tag, live ones only (a door's parts carry its tag too).
std::vector<engine::GameObject*> Tagged(testing_support::TestWorld& w, const char* tag) {
    std::vector<engine::GameObject*> out;
    // An object whose destruction was requested can still be found by its tag until it is gone, so
    // it is left out of the count here.
    for (engine::GameObject* go : w.engine().FindGameObjectsWithTag(tag))
        if (!go->IsDestroyRequested() && !go->transform().parent()) out.push_back(go);
    return out;
}

// Writes the save the master is to host and chooses it, as the lobby's list does.
void ChooseSave(const std::string& bytes) {
    // The default folder, not one set on a component: the scene's own SaveAndLoad starts the load
    // while the room is being entered, before a test could set anything on it. So this has to run
    // before the master hosts.
    const fs::path folder = game::SaveAndLoad::Folder();
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "host.xml", std::ios::binary) << bytes;
    testing_support::TestWorld::StorePrefs([](engine::Prefs& p) { p.SetString("SaveFile", "host.xml"); });
}

// Two blocks, one vehicle and two mechanisms, five objects in all; the counts and the textures 5
// and 44 are expected by the tests that host it.
const char* kSave =
    "<Texture3>\n"
    "  <Blockx1x2x Px=\"2\" Py=\"0.75\" Pz=\"-3\" Rx=\"0\" Ry=\"0\" Rz=\"0\" T=\"5\" />\n"
    "  <Blockx1x2x Px=\"3\" Py=\"0.75\" Pz=\"-3\" Rx=\"0\" Ry=\"90\" Rz=\"0\" T=\"44\" />\n"
    "  <VehicleCar3 Px=\"10\" Py=\"0.6\" Pz=\"1\" Rx=\"0\" Ry=\"90\" Rz=\"0\" />\n"
    "  <MechanismDoor Px=\"4\" Py=\"1\" Pz=\"-3\" Rx=\"0\" Ry=\"270\" Rz=\"0\" />\n"
    "  <MechanismSign Px=\"5\" Py=\"1\" Pz=\"-3\" Rx=\"0\" Ry=\"0\" Rz=\"0\" Text=\"Bob &amp; Ann\" Color=\"2\" />\n"
    "</Texture3>\n";

// A room whose master, client 0, hosts from the given save. Any step that fails ends the
// constructor early and leaves entered false, so a test asserts entered before it uses the room.
struct Hosted {
    // With `join_after_load`, the master hosts alone until its load is done, and the others join
    // only then.
    explicit Hosted(RoomProperties::GameMode mode, const std::string& save = kSave, int clients = 2, int max_vehicles = 25,
                    bool join_after_load = false)
        : room(clients) {
        // Must come before the save is chosen, since that choice is itself a stored preference and
        // would be wiped.
        testing_support::TestWorld::ClearStoredPrefs();
        ChooseSave(save);
        net::RoomOptions options = play_test::RoomOf(mode);
        // The entries are changed in place through the reference, so the limit is in the options
        // before the room is created with them.
        for (auto& [key, value] : options.properties)
            if (key == "MaxVehicles") value = net::Value::Int32(max_vehicles);
        if (!join_after_load) {
            entered = room.Enter(options);
            return;
        }
        testing_support::NetHarness& h = room.h;
        // Everybody connects to the server first, but only client 0 creates the room; the others
        // stay outside until the load is done.
        for (int i = 0; i < clients; ++i)
            if (!h.Connect(i)) return;
        if (!h.CreateRoom(0, "room", options)) return;
        // The loading flag is also false before the load has begun, so the count has to be above 0
        // as well. A save that creates nothing would therefore never satisfy this wait.
        const bool loaded = h.StepUntil([&] {
            game::SaveAndLoad* sl = room.As(0, [&] { return h.world(0).FindComponent<game::SaveAndLoad>(); });
            return sl && !sl->loading && sl->loaded_count > 0;
        });
        if (!loaded) return;
        h.Step(10);
        for (int i = 1; i < clients; ++i)
            if (!h.JoinRoom(i, "room")) return;
        // A joiner counts as entered once its own scene has a game manager with a player. The
        // instance is looked up inside As, so that it is the one of that client's world.
        entered = h.StepUntil([&] {
            for (int i = 1; i < clients; ++i)
                if (!room.As(i, [] { return game::GameManager::Instance.Get() && game::GameManager::Instance->player; })) return false;
            return true;
        });
    }
    RoomPlay room;
    bool entered = false;
};

std::vector<int> Textures(testing_support::TestWorld& w) {
    std::vector<int> t;
    for (engine::GameObject* go : Tagged(w, "Block")) t.push_back(go->GetComponent<game::Block>()->block_texture);
    // Objects may turn up in another order on each client; sorted lists can be compared directly.
    std::sort(t.begin(), t.end());
    return t;
}

TEST(SaveOnline, AFreeRoomHostedFromASaveHasEveryObjectAsARoomObjectAndALateJoinerSeesThemAll) {
    // The second client joins after the load, so it cannot have seen the objects being created and
    // has to receive them as the existing state of the room.
    Hosted w(RoomProperties::GameMode::Creative_Free, kSave, 2, 25, true);
    ASSERT_TRUE(w.entered);
    testing_support::NetHarness& h = w.room.h;
    EXPECT_EQ(w.room.As(0, [&] { return h.world(0).FindComponent<game::SaveAndLoad>()->loaded_count; }), 5);
    // Objects reach a client over several steps, so the counts are waited for in both worlds and
    // not checked at once.
    ASSERT_TRUE(h.StepUntil([&] {
        for (int i = 0; i < 2; ++i)
            if (Tagged(h.world(i), "Block").size() != 2 || Tagged(h.world(i), "Vehicle").size() != 1 ||
                Tagged(h.world(i), "Mechanism").size() != 2)
                return false;
        return true;
    }));
    // The counts only show that the objects exist. A few more steps pass before textures, owners
    // and the sign are compared, so that a block arriving twice would appear in the texture list.
    h.Step(10);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "master" : "late joiner");
        EXPECT_EQ(Textures(h.world(i)), (std::vector<int>{5, 44}));
        for (const char* tag : {"Block", "Vehicle", "Mechanism"})
            for (engine::GameObject* go : Tagged(h.world(i), tag)) EXPECT_TRUE(go->GetComponent<engine::NetworkView>()->IsRoomObject()) << go->name();
        // Without this flag the loop would pass when no mechanism is a sign.
        bool sign = false;
        for (engine::GameObject* go : Tagged(h.world(i), "Mechanism")) {
            const game::Mechanism* m = go->GetComponent<game::Mechanism>();
            if (m->type != game::Mechanism::MechanismType::Sign) continue;
            sign = true;
            EXPECT_EQ(m->sign_text, "Bob & Ann");
            EXPECT_EQ(m->sign_color, 2);
        }
        EXPECT_TRUE(sign);
    }
    // This number is kept by the room and is what the vehicle limit is measured against, so a
    // loaded vehicle has to be counted too.
    EXPECT_EQ(w.room.As(0, [] { return RoomProperties::GetVehiclesCount(); }), 1);
}

TEST(SaveOnline, APrivateRoomsLoadIsTheMastersOwnAndASaveThereHoldsOnlyTheSaversObjects) {
    Hosted w(RoomProperties::GameMode::Creative_Private);
    ASSERT_TRUE(w.entered);
    testing_support::NetHarness& h = w.room.h;
    // Looks from the second client's world: ownership has to be right where the objects were
    // received, not just where they were made.
    ASSERT_TRUE(h.StepUntil([&] { return Tagged(h.world(1), "Block").size() == 2; }));
    const net::ActorId master = w.room.Actor(0);
    for (engine::GameObject* go : Tagged(h.world(1), "Block")) {
        EXPECT_FALSE(go->GetComponent<engine::NetworkView>()->IsRoomObject());
        EXPECT_EQ(go->GetComponent<engine::NetworkView>()->OwnerActor(), master);
    }
    // B builds one block of its own and saves: the file holds only that one.
    ASSERT_TRUE(w.room.As(1, [&] {
        // The last argument travels with the object to every client; its 12 is the block's texture
        // and appears in the saved file as T="12".
        return engine::Network::Of(h.world(1).engine())->Instantiate("Blocks/Blockx1x2x", {9, 0.75f, 9}, {}, 0,
                                                                    {net::Value::Int32(12)});
    }));
    // The master must see all three blocks, so the player's block is known to be in the room
    // before the save leaves the master's two out.
    ASSERT_TRUE(h.StepUntil([&] { return Tagged(h.world(0), "Block").size() == 3; }));
    game::SaveAndLoad* b = w.room.As(1, [&] { return h.world(1).FindComponent<game::SaveAndLoad>(); });
    ASSERT_TRUE(w.room.As(1, [&] { return b->Save("mine"); }));
    // The player's world also holds the master's blocks, car, door and sign; none of them may be
    // in this file.
    EXPECT_EQ(ReadAll(fs::path(b->folder) / "mine.xml"),
              "<Texture3>\n"
              "  <Blockx1x2x Px=\"9\" Py=\"0.75\" Pz=\"9\" Rx=\"0\" Ry=\"0\" Rz=\"0\" T=\"12\" />\n"
              "</Texture3>\n");
}

TEST(SaveOnline, TheVehicleLimitStopsTheWholeLoadAtTheFirstVehicleOverIt) {
    // With a limit of 2, the first two cars are created and the third stops the load. The block
    // after it shows the difference between skipping one vehicle and ending the load.
    const std::string save =
        "<Texture3>\n"
        "  <Blockx1x2x Px=\"2\" Py=\"0.75\" Pz=\"-3\" Rx=\"0\" Ry=\"0\" Rz=\"0\" T=\"1\" />\n"
        "  <VehicleCar3 Px=\"10\" Py=\"0.6\" Pz=\"1\" Rx=\"0\" Ry=\"0\" Rz=\"0\" />\n"
        "  <VehicleCar3 Px=\"14\" Py=\"0.6\" Pz=\"1\" Rx=\"0\" Ry=\"0\" Rz=\"0\" />\n"
        "  <VehicleCar3 Px=\"18\" Py=\"0.6\" Pz=\"1\" Rx=\"0\" Ry=\"0\" Rz=\"0\" />\n"
        "  <Blockx1x2x Px=\"3\" Py=\"0.75\" Pz=\"-3\" Rx=\"0\" Ry=\"0\" Rz=\"0\" T=\"2\" />\n"
        "</Texture3>\n";
    Hosted w(RoomProperties::GameMode::Creative_Free, save, 1, 2);
    ASSERT_TRUE(w.entered);
    testing_support::NetHarness& h = w.room.h;
    ASSERT_TRUE(h.StepUntil([&] { return Tagged(h.world(0), "Vehicle").size() == 2; }));
    // Reaching two vehicles is not enough: the extra steps give a third car or the last block time
    // to appear if the load had gone on.
    h.Step(30);
    EXPECT_EQ(Tagged(h.world(0), "Vehicle").size(), 2u);
    EXPECT_EQ(Textures(h.world(0)), (std::vector<int>{1})) << "nothing after the vehicle over the limit";
    // The refused car must not be counted, or the room would seem fuller than it is.
    EXPECT_EQ(w.room.As(0, [] { return RoomProperties::GetVehiclesCount(); }), 2);
}

TEST(SaveOnline, ATenThousandBlockSaveLoadsOnlineAndAJoinerReceivesEveryBlock) {
    std::string save = "<Texture3>\n";
    // Fills a grid of 100 by 100 so that no two blocks share a place; textures repeat from 0 to
    // 108. The last block, 9999, stands at Px 99 and Pz 99 with texture 80.
    for (int i = 0; i < 10'000; ++i)
        save += "  <Blockx1x2x Px=\"" + std::to_string(i % 100) + "\" Py=\"0.75\" Pz=\"" + std::to_string(i / 100) +
                "\" Rx=\"0\" Ry=\"0\" Rz=\"0\" T=\"" + std::to_string(i % 109) + "\" />\n";
    save += "</Texture3>\n";
    Hosted w(RoomProperties::GameMode::Creative_Free, save, 2, 25, true);
    ASSERT_TRUE(w.entered);
    testing_support::NetHarness& h = w.room.h;
    // The second argument raises the limit of the wait, since this many blocks take far longer to
    // arrive than the few in the other tests.
    ASSERT_TRUE(h.StepUntil([&] { return Tagged(h.world(1), "Block").size() == 10'000; }, 3600))
        << Tagged(h.world(0), "Block").size() << " on the master, " << Tagged(h.world(1), "Block").size() << " on the joiner";
    EXPECT_EQ(Tagged(h.world(0), "Block").size(), 10'000u);
    // Sending this much must not cost either side its connection, which the block counts alone
    // would not show.
    EXPECT_TRUE(h.net(0).InRoom()) << "the master is not dropped";
    EXPECT_TRUE(h.net(1).InRoom());
}

// The legacy quick load makes room objects, which are the master's: elsewhere B does nothing.
TEST(SaveOnline, TheLegacyLoadOnAClientThatIsNotTheMasterCreatesNothing) {
    // An empty save, so the blocks counted below come only from this test's own calls.
    Hosted w(RoomProperties::GameMode::Creative_Free, "<Texture3 />\n");
    ASSERT_TRUE(w.entered);
    testing_support::NetHarness& h = w.room.h;
    const fs::path folder = fs::path(testing_support::TestWorld::SandboxDir()) / "hvx_online";
    // Only removed and not created again, so the first save has to make the folder itself.
    fs::remove_all(folder);
    std::vector<game::SaveManagerOld*> old;
    for (int i = 0; i < 2; ++i) {
        old.push_back(w.room.As(i, [&] { return h.world(i).FindComponent<game::GameManager>()->gameObject().AddComponent<game::SaveManagerOld>(); }));
        // Both clients use the same folder, so the second one does find the master's file: its
        // load is refused for not being the master, not for want of a save.
        old[i]->folder = folder;
    }
    ASSERT_TRUE(w.room.As(0, [&] {
        return engine::Network::Of(h.world(0).engine())->InstantiateRoomObject("Blocks/Blockx1x2x", {1, 0.75f, 1}, {}, 0, {});
    }));
    h.Step(5);
    ASSERT_TRUE(w.room.As(0, [&] { return old[0]->Save(); }));
    std::vector<std::string> lines;
    // Added just before the call and removed right after it: the listener writes to a local list,
    // and the messages of later steps do not belong to this check.
    const auto listener = engine::Log::AddListener([&](const engine::LogEntry& e) { lines.push_back(e.message); });
    w.room.As(1, [&] { old[1]->Load(); return 0; });
    engine::Log::RemoveListener(listener);
    h.Step(10);
    // Both worlds are checked, since an object created wrongly could exist only on the client that
    // made it.
    EXPECT_EQ(Tagged(h.world(0), "Block").size(), 1u);
    EXPECT_EQ(Tagged(h.world(1), "Block").size(), 1u);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("only the room's master") != std::string::npos; }),
              lines.end());
    // The master's B does load: a second block.
    w.room.As(0, [&] { old[0]->Load(); return 0; });
    // The load adds to what is there and does not clear the scene: the one block from before and
    // the one from the file make two.
    ASSERT_TRUE(h.StepUntil([&] { return Tagged(h.world(1), "Block").size() == 2; }));
}

}  // namespace
