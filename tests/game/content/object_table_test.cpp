// The object table as the game reads it: the names of the catalogue's objects, sane sizes and
// masses, the explosive and animal sets, and a reader that refuses malformed tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "game/content/object_table.h"
#include "game/items/item_catalogue.h"

namespace {

using game::BuiltInObjectTable;
using game::ObjectEntry;

// A set folds repeated names together, so comparing sets cannot reveal a duplicate. The caller
// therefore checks the number of raw entries as well.
std::set<std::string> Names(const std::vector<ObjectEntry>& entries) {
    std::set<std::string> out;
    for (const ObjectEntry& e : entries) out.insert(e.name);
    return out;
}

TEST(ObjectTable, TheBuiltInTableReadsCleanlyAndHoldsTheCataloguesDistinctObjectNames) {
    game::ObjectTable table;
    // Parses the built-in text into a table of its own, so that a fault is reported with the
    // reader's reason in the failure message.
    ASSERT_EQ(table.Parse(game::BuiltInObjectTableText()), "");
    std::set<std::string> catalogue;
    for (const game::CatalogueEntry& c : game::BuiltInItemCatalogue().entries)
        if (c.type == game::Item::ItemType::Object) catalogue.insert(c.name);
    EXPECT_EQ(catalogue.size(), 227u);
    // 227 entries with 227 distinct names means that no name repeats. The catalogue side is
    // gathered in a set because it may list one name more than once.
    EXPECT_EQ(table.entries().size(), 227u);
    EXPECT_EQ(Names(table.entries()), catalogue);
}

TEST(ObjectTable, SizesAreRealWorldAndOnlyStructuresHaveNoBody) {
    // Structures that stand where they are built: no body.
    const std::set<std::string> static_groups = {"Houses", "Ruins"};
    const std::set<std::string> static_names = {
        "Archway", "Bridge", "Castle2", "Castle3", "Elven1", "Elven2", "Elven3", "Elven4", "Gallows", "Graveyard",
        "Guillotine", "House", "Housel", "StandingStone", "Well", "Fence_Stone", "Goblin6", "Goblin7", "Goblin8",
        "Arch", "Arch_Blue", "Arch_Black", "Ramp", "Ramp_GiantLanding", "TrafficLight", "Sign_Checker", "StartingLine1",
        "StadiumLights", "StreetLamp", "Strip_01", "Strip_02", "Strip_03", "s_pipe2", "s_pipe7", "s_pipe13", "s_road1",
        "s_road4"};
    for (const ObjectEntry& e : BuiltInObjectTable().entries()) {
        SCOPED_TRACE(e.name);
        const game::ObjectBounds b = game::ObjectBoundsOf(e);
        const float longest = std::max({b.size.x, b.size.y, b.size.z});
        EXPECT_GE(longest, 0.1f);
        EXPECT_LE(longest, 30.0f);
        // The bottom is the centre height minus half the height: a box 1.8 high must have its
        // centre at 0.9, give or take 0.05. Otherwise the object would float or sink when placed
        // at ground level.
        EXPECT_NEAR(b.center.y - b.size.y / 2, 0.0f, 0.05f) << "stands on the ground";
        const bool structure = static_groups.count(e.group) || static_names.count(e.name) ||
                               e.name.starts_with("Track");
        // Comparing the two truths checks both directions: a structure that has gained a mass
        // fails, and so does a movable object whose mass is 0.
        EXPECT_EQ(e.mass == 0, structure) << "mass " << e.mass;
        EXPECT_LE(e.mass, 5000.0f);
    }
    // The two the table is measured by.
    const game::ObjectBounds fridge = game::ObjectBoundsOf(*BuiltInObjectTable().Find("Fridge"));
    EXPECT_NEAR(fridge.size.y, 1.8f, 0.05f);
    const game::ObjectBounds container = game::ObjectBoundsOf(*BuiltInObjectTable().Find("ShippingContainer"));
    EXPECT_NEAR(container.size.x, 6.0f, 0.1f);
    EXPECT_NEAR(container.size.y, 2.6f, 0.05f);
}

TEST(ObjectTable, ExplosivesAndAnimalsAreExactlyTheNamedSets) {
    struct Blast { const char* name; float damage; float radius; };
    const Blast blasts[] = {{"Barrel", 100, 6},   {"Barrel2", 100, 6}, {"GasBottle1", 100, 6}, {"GasBottle2", 100, 6},
                            {"AmmoBox1", 100, 6}, {"s_tank1", 100, 6}, {"s_tanker3", 150, 10}};
    const std::set<std::string> animals = {"Bull", "Horse", "Cow", "Sheep", "Goat", "Pig", "Rooster", "Duck", "Chicken", "Chick"};
    std::set<std::string> explosive, animal;
    for (const ObjectEntry& e : BuiltInObjectTable().entries()) {
        if (e.explosive) explosive.insert(e.name);
        if (e.animal) animal.insert(e.name);
    }
    // The expected names come from the same list as the values. The loop finds missing or wrong
    // explosives, and the set comparison after it finds extra ones.
    std::set<std::string> expected;
    for (const Blast& b : blasts) {
        expected.insert(b.name);
        const ObjectEntry* e = BuiltInObjectTable().Find(b.name);
        // Stops the test unless the entry exists and has explosive data, because the lines below
        // read through both.
        ASSERT_TRUE(e && e->explosive) << b.name;
        EXPECT_EQ(e->explosive->damage, b.damage) << b.name;
        EXPECT_EQ(e->explosive->radius, b.radius) << b.name;
        EXPECT_TRUE(e->explosive->chain_reaction) << b.name;
        // Mass 0 marks an object without a body, which a blast could not move.
        EXPECT_GT(e->mass, 0) << b.name << " is pushed by blasts";
    }
    EXPECT_EQ(explosive, expected);
    EXPECT_EQ(animal, animals);
}

TEST(ObjectTable, EveryEntryIsDescribedAndLooksUnlikeEveryOther) {
    std::set<std::string> looks;
    for (const ObjectEntry& e : BuiltInObjectTable().entries()) {
        EXPECT_FALSE(e.description.empty()) << e.name;
        EXPECT_EQ(e.description.find('\n'), std::string::npos) << e.name;
        EXPECT_FALSE(e.group.empty()) << e.name;
        // The key joins kind, size, position, rotation, colour and material of each shape in table
        // order. std::to_string writes six decimals, so smaller differences do not count, while
        // the same shapes listed in another order do make a different key.
        std::string key;
        for (const game::ObjectShape& s : e.shapes) {
            const engine::ShapePart& p = s.part;
            key += std::to_string(static_cast<int>(p.kind)) + ":" + std::to_string(p.size.x) + "," + std::to_string(p.size.y) + "," +
                   std::to_string(p.size.z) + "@" + std::to_string(p.position.x) + "," + std::to_string(p.position.y) + "," +
                   std::to_string(p.position.z) + "r" + std::to_string(p.rotation.x) + "," + std::to_string(p.rotation.y) + "," +
                   std::to_string(p.rotation.z) + "c" + std::to_string(p.color.r) + std::to_string(p.color.g) +
                   std::to_string(p.color.b) + "m" + std::to_string(s.material) + ";";
        }
        // insert reports false when the key is already present, meaning an earlier entry is built
        // from exactly the same shapes.
        EXPECT_TRUE(looks.insert(key).second) << e.name << " has the shapes of another entry";
    }
}

TEST(ObjectTable, MalformedTablesAreRefusedWithAReasonAndLeaveTheTableAsItWas) {
    // A valid shape for the cases that break something else, so a refusal cannot be blamed on the
    // shape.
    const std::string shape = R"({"kind": "box", "size": [1, 1, 1], "position": [0, 0.5, 0], "rotation": [0, 0, 0], "color": "#808080"})";
    auto table_of = [&](const std::string& entry) { return R"({"objects": [)" + entry + "]}"; };
    // The extra fields are pasted directly after the shapes list, so a non-empty argument must
    // start with its own comma.
    auto entry_with = [&](const std::string& fields) { return R"({"name": "Box", "mass": 10, "shapes": [)" + shape + "]" + fields + "}"; };
    struct Case { const char* what; std::string text; };
    // Apart from the first two, the texts are complete tables with a single fault each. The last
    // repeats an entry that is valid on its own, which leaves the repeated name as the only reason
    // to refuse it.
    const Case cases[] = {
        {"not JSON", "{objects"},
        {"no object list", R"({"things": []})"},
        {"an entry without a name", table_of(R"({"mass": 1, "shapes": [)" + shape + "]}")},
        {"a negative mass", table_of(R"({"name": "Box", "mass": -1, "shapes": [)" + shape + "]}")},
        {"no shapes", table_of(R"({"name": "Box", "mass": 1, "shapes": []})")},
        {"an unknown shape kind", table_of(R"({"name": "Box", "mass": 1, "shapes": [{"kind": "cone", "size": [1,1,1], "position": [0,0,0], "rotation": [0,0,0], "color": "#fff"}]})")},
        {"a zero size", table_of(R"({"name": "Box", "mass": 1, "shapes": [{"kind": "box", "size": [1,0,1], "position": [0,0,0], "rotation": [0,0,0], "color": "#fff"}]})")},
        {"a bad colour", table_of(R"({"name": "Box", "mass": 1, "shapes": [{"kind": "box", "size": [1,1,1], "position": [0,0,0], "rotation": [0,0,0], "color": "grey-ish"}]})")},
        {"a short vector", table_of(R"({"name": "Box", "mass": 1, "shapes": [{"kind": "box", "size": [1,1], "position": [0,0,0], "rotation": [0,0,0], "color": "#fff"}]})")},
        {"an explosive without a radius", table_of(entry_with(R"(, "explosive": {"damage": 100})"))},
        {"a negative material", table_of(R"({"name": "Box", "mass": 1, "shapes": [{"kind": "box", "size": [1,1,1], "position": [0,0,0], "rotation": [0,0,0], "color": "#fff", "material": -3}]})")},
        {"a name twice", table_of(entry_with("") + "," + entry_with(""))},
    };
    game::ObjectTable table;
    // A good table is loaded first and the same object then takes every bad text in turn, so
    // anything a failed parse left behind would show.
    ASSERT_EQ(table.Parse(table_of(entry_with(R"(, "explosive": {"damage": 100, "radius": 6, "chain_reaction": true})"))), "");
    ASSERT_EQ(table.entries().size(), 1u);
    for (const Case& c : cases) {
        EXPECT_NE(table.Parse(c.text), "") << c.what;
        EXPECT_EQ(table.entries().size(), 1u) << c.what;
    }
    // Several bad texts also hold one entry called Box, but without an explosive. The count of 1
    // would not notice such an entry taking over; the surviving explosive does.
    EXPECT_TRUE(table.Find("Box")->explosive.has_value());
}

}  // namespace
