// The save lists: which files they show and how, the play scene's save panel (save as new, a tap
// that saves over an entry, refused names, delete), and the menu's flows from a save to a map.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/building/block.h"
#include "game/lobby/server_manager.h"
#include "game/items/inventory.h"
#include "game/play_scene/game_manager.h"
#include "game/lobby/single_player_menu.h"
#include "game/persistence/load_button.h"
#include "game/persistence/save_and_load.h"
#include "game/persistence/saves_list.h"
#include "kelmo/localization/language_text_key.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "menu_world.h"
#include "play_world.h"

namespace {

namespace fs = std::filesystem;
using game::SavesList;

// Reads in binary so that two versions of a save can be compared byte for byte. A file that cannot
// be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed before a list reads it. An existing file is replaced; the parent folder must already
// exist.
void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The device's saves folder, emptied.
fs::path EmptySavesFolder() {
    // Asking SaveAndLoad for the path keeps the tests on the folder the game itself uses. Call
    // this before the list under test is built, or it may still show earlier files.
    const fs::path folder = game::SaveAndLoad::Folder();
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// An object whose destruction has been requested can still be found by its tag, so it is left out
// of the count.
int CountTagged(engine::Engine& e, const char* tag) {
    int n = 0;
    for (engine::GameObject* go : e.FindGameObjectsWithTag(tag)) n += !go->IsDestroyRequested();
    return n;
}

// Collects the entries on show, skipping null and inactive buttons, so an index here need not
// match one in list.buttons. A save or a delete rebuilds the list and replaces its entries: fetch
// them again afterwards instead of keeping these pointers.
std::vector<game::LoadButton*> Entries(SavesList& list) {
    std::vector<game::LoadButton*> out;
    for (auto& b : list.buttons)
        if (b && b->activeSelf()) out.push_back(b->GetComponent<game::LoadButton>());
    return out;
}

// A click, inside the engine's scope as the UI system gives it.
void Tap(game::LoadButton& entry) {
    engine::Engine::Scope scope(entry.engine());
    // Invoke runs the click's listeners directly, with no pointer event or hit test, so what they
    // store can be read as soon as Tap returns.
    entry.gameObject().GetComponent<engine::ui::Button>()->onClick.Invoke();
}

// ListSaves takes the folder as an argument, so this test needs no engine world and keeps its odd
// files away from the real saves folder.
TEST(SavesListFiles, ListsEveryXmlFileByNameAndNeverBreaksOnABadOne) {
    const fs::path folder = fs::path(testing_support::TestWorld::SandboxDir()) / "list-files";
    fs::remove_all(folder);
    fs::create_directories(folder / "x.xml");  // a folder with a save's name
    Write(folder / "castle.xml", "<Texture7>\n  <Blockx1x2x Px=\"1\" />\n</Texture7>\n");
    Write(folder / "broken.xml", "\x01\x02 not xml at all");
    Write(folder / "empty.xml", "");
    Write(folder / "old.xml", "<?xml version=\"1.0\"?>\n<!-- earlier version -->\n<Desert>\n</Desert>\n");
    Write(folder / "a.b.xml", "<Texture3 />\n");
    Write(folder / ".xml", "<Texture1000 />\n");
    Write(folder / ".castle.xml.4242.tmp", "<Texture7 />");  // writes cut short
    Write(folder / "castle.xml.tmp-Ab12Cd", "<Texture7 />");
    Write(folder / "notes.txt", "<Texture7 />");
    Write(folder / "castle.hvx", "");

    const auto saves = SavesList::ListSaves(folder);
    struct Row { const char* file; const char* label; const char* map; };
    // Rows come in file name order. The label stops at the first dot, so "a.b.xml" shows as "a"
    // and ".xml" as nothing. The map is the root element's name, with Desert turned into
    // Texture10; a file with no readable root is still listed, with an empty map. The folder
    // x.xml, the two temporary files and the other extensions must not appear.
    const Row expected[] = {
        {".xml", "", "Texture1000"}, {"a.b.xml", "a", "Texture3"}, {"broken.xml", "broken", ""},
        {"castle.xml", "castle", "Texture7"}, {"empty.xml", "empty", ""}, {"old.xml", "old", "Texture10"},
    };
    // Stops the test on a wrong count, since the loop below indexes both sequences with the same
    // i.
    ASSERT_EQ(saves.size(), std::size(expected));
    for (std::size_t i = 0; i < saves.size(); ++i) {
        EXPECT_EQ(saves[i].file_name, expected[i].file);
        EXPECT_EQ(saves[i].save_name, expected[i].label) << expected[i].file;
        EXPECT_EQ(saves[i].map, expected[i].map) << expected[i].file;
    }
    // A folder that does not exist gives an empty list and does not throw.
    EXPECT_TRUE(SavesList::ListSaves(folder / "missing").empty());
}

// The play scene's panel, opened from the HUD.
struct PanelWorld {
    // The saves folder is emptied before the HUD button is clicked, so the panel opens on an empty
    // list. Google Test's ASSERT macros cannot be used in a constructor, so a failure here leaves
    // list null and each test starts by asserting it.
    PanelWorld() : play(16) {
        folder = EmptySavesFolder();
        engine::GameObject* open = play.engine().Find("SaveMapButton");
        EXPECT_TRUE(open);
        if (open) open->GetComponent<engine::ui::Button>()->onClick.Invoke();
        play.world.Step(2);
        list = play.world.FindComponent<SavesList>(true);
    }
    // Places a block and runs one step, so the next save has something new to write. The position
    // can be found in the file: x = 4 is written as Px="4".
    void Block(math::Vec3 p) {
        if (engine::GameObject* go = play.engine().Instantiate("Blocks/Blockx1x2x", p, {})) go->GetComponent<game::Block>()->block_texture = 3;
        play.world.Step(1);
    }
    // Goes through the name field and the panel's own action, so the field's filtering applies to
    // the name. Success is judged by the status line after one step; any key other than save_done
    // counts as a failure.
    bool SaveAsNew(const std::string& name) {
        list->save_name_field->SetText(name);
        list->CreateNewFile();
        play.world.Step(1);
        return StatusKey() == "save_done";
    }
    // The text key the status line shows (the play world loads no text tables).
    std::string StatusKey() {
        // With no LanguageTextKey on the status line this gives an empty string, which matches
        // none of the keys the tests expect.
        auto* key = list->status_text->gameObject().GetComponent<Kelmo::Localization::LanguageTextKey>();
        return key ? key->text_key : std::string();
    }
    std::vector<std::string> Files() {
        // Directory iteration has no defined order, hence the sort. Every name in the folder is
        // taken, not just the .xml ones, so a leftover temporary file would also fail the
        // comparisons.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Owns the world that list points into, so list must not be used after this PanelWorld is
    // gone.
    play_test::OfflinePlay play;
    fs::path folder;
    SavesList* list = nullptr;
};

// The panel's parts lie inside it without overlapping, and its foot is as close to the lowest
// part as its sides are: no empty strip at the bottom.
TEST(SavePanel, ThePartsFillThePanelWithoutOverlapOrAnEmptyFoot) {
    // Measures the panel and five of its parts by their world corners, then checks each part
    // against the panel and against the other parts.
    PanelWorld w;
    ASSERT_TRUE(w.list);
    engine::Transform& panel = w.list->transform();
    struct Box {
        const char* name;
        float x0, y0, x1, y1;
    };
    // The panel is not its own child, so its name is mapped to the transform itself and other
    // names are looked up below it. A missing part is reported and gets a box of zeros, which
    // avoids a null dereference.
    auto box = [&](const char* name) {
        engine::Transform* t = std::string_view(name) == "SavePanel" ? &panel : panel.Find(name);
        EXPECT_NE(t, nullptr) << name;
        math::Vec3 c[4]{};
        if (t) t->gameObject().GetComponent<engine::ui::RectTransform>()->GetWorldCorners(c);
        return Box{name, c[0].x, c[0].y, c[2].x, c[2].y};
    };
    const Box whole = box("SavePanel");
    const Box parts[] = {box("Saves"), box("Status"), box("SaveName"), box("CreateNewFile"), box("Close")};
    // Starts at the panel's top edge, so a part lying inside the panel can only lower it.
    float lowest = whole.y1;
    for (const Box& a : parts) {
        SCOPED_TRACE(a.name);
        EXPECT_TRUE(a.x0 >= whole.x0 && a.x1 <= whole.x1 && a.y0 >= whole.y0 && a.y1 <= whole.y1) << "inside the panel";
        lowest = std::min(lowest, a.y0);
        // The comparisons are strict, so parts that share an edge do not count as overlapping.
        // Comparing addresses keeps a part from being tested against itself.
        for (const Box& b : parts)
            if (&a != &b) EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1) << "overlaps " << b.name;
    }
    // The gap left of the save list stands for the side margin. With a side of 20, a gap of up to
    // 21 below the lowest part passes; the extra unit absorbs rounding.
    const float side = box("Saves").x0 - whole.x0;
    EXPECT_LE(lowest - whole.y0, side + 1) << "an empty strip at the foot";
}

// Follows one save through its life: created, written over by a tap, written over by the
// confirmation action, then deleted. File and list are checked along the way, because either could
// change without the other.
TEST(SavePanel, SavesAsNewAndATapOnAnEntryWritesOverItAtOnce) {
    PanelWorld w;
    ASSERT_TRUE(w.list);
    EXPECT_TRUE(w.list->gameObject().activeInHierarchy());
    EXPECT_FALSE(w.list->main_menu);
    EXPECT_TRUE(w.list->save_and_load);
    EXPECT_TRUE(Entries(*w.list).empty());
    EXPECT_TRUE(w.list->empty_hint->activeSelf());

    w.Block({2, 0.5f, 2});
    ASSERT_TRUE(w.SaveAsNew("fort"));
    ASSERT_EQ(Entries(*w.list).size(), 1u);
    EXPECT_FALSE(w.list->empty_hint->activeSelf());
    const std::string one_block = ReadAll(w.folder / "fort.xml");
    // The root element carries the map's texture number, here the 16 PanelWorld starts the play
    // world with.
    EXPECT_NE(one_block.find("<Texture16>"), std::string::npos) << one_block;

    // A second block makes the map differ from the saved one; without it the file could be
    // rewritten with the same bytes and the tap's effect would not show.
    w.Block({4, 0.5f, 2});
    game::LoadButton* entry = Entries(*w.list)[0];
    EXPECT_EQ(entry->save_name, "fort");
    EXPECT_EQ(entry->map, "Texture16");
    EXPECT_EQ(entry->gameObject().GetComponentInChildren<engine::ui::Text>()->text(), "fort");
    Tap(*entry);
    w.play.world.Step(1);
    const std::string two_blocks = ReadAll(w.folder / "fort.xml");
    EXPECT_NE(two_blocks, one_block);
    EXPECT_NE(two_blocks.find("Px=\"4\""), std::string::npos) << two_blocks;
    // ConfirmRewrite takes no name, so the save remembered here is the one its call below is to
    // write over.
    EXPECT_EQ(w.list->rewrite_save_name, "fort");
    ASSERT_EQ(Entries(*w.list).size(), 1u) << "the list is rebuilt, not added to";
    // The old pointer is compared as an address and no longer followed, since the rebuild has
    // replaced that entry.
    EXPECT_NE(Entries(*w.list)[0], entry);

    // The confirmation panel's action writes over the same save and closes the panel.
    w.list->confirm_panel->SetActive(true);
    w.list->ConfirmRewrite();
    EXPECT_FALSE(w.list->confirm_panel->activeSelf());
    // No block was placed since the tap, so writing the same map again must give exactly the same
    // bytes.
    EXPECT_EQ(ReadAll(w.folder / "fort.xml"), two_blocks);

    Entries(*w.list)[0]->DeleteSave();
    w.play.world.Step(1);
    EXPECT_TRUE(w.Files().empty());
    EXPECT_TRUE(Entries(*w.list).empty());
}

TEST(SavePanel, NamesTheFileSystemCannotTakeAreRefusedAndTheFolderStaysAsItWas) {
    PanelWorld w;
    ASSERT_TRUE(w.list);
    // These two saves are the starting state that the refused names must leave untouched. A dot is
    // an accepted character and stays in the file name.
    ASSERT_TRUE(w.SaveAsNew(""));  // the empty name writes ".xml", as it always did
    ASSERT_TRUE(w.SaveAsNew("a.b"));
    const std::vector<std::string> before = w.Files();
    EXPECT_EQ(before, (std::vector<std::string>{".xml", "a.b.xml"}));

    // The name field drops control characters and caps the length; the list's own save step
    // refuses what still gets through, and separators.
    const std::string names[] = {"../x", "a/b", "a\\b", std::string("a\0b", 3), "tab\there", std::string(300, 'n')};
    for (const std::string& name : names) {
        // Called directly to get past the name field, which would alter some of these names before
        // the save step saw them. Comparing the whole folder also catches a partly written file.
        w.list->LoadOrRewriteFile(name + ".xml", "Texture16", name);
        EXPECT_EQ(w.StatusKey(), "save_name_refused") << name;
        EXPECT_EQ(w.Files(), before) << name;
    }
    // A separator also has to be refused on the ordinary way through the field and CreateNewFile.
    EXPECT_FALSE(w.SaveAsNew("a/b"));
    EXPECT_EQ(w.Files(), before);
    // "a.b.xml" lists as "a"; a tap on it writes "a.xml", a different file.
    const auto entries = Entries(*w.list);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->save_name, "");
    EXPECT_EQ(entries[1]->save_name, "a");
    Tap(*entries[1]);
    EXPECT_EQ(w.Files(), (std::vector<std::string>{".xml", "a.b.xml", "a.xml"}));
    // Two entries now read "a", one for a.b.xml and one for a.xml, so a label does not identify a
    // file.
    EXPECT_EQ(Entries(*w.list).size(), 3u);

    // Deleting takes only plain names inside the folder.
    w.list->DeleteFile("../saves");
    w.list->DeleteFile(".xml");
    EXPECT_EQ(w.Files(), (std::vector<std::string>{"a.b.xml", "a.xml"}));
}

// Typing a name in the panel's field is typing only: the letters neither walk the player (W, A,
// S, D) nor pick slots or views (the number keys, V).
TEST(SavePanel, TypingANameNeitherMovesThePlayerNorPressesHotkeys) {
    PanelWorld w;
    ASSERT_TRUE(w.list);
    engine::Input& input = w.play.engine().input();
    // Gives the axes known keys: W drives Vertical to 1, the value expected at the end.
    input.BindAxisKeys("Horizontal", engine::Key::A, engine::Key::D);
    input.BindAxisKeys("Vertical", engine::Key::S, engine::Key::W);
    engine::GameObject* player = w.play.gm().player.Get();
    ASSERT_TRUE(player);
    // A player still dropping to the ground would change position and look as if the letters had
    // moved it.
    w.play.world.Step(30);  // settled on the ground
    const math::Vec3 before = player->transform().position();
    const int slot = w.play.inventory().current_slot;
    engine::ui::InputField* field = w.list->save_name_field.Get();
    {
        engine::Engine::Scope scope(w.play.engine());
        field->ActivateInputField();
    }
    // Key presses and typed text are fed separately: the presses are what could trigger walking
    // and hotkeys, the text is what fills the field. No key is released, which the last part of
    // the test relies on.
    for (engine::Key key : {engine::Key::W, engine::Key::D, engine::Key::Digit3, engine::Key::V}) w.play.world.feed().KeyDown(key);
    w.play.world.feed().Text("wd3v");
    w.play.world.Step(40);
    EXPECT_EQ(field->text(), "wd3v");
    // Allows a small drift from physics while staying far below the half unit that real walking
    // must exceed later.
    EXPECT_LT((player->transform().position() - before).Length(), 0.05f) << "the letters walked the player";
    EXPECT_EQ(w.play.inventory().current_slot, slot);
    EXPECT_EQ(input.GetAxis("Vertical"), 0);

    // Done typing, the held W walks again.
    {
        engine::Engine::Scope scope(w.play.engine());
        field->DeactivateInputField();
    }
    // No new key event is fed here, so the movement comes from the keys held since before the
    // field was left.
    w.play.world.Step(40);
    EXPECT_EQ(input.GetAxis("Vertical"), 1);
    EXPECT_GT((player->transform().position() - before).Length(), 0.5f);
}

// The menu: a save chosen on the offline page plays offline; a stale choice never reaches a new map.
TEST(SavesListMenu, PlayingASaveOfflineStoresItsTextureAndLoadsItsObjectsAndANewMapAfterwardsStartsEmpty) {
    lobby_test::ClearPrefs();
    const fs::path folder = EmptySavesFolder();
    Write(folder / "fort.xml",
          "<Texture55>\n"
          "  <Blockx1x2x Px=\"2\" Py=\"0.5\" Pz=\"2\" Rx=\"0\" Ry=\"0\" Rz=\"0\" T=\"7\" />\n"
          "  <Blockx1x2x Px=\"3\" Py=\"0.5\" Pz=\"2\" Rx=\"0\" Ry=\"90\" Rz=\"0\" T=\"8\" />\n"
          "</Texture55>\n");
    Write(folder / "broken.xml", "<<<");
    // Stored before the world is created, so the menu starts with a choice left from an earlier
    // session.
    testing_support::TestWorld::StorePrefs([](engine::Prefs& p) { p.SetString("SaveFile", "fort.xml"); });
    testing_support::TestWorld world;
    lobby_test::AddGame(world);
    auto step = [&] { world.Step(); };
    ASSERT_TRUE(lobby_test::StartMenu(world, step));
    // The fallback "?" tells a key holding empty text from a missing one: the menu has to store
    // the empty string.
    EXPECT_EQ(world.engine().prefs().GetString("SaveFile", "?"), "") << "the menu starts with no save chosen";

    SavesList* offline = nullptr;
    SavesList* hosting = nullptr;
    // Both lists have the same type and single_play tells them apart. The search includes inactive
    // objects because a page need not be shown at this point.
    for (SavesList* l : world.engine().FindObjectsOfType<SavesList>(true)) (l->single_play ? offline : hosting) = l;
    ASSERT_TRUE(offline);
    ASSERT_TRUE(hosting);
    EXPECT_TRUE(hosting->gameObject().GetComponent<game::ServerManager>());
    // Sorted by file name, broken.xml comes first and fort.xml second.
    auto entries = Entries(*offline);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->map, "") << "a damaged save lists without a map";

    // The damaged one starts nothing and chooses nothing.
    Tap(*entries[0]);
    world.Step();
    EXPECT_EQ(lobby_test::ActiveScene(world), "Menu");
    EXPECT_EQ(world.engine().prefs().GetString("SaveFile", "?"), "");

    Tap(*entries[1]);
    // Read before the world steps again, so the tap itself must store both values. 55 is the
    // number from the root element Texture55.
    EXPECT_EQ(world.engine().prefs().GetInt("MapTexture"), 55);
    EXPECT_EQ(world.engine().prefs().GetString("SaveFile"), "fort.xml");
    // The scene being active does not mean its saved objects are there yet, so the wait covers
    // both the scene and the two blocks.
    ASSERT_TRUE(lobby_test::StepUntil(step, [&] { return lobby_test::ActiveScene(world) == "CreativeMap" && CountTagged(world.engine(), "Block") == 2; }))
        << lobby_test::ActiveScene(world) << " " << CountTagged(world.engine(), "Block");
    std::vector<int> textures;
    for (engine::GameObject* go : world.engine().FindGameObjectsWithTag("Block")) textures.push_back(go->GetComponent<game::Block>()->block_texture);
    // The textures are sorted so the check does not depend on the order in which the blocks are
    // found.
    std::sort(textures.begin(), textures.end());
    EXPECT_EQ(textures, (std::vector<int>{7, 8}));

    // Back in the menu, a new map starts empty.
    ASSERT_TRUE(lobby_test::StepUntil(step, [] { return !Kelmo::SceneManagement::SceneLoaderBase::IsLoadingLevel(); }));
    {
        engine::Engine::Scope scope(world.engine());
        Kelmo::SceneManagement::SceneLoaderBase::SwitchToScene("Menu", -1);
    }
    ASSERT_TRUE(lobby_test::StepUntil(step, [&] { return lobby_test::ActiveScene(world) == "Menu"; }));
    world.Step();
    {
        engine::Engine::Scope scope(world.engine());
        world.FindComponent<game::SinglePlayerMenu>(true)->SinglePlayNew();
    }
    ASSERT_TRUE(lobby_test::StepUntil(step, [&] { return lobby_test::ActiveScene(world) == "CreativeMap" && world.FindComponent<game::SaveAndLoad>(); }));
    // Gives a wrongly kept save time to put its blocks down; a count taken at once could be zero
    // merely because loading had not begun.
    world.Step(3);
    EXPECT_EQ(CountTagged(world.engine(), "Block"), 0);
}

// The lobby's list hosts a room from a save: its texture and root name go into the room.
TEST(SavesListMenu, HostingFromASaveGivesTheRoomTheSavesTextureAndRootName) {
    lobby_test::ClearPrefs();
    const fs::path folder = EmptySavesFolder();
    Write(folder / "yard.xml", "<Texture2000 />\n");
    testing_support::TestWorld world;
    lobby_test::AddGame(world);
    auto step = [&] { world.Step(); };
    ASSERT_TRUE(lobby_test::StartMenu(world, step));
    game::ServerManager* manager = world.FindComponent<game::ServerManager>(true);
    ASSERT_TRUE(manager);
    manager->gameObject().SetActive(true);  // the lobby page shown
    world.Step(2);
    SavesList* hosting = manager->gameObject().GetComponent<SavesList>();
    ASSERT_TRUE(hosting);
    // The lobby's list has main_menu set while the play scene's panel has it clear; the same
    // LoadButton tap chooses a save here and writes over one there.
    EXPECT_TRUE(hosting->main_menu);
    ASSERT_EQ(Entries(*hosting).size(), 1u);
    Tap(*Entries(*hosting)[0]);
    EXPECT_EQ(world.engine().prefs().GetString("SaveFile"), "yard.xml");
    EXPECT_TRUE(manager->create_server_from_save);
    const auto request = manager->RoomToCreate();
    // A missing property comes back as an empty value, so the comparisons below fail instead of
    // crashing. The value's type counts too: Texture2000 must arrive as the integer 2000 under
    // MapTexture and as the whole root name under Map.
    auto property = [&](const char* key) {
        for (const auto& [k, v] : request.properties)
            if (k == key) return v;
        return net::Value();
    };
    EXPECT_EQ(property("MapTexture"), net::Value::Int32(2000));
    EXPECT_EQ(property("Map"), net::Value(std::string("Texture2000")));
}

// The lobby's row names its saves, or says there are none rather than ending at its title.
TEST(SavesListMenu, TheLobbysRowSaysWhenThereAreNoSaves) {
    const struct {
        const char* name;
        std::vector<const char*> saves;
    } cases[] = {{"no saves", {}}, {"one save", {"yard"}}, {"two saves", {"yard", "tower"}}};
    // Each round empties the folder, writes its saves and builds a new world, so no entry carries
    // over from the round before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lobby_test::ClearPrefs();
        const fs::path folder = EmptySavesFolder();
        for (const char* save : c.saves) Write(folder / (std::string(save) + ".xml"), "<Texture3 />\n");
        testing_support::TestWorld world;
        lobby_test::AddGame(world);
        auto step = [&] { world.Step(); };
        ASSERT_TRUE(lobby_test::StartMenu(world, step));
        game::ServerManager* manager = world.FindComponent<game::ServerManager>(true);
        ASSERT_TRUE(manager);
        manager->gameObject().SetActive(true);
        world.Step(2);
        engine::Transform* none = manager->transform().Find("ServerListPanel/HostFromSave/NoSavesToHost");
        ASSERT_NE(none, nullptr);
        SavesList* hosting = manager->gameObject().GetComponent<SavesList>();
        ASSERT_TRUE(hosting);
        EXPECT_EQ(Entries(*hosting).size(), c.saves.size());
        // The hint must be on show exactly when the case has no saves. Its text is checked in the
        // other rounds too, while it is hidden.
        EXPECT_EQ(none->gameObject().activeInHierarchy(), c.saves.empty());
        EXPECT_FALSE(none->gameObject().GetComponent<engine::ui::Text>()->text().empty());
    }
}

// An axis-aligned box with x0, y0 as its lower corner. Inside accepts shared edges, while Overlaps
// does not count them: spans 0 to 100 and 100 to 200 give 100 < 100, which is false, so such
// neighbours are clear of each other.
struct ScreenBox {
    float x0, y0, x1, y1;
    bool Inside(const ScreenBox& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
    bool Overlaps(const ScreenBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
// Corners 0 and 2 are diagonal opposites, enough to describe an unrotated rectangle. The object
// must have a RectTransform, as the result is used without a check.
ScreenBox BoxOnScreen(engine::GameObject& object) {
    math::Vec3 c[4];
    object.GetComponent<engine::ui::RectTransform>()->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

// The lobby's row of saves lies on screen, inside the servers panel and clear of its list, at
// every window shape the canvases expand to; so does each of its entries.
TEST(SavesListMenu, TheLobbysRowOfSavesIsWhollyOnScreenInTheServersPanel) {
    lobby_test::ClearPrefs();
    const fs::path folder = EmptySavesFolder();
    // Names of different lengths, so the entries are also tried with longer labels.
    for (const char* name : {"castle", "harbour_town", "sky_bridge"}) Write(folder / (std::string(name) + ".xml"), "<Texture3 />\n");
    testing_support::TestWorld world;
    lobby_test::AddGame(world);
    auto step = [&] { world.Step(); };
    ASSERT_TRUE(lobby_test::StartMenu(world, step));
    game::ServerManager* manager = world.FindComponent<game::ServerManager>(true);
    ASSERT_TRUE(manager);
    manager->gameObject().SetActive(true);
    world.Step(2);
    engine::Transform& lobby = manager->transform();
    engine::Transform* panel = lobby.Find("ServerListPanel");
    engine::Transform* servers = panel ? panel->Find("ServerList") : nullptr;
    engine::Transform* row = panel ? panel->Find("HostFromSave") : nullptr;
    // Checked together before the loop, which dereferences all three.
    ASSERT_TRUE(panel && servers && row);
    SavesList* hosting = manager->gameObject().GetComponent<SavesList>();
    ASSERT_TRUE(hosting);
    // From wide to upright: 16:9, 4:3, 7:3 and 2:3.
    const struct {
        int width, height;
    } screens[] = {{1280, 720}, {800, 600}, {1260, 540}, {600, 900}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        world.engine().screen().SetSize(s.width, s.height);
        // Lets the canvases lay themselves out for the new size; the boxes are measured afresh in
        // each round for the same reason.
        world.Step(2);
        const ScreenBox screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
        const ScreenBox strip = BoxOnScreen(row->gameObject());
        EXPECT_TRUE(strip.Inside(screen));
        EXPECT_TRUE(strip.Inside(BoxOnScreen(panel->gameObject())));
        EXPECT_FALSE(strip.Overlaps(BoxOnScreen(servers->gameObject())));
        const auto entries = Entries(*hosting);
        ASSERT_EQ(entries.size(), 3u);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const ScreenBox box = BoxOnScreen(entries[i]->gameObject());
            // The strip has been checked against the screen and the panel, so an entry inside the
            // strip lies within both.
            EXPECT_TRUE(box.Inside(strip)) << entries[i]->gameObject().name();
            // An entry squeezed to no width would still pass as inside the strip, so its width is
            // checked separately.
            EXPECT_GT(box.x1 - box.x0, 0);
        }
    }
}

}  // namespace
