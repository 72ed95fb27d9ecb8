// Placement in a play scene: the preview follows the aim, turns with "Rotate", turns red while
// it overlaps something, and "Fire" places what it shows, covering exactly the preview's cells.
#include <gtest/gtest.h>

#include <string>

#include "build_world.h"
#include "engine/render/mesh_renderer.h"
#include "game/building/block.h"
#include "game/building/placement_rules.h"
#include "game/building/visual_block.h"

namespace {

using build_test::BuildWorld;
using build_test::SameBox;
using build_test::WorldBox;
using game::BlockType;
using math::Vec3;

// Drives BuildManager through a BuildWorld and compares what gets placed with what the preview
// showed. A typical test starts a shape, points the aim, steps some frames so that the preview
// moves and its trigger reports, presses "Fire", then reads world boxes or object counts. The
// rotation and coverage tests leave out the aim and call BuildManager directly. Placed objects are
// found by template name plus "(Clone)"; LastMade keeps the last live match, so it relies on newer
// objects being visited later, and it returns null when there is no match.
engine::GameObject* LastMade(BuildWorld& w, const std::string& name) {
    engine::GameObject* found = nullptr;
    w.engine().ForEachObject([&](engine::GameObject& go) {
        if (go.name() == name + "(Clone)" && !go.IsDestroyRequested()) found = &go;
    });
    return found;
}

TEST(BuildRotation, StepsThroughEachShapesList) {
    BuildWorld w;
    game::BuildManager& b = w.build();
    b.StartBuildBlock(0, BlockType::x1x2x);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(b.GetRotation() == math::Quat::Identity());

    b.cur_direction = 0;
    b.StartBuildMechanism("MechanismDoor", BlockType::Door);
    // Four calls take cur_direction from 0 to 4, one step a call, and the fifth yields the
    // identity again.
    for (int i = 0; i < 4; ++i) b.GetRotation();
    EXPECT_EQ(b.cur_direction, 4);
    EXPECT_TRUE(b.GetRotation() == math::Quat::Identity()) << "the sixth look at the list wraps";

    // Starting a block keeps cur_direction, so it is put back to 0 by hand. From there the fourth
    // call yields the identity, one call sooner than for the door.
    b.cur_direction = 0;
    b.StartBuildBlock(0, BlockType::x2x1x);
    for (int i = 0; i < 3; ++i) b.GetRotation();
    EXPECT_TRUE(b.GetRotation() == math::Quat::Identity()) << "four rotations";

    b.StartBuildMechanism("MechanismDoor", BlockType::Door);
    // 4 is the index the door reached above. It survives the switch to x4x1x, and the next
    // GetRotation has to bring it back to 0 instead of counting on to 5.
    b.cur_direction = 4;
    b.StartBuildBlock(0, BlockType::x4x1x);
    EXPECT_EQ(b.cur_direction, 4) << "changing the shape keeps the index";
    b.GetRotation();
    EXPECT_EQ(b.cur_direction, 0);
}

// For every shape and preview yaw the placed block covers the cells the preview showed.
TEST(BuildCoverage, PlacedBlocksCoverThePreviewsCellsAtEveryYaw) {
    BuildWorld w;
    const BlockType shapes[] = {BlockType::x1x2x, BlockType::x2x1x, BlockType::x2x1x2x, BlockType::x2x2x,
                                BlockType::x4x2x, BlockType::x4x1x2x, BlockType::x4x1x, BlockType::x4x1x4x};
    for (BlockType shape : shapes) {
        for (float yaw : {0.0f, 90.0f, 180.0f, -90.0f}) {
            w.StartBlock(shape, 5);
            engine::GameObject* preview = w.build().CurrentPreview();
            ASSERT_NE(preview, nullptr);
            preview->SetActive(true);
            // The preview is posed by hand and no frame runs before the block is made, so the aim
            // cannot move it out of the pose under test.
            preview->transform().SetPosition({30, 0.75f, 30});
            preview->transform().SetRotation(math::Quat::Euler(0, yaw, 0));
            engine::Bounds shown = WorldBox(*preview->GetComponent<engine::BoxCollider>());
            // The preview's box is 0.05 smaller than the block on each side, which keeps a flush
            // neighbour from touching it. Growing it by that much gives the cells it stands for: a
            // one-wide box from 29.55 to 30.45 becomes 29.5 to 30.5.
            shown.min -= Vec3{0.05f, 0.05f, 0.05f};
            shown.max += Vec3{0.05f, 0.05f, 0.05f};
            w.build().ReadyToSpawnBuilding();
            // PlacementFor works from the shape, the block name and the rotation together, and the
            // template it names may not be the shape's own, so the new object is looked up by
            // p.name.
            const game::Placement p = game::PlacementFor(shape, w.build().current_block_name, preview->transform().rotation());
            engine::GameObject* made = LastMade(w, p.name);
            ASSERT_NE(made, nullptr) << p.name;
            const engine::Bounds placed = WorldBox(*made->GetComponent<engine::BoxCollider>());
            EXPECT_TRUE(SameBox(shown, placed)) << p.name << " from " << game::BlockTypeName(shape) << " at yaw " << yaw;
            // Faces on half units: the box's corners lie on the grid.
            EXPECT_FLOAT_EQ(placed.min.x - std::floor(placed.min.x), 0.5f) << p.name;
            // Destroyed at once, so that the next yaw finds the spot free and LastMade cannot
            // return this block in place of a new one.
            w.engine().DestroyImmediate(made);
            preview->SetActive(false);
        }
    }
}

TEST(BuildPlacement, BlocksRestOnTheGroundStackAndSitLevelBesideEachOther) {
    BuildWorld w;
    w.StartBlock(BlockType::x1x2x, 7);
    w.Aim({20, 4, 16}, {20, 0.25f, 20.2f});
    w.Settle();
    ASSERT_TRUE(w.build().CurrentPreview()->activeSelf());
    EXPECT_FALSE(w.build().not_build) << "resting on the ground is not an overlap";
    w.Press("Fire");
    engine::GameObject* first = LastMade(w, "Blockx1x2x");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetComponent<game::Block>()->block_texture, 7);
    const engine::Bounds a = WorldBox(*first->GetComponent<engine::BoxCollider>());
    EXPECT_NEAR(a.min.y, 0.25f, 1e-4f) << "on the ground";

    // Its top face.
    w.Aim({20, 6, 17}, {20, 2.25f, 20});
    w.Settle();
    EXPECT_FALSE(w.build().not_build) << "flush on a top face is not an overlap";
    w.Press("Fire");
    engine::GameObject* top = LastMade(w, "Blockx1x2x");
    // Had the press placed nothing, LastMade would return the first block again, so the check is
    // against that block and not against null.
    ASSERT_NE(top, first);
    EXPECT_NEAR(WorldBox(*top->GetComponent<engine::BoxCollider>()).min.y, a.max.y, 1e-4f) << "stacked";

    // Its +x side face at mid-height of the bottom block.
    w.Aim({24, 0.9f, 20}, {20.5f, 0.9f, 20});
    // The hit is on x 20.5, the border between two cells, and the outer one must be chosen. The
    // new block starts at x 20.5, and its bottom goes down to 0.25 although the hit is at 0.9.
    w.Settle();
    EXPECT_FALSE(w.build().not_build);
    w.Press("Fire");
    engine::GameObject* side = LastMade(w, "Blockx1x2x");
    ASSERT_NE(side, top);
    const engine::Bounds s = WorldBox(*side->GetComponent<engine::BoxCollider>());
    EXPECT_NEAR(s.min.y, a.min.y, 1e-4f) << "level beside it";
    EXPECT_NEAR(s.min.x, a.max.x, 1e-4f) << "flush beside it";
}

TEST(BuildPreview, RedWhileOverlappingAndFireThenPlacesNothing) {
    BuildWorld w;
    w.StartBlock(BlockType::x1x2x, 1);
    // Something small stands where the preview lands, out of the aiming ray's way.
    engine::GameObject* obstacle = w.engine().CreateGameObject("Obstacle");
    // The box spans y 0.85 to 1.15 and its near face is at z 9.85. The ray aimed below is already
    // down to about 0.56 there, so it passes underneath and reaches the ground, and the preview
    // lands around the box.
    obstacle->transform().SetPosition({10, 1, 10});
    obstacle->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
    w.Aim({10, 4, 6}, {10, 0.25f, 10.2f});
    w.Settle();
    ASSERT_TRUE(w.build().CurrentPreview()->activeSelf());
    EXPECT_TRUE(w.build().not_build);
    EXPECT_EQ(w.build().material->color(), w.build().red_color);
    w.Press("Fire");
    w.Settle();
    EXPECT_EQ(w.Count("Blockx1x2x(Clone)"), 0) << "a red preview places nothing";
    // The object vanishes instead of moving out of the trigger, and that has to end the overlap
    // too, or the preview would stay red.
    w.engine().DestroyImmediate(obstacle);
    w.Settle();
    EXPECT_EQ(w.build().material->color(), w.build().green_color);
    w.Press("Fire");
    ASSERT_EQ(w.Count("Blockx1x2x(Clone)"), 1);

    // The ray misses: the preview hides and a press places nothing at its stale position.
    w.Aim({10, 4, 6}, {10, 40, 6.5f});
    w.Settle();
    EXPECT_FALSE(w.build().CurrentPreview()->activeSelf());
    // A hidden preview does not count as blocked, so the press below has to be refused because the
    // preview is inactive, not because it is red.
    EXPECT_FALSE(w.build().not_build);
    w.Press("Fire");
    w.Settle();
    EXPECT_EQ(w.Count("Blockx1x2x(Clone)"), 1) << "no preview places nothing";
}

TEST(BuildPreview, OverlapsOfPlayersPropsAndDebris) {
    BuildWorld w;
    w.StartBlock(BlockType::x1x2x, 1);
    engine::GameObject* preview = w.build().CurrentPreview();
    auto* vb = preview->GetComponent<game::VisualBlock>();

    struct Case {
        const char* what;
        const char* tag;
        int layer;
        bool red;
    };
    const Case cases[] = {
        {"a player", "Player", 8, true},
        {"a prop", "Object", 0, true},
        {"debris", "BlockParticle", 9, false},
    };
    for (const Case& c : cases) {
        engine::GameObject* thing = w.engine().CreateGameObject(c.tag);
        thing->SetTag(c.tag);
        thing->SetLayer(c.layer);
        thing->transform().SetPosition({50, 1, 50});
        thing->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
        w.Aim({50, 5, 46}, {50, 0.25f, 50.2f});
        w.Settle();
        ASSERT_TRUE(preview->activeSelf()) << c.what;
        // Debris sits inside the preview just as the other two do but must leave it green, so that
        // the pieces of a broken block do not hold up a new one.
        EXPECT_EQ(w.build().not_build, c.red) << c.what;
        w.engine().DestroyImmediate(thing);
        w.Settle();
        EXPECT_FALSE(w.build().not_build) << c.what << " gone";
    }

    // Two overlaps; leaving one keeps the preview red.
    engine::GameObject* one = w.engine().CreateGameObject("One");
    // The aim from the last case still applies. Its ray is at y 0.59 where it meets this box's
    // near face at z 49.9, just under the bottom at 0.6; a lower or larger box would catch the ray
    // and move the preview.
    one->transform().SetPosition({50, 0.7f, 50});
    one->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    engine::GameObject* two = w.engine().CreateGameObject("Two");
    two->transform().SetPosition({50, 1.4f, 50});
    two->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    w.Settle();
    EXPECT_TRUE(w.build().not_build);
    // Exactly two: the ground under the preview is not counted.
    EXPECT_EQ(vb->OverlapCount(), 2);
    two->transform().SetPosition({60, 1.4f, 60});
    w.world.Step(1);
    // The state has to come from the number of overlaps left; a flag cleared whenever something
    // leaves would turn green here.
    EXPECT_TRUE(w.build().not_build) << "one overlap remains";
    w.engine().DestroyImmediate(one);
    w.Settle();
    EXPECT_FALSE(w.build().not_build);
}

TEST(BuildPlacement, OfflineHasNoThrottleAndDoorsAndSignsArePlaced) {
    BuildWorld w;
    w.StartBlock(BlockType::x1x2x, 2);
    for (int i = 0; i < 3; ++i) {
        // Spots 2 apart leave a free cell between the one-wide blocks, so a missing block can't be
        // blamed on an overlap.
        w.Aim({40.0f + 2 * i, 4, 36}, {40.0f + 2 * i, 0.25f, 40.2f});
        w.Settle(1);
        w.Press("Fire");  // 3 frames apart: well inside 0.2 s
    }
    EXPECT_EQ(w.Count("Blockx1x2x(Clone)"), 3);

    w.StartMechanism("MechanismDoor", BlockType::Door);
    w.Aim({60, 4, 36}, {60, 0.25f, 40.2f});
    w.Settle();
    // One press is one step through the door's rotations, from the identity to the 90 degrees
    // checked below.
    w.Press("Rotate");
    w.Press("Fire");
    engine::GameObject* door = LastMade(w, "MechanismDoor");
    ASSERT_NE(door, nullptr);
    EXPECT_NEAR(door->transform().position().y, 1.0f, 1e-4f) << "pivot 0.75 above the ground";
    EXPECT_TRUE(door->transform().rotation() == math::Quat::Euler(0, 90, 0));
}

}  // namespace
