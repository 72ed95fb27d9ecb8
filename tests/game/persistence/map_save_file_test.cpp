// The map save file on its own: the exact bytes it writes, the value texts, what the reader takes
// (any well-formed XML) and what it refuses without crashing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/persistence/map_save_file.h"
#include "math/quat.h"

namespace {

using game::MapSaveElement;
using game::MapSaveObject;

// Leaves texture, text and color unset. The writer puts out T, Text and Color only for values that
// are set, so a test sets just the ones its object should carry.
MapSaveObject At(std::string name, math::Vec3 p, math::Vec3 r = {}) {
    MapSaveObject o;
    o.name = std::move(name);
    o.position = p;
    o.rotation = r;
    return o;
}

TEST(MapSaveFormat, WritesTheFixedLayout) {
    MapSaveObject block = At("Blockx1x2x", {2, 0.75f, -3});
    // Zero is a set value, not an absent one: this block is written with T="0", while the car and
    // the door below have no T at all.
    block.texture = 0;
    MapSaveObject turned = At("Blockx2x1x90", {3, 1.75f, -3}, {0, 180, 0});
    turned.texture = 6;
    // 2 to the power -16 is 0.0000152587890625. With seven significant digits it becomes
    // 1.525879E-05, which pins the exponent form: capital E, a sign and two digits.
    MapSaveObject car = At("VehicleCar3", {10.25f, 0.6512346f, std::ldexp(1.0f, -16)}, {0, 90, 0});
    MapSaveObject door = At("MechanismDoor", {4, 1, -3}, {0, 270, 0});
    MapSaveObject sign = At("MechanismSign", {5, 1, -3});
    // The ampersand and the double quotes would break a double-quoted attribute and come out as
    // entities; the apostrophe is harmless there and stays as it is.
    sign.text = "Bob & Ann's \"fort\"";
    sign.color = 2;
    const std::string expected =
        "<Texture16>\n"
        "  <Blockx1x2x Px=\"2\" Py=\"0.75\" Pz=\"-3\" Rx=\"0\" Ry=\"0\" Rz=\"0\" T=\"0\" />\n"
        "  <Blockx2x1x90 Px=\"3\" Py=\"1.75\" Pz=\"-3\" Rx=\"0\" Ry=\"180\" Rz=\"0\" T=\"6\" />\n"
        "  <VehicleCar3 Px=\"10.25\" Py=\"0.6512346\" Pz=\"1.525879E-05\" Rx=\"0\" Ry=\"90\" Rz=\"0\" />\n"
        "  <MechanismDoor Px=\"4\" Py=\"1\" Pz=\"-3\" Rx=\"0\" Ry=\"270\" Rz=\"0\" />\n"
        "  <MechanismSign Px=\"5\" Py=\"1\" Pz=\"-3\" Rx=\"0\" Ry=\"0\" Rz=\"0\" Text=\"Bob &amp; Ann's &quot;fort&quot;\" Color=\"2\" />\n"
        "</Texture16>\n";
    // The comparison covers every byte: attribute order, two-space indent, the space before the
    // closing slash and the final newline. Elements follow the order of the list passed in.
    EXPECT_EQ(game::WriteMapSave(16, {block, turned, car, door, sign}), expected);
}

TEST(MapSaveFormat, EmptyMapsAndSpecialTextures) {
    // Without objects the root closes itself instead of becoming a start and end tag around
    // nothing.
    EXPECT_EQ(game::WriteMapSave(5, {}), "<Texture5 />\n");
    EXPECT_EQ(game::WriteMapSave(16, {}), "<Texture16 />\n");
    EXPECT_EQ(game::ReadMapSave(game::WriteMapSave(1000, {}))->root, "Texture1000");
    EXPECT_TRUE(game::ReadMapSave(game::WriteMapSave(5, {}))->elements.empty());
}

TEST(MapSaveFormat, FloatTextsAndTheirReadBack) {
    struct Case { float value; const char* text; };
    // Negative zero loses its sign. 12345678 has eight digits, so it is rounded to seven and turns
    // to exponent form, 1.234568E+07. The float nearest 359.99997 rounds up to 360 at seven
    // digits.
    const Case cases[] = {
        {0.0f, "0"},           {-0.0f, "0"},
        {0.25f, "0.25"},       {-0.25f, "-0.25"},
        {std::ldexp(1.0f, -16), "1.525879E-05"},
        {12345678.0f, "1.234568E+07"},
        {1.0f / 3.0f, "0.3333333"},
        {359.99997f, "360"},
    };
    for (const Case& c : cases) {
        const std::string doc = game::WriteMapSave(1, {At("Blockx1x2x", {c.value, 0, 0})});
        // The closing quote is part of the search, so that "0" cannot match the start of "0.25".
        EXPECT_NE(doc.find(std::string("Px=\"") + c.text + "\""), std::string::npos) << c.text << "\n" << doc;
        const auto read = game::ReadMapSave(doc);
        ASSERT_TRUE(read && read->elements.size() == 1);
        // The relative part allows for the seven-digit text: 12345678 comes back as 12345680, off
        // by 2 where about 12 is allowed. The small constant keeps the tolerance above zero when
        // the value is 0.
        EXPECT_NEAR(game::GetFloat(read->elements[0], "Px"), c.value, std::fabs(c.value) * 1e-6f + 1e-12f) << c.text;
    }
    // 359.99997 comes back as 360: the same rotation.
    const math::Quat a = math::Quat::Euler(0, 359.99997f, 0), b = math::Quat::Euler(0, 360, 0);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1; its
    // absolute value near 1 means equal rotations.
    EXPECT_NEAR(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1.0f, 1e-6f);
}

TEST(MapSaveFormat, SignTextsSurviveEscaping) {
    // In the last text the ampersand itself has to be escaped, or the literal "&amp;" would come
    // back as a single "&".
    const std::string texts[] = {"& \" < > ' Привет", "two\nlines\tand\rreturn", "", "]]> &amp; literal"};
    for (const std::string& text : texts) {
        MapSaveObject sign = At("MechanismSign", {});
        sign.text = text;
        sign.color = 1;
        const std::string doc = game::WriteMapSave(3, {sign});
        // An XML reader turns a raw tab inside an attribute into a space, so the tab must be
        // written as a character reference. Newlines cannot be looked for this way, because the
        // layout itself contains them.
        EXPECT_EQ(doc.find('\t'), std::string::npos);
        const auto read = game::ReadMapSave(doc);
        ASSERT_TRUE(read && read->elements.size() == 1) << doc;
        EXPECT_EQ(game::GetString(read->elements[0], "Text"), text);
    }
}

TEST(MapSaveReader, TakesAnyWellFormedDocument) {
    struct Case { const char* what; std::string bytes; };
    // Each document describes the same block under the same root, so one set of expectations
    // serves them all and only the XML around the values differs.
    const Case cases[] = {
        {"declaration", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Texture4><Blockx1x2x Px=\"1\" Py=\"2\" Pz=\"3\" T=\"7\"/></Texture4>"},
        {"byte-order mark", "\xEF\xBB\xBF<Texture4>\n  <Blockx1x2x Px=\"1\" Py=\"2\" Pz=\"3\" T=\"7\" />\n</Texture4>\n"},
        {"CRLF and tabs", "<Texture4>\r\n\t<Blockx1x2x\tPx=\"1\"\r\n\tPy=\"2\" Pz=\"3\" T=\"7\" />\r\n</Texture4>\r\n"},
        {"attribute order", "<Texture4><Blockx1x2x T=\"7\" Pz=\"3\" Py=\"2\" Px=\"1\" /></Texture4>"},
        {"unknown attributes", "<Texture4><Blockx1x2x Owner=\"x\" Px=\"1\" Py=\"2\" Pz=\"3\" T=\"7\" Extra=\"\" /></Texture4>"},
        {"comments", "<!-- saved by hand --><Texture4><!-- a block --><Blockx1x2x Px=\"1\" Py=\"2\" Pz=\"3\" T=\"7\" /></Texture4><!-- end -->"},
        {"doctype, not expanded", "<!DOCTYPE Texture4 [<!ENTITY e \"boom\">]><Texture4><Blockx1x2x Px=\"1\" Py=\"2\" Pz=\"3\" T=\"7\" /></Texture4>"},
    };
    for (const Case& c : cases) {
        const auto read = game::ReadMapSave(c.bytes);
        ASSERT_TRUE(read) << c.what;
        EXPECT_EQ(read->root, "Texture4") << c.what;
        // The root-only reader has its own way through the prolog and must agree with the full
        // reader on a byte-order mark, declaration, comment and doctype.
        EXPECT_EQ(game::ReadMapSaveRoot(c.bytes), "Texture4") << c.what;
        // Stops the test here on a wrong count, since the next line indexes the first element.
        ASSERT_EQ(read->elements.size(), 1u) << c.what;
        const MapSaveElement& e = read->elements[0];
        EXPECT_EQ(e.name, "Blockx1x2x") << c.what;
        EXPECT_EQ(game::GetFloat(e, "Px"), 1) << c.what;
        EXPECT_EQ(game::GetFloat(e, "Py"), 2) << c.what;
        EXPECT_EQ(game::GetFloat(e, "Pz"), 3) << c.what;
        EXPECT_EQ(game::GetInt(e, "T"), 7) << c.what;
    }
}

TEST(MapSaveReader, ValuesFromTheFileAreOutsideInput) {
    struct Case { const char* text; float as_float; int as_int; };
    // Text that is not a finite number in range reads as 0. 1e39 is above the largest float, about
    // 3.4e38. 99999999999 fits a float but not an int, so only the int is 0. "5.0" is no integer
    // text and gives 0 rather than 5, while spaces around a number are ignored.
    const Case cases[] = {
        {"NaN", 0, 0},     {"Infinity", 0, 0}, {"-Infinity", 0, 0}, {"1e39", 0, 0},
        {"5.0", 5, 0},     {"12", 12, 12},     {"-3", -3, -3},      {"", 0, 0},
        {"abc", 0, 0},     {"99999999999", 1e11f, 0}, {" 7 ", 7, 7},
    };
    for (const Case& c : cases) {
        MapSaveElement e{"Blockx1x2x", {{"V", c.text}}};
        EXPECT_EQ(game::GetFloat(e, "V"), c.as_float) << c.text;
        EXPECT_EQ(game::GetInt(e, "V"), c.as_int) << c.text;
    }
    // A missing attribute gives the same defaults as an unreadable one, so callers cannot tell the
    // two apart through these getters.
    const MapSaveElement none{"Blockx1x2x", {}};
    EXPECT_EQ(game::GetFloat(none, "Px"), 0);
    EXPECT_EQ(game::GetInt(none, "T"), 0);
    EXPECT_EQ(game::GetString(none, "Text"), "");
    EXPECT_FALSE(game::GetBool(none, "B"));
}

TEST(MapSaveReader, RefusesBrokenFilesWithoutCrashing) {
    // Besides empty and cut-off input, this holds what XML itself forbids: a mismatched end tag,
    // an attribute given twice on one element, and two roots.
    const char* broken[] = {"", "   ", "not xml", "<Texture4>", "<Texture4><Blockx1x2x Px=\"1\"></Texture4>",
                            "<Texture4 a=\"1\" a=\"2\" />", "<a/><b/>",
                            "<Texture4><Blockx1x2x Px=\"1\" Px=\"2\" /></Texture4>"};
    for (const char* bytes : broken) EXPECT_FALSE(game::ReadMapSave(bytes)) << bytes;

    // A real save cut short anywhere never parses into something half-made and never crashes.
    std::vector<MapSaveObject> many;
    for (int i = 0; i < 200; ++i) many.push_back(At("Blockx1x2x", {float(i), 0.5f, -float(i)}));
    const std::string doc = game::WriteMapSave(7, many);
    // The step is a prime, so the cuts land at varying places within the lines: in a name, a value
    // or between elements.
    for (std::size_t cut = 997; cut < doc.size(); cut += 997) {
        EXPECT_FALSE(game::ReadMapSave(std::string_view(doc).substr(0, cut))) << cut;
        // The first cut is already far past the root's start tag, so the name can be read even
        // though the document as a whole is refused.
        EXPECT_EQ(game::ReadMapSaveRoot(std::string_view(doc).substr(0, cut)), "Texture7");
    }
}

TEST(MapSaveReader, RootNameFromTheStartTagOnly) {
    struct Case { std::string head; const char* root; };
    // Any root name is accepted, not just those starting with Texture. The name counts only once
    // its tag is complete: "<Textu" might go on, so it gives an empty string. The NUL case passes
    // its length, because a plain C string would end at the first NUL.
    const Case cases[] = {
        {"<Texture3>", "Texture3"},
        {"<Texture3 />", "Texture3"},
        {"<Desert>\n  <Blockx1x2x", "Desert"},
        {"<?xml version=\"1.0\"?><!-- c --><Texture12>", "Texture12"},
        {"<Textu", ""},
        {"", ""},
        {"garbage", ""},
        {std::string("\0\0\0", 3), ""},
        {"<!-- never closed", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(game::ReadMapSaveRoot(c.head), c.root) << c.head;
}

}  // namespace
