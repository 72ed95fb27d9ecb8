// The legacy binary save: the record layout of a tiny graph byte by byte, round trips, the tail
// after the message end, refusals before anything is created, and SaveManagerOld in a scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/building/block.h"
#include "game/building/mechanism.h"
#include "game/persistence/legacy_save_file.h"
#include "game/persistence/save_manager_old.h"
#include "play_world.h"

namespace {

namespace fs = std::filesystem;
using game::LegacySaveData;
using game::LegacySaveRecord;

// The published layout, spelled out independently of the writer.
struct Bytes {
    // The bytes so far. Each method appends to them and returns the object, so a record reads as
    // one chain.
    std::string s;
    Bytes& u8(int v) { s.push_back(static_cast<char>(v)); return *this; }
    // Least significant byte first: 1 becomes 01 00 00 00. The cast to unsigned gives a negative
    // value a well-defined shift, so -1 becomes four ff bytes.
    Bytes& i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i) u8((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff);
        return *this;
    }
    // Writes the float's bit pattern, not a converted number: 1.0f is 3f800000 and comes out as 00
    // 00 80 3f.
    Bytes& f32(float f) { std::uint32_t u; std::memcpy(&u, &f, 4); return i32(static_cast<std::int32_t>(u)); }
    // The length stands before the text in one byte, which holds only below 128; a longer text
    // needs more length bytes.
    Bytes& str(const std::string& t) { u8(static_cast<int>(t.size())); s += t; return *this; }  // all < 128 here
};

const std::string kLib(game::kLegacyLibraryName);
// The full name of a generic list, with the game's library named inside the brackets. It must
// match to the character, since it is compared as bytes.
std::string List(const std::string& item) { return "System.Collections.Generic.List`1[[SaveManagerOld+" + item + ", " + kLib + "]]"; }

// The smallest graph that still varies: one block, no vehicle, one active mechanism. The empty
// list between two filled ones brings in the zero-length array.
LegacySaveData Tiny() {
    LegacySaveData d;
    d.blocks_data.push_back({"Blockx1x2x", {1, 2, 3}, {0, 90, 0}, false});
    d.mechanism_data.push_back({"MechanismDoor", {4, 1, -3}, {0, 270, 0}, true});
    return d;
}

TEST(LegacySaveFile, ATinyGraphHasThePublishedRecordLayout) {
    Bytes b;
    b.u8(0).i32(1).i32(-1).i32(1).i32(0);  // header: root 1, version 1.0
    // The library gets id 2, and the classes of the game below end their description with that 2.
    b.u8(12).i32(2).str(kLib);             // the game's library
    // SaveData, id 1: three system-class members, each a reference to its list.
    b.u8(5).i32(1).str("SaveManagerOld+SaveData").i32(3).str("blocks_data").str("vehicles_data").str("mechanism_data");
    b.u8(3).u8(3).u8(3).str(List("BlockData")).str(List("VehicleData")).str(List("MechanismData")).i32(2);
    // Only references stand here; the lists they name, 3, 4 and 5, follow as records of their own.
    b.u8(9).i32(3).u8(9).i32(4).u8(9).i32(5);
    // The lists, ids 3 to 5: _items (a reference to the array), _size, _version.
    b.u8(4).i32(3).str(List("BlockData")).i32(3).str("_items").str("_size").str("_version");
    b.u8(4).u8(0).u8(0).str("SaveManagerOld+BlockData[]").i32(2).u8(8).u8(8);
    // Items in array 6, one in use, version 1. The array has room for 4, so the size kept here is
    // what tells items from spare places.
    b.u8(9).i32(6).i32(1).i32(1);
    b.u8(4).i32(4).str(List("VehicleData")).i32(3).str("_items").str("_size").str("_version");
    b.u8(4).u8(0).u8(0).str("SaveManagerOld+VehicleData[]").i32(2).u8(8).u8(8);
    // An empty list still points to an array, number 7, with size and version 0.
    b.u8(9).i32(7).i32(0).i32(0);
    b.u8(4).i32(5).str(List("MechanismData")).i32(3).str("_items").str("_size").str("_version");
    b.u8(4).u8(0).u8(0).str("SaveManagerOld+MechanismData[]").i32(2).u8(8).u8(8);
    b.u8(9).i32(8).i32(1).i32(1);
    // The arrays, ids 6 to 8: single-dimension, of the record class; capacity 4 with nulls.
    b.u8(7).i32(6).u8(0).i32(1).i32(4).u8(4).str("SaveManagerOld+BlockData").i32(2).u8(9).i32(9).u8(13).u8(3);
    // With length 0 there is neither a reference nor a run of nulls. The block array above has one
    // reference and a run of 3 nulls, which together fill its 4 places.
    b.u8(7).i32(7).u8(0).i32(1).i32(0).u8(4).str("SaveManagerOld+VehicleData").i32(2);
    b.u8(7).i32(8).u8(0).i32(1).i32(4).u8(4).str("SaveManagerOld+MechanismData").i32(2).u8(9).i32(10).u8(13).u8(3);
    // The block, id 9: a string object and two inline SerializableVector3 values.
    b.u8(5).i32(9).str("SaveManagerOld+BlockData").i32(3).str("name").str("position").str("rotation");
    // After the three member kinds comes the extra detail in the same order: none for the string,
    // then class name and library for each vector. The last 2 is the library of BlockData itself.
    b.u8(1).u8(4).u8(4).str("SaveManagerOld+SerializableVector3").i32(2).str("SaveManagerOld+SerializableVector3").i32(2).i32(2);
    b.u8(6).i32(11).str("Blockx1x2x");
    // The first vector spells out its class and members, and its id 12 then stands for that
    // description.
    b.u8(5).i32(12).str("SaveManagerOld+SerializableVector3").i32(3).str("x").str("y").str("z").u8(0).u8(0).u8(0).u8(11).u8(11).u8(11).i32(2);
    b.f32(1).f32(2).f32(3);
    // The second vector is object 13 described by 12, so only its three values follow: the
    // rotation 0, 90, 0.
    b.u8(1).i32(13).i32(12).f32(0).f32(90).f32(0);
    // The door, id 10, with its bool.
    b.u8(5).i32(10).str("SaveManagerOld+MechanismData").i32(4).str("name").str("position").str("rotation").str("active");
    // As for the block, with a fourth member: the bool's detail is the single 1 after the two
    // vector classes.
    b.u8(1).u8(4).u8(4).u8(0).str("SaveManagerOld+SerializableVector3").i32(2).str("SaveManagerOld+SerializableVector3").i32(2).u8(1).i32(2);
    b.u8(6).i32(14).str("MechanismDoor");
    // The vector class was described inside the block, so both of the door's vectors point back to
    // 12. This works only because the block is written first.
    b.u8(1).i32(15).i32(12).f32(4).f32(1).f32(-3);
    b.u8(1).i32(16).i32(12).f32(0).f32(270).f32(0);
    // The door's active flag, true, comes last because the values follow the order of the member
    // names.
    b.u8(1);
    b.u8(11);  // message end

    const std::string written = game::WriteLegacySave(Tiny());
    // Equal sizes are required first, so that the loop can index both strings with one counter.
    ASSERT_EQ(written.size(), b.s.size());
    for (std::size_t i = 0; i < written.size(); ++i) ASSERT_EQ(written[i], b.s[i]) << "first difference at byte " << i;
}

// A size mismatch leaves only this helper, before the indexing; the calling test carries on.
// Floats are compared exactly because the file keeps their bits.
void ExpectSame(const std::vector<LegacySaveRecord>& a, const std::vector<LegacySaveRecord>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].rotation, b[i].rotation);
        EXPECT_EQ(a[i].active, b[i].active);
    }
}

TEST(LegacySaveFile, RoundTripsListsOfEverySizeAndIgnoresATailAfterTheMessageEnd) {
    // 0 and 1 are the smallest lists, 4 fills the capacity seen in the tiny graph, 5 goes just
    // past it, and 300 is more than one byte can count.
    for (const std::size_t n : {0u, 1u, 4u, 5u, 300u}) {
        LegacySaveData d;
        // The three lists get different lengths, so swapping them would show: n = 5 gives 5
        // blocks, 2 vehicles (i = 1 and 3) and 2 mechanisms (i = 0 and 3).
        for (std::size_t i = 0; i < n; ++i) {
            const float f = static_cast<float>(i);
            d.blocks_data.push_back({"Blockx" + std::to_string(i), {f, -f, 0.25f * f}, {0, std::fmod(90.f * f, 360.f), 359.5f}, false});
            if (i % 2) d.vehicles_data.push_back({"VehicleCar3", {f, 1, 2}, {0, 180, 0}, false});
            // The name has letters of more than one byte, so a length counted in characters would
            // come out short. The flag alternates along the list: true for 0, false for 3, true
            // for 6.
            if (i % 3 == 0) d.mechanism_data.push_back({"Mechanism Знак & \"x\"", {f, 1, 2}, {0, 0, 0}, i % 2 == 0});
        }
        const std::string bytes = game::WriteLegacySave(d);
        // The tail ends in 5 and 1, bytes that also begin records, so a reader that went on past
        // the end would find something to parse.
        for (const std::string& file : {bytes, bytes + "stale tail of a longer older file \x05\x01"}) {
            auto read = game::ReadLegacySave(file);
            ASSERT_TRUE(read) << n << ": " << read.error().message;
            ExpectSame(read->blocks_data, d.blocks_data);
            ExpectSame(read->vehicles_data, d.vehicles_data);
            ExpectSame(read->mechanism_data, d.mechanism_data);
        }
    }
}

// A pattern that is not found fails the test here, so a case cannot quietly run on unchanged
// bytes. It is an EXPECT because a function that returns a value cannot use ASSERT.
std::string Replace(std::string s, const std::string& from, const std::string& to, std::size_t nth = 0) {
    std::size_t at = s.find(from);
    for (std::size_t i = 0; i < nth && at != std::string::npos; ++i) at = s.find(from, at + 1);
    EXPECT_NE(at, std::string::npos) << testing::PrintToString(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}
std::string I32(std::int32_t v) { return Bytes().i32(v).s; }

TEST(LegacySaveFile, RefusesAFileWholeOnAnythingOutsideTheGraph) {
    const std::string good = game::WriteLegacySave(Tiny());
    // The refusals below mean something only if the untouched file is accepted.
    ASSERT_TRUE(game::ReadLegacySave(good));
    struct Case { const char* what; std::string bytes; };
    // Each row harms the tiny file in one way. "+BlockData" followed by 3 is found only where the
    // class lists its three members. The huge length is five bytes that decode to 2147483647. The
    // array has 3 places left after its one reference, so 9 nulls overrun it, and a size of 5
    // exceeds its 4 places. A zero byte is built with an explicit length, since a plain literal
    // would end at it.
    const Case cases[] = {
        {"empty", ""},
        {"no header", good.substr(1)},
        {"wrong record type", Replace(good, std::string("\x05") + I32(1) + "\x17SaveManagerOld+SaveData", std::string("\x03") + I32(1) + "\x17SaveManagerOld+SaveData")},
        {"unknown class", Replace(good, "SaveManagerOld+SaveData", "SaveManagerOld+SaveDate")},
        {"unknown record class", Replace(good, "+BlockData\x03", "+BlockDatb\x03")},
        {"wrong member name", Replace(good, "blocks_data", "blocks_dat4")},
        {"wrong member type", Replace(good, std::string("\x0b\x0b\x0b"), std::string("\x06\x0b\x0b"))},
        {"dangling reference", Replace(good, std::string("\x09") + I32(9), std::string("\x09") + I32(999))},
        {"reference of the wrong kind", Replace(good, std::string("\x09") + I32(9), std::string("\x09") + I32(11))},
        {"huge length", Replace(good, "\x0dMechanismDoor", "\xff\xff\xff\xff\x07MechanismDoor")},
        {"duplicate id", Replace(good, std::string("\x06") + I32(11), std::string("\x06") + I32(10))},
        {"huge array", Replace(good, I32(6) + std::string("\x00", 1) + I32(1) + I32(4), I32(6) + std::string("\x00", 1) + I32(1) + I32(0x7fffffff))},
        {"nulls past the array's end", Replace(good, "\x0d\x03", "\x0d\x09")},
        {"list longer than its items", Replace(good, std::string("\x09") + I32(6) + I32(1), std::string("\x09") + I32(6) + I32(5))},
        {"no message end", good.substr(0, good.size() - 1)},
    };
    for (const Case& c : cases) {
        auto read = game::ReadLegacySave(c.bytes);
        EXPECT_FALSE(read) << c.what;
    }
    // Any library name is taken.
    std::string other_library = good;
    const std::size_t lib = other_library.find(kLib);
    // Five characters replace five, so the length byte before the name stays right. Only the
    // library record changes; the list type names keep the old library and the file must still be
    // read.
    other_library.replace(lib, 5, "Other");
    EXPECT_TRUE(game::ReadLegacySave(other_library));

    // Every proper prefix is tried; the longest lacks only the end byte.
    for (std::size_t cut = 0; cut < good.size(); ++cut) EXPECT_FALSE(game::ReadLegacySave(good.substr(0, cut))) << cut;
    // Nesting: a member value that is a class record holding itself, again and again.
    std::string deep = good.substr(0, good.find("\x09"));
    // The kept part stops at the first reference record, so the repeated byte stands where the
    // value of blocks_data is read.
    EXPECT_FALSE(game::ReadLegacySave(deep + std::string(200, '\x05')));
}

// SaveManagerOld in an offline play scene.
struct OldWorld {
    // The running number gives each object its own folder, and one left by an earlier run is
    // removed but not made again, so a test can start without it. The listener captures this
    // object, which must therefore stay where it is until the destructor.
    OldWorld() : play(1) {
        folder = fs::path(testing_support::TestWorld::SandboxDir()) / ("hvx_" + std::to_string(++counter));
        fs::remove_all(folder);
        old = play.gm().gameObject().AddComponent<game::SaveManagerOld>();
        old->folder = folder;
        old->save_name = "quick";
        log = engine::Log::AddListener([this](const engine::LogEntry& e) { lines.push_back(e.message); });
    }
    // Members are destroyed in reverse order, so the lines go before the play world. Without this
    // call, a message logged during the world's teardown would be added to a dead vector.
    ~OldWorld() { engine::Log::RemoveListener(log); }
    // Matches a whole message, not a part of one.
    bool Logged(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::vector<engine::GameObject*> Tagged(const char* tag) {
        std::vector<engine::GameObject*> out;
        // Objects already marked for destruction can still be found by tag, so they are left out
        // along with children.
        for (engine::GameObject* go : play.engine().FindGameObjectsWithTag(tag))
            if (!go->IsDestroyRequested() && !go->transform().parent()) out.push_back(go);  // parts of a door carry its tag
        return out;
    }
    void Clear() {
        for (const char* tag : {"Block", "Vehicle", "Mechanism"})
            for (engine::GameObject* go : play.engine().FindGameObjectsWithTag(tag)) play.engine().Destroy(go);
        // The destroys take effect as frames run, so the scene is empty only after stepping.
        play.world.Step(2);
    }
    static inline int counter = 0;
    // Declared ahead of the rest because the constructor needs the running scene to add the
    // component, and so that it is destroyed last.
    play_test::OfflinePlay play;
    game::SaveManagerOld* old = nullptr;
    fs::path folder;
    std::vector<std::string> lines;
    engine::Log::ListenerId log = 0;
};

TEST(SaveManagerOld, SavesAndLoadsBlocksAndOpenDoorsAsTheyStoodAndBlocksLoseTheirTexture) {
    OldWorld w;
    engine::GameObject* block = w.play.engine().Instantiate("Blocks/Blockx1x2x", {2, 0.75f, -3}, math::Quat::Euler(0, -90, 0));
    ASSERT_TRUE(block);
    // A legacy record holds a name, position, rotation and active flag, with no place for a
    // texture, so this 9 must come back as 0.
    block->GetComponent<game::Block>()->block_texture = 9;
    engine::GameObject* door = w.play.engine().Instantiate("Mechanism/MechanismDoor", {4, 1, -3}, math::Quat::Euler(0, 180, 0));
    ASSERT_TRUE(door);
    w.play.world.Step(2);
    door->GetComponent<game::Mechanism>()->Use();  // opens the door
    w.play.world.Step(1);

    // No success line exists yet, so the one found after Save comes from that call.
    EXPECT_FALSE(w.Logged("Save succesful"));
    ASSERT_TRUE(w.old->Save());
    EXPECT_TRUE(w.Logged("Save succesful"));
    ASSERT_TRUE(fs::exists(w.folder / "quick.hvx"));
    const LegacySaveData saved = w.old->Collect();
    ASSERT_EQ(saved.blocks_data.size(), 1u);
    EXPECT_EQ(saved.blocks_data[0].name, "Blockx1x2x");
    // The block was placed at -90 degrees, and -90 + 360 = 270. The angle is recovered from a
    // quaternion, hence the tolerance.
    EXPECT_NEAR(saved.blocks_data[0].rotation.y, 270, 1e-3) << "rotations are written in [0, 360)";

    // With the scene emptied, whatever is found afterwards came out of the file.
    w.Clear();
    w.old->Load();
    w.play.world.Step(2);
    const auto blocks = w.Tagged("Block");
    const auto doors = w.Tagged("Mechanism");
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(doors.size(), 1u);
    EXPECT_EQ(blocks[0]->GetComponent<game::Block>()->block_texture, 0);
    EXPECT_LT((blocks[0]->transform().position() - math::Vec3{2, 0.75f, -3}).Length(), 1e-4f);
    EXPECT_TRUE(doors[0]->GetComponent<game::Mechanism>()->active) << "a door saved open loads open";
}

TEST(SaveManagerOld, AFailedWriteLeavesTheOldFileAndNeverSaysItSaved) {
    OldWorld w;
    ASSERT_TRUE(w.play.engine().Instantiate("Blocks/Blockx1x2x", {2, 0.75f, -3}, {}));
    w.play.world.Step(1);
    ASSERT_TRUE(w.old->Save());
    std::ifstream in(w.folder / "quick.hvx", std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A second block makes the scene differ from the file; otherwise a save that did go through
    // would write the same bytes and go unnoticed.
    ASSERT_TRUE(w.play.engine().Instantiate("Blocks/Blockx1x2x", {3, 0.75f, -3}, {}));
    // Drops the success line of the first save, which would otherwise be taken for one from the
    // failed save.
    w.lines.clear();
    // Stands in for the disk write of this one component and returns an error without touching the
    // file.
    w.old->write_file = [](const fs::path&, std::string_view) -> math::Result<void> {
        return math::Error{math::ErrorCode::IoError, "disk full (injected)"};
    };
    EXPECT_FALSE(w.old->Save());
    EXPECT_FALSE(w.Logged("Save succesful"));
    std::ifstream again(w.folder / "quick.hvx", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), before);

    // A damaged file creates nothing.
    std::ofstream(w.folder / "quick.hvx", std::ios::binary | std::ios::trunc) << before.substr(0, before.size() / 2);
    // Two blocks still stand here, and the final check counts blocks in the scene, not just loaded
    // ones.
    w.Clear();
    w.old->Load();
    w.play.world.Step(1);
    EXPECT_TRUE(w.Tagged("Block").empty());
}

TEST(SaveManagerOld, ARecordWithAValueThatIsNotANumberIsSkippedAndTheFolderIsMadeWhenMissing) {
    OldWorld w;
    ASSERT_FALSE(fs::exists(w.folder));
    // Nothing has been saved yet, so this load finds no file; it still makes the folder that the
    // direct write below needs.
    w.old->Load();
    EXPECT_TRUE(fs::is_directory(w.folder)) << "the Saves folder is created when missing";
    LegacySaveData d;
    // A NaN position, an infinite angle and one good record. Floats are stored as bits, so the
    // file as a whole is well formed and the refusal has to happen record by record.
    d.blocks_data.push_back({"Blockx1x2x", {std::nanf(""), 0.75f, 0}, {}, false});
    d.blocks_data.push_back({"Blockx1x2x", {1, 0.75f, 1}, {0, INFINITY, 0}, false});
    d.blocks_data.push_back({"Blockx1x2x", {2, 0.75f, 2}, {0, 90, 0}, false});
    std::ofstream(w.folder / "quick.hvx", std::ios::binary) << game::WriteLegacySave(d);
    w.Clear();
    w.old->Load();
    w.play.world.Step(1);
    const auto blocks = w.Tagged("Block");
    ASSERT_EQ(blocks.size(), 1u);
    // The place (2, 0.75, 2) shows that the survivor is the third record, so loading went on past
    // the two bad ones.
    EXPECT_LT((blocks[0]->transform().position() - math::Vec3{2, 0.75f, 2}).Length(), 1e-4f);
    // One message for each skipped record; the infinite angle is reported in the same words as the
    // NaN.
    EXPECT_EQ(std::count_if(w.lines.begin(), w.lines.end(), [](const std::string& l) { return l.find("not a number") != std::string::npos; }), 2);
}

}  // namespace
