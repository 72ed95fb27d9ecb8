/*
 * Checks how text becomes layout and draw data: glyph quads, rich text, alignment, wrapping, best
 * fit and outlines, and how font loading refuses bad files. Tests either read the layout straight
 * after a setter, or step a frame and read the vertices and indices the canvas hands to the
 * renderer. Glyphs take four vertices each, so most counts are characters times four. The
 * fixture's tests need the default font and are skipped without it; the loading test stands
 * outside the fixture and runs regardless.
 */
#include <algorithm>
#include <cstdio>
#include <set>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

struct TextTest : UiFixture {
    ui::Canvas* canvas = MakeCanvas();

    // A skip in SetUp keeps the test body from running, so the tests may use the default font
    // without checking it for null.
    void SetUp() override {
        if (!ui::Font::Default()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    }

    // White gives untagged glyphs a known colour, 255 in each channel, which the colour tests
    // compare with. The default box is centred on the 800 x 600 screen and covers x 250 to 550 and
    // y 270 to 330.
    ui::Text* MakeText(const std::string& s, Vec2 size = {300, 60}, int font_size = 20) {
        ui::Text* t = ui::CreateText(canvas->transform(), s, font_size, size);
        t->SetColor(math::Color::White());
        return t;
    }
    // The canvas's draw list after a frame.
    const engine::DrawList2D& Drawn() {
        // Without this frame the list would not yet show the latest changes to the text. The
        // returned reference belongs to the UI system, so take what you need from it before
        // calling Drawn again.
        world.Step();
        std::vector<const engine::DrawList2D*> lists;
        system->CollectDrawLists(lists);
        EXPECT_EQ(lists.size(), 1u);
        return *lists.at(0);
    }
    // Red sits in the lowest byte and alpha in the highest: 0xff0000ff is opaque red.
    static math::Color32 ColorOf(const engine::Vertex2D& v) {
        return {static_cast<std::uint8_t>(v.rgba), static_cast<std::uint8_t>(v.rgba >> 8),
                static_cast<std::uint8_t>(v.rgba >> 16), static_cast<std::uint8_t>(v.rgba >> 24)};
    }
};

TEST_F(TextTest, ATextIsDrawnAsGlyphQuadsFromTheFontAtlas) {
    MakeText("Hi all");
    const engine::DrawList2D& list = Drawn();
    ASSERT_EQ(list.commands.size(), 1u);
    const engine::DrawCommand2D& cmd = list.commands[0];
    EXPECT_EQ(cmd.texture, ui::Font::Default()->atlas());
    EXPECT_EQ(cmd.index_count, 5u * 6u);  // five visible glyphs, two triangles each; no quad for the space
    // Every quad samples a covered part of the atlas and lies inside the text's rectangle.
    const engine::Image& atlas = *cmd.texture;
    // Vertices come in fours, one group per glyph; the mean of a group's u and v is the middle of
    // its patch in the atlas.
    for (std::size_t q = 0; q < list.vertices.size(); q += 4) {
        float u = 0, v = 0;
        for (int k = 0; k < 4; ++k) {
            u += list.vertices[q + k].u / 4;
            v += list.vertices[q + k].v / 4;
            EXPECT_GE(list.vertices[q + k].x, 400 - 150 - 0.5f);
            EXPECT_LE(list.vertices[q + k].y, 300 + 30 + 0.5f);
        }
        // The middle texel of a glyph may itself be empty, so a 7 x 7 block around it is searched
        // for any coverage.
        int covered = 0;
        const int cx = static_cast<int>(u * atlas.width), cy = static_cast<int>(v * atlas.height);
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) covered += atlas.GetPixel(cx + dx, cy + dy).a > 0;
        EXPECT_GT(covered, 0) << "quad " << q / 4;
    }
}

TEST_F(TextTest, RichTextColoursAndBoldensSpansAndCanBeSwitchedOff) {
    ui::Text* t = MakeText("<color=#ff0000>R</color>G<color=blue>B</color>");
    {
        const engine::DrawList2D& list = Drawn();
        // Three letters at four vertices each; the tags must leave no quads behind.
        ASSERT_EQ(list.vertices.size(), 12u);
        const math::Color32 expected[3] = {{255, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 255, 255}};
        for (int g = 0; g < 3; ++g) EXPECT_EQ(ColorOf(list.vertices[static_cast<std::size_t>(g) * 4]), expected[g]) << g;
    }
    // Bold spans come from the bold face: wider than the same letters set regular.
    auto width_of = [&](const std::string& s) {
        // This replaces the text of the shared object, so the last call decides what it holds: the
        // quad count below is that of the bold text. Width runs from the first caret to the last.
        t->SetText(s);
        return t->layout().carets.back().x - t->layout().carets.front().x;
    };
    const float regular = width_of("WWWW");
    const float bold = width_of("<b>WWWW</b>");
    EXPECT_GT(bold, regular * 1.05f);
    EXPECT_EQ(t->layout().quads.size(), 4u);

    // With rich text off the markup is shown as it is.
    t->SetText("<b>W</b>");
    t->SetSupportRichText(false);
    // All eight characters of the markup are drawn, four vertices each.
    EXPECT_EQ(Drawn().vertices.size(), 8u * 4u);
    // Markup that is not a known tag stays text too.
    t->SetSupportRichText(true);
    // An unknown tag and a closing tag that was never opened: all nine characters stay.
    t->SetText("a<q>b</i>");
    EXPECT_EQ(t->layout().quads.size(), 9u);
}

TEST_F(TextTest, TheNineAlignmentsPlaceTheTextBlockInsideItsRectangle) {
    ui::Text* t = MakeText("Mm", {300, 200}, 20);
    // The enum value runs row by row from the upper left: 5 is column 2, row 1, so the block is
    // expected near (100, 0), measured from the centre of the box.
    for (int a = 0; a < 9; ++a) {
        t->SetAlignment(static_cast<ui::TextAnchor>(a));
        const ui::TextLayout& l = t->layout();
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const auto& q : l.quads) {
            x0 = std::min(x0, q.x0);
            x1 = std::max(x1, q.x1);
            y0 = std::min(y0, q.y0);
            y1 = std::max(y1, q.y1);
        }
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        const int column = a % 3, row = a / 3;
        // Left / centre / right thirds and top / middle / bottom thirds of the 300 x 200 box.
        EXPECT_NEAR(cx, -100.0f + 100.0f * column, 60) << "alignment " << a;
        EXPECT_NEAR(cy, 66.0f - 66.0f * row, 40) << "alignment " << a;
        // The check on the centre is loose, so the outer columns must also come within 10 units of
        // the box edge at 150, and the outer rows within 20 of the edge at 100.
        if (column == 0) {
            EXPECT_LT(x0, -140) << a;
        }
        if (column == 2) {
            EXPECT_GT(x1, 140) << a;
        }
        if (row == 0) {
            EXPECT_GT(y1, 80) << a;
        }
        if (row == 2) {
            EXPECT_LT(y0, -80) << a;
        }
    }
}

TEST_F(TextTest, LongTextWrapsTruncatesOrShrinksToFitWithBestFit) {
    const std::string words = "one two three four five six seven eight nine ten";
    ui::Text* t = MakeText(words, {120, 200}, 20);
    // Kept as a plain number, since the text's layout changes with the setters below.
    const int wrapped_lines = t->layout().line_count;
    EXPECT_GT(wrapped_lines, 2);
    EXPECT_LE(t->layout().width, 120.5f);

    t->SetHorizontalOverflow(ui::HorizontalWrapMode::Overflow);
    EXPECT_EQ(t->layout().line_count, 1);
    EXPECT_GT(t->layout().width, 120);

    // In a short box only the lines that fit remain.
    t->SetHorizontalOverflow(ui::HorizontalWrapMode::Wrap);
    t->rectTransform().SetSizeDelta({120, 50});
    EXPECT_LT(t->layout().line_count, wrapped_lines);
    EXPECT_LE(t->layout().height, 50.5f);

    // Best fit picks the largest size in range at which everything fits.
    t->SetResizeTextForBestFit(true);
    t->SetResizeTextMinSize(4);
    t->SetResizeTextMaxSize(40);
    const ui::TextLayout& fitted = t->layout();
    // At size 20 the wrapped lines did not fit into 50 units of height, so a fitting size has to
    // be smaller.
    EXPECT_LT(fitted.font_size, 20);
    EXPECT_GE(fitted.font_size, 4);
    EXPECT_LE(fitted.height, 50.5f);
    EXPECT_EQ(ui::StripRichText(words).size(), words.size());
    t->SetText("Hi");
    // Two letters fit at any size in the range, so the upper limit is taken: best fit also
    // enlarges text beyond its own size of 20.
    EXPECT_EQ(t->layout().font_size, 40);
}

TEST_F(TextTest, AnOutlineDrawsFourShiftedCopiesUnderTheText) {
    ui::Text* t = MakeText("A");
    // Counted before the outline is added; one glyph of 4 vertices becomes 4 x 5 = 20 with the
    // four copies.
    const std::size_t plain = Drawn().vertices.size();
    ui::Outline* outline = t->gameObject().AddComponent<ui::Outline>();
    outline->effectColor = math::Color::Black();
    outline->effectDistance = {2, -2};
    const engine::DrawList2D& list = Drawn();
    ASSERT_EQ(list.vertices.size(), plain * 5);
    // The original glyph comes last in the index order, so it is drawn over its outline.
    const engine::Vertex2D& top = list.vertices[list.indices.back()];
    EXPECT_EQ(ColorOf(top), (math::Color32{255, 255, 255, 255}));
    std::set<std::uint32_t> colours;
    for (std::uint32_t i : list.indices) colours.insert(list.vertices[i].rgba);
    // Black from the copies and white from the glyph, with no blends between.
    EXPECT_EQ(colours.size(), 2u);
}

TEST(FontLoading, UnreadableOrDamagedFilesAreRefusedWithAReason) {
    const std::string dir = testing_support::TestWorld::SandboxDir();
    auto write = [&](const std::string& name, const std::string& bytes) {
        const std::string path = dir + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    };
    std::string truncated;
    if (std::FILE* f = std::fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb")) {
        truncated.resize(4000);
        // Cuts the string to the bytes really read, as the file may be shorter than 4000. This
        // must come before the case table, whose initialiser writes the string to disk.
        truncated.resize(std::fread(truncated.data(), 1, truncated.size(), f));
        std::fclose(f);
    }
    struct Case {
        std::string path;
        const char* reason;
    };
    // An empty file is reported like a missing one. Where the font is not installed, 100 zero
    // bytes take the place of the cut file, so the last case still runs.
    const Case cases[] = {
        {dir + "/missing.ttf", "cannot read"},
        {write("empty.ttf", ""), "cannot read"},
        {write("text.ttf", "this is not a font at all"), "not a TrueType font"},
        {write("cut.ttf", truncated.empty() ? std::string(100, '\0') : truncated), "not a TrueType font"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ui::Font::Load({c.path}, &error), nullptr) << c.path;
        // Only a part of the message is matched, so its wording may grow around the reason.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
}

}  // namespace
}  // namespace ui_test
