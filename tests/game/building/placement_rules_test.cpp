// The grid's rules without a scene: snapping, preview positions, rotation lists, which template
// and rotation a preview's pose places, and the master's checks of placement requests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/building/placement_rules.h"
#include "math/quat.h"

namespace {

using game::BlockType;
using math::Vec3;

// Normals of the faces a ray can hit on an unrotated block. The snapping functions use their
// direction to choose the cell in front of the face instead of the one behind it.
const Vec3 kUp = Vec3::Up(), kDown = Vec3::Down(), kRight = Vec3::Right(), kLeft = Vec3::Left(),
           kForward = Vec3::Forward(), kBack = Vec3::Back();

// Round first shifts the value by 0.1 along a sideways normal and then rounds to the nearest whole
// number, with halves going to the even one. An upward normal gives no shift.
TEST(GridSnapping, RoundMovesTowardsTheHitFaceThenRoundsHalvesToEven) {
    struct Case {
        float value;
        Vec3 normal;
        float expect;
    };
    // The shift decides between neighbours: 2.45 facing right becomes 2.55 and gives 3, while
    // facing up it stays 2.45 and gives 2. Likewise -2.45 facing left becomes -2.55 and gives -3,
    // but facing right it becomes -2.35 and gives -2.
    const Case cases[] = {
        {2.45f, kUp, 2},      {2.45f, kRight, 3},  {2.4f, kRight, 2},  // 2.4 + 0.1 is exactly 2.5f: even
        {1.4f, kForward, 2},  {2.5f, kUp, 2},      {3.5f, kUp, 4},     {-2.5f, kUp, -2},
        {-2.45f, kLeft, -3},  {-2.45f, kBack, -3}, {-2.45f, kRight, -2}, {0.5f, kRight, 1},
        {0.5f, kLeft, 0},     {-0.5f, kLeft, -1},  {-0.5f, kUp, 0},    {7.0f, {0.7071f, 0.7071f, 0}, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::Round(c.value, c.normal), c.expect) << c.value << " normal " << c.normal.x << "," << c.normal.y << "," << c.normal.z;
}

// Height is not rounded to the nearest: a downward face takes the whole number below, other faces
// the one above. A value that is already whole stays as it is.
TEST(GridSnapping, RoundYGoesDownOnlyForDownwardFaces) {
    struct Case {
        float value;
        Vec3 normal;
        float expect;
    };
    // 3.2 gives 3 under a ceiling and 4 on a floor. Below zero the direction still holds: -0.2
    // goes up to 0 or down to -1.
    const Case cases[] = {{3.2f, kDown, 3}, {3.2f, kUp, 4}, {3.0f, kUp, 3}, {-0.2f, kUp, 0}, {-0.2f, kDown, -1},
                          {0.25f, kRight, 1}};
    for (const Case& c : cases) EXPECT_EQ(game::RoundY(c.value, c.normal), c.expect) << c.value;
}

// Combines the two roundings, Round for x and z and RoundY for y, and then takes 0.25 off the
// height of blocks. Doors keep the whole height.
TEST(GridSnapping, PreviewPositionLowersBlocksOnly) {
    struct Case {
        const char* what;
        Vec3 hit, normal;
        bool block;
        Vec3 expect;
    };
    // Traced for the +x side face: x is 0.5 + 0.1 = 0.6 and gives 1, y goes from 0.7 up to 1 and
    // is lowered to 0.75, z gives 0. On the ground, 0.25 goes up to 1 and ends at 0.75 as well, so
    // both blocks lie in the same layer.
    const Case cases[] = {
        {"block on a top face at 3", {0.3f, 3, -1.2f}, kUp, true, {0, 2.75f, -1}},
        {"door on a top face at 3", {0.3f, 3, -1.2f}, kUp, false, {0, 3, -1}},
        {"block on the ground", {4.4f, 0.25f, 2.6f}, kUp, true, {4, 0.75f, 3}},
        {"block on a +x side face", {0.5f, 0.7f, 0.2f}, kRight, true, {1, 0.75f, 0}},
        {"block on a -z side face", {0.2f, 0.7f, -0.5f}, kBack, true, {0, 0.75f, -1}},
        {"block under a ceiling", {0.1f, 2.25f, 0.1f}, kDown, true, {0, 1.75f, 0}},
    };
    // Exact comparison works here because whole numbers and quarters have exact float values.
    for (const Case& c : cases) EXPECT_EQ(game::PreviewPosition(c.hit, c.normal, c.block), c.expect) << c.what;
}

TEST(RotationLists, EachShapeHasItsList) {
    EXPECT_EQ(game::BlockRotations(BlockType::x1x2x).size(), 1u);
    for (BlockType t : {BlockType::x2x1x, BlockType::x2x1x2x, BlockType::x2x2x, BlockType::x4x2x, BlockType::x4x1x2x,
                        BlockType::x4x1x, BlockType::x4x1x4x, BlockType::Sign})
        EXPECT_EQ(game::BlockRotations(t).size(), 4u) << static_cast<int>(t);
    // Doors have one entry more than the other turnable shapes. It comes last, at index 4, and
    // tips the door by -90 degrees about x.
    EXPECT_EQ(game::BlockRotations(BlockType::Door).size(), 5u);
    EXPECT_EQ(game::BlockRotations(BlockType::Door)[4], Vec3(-90, 0, 0));
    // The template name does not follow from the shape's name by one rule, as the second path
    // shows, so each shape needs its own path.
    EXPECT_EQ(game::PreviewTemplatePath(BlockType::x4x1x4x), "VisualObjects/Visualx4x1x4x");
    EXPECT_EQ(game::PreviewTemplatePath(BlockType::x4x1x2x), "VisualObjects/Visual4x2x2");
}

// Three ways to place a turned preview. Long blocks change to a template ending in 90 on a quarter
// turn, square plates keep their template but are turned over, and doors and signs simply take the
// preview's yaw.
TEST(PlacementMapping, ShapeAndPreviewYawGiveTemplateAndRotation) {
    struct Case {
        BlockType type;
        const char* base;
        float yaw;
        const char* name;
        Vec3 rotation;
    };
    // For Blockx2x1x a yaw of 90 gives Blockx2x1x90 turned by 180, and -90 gives the same template
    // unturned; a half turn keeps the base template at 180. For Blockx2x1x2x, 90 becomes a half
    // turn about z and -90 a half turn about x, both of which leave the plate upside down.
    const Case cases[] = {
        {BlockType::x1x2x, "Blockx1x2x", 0, "Blockx1x2x", {0, 0, 0}},
        {BlockType::x2x1x, "Blockx2x1x", 0, "Blockx2x1x", {0, 0, 0}},
        {BlockType::x2x1x, "Blockx2x1x", 90, "Blockx2x1x90", {0, 180, 0}},
        {BlockType::x2x1x, "Blockx2x1x", 180, "Blockx2x1x", {0, 180, 0}},
        {BlockType::x2x1x, "Blockx2x1x", -90, "Blockx2x1x90", {0, 0, 0}},
        {BlockType::x2x2x, "Blockx2x2x", 90, "Blockx2x2x90", {0, 180, 0}},
        {BlockType::x4x2x, "Blockx4x2x", -90, "Blockx4x2x90", {0, 0, 0}},
        {BlockType::x4x1x2x, "Blockx4x1x2x", 90, "Blockx4x1x2x90", {0, 180, 0}},
        {BlockType::x4x1x, "Blockx4x1x", 180, "Blockx4x1x", {0, 180, 0}},
        {BlockType::x2x1x2x, "Blockx2x1x2x", 90, "Blockx2x1x2x", {0, 0, 180}},
        {BlockType::x2x1x2x, "Blockx2x1x2x", -90, "Blockx2x1x2x", {180, 0, 0}},
        {BlockType::x4x1x4x, "Blockx4x1x4x", 90, "Blockx4x1x4x", {0, 0, 180}},
        {BlockType::x4x1x4x, "Blockx4x1x4x", 180, "Blockx4x1x4x", {0, 180, 0}},
        {BlockType::Door, "MechanismDoor", 90, "MechanismDoor", {0, 90, 0}},
        {BlockType::Door, "MechanismDoor", -90, "MechanismDoor", {0, -90, 0}},
        {BlockType::Sign, "MechanismSign", 180, "MechanismSign", {0, 180, 0}},
    };
    for (const Case& c : cases) {
        // The preview's pose arrives as a quaternion, so the function has to work out the yaw
        // itself and cannot compare plain degrees.
        const game::Placement p = game::PlacementFor(c.type, c.base, math::Quat::Euler(0, c.yaw, 0));
        EXPECT_EQ(p.name, c.name) << c.base << " at " << c.yaw;
        // Rotations are compared as quaternions, since different Euler angles can describe the
        // same turn.
        EXPECT_TRUE(p.rotation == math::Quat::Euler(c.rotation)) << c.base << " at " << c.yaw;
    }
}

// Each refused row breaks one thing and keeps the rest valid, so the expected reason can come from
// that check alone, whatever order the checks run in.
TEST(MasterChecks, RefuseWhatAnHonestClientNeverSends) {
    const game::MapBounds bounds;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::string name;
        Vec3 pos;
        math::Quat rot;
        bool mechanism;
        int texture;
        game::SpawnRefusal expect;
    };
    const math::Quat id = math::Quat::Identity();
    // NaN has rows of its own because comparisons with it are false: a test of the form `x >
    // limit` would let it through. The texture rows put -1 and 109 outside the allowed range, with
    // 0 and 12 inside.
    const Case cases[] = {
        {"a valid block", "Blockx2x1x90", {3, 0.75f, 4}, id, false, 12, game::SpawnRefusal::Accepted},
        {"a valid door", "MechanismDoor", {3, 1, 4}, id, true, 0, game::SpawnRefusal::Accepted},
        {"a path out of the folder", "../Vehicles/VehicleCar3", {0, 1, 0}, id, false, 0, game::SpawnRefusal::UnknownName},
        {"another folder", "Objects/Barrel", {0, 1, 0}, id, false, 0, game::SpawnRefusal::UnknownName},
        {"no such block", "Blockx9x9x", {0, 1, 0}, id, false, 0, game::SpawnRefusal::UnknownName},
        {"an empty name", "", {0, 1, 0}, id, false, 0, game::SpawnRefusal::UnknownName},
        {"a door sent as a block", "MechanismDoor", {0, 1, 0}, id, false, 0, game::SpawnRefusal::KindMismatch},
        {"a block sent as a mechanism", "Blockx1x2x", {0, 1, 0}, id, true, 0, game::SpawnRefusal::KindMismatch},
        {"texture -1", "Blockx1x2x", {0, 1, 0}, id, false, -1, game::SpawnRefusal::BadTexture},
        {"texture 109", "Blockx1x2x", {0, 1, 0}, id, false, 109, game::SpawnRefusal::BadTexture},
        {"a NaN position", "Blockx1x2x", {nan, 1, 0}, id, false, 0, game::SpawnRefusal::BadPosition},
        {"a far position", "Blockx1x2x", {1e6f, 1, 0}, id, false, 0, game::SpawnRefusal::BadPosition},
        {"too high", "Blockx1x2x", {0, 5000, 0}, id, false, 0, game::SpawnRefusal::BadPosition},
        {"a NaN rotation", "Blockx1x2x", {0, 1, 0}, {nan, 0, 0, 1}, false, 0, game::SpawnRefusal::BadRotation},
        {"a zero rotation", "Blockx1x2x", {0, 1, 0}, {0, 0, 0, 0}, false, 0, game::SpawnRefusal::BadRotation},
    };
    for (const Case& c : cases) {
        // The check takes the rotation by reference and may change it, so each row hands over a
        // copy and the const table stays as written.
        math::Quat rot = c.rot;
        EXPECT_EQ(game::CheckSpawnRequest(c.name, c.pos, rot, c.mechanism, c.texture, bounds), c.expect) << c.what;
    }
    // Length 3, so its dot product with itself is 9 before the call and 1 after it. A caller has
    // to place the block with the rotation the check left behind, not with the one that was sent.
    // A zero rotation has no direction to keep and is refused instead.
    math::Quat unnormalised{0, 0, 0, 3};
    EXPECT_EQ(game::CheckSpawnRequest("Blockx1x2x", {0, 1, 0}, unnormalised, false, 0, bounds), game::SpawnRefusal::Accepted);
    EXPECT_FLOAT_EQ(math::Quat::Dot(unnormalised, unnormalised), 1.0f) << "an accepted rotation is normalised";
}

TEST(MasterChecks, BudgetStopsAFloodButNotTheHonestPace) {
    // The budget is kept per sender, here 7, 8 and 9, so what one of them spends does not slow
    // another. Times are passed in as seconds, which lets the test run without a clock.
    game::SpawnBudget budget;
    int honest = 0;
    // Take returns true when the request may pass, and the sum counts those. One every 0.2 s up to
    // 19.8 s must never run the bucket dry.
    for (int i = 0; i < 100; ++i) honest += budget.Take(7, i * 0.2);  // 5 a second for 20 s
    EXPECT_EQ(honest, 100);
    int flood = 0;
    for (int i = 0; i < 100; ++i) flood += budget.Take(8, 1.0 + i * 0.001);  // 100 in a tenth of a second
    // A burst of about ten passes at once, and a tenth of a second refills very little, so 10 to
    // 12 of the 100 get through.
    EXPECT_LE(flood, 12);
    EXPECT_GE(flood, 10);
    EXPECT_TRUE(budget.Take(8, 3.0)) << "the bucket refills";
    // A true answer uses up the sender's line for that second: 8 may log at 3.0 but not at 3.5,
    // while 9 has logged nothing yet and may.
    EXPECT_TRUE(budget.MayLog(8, 3.0));
    EXPECT_FALSE(budget.MayLog(8, 3.5)) << "one refusal line a second per sender";
    EXPECT_TRUE(budget.MayLog(9, 3.5));
}

}  // namespace
