/*
 * Checks the geometry of the building blocks and mechanisms against the grid they are placed on. A
 * shape is looked up by name and turned into a shared mesh, whose bounds, cell centres and texture
 * coordinates must all follow from the shape's size. The placement test then rotates those bounds
 * to confirm that the template finally placed fills the same space as its preview. Names, sizes
 * and pivots therefore depend on each other, and changing one of them means changing the rest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "game/content/block_shapes.h"
#include "math/mat4.h"
#include "math/quat.h"

using game::BlockShape;
using engine::Bounds;
using math::Vec3;

namespace {

// Rotates the mesh's box about the pivot, the origin of its coordinates, with angles in degrees.
// Quarter and half turns map a box onto another axis-aligned box, so nothing is lost by comparing
// bounds.
Bounds TurnedBounds(const BlockShape& shape, Vec3 euler) {
    return game::BlockShapeMesh(shape)->bounds().Transformed(math::Mat4::Rotate(math::Quat::Euler(euler)));
}

// Compares both corners with a small tolerance, since the rotation leaves rounding errors.
void ExpectSameBox(const Bounds& a, const Bounds& b, const std::string& what) {
    EXPECT_LT((a.min - b.min).Length(), 1e-4f) << what;
    EXPECT_LT((a.max - b.max).Length(), 1e-4f) << what;
}

// Compared as sets, so the order of the shape list is free, but a missing, renamed or additional
// name fails.
TEST(BlockShapes, ThirteenTemplatesNamedAsTheGameSpawnsThem) {
    const std::set<std::string> expected = {
        "Blockx1x2x",   "Blockx2x1x",   "Blockx2x1x90",   "Blockx2x1x2x",   "Blockx2x2x",
        "Blockx2x2x90", "Blockx4x2x",   "Blockx4x2x90",   "Blockx4x1x2x",   "Blockx4x1x2x90",
        "Blockx4x1x",   "Blockx4x1x90", "Blockx4x1x4x"};
    std::set<std::string> names;
    for (const BlockShape& s : game::BlockShapes()) names.insert(std::string(s.template_name));
    EXPECT_EQ(names, expected);
}

// A name without the "Block" prefix finds the unturned form; the turned one needs its full
// template name. Unknown and empty names give null, so callers have to check.
TEST(BlockShapes, LookupTakesTemplateOrShapeNames) {
    ASSERT_NE(game::FindBlockShape("x4x1x2x"), nullptr);
    EXPECT_EQ(game::FindBlockShape("x4x1x2x")->template_name, "Blockx4x1x2x");  // the unturned form
    EXPECT_EQ(game::FindBlockShape("Blockx4x1x2x90")->size, Vec3(2, 1, 4));
    EXPECT_EQ(game::FindBlockShape("x3x1x"), nullptr);
    EXPECT_EQ(game::FindBlockShape(""), nullptr);
}

TEST(BlockShapes, MeshesSitOnTheGridWithOneTextureRepeatPerCell) {
    for (const BlockShape& s : game::BlockShapes()) {
        const std::string name(s.template_name);
        const engine::MeshPtr mesh = game::BlockShapeMesh(s);
        ASSERT_TRUE(mesh && mesh->IsValid()) << name;
        EXPECT_EQ(mesh, game::BlockShapeMesh(s)) << name << " is built once and shared";
        // The pivot is the centre of a corner cell: x from -0.5, z up to 0.5 (from -0.5 for the
        // turned forms), the bottom cell centred on the pivot.
        const Bounds& b = mesh->bounds();
        const bool turned = name.ends_with("90");
        // For size {2, 1, 4} in a turned form the box runs from {-0.5, -0.5, -0.5} to {1.5, 0.5,
        // 3.5}. An unturned form of depth 2 starts at z = 0.5 - 2 = -1.5 and ends at 0.5.
        const Vec3 lo(-0.5f, -0.5f, turned ? -0.5f : 0.5f - s.size.z);
        EXPECT_EQ(b.min, lo) << name;
        EXPECT_EQ(b.max, lo + s.size) << name;
        const auto cells = game::BlockCellCentres(s);
        EXPECT_EQ(cells.size(), static_cast<std::size_t>(s.size.x * s.size.y * s.size.z)) << name;
        for (const Vec3& c : cells) {
            EXPECT_TRUE(b.Contains(c)) << name;
            EXPECT_FLOAT_EQ(c.y, std::round(c.y)) << name;  // cell centres on whole heights
        }
        // The texture repeats once per unit of u, so the largest u on the upward faces must equal
        // the width in cells.
        float top_u = 0;
        for (const auto& v : mesh->vertices)
            if (v.normal == Vec3::Up()) top_u = std::max(top_u, v.uv.x);
        EXPECT_FLOAT_EQ(top_u, s.size.x) << name;
    }
}

TEST(BlockShapes, PlacedTemplatesCoverWhatThePreviewShowed) {
    // The placement swaps a preview turned a quarter round for the "90" template turned by 180
    // (at 90 degrees of yaw) or unturned (at 270), and square shapes for a roll or a pitch of
    // 180; each must cover the same cells as the preview it replaces.
    struct Case {
        const char* preview;
        Vec3 preview_turn;
        const char* placed;
        Vec3 placed_turn;
    };
    // Take Blockx4x1x2x at 90 degrees. Its turned template spans x -0.5 to 1.5 and z -0.5 to 3.5;
    // the half turn makes that x -1.5 to 0.5 and z -3.5 to 0.5, which is where the quarter turn
    // puts the preview.
    const Case cases[] = {
        {"Blockx2x1x", {0, 90, 0}, "Blockx2x1x90", {0, 180, 0}},
        {"Blockx2x1x", {0, 270, 0}, "Blockx2x1x90", {0, 0, 0}},
        {"Blockx2x1x", {0, 180, 0}, "Blockx2x1x", {0, 180, 0}},
        {"Blockx2x2x", {0, 90, 0}, "Blockx2x2x90", {0, 180, 0}},
        {"Blockx4x2x", {0, 270, 0}, "Blockx4x2x90", {0, 0, 0}},
        {"Blockx4x1x2x", {0, 90, 0}, "Blockx4x1x2x90", {0, 180, 0}},
        {"Blockx4x1x", {0, 90, 0}, "Blockx4x1x90", {0, 180, 0}},
        {"Blockx2x1x2x", {0, 90, 0}, "Blockx2x1x2x", {0, 0, 180}},
        {"Blockx2x1x2x", {0, 270, 0}, "Blockx2x1x2x", {180, 0, 0}},
        {"Blockx4x1x4x", {0, 90, 0}, "Blockx4x1x4x", {0, 0, 180}},
        {"Blockx4x1x4x", {0, 270, 0}, "Blockx4x1x4x", {180, 0, 0}},
    };
    for (const Case& c : cases) {
        const BlockShape* preview = game::FindBlockShape(c.preview);
        const BlockShape* placed = game::FindBlockShape(c.placed);
        ASSERT_TRUE(preview && placed);
        // Equal boxes mean equal cells, because a shape has as many cells as its box has volume.
        ExpectSameBox(TurnedBounds(*preview, c.preview_turn), TurnedBounds(*placed, c.placed_turn),
                      std::string(c.preview) + " -> " + c.placed);
    }
}

TEST(BlockShapes, DoorsAndSignsHaveMeshes) {
    for (const char* name : {"MechanismDoor", "MechanismSign"}) {
        const engine::MeshPtr m = game::MechanismMesh(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_TRUE(m->IsValid()) << name;
        EXPECT_EQ(m, game::MechanismMesh(name));
        EXPECT_FALSE(game::MechanismParts(name).empty());
    }
    // A door fills the 1 x 2 cells a door's preview marks.
    const Bounds door = game::MechanismMesh("MechanismDoor")->bounds();
    // The door's pivot is not at its middle: 0.75 lies below it and 1.25 above, two cells in
    // height.
    EXPECT_NEAR(door.min.y, -0.75f, 1e-4f);
    EXPECT_NEAR(door.max.y, 1.25f, 1e-4f);
    EXPECT_NEAR(door.size().x, 1.0f, 1e-4f);
    // An unknown mechanism name gives null, not a default mesh.
    EXPECT_EQ(game::MechanismMesh("MechanismWindow"), nullptr);
}

}  // namespace
