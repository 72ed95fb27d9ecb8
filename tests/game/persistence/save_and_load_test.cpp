// SaveAndLoad in an offline play scene: the bytes a scene saves to, the round trip through an
// emptied scene, which objects a save takes, the rules of loading, names and failed writes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/device/atomic_file.h"

#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "game/building/block.h"
#include "game/building/mechanism.h"
#include "game/persistence/map_save_file.h"
#include "game/persistence/save_and_load.h"
#include "game/persistence/save_name.h"
#include "game/play_scene/play_scene_interfaces.h"
#include "game/vehicles/horse_controller.h"
#include "play_world.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An offline play scene with a save folder of its own. The constructor points the scene's
// SaveAndLoad at that folder, so a test can save, load and look at the files without meeting those
// of another test.
struct SaveWorld {
    explicit SaveWorld(int texture = 16) : play(texture) {
        sl = play.gm().GetComponent<game::SaveAndLoad>();
        // The counter gives each instance in this process a new folder; removing it first clears
        // what an earlier run may have left under the same number.
        folder = fs::path(testing_support::TestWorld::SandboxDir()) / ("saves_" + std::to_string(++counter));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Joining an empty name adds a trailing separator, so the string ends like "saves_1/".
        sl->folder = (folder / "").string();
    }
    engine::GameObject* Make(const std::string& path, math::Vec3 p, math::Vec3 r = {}) {
        engine::GameObject* go = play.engine().Instantiate(path, p, math::Quat::Euler(r));
        // Reports a missing template but lets the test go on, so the result can be null.
        EXPECT_TRUE(go) << path;
        return go;
    }
    void Block(const std::string& name, math::Vec3 p, math::Vec3 r, int texture) {
        // The texture goes straight into the component; the save reads it from there as T.
        if (auto* go = Make("Blocks/" + name, p, r)) go->GetComponent<game::Block>()->block_texture = texture;
    }
    void Sign(math::Vec3 p, const std::string& text, int color) {
        engine::GameObject* go = Make("Mechanism/MechanismSign", p);
        go->GetComponent<game::Mechanism>()->SetSignText(text);
        go->GetComponent<game::Mechanism>()->SetColor(color);
    }
    // Destroys every saved kind of object, so that a load starts from an empty map.
    void Clear() {
        for (const char* tag : {"Block", "Vehicle", "Mechanism"})
            for (engine::GameObject* go : play.engine().FindGameObjectsWithTag(tag))
                if (!go->transform().parent()) play.engine().Destroy(go);
        // Destruction is only requested above; the steps let it take effect before the test saves
        // or loads again.
        play.world.Step(2);
    }
    std::string File(const std::string& name) { return ReadAll(folder / name); }

    static inline int counter = 0;
    play_test::OfflinePlay play;
    // Points to a component of the scene in play and is valid only as long as that lives.
    game::SaveAndLoad* sl = nullptr;
    fs::path folder;
};

// A scene with two blocks (one turned), a car, a door and a sign saves to exactly these bytes.
TEST(SaveAndLoad, SavesTheSceneToTheGoldenBytes) {
    SaveWorld w;
    w.Block("Blockx1x2x", {2, 0.75f, -3}, {}, 0);
    // Turned by 180 degrees and with a texture other than 0, so the bytes show that rotation and T
    // are taken from this object and are not defaults.
    w.Block("Blockx2x1x90", {3, 1.75f, -3}, {0, 180, 0}, 6);
    w.Make("Mechanism/MechanismDoor", {4, 1, -3}, {0, 270, 0});
    // The quote, the ampersand and the less-than sign are escaped in the file; the greater-than
    // sign and the Cyrillic letters are written as they are.
    w.Sign({5, 1, -3}, "& \" < > Привет", 2);
    w.play.world.Step(2);
    // Saved before a physics step moves it: the pose as placed.
    w.Make("Vehicles/VehicleCar3", {10.25f, 0.6512346f, 0}, {0, 90, 0});
    // The door and the sign were made before the car, yet the car comes before them in the file:
    // the groups decide the order, not the time of creation.
    ASSERT_TRUE(w.sl->Save("golden"));
    EXPECT_EQ(w.File("golden.xml"),
              "<Texture16>\n"
              "  <Blockx1x2x Px=\"2\" Py=\"0.75\" Pz=\"-3\" Rx=\"0\" Ry=\"0\" Rz=\"0\" T=\"0\" />\n"
              "  <Blockx2x1x90 Px=\"3\" Py=\"1.75\" Pz=\"-3\" Rx=\"0\" Ry=\"180\" Rz=\"0\" T=\"6\" />\n"
              "  <VehicleCar3 Px=\"10.25\" Py=\"0.6512346\" Pz=\"0\" Rx=\"0\" Ry=\"90\" Rz=\"0\" />\n"
              "  <MechanismDoor Px=\"4\" Py=\"1\" Pz=\"-3\" Rx=\"0\" Ry=\"270\" Rz=\"0\" />\n"
              "  <MechanismSign Px=\"5\" Py=\"1\" Pz=\"-3\" Rx=\"0\" Ry=\"0\" Rz=\"0\" Text=\"&amp; &quot; &lt; > Привет\" Color=\"2\" />\n"
              "</Texture16>\n");
}

TEST(SaveAndLoad, RoundTripThroughAnEmptySceneGivesTheSameMap) {
    SaveWorld w(5);
    // The textures differ between the three blocks, so a value lost or given to the wrong block
    // shows in the comparison.
    w.Block("Blockx1x2x", {2, 0.75f, -3}, {}, 0);
    w.Block("Blockx2x1x90", {3, 1.75f, -3}, {0, 90, 0}, 108);
    w.Block("Blockx2x2x", {-7, 1.25f, 12}, {0, 270, 0}, 44);
    w.Make("Vehicles/VehicleCar3", {10.25f, 0.6512346f, -4}, {0, 180, 0});
    engine::GameObject* horse = w.Make("Vehicles/VehicleCar01", {-10, 0.5f, 3}, {0, 90, 0});  // a ridable horse
    // The horse is a child that turns on its own under the vehicle's root. The root keeps its yaw
    // of 90, and the child's local yaw of 45 is saved apart from it as LRy.
    horse->GetComponent<game::HorseController>()->horse->transform().SetLocalRotation(math::Quat::Euler(0, 45, 0));
    w.Make("Mechanism/MechanismDoor", {4, 1, -3}, {0, 90, 0});
    w.Sign({5, 1, -3}, "Bob & Ann's \"fort\"", 3);
    // Saving while they still fall would put a pose in the file that has nothing to do with where
    // they rest, and the second save could not match it.
    w.play.world.Step(120);  // the car and the horse come to rest on the ground
    ASSERT_TRUE(w.sl->Save("first"));
    const std::string first = w.File("first.xml");
    // Physics decides the resting height, so the search stops right before the value of Py and the
    // next check picks up after it.
    const auto horse_at = first.find("<VehicleCar01 Px=\"-10\" Py=\"");
    ASSERT_NE(horse_at, std::string::npos) << first;
    EXPECT_NE(first.find("Rx=\"0\" Ry=\"90\" Rz=\"0\" LRy=\"45\" />", horse_at), std::string::npos) << first;

    w.Clear();
    // Proves that the scene is really empty; otherwise objects left over could pass for loaded
    // ones.
    ASSERT_TRUE(w.sl->Save("empty"));
    EXPECT_EQ(w.File("empty.xml"), "<Texture5 />\n");
    w.sl->Load("first.xml");
    // Three blocks, two vehicles and two mechanisms.
    EXPECT_EQ(w.sl->loaded_count, 7);
    w.play.world.Step(2);
    ASSERT_TRUE(w.sl->Save("second"));
    // Blocks and mechanisms come back to the byte; vehicles go on under physics, so within a
    // few centimetres (a loaded car once rose 0.8 m, lifted onto its wheels as a new one is).
    const auto a = game::ReadMapSave(first), b = game::ReadMapSave(w.File("second.xml"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->root, b->root);
    // Elements are paired by index below, which needs equal counts and relies on the load and the
    // save both keeping the order.
    ASSERT_EQ(a->elements.size(), b->elements.size());
    for (std::size_t i = 0; i < a->elements.size(); ++i) {
        const game::MapSaveElement &was = a->elements[i], &now = b->elements[i];
        ASSERT_EQ(was.name, now.name);
        ASSERT_EQ(was.attributes.size(), now.attributes.size()) << was.name;
        // A search backwards from position 0 can match only at the start, so this asks whether the
        // name begins with "Vehicle".
        const bool vehicle = was.name.rfind("Vehicle", 0) == 0;
        for (std::size_t j = 0; j < was.attributes.size(); ++j) {
            const auto& [key, value] = was.attributes[j];
            EXPECT_EQ(key, now.attributes[j].first) << was.name;
            // LRy is compared exactly even on a vehicle: physics moves the body, but the horse's
            // local turn should stay as it was loaded.
            if (!vehicle || key == "LRy") {
                EXPECT_EQ(value, now.attributes[j].second) << was.name << " " << key;
            } else {
                float angle = game::GetFloat(was, key) - game::GetFloat(now, key);
                // Angles wrap around: 359.98 against 0.01 differs by 359.97, which the remainder
                // turns into -0.03, within the tolerance. Positions, whose keys start with P, are
                // compared as plain distances.
                if (key[0] == 'R') angle = std::remainder(angle, 360.0f);
                EXPECT_NEAR(angle, 0, 0.05f) << was.name << " " << key;
            }
        }
    }
}

TEST(SaveAndLoad, SavesOnlyRootObjectsInGroupOrderWithoutClone) {
    SaveWorld w(2);
    // Made in the reverse of the expected order, so a save that followed creation order would
    // fail.
    w.Make("Mechanism/MechanismDoor", {4, 1, -3});
    w.Make("Vehicles/VehicleCar3", {1, 0, 1});
    w.Block("Blockx1x2x", {0, 0.75f, 0}, {}, 1);
    // The 9 is used by no other object here, so finding it in the file means that this block was
    // saved.
    engine::GameObject* carried = w.Make("Blocks/Blockx1x2x", {9, 9, 9});
    carried->transform().SetParent(&w.play.gm().transform());
    w.play.world.Step(1);
    ASSERT_TRUE(w.sl->Save("order"));
    const std::string doc = w.File("order.xml");
    // Instantiated objects have "(Clone)" at the end of their names; parentheses are not allowed
    // in an XML element name, and a load looks up the template without the suffix.
    EXPECT_EQ(doc.find("Clone"), std::string::npos);
    EXPECT_EQ(doc.find("Px=\"9\""), std::string::npos) << "a parented block was saved";
    const auto b = doc.find("<Blockx1x2x"), v = doc.find("<VehicleCar3"), m = doc.find("<MechanismDoor");
    ASSERT_NE(b, std::string::npos);
    EXPECT_LT(b, v);
    EXPECT_LT(v, m);
}

TEST(SaveAndLoad, LoadRules) {
    // For each element: how many objects it creates, the name to find the object by, the texture a
    // block should have, and whether the load logs "Null".
    struct Case { const char* element; int created; const char* expect_name; int texture; bool null_logged; };
    // Bad numbers do not stop a load: a T of "5.0" gives texture 0, and NaN, Infinity and 1e39
    // each give coordinate 0. Two kinds of element create nothing: one without a template, which
    // logs "Null", and one at 1e7, too far out, which is skipped without that log.
    const Case cases[] = {
        {"<BlockVehiclex1x2x Px=\"1\" />", 0, "", 0, true},  // a block by its name: no such block template
        {"<Blockx1x2x Px=\"1\" Py=\"2\" Pz=\"3\" T=\"7\" />", 1, "Blockx1x2x(Clone)", 7, false},
        {"<Blockx1x2x />", 1, "Blockx1x2x(Clone)", 0, false},
        {"<Blockx1x2x T=\"5.0\" />", 1, "Blockx1x2x(Clone)", 0, false},
        {"<Blockx1x2x Px=\"NaN\" Py=\"Infinity\" Pz=\"1e39\" />", 1, "Blockx1x2x(Clone)", 0, false},
        {"<Blockx1x2x Px=\"1e7\" />", 0, "", 0, false},
        {"<Rock Px=\"1\" />", 0, "", 0, true},
        {"<MechanismWindow Px=\"1\" />", 0, "", 0, true},
        {"<VehicleCar3 Px=\"1\" />", 1, "VehicleCar3(Clone)", 0, false},
    };
    for (const Case& c : cases) {
        // A new world for each case, so that the search by name cannot find an object from the
        // case before.
        SaveWorld w(1);
        std::ofstream(w.folder / "case.xml") << "<Texture1>" << c.element << "</Texture1>";
        // Taken before the load and compared as an increase, since the scene's start may have
        // logged the same text.
        const int nulls = w.play.world.CountLogs(engine::LogLevel::Info, "Null");
        w.sl->Load("case.xml");
        EXPECT_EQ(w.sl->loaded_count, c.created) << c.element;
        EXPECT_EQ(w.play.world.CountLogs(engine::LogLevel::Info, "Null") > nulls, c.null_logged) << c.element;
        if (c.created == 1) {
            engine::GameObject* go = w.play.engine().Find(c.expect_name);
            ASSERT_TRUE(go) << c.element;
            const math::Vec3 p = go->transform().position();
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.element;
            // A vehicle has no Block component, so the texture in its row is not looked at.
            if (auto* block = go->GetComponent<game::Block>()) {
                EXPECT_EQ(block->block_texture, c.texture) << c.element;
            }
        }
    }
}

TEST(SaveAndLoad, BrokenAndMissingFilesCreateNothing) {
    SaveWorld w(1);
    w.sl->Load("nothing.xml");
    // The log says that there is no such file, and exactly once.
    EXPECT_EQ(w.play.world.CountLogs(engine::LogLevel::Info, "Файла нет"), 1);
    std::string many = "<Texture1>\n";
    for (int i = 0; i < 300; ++i) many += "  <Blockx1x2x Px=\"" + std::to_string(i) + "\" Py=\"0.75\" Pz=\"0\" Rx=\"0\" Ry=\"0\" Rz=\"0\" T=\"3\" />\n";
    many += "</Texture1>\n";
    for (std::size_t cut = 997; cut < many.size(); cut += 997) {
        std::ofstream(w.folder / "cut.xml", std::ios::binary | std::ios::trunc) << many.substr(0, cut);
        w.sl->Load("cut.xml");
        // The first cut, at 997 bytes, comes after fourteen complete block elements, and still
        // none may be created: the document has to be read as a whole before the first object is
        // made.
        EXPECT_EQ(w.sl->loaded_count, 0) << cut;
    }
    EXPECT_TRUE(w.play.engine().FindGameObjectsWithTag("Block").empty());
}

TEST(SaveAndLoad, SaveNames) {
    struct Case { std::string name; bool written; const char* file; };
    // A null file means that only the number of files is checked. Separators of both kinds,
    // control characters and an embedded NUL are refused. 200 characters pass and 300 do not;
    // common file systems allow 255 bytes for a name.
    const Case cases[] = {
        {"", true, ".xml"},
        {"a.b", true, "a.b.xml"},
        {"../x", false, nullptr},
        {"a/b", false, nullptr},
        {"a\\b", false, nullptr},
        {std::string("a\0b", 3), false, nullptr},
        {"tab\there", false, nullptr},
        {std::string(300, 'n'), false, nullptr},
        {std::string(200, 'n'), true, nullptr},
    };
    for (const Case& c : cases) {
        SaveWorld w(1);
        // The place where "../x" would end up if it were joined to the folder unchecked. Removed
        // first, so that an old file there does not fail the check below.
        const fs::path outside = w.folder.parent_path() / "x.xml";
        fs::remove(outside);
        EXPECT_EQ(w.sl->Save(c.name), c.written) << c.name.size();
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator(w.folder)) { (void)entry; ++files; }
        // Counts whatever is in the folder, so a temporary file left beside the save would fail
        // this as well.
        EXPECT_EQ(files, c.written ? 1u : 0u) << c.name.size();
        EXPECT_FALSE(fs::exists(outside));
        if (c.file) {
            EXPECT_TRUE(fs::exists(w.folder / c.file)) << c.file;
        }
        if (!c.written) {
            EXPECT_EQ(w.sl->last_error, "save_name_refused");
        }
    }
    // Loads take plain file names only: the stored "SaveFile" can be edited by hand.
    for (const char* bad : {"../x.xml", "/etc/passwd", "a/b.xml", "..", "."}) EXPECT_FALSE(game::IsPlainSaveFileName(bad)) << bad;
    // An empty save name produces exactly this file, so it has to be loadable although nothing
    // stands before the dot.
    EXPECT_TRUE(game::IsPlainSaveFileName(".xml"));
    // The name is cut at the first dot, not the last, so "a.b.xml" gives "a" and not "a.b".
    EXPECT_EQ(game::ReadStringWithoutPoint("a.b.xml"), "a");
    EXPECT_EQ(game::ReadStringWithoutPoint(".xml"), "");
    EXPECT_EQ(game::GetCurrentName("Blockx1x2x(Clone)"), "Blockx1x2x");
}

TEST(SaveAndLoad, AFailedWriteLeavesTheOldFileAndReportsFailure) {
    SaveWorld w(1);
    w.Block("Blockx1x2x", {0, 0.75f, 0}, {}, 1);
    w.play.world.Step(1);
    ASSERT_TRUE(w.sl->Save("keep"));
    const std::string before = w.File("keep.xml");
    // Changes the scene, so that the next save has other bytes than the first. Without it an
    // overwritten file would look the same as an untouched one.
    w.Block("Blockx1x2x", {5, 0.75f, 0}, {}, 2);
    w.play.world.Step(1);
    // Replaces the last step of a save, the write itself; the scene is still collected and turned
    // into text before the error comes back.
    w.sl->write_file = [](const fs::path&, std::string_view) -> math::Result<void> {
        return math::Error{math::ErrorCode::IoError, "disk full (injected)"};
    };
    EXPECT_FALSE(w.sl->Save("keep"));
    EXPECT_EQ(w.sl->last_error, "save_failed");
    EXPECT_EQ(w.File("keep.xml"), before);

    // The real writer into a folder it may not write to (root ignores permissions).
    w.sl->write_file = engine::WriteFileAtomically;
    if (::geteuid() != 0) {
        // Without write permission on the folder no new file can be created in it, though the
        // existing one can still be read.
        fs::permissions(w.folder, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(w.sl->Save("keep"));
        // Given back before the next save, which needs it, and before a later run tries to remove
        // the folder.
        fs::permissions(w.folder, fs::perms::owner_all);
        EXPECT_EQ(w.File("keep.xml"), before);
    }
    // The same save goes through once writing works again, so an earlier failure leaves nothing
    // behind that blocks it.
    ASSERT_TRUE(w.sl->Save("keep"));
    EXPECT_NE(w.File("keep.xml"), before);
    for (const auto& entry : fs::directory_iterator(w.folder))
        EXPECT_EQ(entry.path().filename(), "keep.xml") << "a temporary file was left";
}

}  // namespace
