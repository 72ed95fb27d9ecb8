/*
 * Checks the images that the game registers as engine resources, block materials and item icons,
 * in three ways: loading them by path from a test world, calling the icon renderers directly, and
 * feeding bad text to the pictogram reader. The fixture registers the content before each test
 * body, so the resource tests only have to ask for a path. Pictures are judged by pixel hashes,
 * opaque pixel counts and a few sampled colours instead of stored images, so the drawing may
 * change as long as icons stay distinct and well filled. One test also writes picture files into
 * the sandbox folder and points the engine at them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/png.h"
#include "game/content/item_icons.h"
#include "game/content/material_textures.h"
#include "game/content/register_content.h"
#include "game/items/item_catalogue.h"
#include "support/test_world.h"

namespace {

struct ContentTest : ::testing::Test {
    testing_support::TestWorld world;
    // Bound after world because members are initialised in the order they are declared; placed
    // above world it would take the engine from an object not yet built.
    engine::Resources& resources = world.engine().resources();
    void SetUp() override { game::RegisterContent(world.engine()); }
};

// Hashes the pixel bytes alone. Name and size stay out, so two icons with equal pixels under
// different names give the same hash, which is what the uniqueness test looks for.
std::size_t PixelHash(const engine::Image& img) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(img.rgba.data()), img.rgba.size()));
}

int OpaquePixels(const engine::Image& img) {
    int n = 0;
    // Index 3 is the alpha byte of the first pixel and every pixel takes 4 bytes. Alpha must be
    // above 128, so faint edges are not counted.
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) n += img.rgba[i] > 128;
    return n;
}

TEST_F(ContentTest, RegistersEveryMaterialByNumberAndName) {
    for (int n = 0; n < game::kBlockMaterialCount; ++n) {
        auto by_number = resources.Load<engine::Image>(game::MaterialPath(n));
        ASSERT_NE(by_number, nullptr) << n;
        // The second path is built from the name stored in the image itself. The comparison is
        // between the loaded handles, so both paths must lead to one shared resource and not to
        // two equal pictures.
        auto by_name = resources.Load<engine::Image>("Materials/" + by_number->name);
        EXPECT_EQ(by_name, by_number) << n;
    }
    // The loop requires each number below the material count to load, so 109 can pass here only
    // while it lies outside that range.
    EXPECT_EQ(resources.Load<engine::Image>(game::MaterialPath(109)), nullptr);
    EXPECT_EQ(game::MaterialPath(12), "Materials/12");
}

TEST_F(ContentTest, RegisteringAgainKeepsTheSameResources) {
    auto before = resources.Load<engine::Image>("Materials/0");
    auto icon = resources.Load<engine::Image>("Icons/Sword");
    // SetUp has already registered once. The handles loaded above still hold the first images, so
    // a replacement could not take over their address and pass for the same resource.
    game::RegisterContent(world.engine());
    EXPECT_EQ(resources.Load<engine::Image>("Materials/0"), before);
    EXPECT_EQ(resources.Load<engine::Image>("Icons/Sword"), icon);
}

TEST_F(ContentTest, EveryCatalogueNameHasItsOwnIcon) {
    const game::ItemCatalogue& catalogue = game::BuiltInItemCatalogue();
    ASSERT_TRUE(catalogue.ok()) << catalogue.error;
    std::map<std::size_t, std::string> seen;  // pixel hash -> name
    for (const auto& entry : catalogue.entries) {
        auto icon = resources.Load<engine::Image>("Icons/" + entry.name);
        ASSERT_NE(icon, nullptr) << entry.name;
        EXPECT_EQ(icon->width, game::kItemIconSize) << entry.name;
        EXPECT_EQ(icon->height, game::kItemIconSize) << entry.name;
        // Guards against blank or nearly blank icons: at 64 by 64 pixels, 300 is about 7 percent
        // of 4096.
        EXPECT_GT(OpaquePixels(*icon), 300) << entry.name;
        // A name used twice ("Barrel", "VehicleCar30") has one icon; different names never share.
        auto [it, fresh] = seen.emplace(PixelHash(*icon), entry.name);
        // emplace leaves an existing element alone and returns it, so on a repeated hash the
        // iterator points at the first name that had these pixels.
        if (!fresh) {
            EXPECT_EQ(it->second, entry.name) << "same icon as " << it->second;
        }
    }
}

TEST_F(ContentTest, EveryPictogramTheCatalogueNamesExists) {
    const game::PictogramTable& table = game::BuiltInPictograms();
    ASSERT_TRUE(table.ok()) << table.error;
    for (const auto& entry : game::BuiltInItemCatalogue().entries) {
        // Block icons are drawn from a material texture, not from a pictogram, so their entries
        // need no shape in the table.
        if (entry.type == game::Item::ItemType::Block) continue;
        EXPECT_NE(table.Find(entry.icon.shape), nullptr) << entry.name << ": " << entry.icon.shape;
    }
}

TEST_F(ContentTest, NamesOutsideTheCatalogueHaveNoIcon) {
    // Three ways to miss: a name the catalogue lacks, the prefix with no name after it, and a real
    // item under the wrong prefix.
    EXPECT_EQ(resources.Load<engine::Image>("Icons/NoSuchItem"), nullptr);
    EXPECT_EQ(resources.Load<engine::Image>("Icons/"), nullptr);
    EXPECT_EQ(resources.Load<engine::Image>("Other/Sword"), nullptr);
}

TEST_F(ContentTest, BlockIconsShowTheirMaterial) {
    // The middle of the top face of each prototype block shows its material's colour.
    struct Case {
        const char* name;
        int channel;  // the dominant one: 0 red, 1 green, 2 blue
    };
    for (const Case& c : {Case{"M_Red", 0}, Case{"M_Green", 1}, Case{"water1", 2}}) {
        auto icon = resources.Load<engine::Image>(std::string("Icons/") + c.name);
        ASSERT_NE(icon, nullptr) << c.name;
        const auto p = icon->GetPixel(32, 14);
        const int rgb[3] = {p.r, p.g, p.b};
        for (int other = 0; other < 3; ++other)
            if (other != c.channel) {
                // The margin of 40 rules out greyish tones: with a red value of 200, green and
                // blue must both stay below 160.
                EXPECT_GT(rgb[c.channel], rgb[other] + 40) << c.name;
            }
    }
}

TEST(ItemIcons, AnUnknownShapeFallsBackToACrateWithInitials) {
    // Both calls share colour, item name and an empty label, so the shape name is the one input
    // that differs.
    const engine::Image icon = game::RenderPictogramIcon({"no-such-shape", math::Color::Red(), ""}, "BigThing");
    const engine::Image crate = game::RenderPictogramIcon({"crate", math::Color::Red(), ""}, "BigThing");
    EXPECT_GT(OpaquePixels(icon), 400);
    EXPECT_NE(icon.rgba, crate.rgba);  // the initials make the difference
}

// The label keeps to the icon's top right: a hotbar slot writes an item's count over the bottom
// right (the car "20" of the kit read as "20" over "10") and its key at the top left.
TEST(ItemIcons, TheLabelKeepsToTheTopRightClearOfASlotsCountAndKey) {
    const engine::Image plain = game::RenderPictogramIcon({"crate", math::Color::Red(), ""}, "Car");
    const engine::Image labelled = game::RenderPictogramIcon({"crate", math::Color::Red(), "20"}, "Car");
    ASSERT_EQ(plain.rgba.size(), labelled.rgba.size());
    int changed = 0;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x)
            if (plain.GetPixel(x, y).r != labelled.GetPixel(x, y).r || plain.GetPixel(x, y).a != labelled.GetPixel(x, y).a) {
                ++changed;
                // Row 0 is the top. For a 64 pixel icon the label may touch rows 0 to 20 and, by
                // the next check, columns 33 to 63.
                EXPECT_LT(y, plain.height / 3) << x << "," << y;
                EXPECT_GT(x, plain.width / 2) << x << "," << y;
            }
    // The position checks run only for changed pixels, so a label that drew nothing would pass
    // without this count.
    EXPECT_GT(changed, 20);
}

TEST(ItemIcons, ABlockWithoutTextureIsAGreyCube) {
    const engine::Image icon = game::RenderBlockIcon(engine::Image{});
    EXPECT_GT(OpaquePixels(icon), 1500);
    EXPECT_EQ(icon.GetPixel(0, 0).a, 0);  // corners stay clear
}

TEST(PictogramTable, RefusesMalformedTables) {
    // Besides empty text, a wrong root and a list in place of the named pictograms, the cases are
    // a rect without a colour, a poly with just four numbers, a text with three, an unknown colour
    // name and a value left over after the colour.
    for (const char* text : {"", "[]", R"({"pictograms": []})", R"({"pictograms": {"a": [["rect", 1, 2, 3, 4]]}})",
                             R"({"pictograms": {"a": [["poly", 1, 2, 3, 4, "#fff"]]}})",
                             R"({"pictograms": {"a": [["text", 1, 2, 3, "#fff"]]}})",
                             R"({"pictograms": {"a": [["rect", 1, 2, 3, 4, "$q"]]}})",
                             R"({"pictograms": {"a": [["rect", 1, 2, 3, 4, "#fff", 5]]}})"}) {
        const game::PictogramTable t = game::ParsePictogramTable(text);
        EXPECT_FALSE(t.ok()) << text;
        // A refused table keeps nothing, so a caller that overlooks the error cannot draw from
        // half a table.
        EXPECT_TRUE(t.pictograms.empty()) << text;
    }
}

// Rendered icons (orvik-icons' folder) replace the drawn ones file by file; a missing or broken
// file, or no folder at all, leaves the drawn icon. Paths that are no icon never reach a file.
TEST_F(ContentTest, RenderedIconsReplaceDrawnOnesFileByFile) {
    const std::filesystem::path folder = std::filesystem::path(testing_support::TestWorld::SandboxDir()) / "rendered-icons";
    std::filesystem::create_directories(folder / "Shapes");
    engine::Image barrel("Icons/Barrel", 128, 128);
    // A marker pixel. Reading its blue value 3 back later shows that the pixels came from the
    // file, which the width alone would not.
    barrel.SetPixel(5, 5, {1, 2, 3, 4});
    engine::Image shape("Icons/Shapes/x4x2x", 128, 128);
    ASSERT_EQ(engine::SavePng(barrel, (folder / "Barrel.png").string()), "");
    ASSERT_EQ(engine::SavePng(shape, (folder / "Shapes" / "x4x2x.png").string()), "");
    // The temporary stream closes at the end of this statement, so the broken file is complete on
    // disk before any icon is loaded.
    std::ofstream(folder / "Sword.png") << "not a picture";
    game::SetRenderedIconFolder(world.engine(), folder.string());

    struct Case {
        const char* path;
        int width;  // 128 rendered, 64 drawn, 0 none
    };
    // Barrel.png does exist one level above Shapes, so the path with ".." would find it if it were
    // simply joined to the folder; it has to load nothing instead.
    for (const Case& c : {Case{"Icons/Barrel", 128}, Case{"Icons/Shapes/x4x2x", 128}, Case{"Icons/Sword", 64},
                          Case{"Icons/AK47", 64}, Case{"Icons/Shapes/x2x1x", 64}, Case{"Icons/Shapes/Door", 0},
                          Case{"Icons/Shapes/../Barrel", 0}, Case{"Icons/NoSuchItem", 0}}) {
        auto icon = resources.Load<engine::Image>(c.path);
        EXPECT_EQ(icon ? icon->width : 0, c.width) << c.path;
    }
    EXPECT_EQ(resources.Load<engine::Image>("Icons/Barrel")->GetPixel(5, 5).b, 3);
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Warning, "Sword.png unreadable"), 1);

    EXPECT_EQ(game::RenderedIconFile("Icons/Barrel"), "Barrel.png");
    EXPECT_EQ(game::RenderedIconFile("Icons/Shapes/x4x2x"), "Shapes/x4x2x.png");
    // An empty result means the path is no icon. In the last case an absolute path remains after
    // the prefix, and std::filesystem drops the folder when such a path is joined to it.
    for (const char* other : {"Materials/0", "Icons/", "Icons/../x", "Icons//etc/passwd"})
        EXPECT_EQ(game::RenderedIconFile(other), "") << other;
}


}  // namespace
