/*
 * Generates the texture of every block material and checks size, sampling mode, detail,
 * transparency and repeatability, and that any two can be told apart. For that last check each
 * texture is reduced to a small vector of averages, and the distance between two vectors must
 * exceed a threshold. The other tests feed JSON to the table parser: malformed tables must come
 * back empty with an error, while odd but well-formed parameters must still produce a full
 * texture. The built-in table is also matched against the item catalogue, whose block entries
 * refer to materials by number.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/content/material_textures.h"
#include "game/items/item_catalogue.h"

using game::kBlockMaterialCount;

namespace {

// A coarse look of a texture, what a player tells materials apart by: for each 16x16 cell the
// mean colour and how much the brightness changes across and down it (stripes, grain, noise),
// so that seeds alone never make two materials "different".
constexpr int kCells = 4, kFeatures = 6;
using Look = std::array<float, kCells * kCells * kFeatures>;

// Weighted brightness on the same 0 to 255 scale as the channels, because the weights add up to 1.
// Green counts most and blue least, as they do for the eye.
float Luma(math::Color32 p) { return 0.299f * p.r + 0.587f * p.g + 0.114f * p.b; }

// Adds up six features per cell (mean red, green, blue and alpha, then brightness change across
// and down) and divides by the cell's pixel count at the end. The image must be at least 4x4 and
// should divide evenly into the cells, since one divisor serves them all.
Look LookOf(const engine::Image& img) {
    Look look{};
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const auto p = img.GetPixel(x, y);
            // Neighbours wrap round the edges, as the textures do when they repeat, so a visible
            // seam counts as detail and no read leaves the image.
            const auto right = img.GetPixel((x + 1) % img.width, y), below = img.GetPixel(x, (y + 1) % img.height);
            // The multiplication comes before the integer division, which would otherwise give 0
            // for every pixel. In a 64x64 image pixel (40, 20) falls in column 2 and row 1, so
            // cell 6, whose features start at index 36.
            float* f = &look[static_cast<std::size_t>((y * kCells / img.height) * kCells + x * kCells / img.width) * kFeatures];
            f[0] += p.r, f[1] += p.g, f[2] += p.b, f[3] += p.a;
            // Absolute differences keep light-to-dark and dark-to-light steps from cancelling out.
            // The factor 2 gives pattern more weight against flat colour in the distance.
            f[4] += std::fabs(Luma(right) - Luma(p)) * 2, f[5] += std::fabs(Luma(below) - Luma(p)) * 2;
        }
    // For 64x64 this is 4096 / 16 = 256 pixels per cell.
    const float n = static_cast<float>(img.width * img.height / (kCells * kCells));
    for (float& v : look) v /= n;
    return look;
}

// Root mean square over all 96 features, so a difference has to be large or widespread to count.
// If one channel differs by 20 in all 16 cells, the result is sqrt(6400 / 96), about 8.2; a
// difference of 10 gives only about 4.1.
float Distance(const Look& a, const Look& b) {
    float sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum / static_cast<float>(a.size()));
}

// Generated on the first call and shared by the tests, as making every texture again for each
// would be wasted work. The index is the material number, and callers must not change the images.
const std::vector<engine::Image>& AllTextures() {
    static const std::vector<engine::Image> all = [] {
        std::vector<engine::Image> v;
        for (int n = 0; n < kBlockMaterialCount; ++n) v.push_back(game::GenerateMaterialTexture(n));
        return v;
    }();
    return all;
}

TEST(MaterialTable, HasEveryNumberOnceNamedLikeItsBlock) {
    const game::MaterialTable& table = game::BuiltInMaterials();
    ASSERT_TRUE(table.ok()) << table.error;
    // The parser refuses a repeated number, so the right count also means that no number is used
    // twice.
    EXPECT_EQ(table.recipes.size(), static_cast<std::size_t>(kBlockMaterialCount));
    const game::ItemCatalogue& catalogue = game::BuiltInItemCatalogue();
    ASSERT_TRUE(catalogue.ok()) << catalogue.error;
    for (const auto& entry : catalogue.entries) {
        if (entry.type != game::Item::ItemType::Block) continue;
        const game::MaterialRecipe* r = table.Find(entry.block_texture);
        ASSERT_NE(r, nullptr) << entry.block_texture;
        EXPECT_EQ(r->name, entry.name) << entry.block_texture;
    }
    for (const auto& r : table.recipes) {
        // An unknown pattern name does not make parsing fail, it only shows up as a checker when
        // drawn. A misspelt name in the built-in table is therefore caught here, for the layers as
        // well as the base.
        EXPECT_TRUE(game::IsMaterialPattern(r.pattern)) << r.name << ": " << r.pattern;
        for (const auto& layer : r.layers) EXPECT_TRUE(game::IsMaterialPattern(layer.pattern)) << r.name;
    }
}

TEST(MaterialTextures, EveryNumberHasAPointFilteredTextureWithDetail) {
    for (int n = 0; n < kBlockMaterialCount; ++n) {
        const engine::Image& img = AllTextures()[static_cast<std::size_t>(n)];
        ASSERT_EQ(img.width, 64) << n;
        ASSERT_EQ(img.height, 64) << n;
        ASSERT_EQ(img.rgba.size(), 64u * 64u * 4u) << n;
        EXPECT_EQ(img.filter, engine::TextureFilter::Point) << n;
        EXPECT_EQ(img.wrap, engine::TextureWrap::Repeat) << n;
        EXPECT_FALSE(img.name.empty()) << n;
        // Not a flat colour and not the magenta checker an unknown pattern gives.
        int differing = 0, magenta = 0, visible = 0;
        const auto first = img.GetPixel(0, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const auto p = img.GetPixel(x, y);
                // Compared with the first pixel, so a flat texture gives 0. More than 64 of the
                // 4096 pixels have to differ.
                differing += !(p == first);
                magenta += p.r == 255 && p.g == 0 && p.b == 255;
                visible += p.a > 0;
            }
        EXPECT_GT(differing, 64) << n;
        // The checker for an unknown pattern is half magenta, which is exactly 64 * 32 = 2048
        // pixels, so the comparison has to be strict to catch it.
        EXPECT_LT(magenta, 64 * 32) << n;
        // Asks for more than an eighth of the pixels, which leaves room for mostly empty textures
        // such as bars or webs.
        EXPECT_GT(visible, 64 * 8) << n;
    }
}

TEST(MaterialTextures, EveryTwoMaterialsLookDifferent) {
    std::vector<Look> looks;
    for (const auto& img : AllTextures()) looks.push_back(LookOf(img));
    // Starting b at a + 1 visits each pair once and never compares a texture with itself, whose
    // distance would be 0. A new material that fails here needs a different colour or structure;
    // another seed hardly moves the averages.
    for (int a = 0; a < kBlockMaterialCount; ++a)
        for (int b = a + 1; b < kBlockMaterialCount; ++b)
            EXPECT_GT(Distance(looks[static_cast<std::size_t>(a)], looks[static_cast<std::size_t>(b)]), 7.5f)
                << AllTextures()[static_cast<std::size_t>(a)].name << " and " << AllTextures()[static_cast<std::size_t>(b)].name;
}

// AllTextures makes each texture after all lower numbers, while here one is made out of that
// order. Any generator state kept between calls would show as differing bytes.
TEST(MaterialTextures, AreTheSameWhateverWasGeneratedBefore) {
    // Seeded by the number alone: generating others first, or again, changes nothing.
    for (int n : {0, 16, 55, 108}) {
        const engine::Image again = game::GenerateMaterialTexture(n);
        EXPECT_EQ(again.rgba, AllTextures()[static_cast<std::size_t>(n)].rgba) << n;
    }
}

TEST(MaterialTextures, SeeThroughOnlyWhereTheMaterialIs) {
    struct Case {
        const char* name;
        bool see_through;
    };
    const Case kCases[] = {
        {"glass2", true}, {"window", true}, {"iron_bars", true}, {"ladder", true}, {"web", true}, {"reeds", true},
        {"leafs2", true}, {"Water", true},  {"ice", true},       {"brick1", false}, {"rock", false}, {"grass", false},
        {"wood1", false}, {"lava", false},  {"tnt_side", false}, {"Skull", false},  {"grass2", false},
    };
    const game::MaterialTable& table = game::BuiltInMaterials();
    for (const Case& c : kCases) {
        const game::MaterialRecipe* r = table.Find(std::string_view(c.name));
        ASSERT_NE(r, nullptr) << c.name;
        const engine::Image& img = AllTextures()[static_cast<std::size_t>(r->number)];
        bool any_clear = false;
        // Any alpha below 255 counts, so an evenly translucent material passes as see-through just
        // like one with holes. For the solid ones a single pixel that is not opaque is enough to
        // fail.
        for (std::size_t i = 3; i < img.rgba.size(); i += 4) any_clear |= img.rgba[i] < 255;
        EXPECT_EQ(any_clear, c.see_through) << c.name;
    }
}

TEST(MaterialTextures, NumbersOutsideTheTableGiveAnEmptyImage) {
    // Takes the values directly on either side of the valid range, -1 and the count itself, as
    // well as some far beyond it.
    for (int n : {-1, kBlockMaterialCount, 1000, 2000}) EXPECT_TRUE(game::GenerateMaterialTexture(n).Empty()) << n;
}

// The table parses without error and the fault shows only in the picture. Black at x = 0 and
// magenta at x = 8 pin the colours and show that the squares are no wider than 8 pixels.
TEST(MaterialTextures, AnUnknownPatternShowsAsAMagentaChecker) {
    const game::MaterialTable t = game::ParseMaterialTable(R"({"materials": [{"number": 3, "name": "x", "pattern": "plaid"}]})");
    ASSERT_TRUE(t.ok()) << t.error;
    const engine::Image img = game::GenerateMaterialTexture(t.recipes[0]);
    EXPECT_EQ(img.GetPixel(0, 0), (math::Color32{0, 0, 0, 255}));
    EXPECT_EQ(img.GetPixel(8, 0), (math::Color32{255, 0, 255, 255}));
}

// An exception leaving the parser would fail the test as well, so errors have to be reported
// through the result. The cases cover wrong JSON types, missing required fields, bad colours, a
// layer without a pattern, faulty overlays, a key longer than one character and a repeated number.
TEST(MaterialTable, RefusesMalformedTablesWithoutThrowing) {
    const char* kBad[] = {
        "",
        "not json",
        R"({"recipes": []})",
        R"({"materials": {}})",
        R"({"materials": [{"name": "a", "pattern": "noise"}]})",
        R"({"materials": [{"number": 1, "pattern": "noise"}]})",
        R"({"materials": [{"number": 1, "name": "a"}]})",
        R"({"materials": [{"number": 1, "name": "a", "pattern": "noise", "colors": ["#12"]}]})",
        R"({"materials": [{"number": 1, "name": "a", "pattern": "noise", "colors": "#123456"}]})",
        R"({"materials": [{"number": 1, "name": "a", "pattern": "noise", "mortar": "#zz0000"}]})",
        R"({"materials": [{"number": 1, "name": "a", "pattern": "noise", "layers": [{"colors": []}]}]})",
        R"({"materials": [{"number": 1, "name": "a", "pattern": "noise", "overlay": [["blob", 1, 2, "#fff"]]}]})",
        R"({"materials": [{"number": 1, "name": "a", "pattern": "noise", "overlay": [["rect", 1, 2, 3, "#fff"]]}]})",
        R"({"materials": [{"number": 1, "name": "a", "pattern": "bitmap", "key": {"ab": "#fff"}}]})",
        R"({"materials": [{"number": 1, "name": "a", "pattern": "noise"}, {"number": 1, "name": "b", "pattern": "noise"}]})",
    };
    for (const char* text : kBad) {
        const game::MaterialTable t = game::ParseMaterialTable(text);
        EXPECT_FALSE(t.ok()) << text;
        // Recipes read before the fault must be dropped too: in the last case the first entry is
        // valid, yet nothing of it may remain.
        EXPECT_TRUE(t.recipes.empty()) << text;
    }
}

TEST(MaterialTable, ReadsParametersByKind) {
    const game::MaterialTable t = game::ParseMaterialTable(R"({"materials": [{"number": 7, "name": "m", "pattern": "bricks",
        "colors": ["#ff0000", "#00ff00"], "w": 32, "nails": true, "mortar": "#0000ff", "variant": "stars",
        "speckle_colors": ["#ffffff"], "pixels": ["ab", "ba"], "key": {"a": "#000000"},
        "layers": [{"pattern": "spots", "count": 3}], "overlay": [["circle", 1, 2, 3, "$c"]]}]})");
    ASSERT_TRUE(t.ok()) << t.error;
    const game::MaterialRecipe& r = t.recipes[0];
    EXPECT_EQ(r.colors.size(), 2u);
    // Index 3 with two colours is 3 % 2 = 1, the second one.
    EXPECT_EQ(r.Color(3), math::Color::Green());  // wraps around
    EXPECT_EQ(r.Number("w", 0), 32);
    EXPECT_TRUE(r.Flag("nails"));
    EXPECT_EQ(r.Number("missing", 5), 5);
    // The second argument is the fallback for a missing name; an empty colour here makes sure that
    // the blue really comes from the table.
    EXPECT_EQ(r.NamedColor("mortar", {}), math::Color::Blue());
    EXPECT_EQ(r.Word("variant"), "stars");
    EXPECT_EQ(r.ColorList("speckle_colors").size(), 1u);
    EXPECT_EQ(r.ColorList("absent").size(), 2u);  // falls back to the colours
    EXPECT_EQ(r.rows.at("pixels").size(), 2u);
    EXPECT_EQ(r.keys.at("key").at('a'), math::Color::Black());
    ASSERT_EQ(r.layers.size(), 1u);
    EXPECT_EQ(r.layers[0].pattern, "spots");
    EXPECT_EQ(r.overlay.size(), 1u);
}

}  // namespace

namespace {

// Every pattern with every sizing parameter at an absurd value still gives a 64x64 texture
// (run under the sanitizers, this also shows there is no division by zero or overflow).
TEST(MaterialTextures, AbsurdParametersNeitherCrashNorHang) {
    const char* kKeys[] = {"step", "speckle_step", "grain_step", "scale", "octaves", "count", "clusters", "marks",
                           "cracks", "pebbles", "size", "cell", "boards", "w", "h", "gap", "bevel", "band", "ring",
                           "small", "panes", "frame", "panel", "slat", "spacing", "width", "cross", "spokes",
                           "stalks", "rib", "depth", "jag", "bands", "border", "grid", "bark", "edge", "round",
                           "period", "ripple_period", "min", "max", "contrast", "warp", "offset", "speckle", "alpha",
                           "grain", "holes", "threshold", "dot", "angle", "streak", "vary", "rough", "seed"};
    // Zero tries divisors and loop steps, -7 negative sizes, 1e9 huge counts and products, and 0.5
    // a value that turns into 0 when cut to an integer.
    for (const char* value : {"0", "-7", "1e9", "0.5"}) {
        for (std::string_view kind : game::MaterialPatternKinds()) {
            // The pixel rows have unequal lengths and use a letter, b, that the key does not
            // define, so bitmap drawing has to cope with both.
            std::string json = R"({"materials": [{"number": 1, "name": "x", "pattern": ")" + std::string(kind) +
                               R"(", "colors": ["#102030", "#405060"], "pixels": ["ab", "b"], "key": {"a": "#ffffff"})";
            // The value goes in without quotes, so JSON reads it as a number. Names that a pattern
            // does not use must be harmless, as every kind gets the full list.
            for (const char* key : kKeys) json += std::string(", \"") + key + "\": " + value;
            // The overlay starts far off the image and is far larger than it, so drawing has to
            // clip before it loops over pixels, or the test would take very long.
            json += R"(, "overlay": [["rect", -1e5, -1e5, 1e6, 1e6, "#ff000080"], ["text", 1, 1, 1000, "WIDE", "#fff"]]}]})";
            const game::MaterialTable t = game::ParseMaterialTable(json);
            ASSERT_TRUE(t.ok()) << t.error;
            const engine::Image img = game::GenerateMaterialTexture(t.recipes[0]);
            EXPECT_EQ(img.width, 64) << kind << " " << value;
            EXPECT_EQ(img.rgba.size(), 64u * 64u * 4u) << kind << " " << value;
        }
    }
}

// Size limits belong to the parser: 1e9 is still accepted in the test above, while 1e300 as a
// parameter and 1e30 as an overlay coordinate are refused before any drawing code converts them.
TEST(MaterialTable, RefusesNumbersOutOfRangeAndDeepLayers) {
    EXPECT_FALSE(game::ParseMaterialTable(R"({"materials": [{"number": 1, "name": "a", "pattern": "noise", "w": 1e300}]})").ok());
    EXPECT_FALSE(game::ParseMaterialTable(
                     R"({"materials": [{"number": 1, "name": "a", "pattern": "noise", "overlay": [["circle", 1e30, 1, 1, "#fff"]]}]})")
                     .ok());
    std::string deep = R"({"pattern": "noise"})";
    // Each pass wraps the text so far as the only layer of a new object, giving six levels of
    // layers below the outermost one.
    for (int i = 0; i < 6; ++i) deep = R"({"pattern": "noise", "layers": [)" + deep + "]}";
    // Cutting off the leading brace merges the outermost object into the material, which supplies
    // the number and name it lacks. The nesting depth is then the only thing left to refuse.
    EXPECT_FALSE(game::ParseMaterialTable(R"({"materials": [{"number": 1, "name": "a", )" + deep.substr(1) + "]}").ok());
}

}  // namespace
