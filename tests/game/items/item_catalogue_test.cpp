/*
 * Checks the item catalogue at two levels: the database component that a scene creates, and the
 * parser that turns JSON text into entries. The fixture builds a fresh world for each of its
 * tests, registers the content, starts the scene and then reads the items through the component it
 * finds there. Two further tests create that component another way, once directly on the engine
 * and once with no content registered, to pin down when icons are present. The parser tests need
 * no engine: they pass literal JSON to ParseItemCatalogue and look at the result and the items
 * made from it.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/engine.h"
#include "game/content/register_content.h"
#include "game/items/item_catalogue.h"
#include "game/items/item_database.h"
#include "support/test_world.h"

using game::Item;
using game::ItemDatabase;
using Type = Item::ItemType;

namespace {

// A player canvas holding the catalogue, built by a scene as the play scene does.
struct CatalogueTest : ::testing::Test {
    testing_support::TestWorld world;
    ItemDatabase* db = nullptr;

    // Content has to be registered before Start: the items already carry their icons once the
    // component is added, and without registered content those icons stay null.
    void SetUp() override {
        game::RegisterContent(world.engine());
        world.RegisterScene("Canvas", [](engine::Engine& e, engine::Scene&) {
            e.CreateGameObject("PlayerCanvas")->AddComponent<ItemDatabase>();
        });
        // A fatal failure here makes the test framework skip the test body, so the fixture's tests
        // can use db without a null check.
        ASSERT_TRUE(world.Start("Canvas"));
        db = world.FindComponent<ItemDatabase>();
        ASSERT_NE(db, nullptr);
    }
};

// The seven counts add up to the total, 1 + 9 + 1 + 28 + 2 + 109 + 238 = 388, so an item of some
// further type would break the test. A new catalogue entry needs both its type's count and the
// total raised.
TEST_F(CatalogueTest, HoldsEveryEntryCountedByType) {
    std::map<Type, int> counts;
    for (const Item& item : db->items) ++counts[item.item_type];
    EXPECT_EQ(db->items.size(), 388u);
    EXPECT_EQ(counts[Type::Other], 1);
    EXPECT_EQ(counts[Type::Weapon], 9);
    EXPECT_EQ(counts[Type::Food], 1);
    EXPECT_EQ(counts[Type::Vehicle], 28);
    EXPECT_EQ(counts[Type::Mechanism], 2);
    EXPECT_EQ(counts[Type::Block], 109);
    EXPECT_EQ(counts[Type::Object], 238);
}

TEST_F(CatalogueTest, KeepsTheCatalogueOrder) {
    // The indexes mark where one type ends and the next begins: weapons fill 1 to 9, the food is
    // 10, vehicles run from 11 to 38, mechanisms are 39 and 40, blocks 41 to 149, objects 150 to
    // 387. An entry inserted early shifts all later ones.
    const std::pair<std::size_t, const char*> kAt[] = {
        {0, "CreativeMenu"}, {1, "PickAxe"}, {9, "GravityGun"}, {10, "Apple"}, {11, "VehicleCar3"},
        {38, "VehicleCar03"}, {39, "MechanismDoor"}, {41, "brick1"}, {149, "Squar9"}, {150, "Couch3"},
        {387, "bricksInsPartes15"},
    };
    for (const auto& [index, name] : kAt) {
        ASSERT_LT(index, db->items.size());
        EXPECT_EQ(db->items[index].item_name, name) << index;
    }
}

TEST_F(CatalogueTest, LooksUpTheFirstEntryWithAnId) {
    struct Case {
        int id;
        const char* name;  // nullptr: no entry
    };
    // Names are not unique: ids 302 and 604 both give "VehicleCar30". The misses include ids right
    // beside used ones, such as 109 after the last weapon and 199 before the apple.
    const Case kCases[] = {
        {0, "CreativeMenu"},         {302, "VehicleCar30"}, {604, "VehicleCar30"}, {109, nullptr},
        {2618, "Ramp_GiantLanding"},  // "Track9" carries the same id and comes later
        {1131, "Squar9"},            {2200, "Couch3"},      {2300, "Barrel"},      {2646, "StartingLine1"},
        {-1, nullptr},               {199, nullptr},        {3000, nullptr},
    };
    for (const Case& c : kCases) {
        const Item* item = db->FindItem(c.id);
        if (!c.name) {
            EXPECT_EQ(item, nullptr) << c.id;
        } else {
            ASSERT_NE(item, nullptr) << c.id;
            EXPECT_EQ(item->item_name, c.name) << c.id;
            EXPECT_EQ(item->item_id, c.id);
        }
    }
}

TEST_F(CatalogueTest, WeaponsStartWithAFullMagazine) {
    struct Case {
        int id;
        int weapon;
        bool gunshot;
        int clip, spare;
    };
    // The three weapons with gunshot false have no ammunition at all. For the others the spare
    // rounds come on top of the magazine: id 102 starts with 20 loaded and 60 more.
    const Case kCases[] = {
        {100, 1, false, 0, 0},  {101, 2, false, 0, 0}, {102, 3, true, 20, 60}, {103, 4, true, 30, 60}, {104, 5, true, 6, 20},
        {105, 6, true, 5, 20},  {106, 7, true, 1, 6},  {107, 8, true, 1, 6},   {108, 9, false, 0, 0},
    };
    for (const Case& c : kCases) {
        const Item* w = db->FindItem(c.id);
        ASSERT_NE(w, nullptr) << c.id;
        EXPECT_EQ(w->item_type, Type::Weapon) << c.id;
        EXPECT_EQ(w->weapon_number, c.weapon) << c.id;
        EXPECT_EQ(w->gunshot, c.gunshot) << c.id;
        EXPECT_EQ(w->clip_size, c.clip) << c.id;
        EXPECT_EQ(w->ammo_in_clip, c.clip) << c.id;
        EXPECT_EQ(w->has_ammo, c.spare) << c.id;
    }
}

TEST_F(CatalogueTest, FoodAndMechanismsCarryTheirData) {
    const Item* apple = db->FindItem(200);
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->item_type, Type::Food);
    EXPECT_EQ(apple->health_add, 10);
    EXPECT_FALSE(apple->item_consumable);  // the hotbar marks its copies consumable

    const Item* door = db->FindItem(800);
    const Item* sign = db->FindItem(801);
    ASSERT_TRUE(door && sign);
    EXPECT_EQ(door->block_type, game::BlockType::Door);
    EXPECT_EQ(door->hand_object, 1);
    EXPECT_EQ(sign->block_type, game::BlockType::Sign);
    EXPECT_EQ(sign->hand_object, 2);
    // Both mechanisms share texture 1, so only the block type and the hand object tell them apart.
    EXPECT_EQ(door->block_texture, 1);
    EXPECT_EQ(sign->block_texture, 1);
}

TEST_F(CatalogueTest, EveryBlockMaterialIsUsedByExactlyOneBlock) {
    std::multiset<int> textures;
    for (const Item& item : db->items)
        if (item.item_type == Type::Block) textures.insert(item.block_texture);
    // Textures 0 to 108 are 109 values, each found once. The size check below then leaves no room
    // for a block with a texture outside that range.
    for (int n = 0; n <= 108; ++n) EXPECT_EQ(textures.count(n), 1u) << n;
    EXPECT_EQ(textures.size(), 109u);
}

TEST_F(CatalogueTest, EveryEntryHasItsIcon) {
    for (const Item& item : db->items) {
        ASSERT_NE(item.item_icon, nullptr) << item.item_name;
        EXPECT_EQ(item.item_icon->width, 64) << item.item_name;
        // Compares addresses, not pixels: the item must hold the same image object that loading
        // its path returns, for example "Icons/PickAxe" for the item PickAxe. The icon file is
        // therefore tied to the item name, and renaming an item means renaming its icon.
        EXPECT_EQ(item.item_icon.get(), world.engine().resources().Load<engine::Image>("Icons/" + item.item_name).get());
    }
}

TEST(ItemDatabase, CreatedOutsideAFrameStillLoadsIcons) {
    testing_support::TestWorld world;
    game::RegisterContent(world.engine());
    world.RegisterScene("Empty", [](engine::Engine&, engine::Scene&) {});
    ASSERT_TRUE(world.Start("Empty"));
    // The component is added straight to the engine after the scene has started, and no step
    // follows, so both the list and the icons must be ready when AddComponent returns.
    auto* db = world.engine().CreateGameObject("PlayerCanvas")->AddComponent<ItemDatabase>();
    ASSERT_EQ(db->items.size(), 388u);
    EXPECT_NE(db->items.front().item_icon, nullptr);
}

TEST(ItemDatabase, WithoutContentTheItemsHaveNoIcons) {
    testing_support::TestWorld world;
    world.RegisterScene("Canvas", [](engine::Engine& e, engine::Scene&) {
        e.CreateGameObject("PlayerCanvas")->AddComponent<ItemDatabase>();
    });
    ASSERT_TRUE(world.Start("Canvas"));
    auto* db = world.FindComponent<ItemDatabase>();
    ASSERT_NE(db, nullptr);
    // The list is complete even though no content was registered; only the icons depend on it. A
    // missing icon gives a null pointer and does not drop the item.
    ASSERT_EQ(db->items.size(), 388u);
    EXPECT_EQ(db->items[1].item_icon, nullptr);
}

TEST(ItemCatalogue, RefusesMalformedTablesWithoutThrowing) {
    // Parsing is all or nothing. In the last text the first entry is valid and the second lacks a
    // name, yet no entry may come back. Near misses count as errors too, such as the type
    // "Weapons", a fractional id or a clip given as a string.
    const char* kBad[] = {
        "",
        "{",
        "[]",
        R"({"items": 5})",
        R"({"items": [5]})",
        R"({"items": [{"name": "A", "type": "Other"}]})",
        R"({"items": [{"id": 1.5, "name": "A", "type": "Other"}]})",
        R"({"items": [{"id": 1, "name": "", "type": "Other"}]})",
        R"({"items": [{"id": 1, "name": 7, "type": "Other"}]})",
        R"({"items": [{"id": 1, "name": "A", "type": "Weapons"}]})",
        R"({"items": [{"id": 1, "name": "A", "type": 0}]})",
        R"({"items": [{"id": 1, "name": "A", "type": "Weapon", "clip": "30"}]})",
        R"({"items": [{"id": 1, "name": "A", "type": "Mechanism", "block_type": "Roof"}]})",
        R"({"items": [{"id": 1, "name": "A", "type": "Object", "icon": {"shape": "crate", "color": "brownish"}}]})",
        R"({"items": [{"id": 1, "name": "A", "type": "Object"}, {"id": 2, "type": "Object"}]})",
    };
    for (const char* text : kBad) {
        const game::ItemCatalogue c = game::ParseItemCatalogue(text);
        EXPECT_FALSE(c.ok()) << text;
        EXPECT_TRUE(c.entries.empty()) << text;
    }
}

TEST(ItemCatalogue, ReadsEachTypeWithItsConstructor) {
    const game::ItemCatalogue c = game::ParseItemCatalogue(R"({"items": [
        {"id": 5, "name": "Gun", "type": "Weapon", "weapon": 3, "shot": 1, "clip": 7, "ammo": 9},
        {"id": 6, "name": "Pie", "type": "Food", "health": 25},
        {"id": 7, "name": "Gate", "type": "Mechanism", "block_type": "Door", "hand": 1, "texture": 4},
        {"id": 8, "name": "Stone", "type": "Block", "texture": 12},
        {"id": 9, "name": "Cart", "type": "Object", "icon": {"shape": "cart", "color": "#ff0000", "label": "2"}}
    ]})");
    ASSERT_TRUE(c.ok()) << c.error;
    ASSERT_EQ(c.entries.size(), 5u);
    // The single "clip" value of 7 becomes the loaded rounds, while "ammo" gives the 9 spare ones.
    const Item gun = c.entries[0].MakeItem();
    EXPECT_TRUE(gun.gunshot);
    EXPECT_EQ(gun.ammo_in_clip, 7);
    EXPECT_EQ(gun.has_ammo, 9);
    EXPECT_EQ(c.entries[1].MakeItem().health_add, 25);
    EXPECT_EQ(c.entries[1].MakeItem().item_type, Type::Food);
    const Item gate = c.entries[2].MakeItem();
    EXPECT_EQ(gate.block_type, game::BlockType::Door);
    EXPECT_EQ(gate.block_texture, 4);
    EXPECT_EQ(c.entries[3].MakeItem().block_texture, 12);
    EXPECT_EQ(c.entries[4].icon.shape, "cart");
    EXPECT_EQ(c.entries[4].icon.label, "2");
    EXPECT_EQ(c.entries[4].icon.color, math::Color::Red());
    // FindByName returns a pointer into the entries of c itself, so it can be compared by address
    // and must not outlive c.
    EXPECT_EQ(c.FindByName("Stone"), &c.entries[3]);
    EXPECT_EQ(c.FindById(10), nullptr);
}

}  // namespace
