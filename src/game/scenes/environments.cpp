/*
 * Builds the three grounds of the play scene from blocks, boxes, beams and cylinders, each under a
 * root object of its own so that it can be shown or hidden as a whole. Each Build function creates
 * its root, lays the ground and then adds any further parts. Some helpers create an object of
 * their own and place pieces in its local space, while others place straight into the parent they
 * are given, so coordinates must be read against that parent. Boxes are placed by their centre:
 * one that stands on y 0 sits at half its height.
 */
#include "game/scenes/environments.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_builder.h"
#include "game/scenes/scene_kit.h"

namespace game {
namespace {

using math::Color;
using math::Vec3;

// Block material numbers the environments are made of.
namespace mat {
constexpr int kBrick = 0;        // brick1
constexpr int kYellowBrick = 61;  // brick3
constexpr int kDarkBrick = 63;   // brick8
constexpr int kPlanks = 6;       // wood1
constexpr int kPalePlanks = 8;   // wood3
constexpr int kDarkPlanks = 66;  // wood6
constexpr int kConcrete = 11;    // rock
constexpr int kStone = 12;       // rock1
constexpr int kDirt = 18;        // grounddirt
constexpr int kSand = 23;        // sand2
constexpr int kPaving = 74;      // rock8
constexpr int kShutter = 33;     // garazh
constexpr int kSheetMetal = 77;  // metal2
constexpr int kGlass = 97;       // glass2
constexpr int kIronBars = 60;
constexpr int kLogEnd = 69;      // wood9
}  // namespace mat

constexpr Color kSteel{0.6f, 0.62f, 0.66f, 1};
constexpr Color kCraneYellow{0.96f, 0.74f, 0.1f, 1};
constexpr Color kDarkGrey{0.2f, 0.21f, 0.23f, 1};
constexpr Color kRust{0.55f, 0.28f, 0.16f, 1};
constexpr Color kOrange{0.93f, 0.45f, 0.12f, 1};

// Braced Vec3 values do not accept an int counter without a narrowing error, so loop counters are
// converted here.
float F(int i) { return static_cast<float>(i); }

engine::GameObject* Ground(SceneKit& kit, engine::Transform& parent, std::string name, int material) {
    const float side = 2 * kGroundHalfSize;
    // One texture per two units: a finer repeat shimmers in the distance.
    auto mesh = std::make_shared<engine::Mesh>(engine::meshes::Plane(side, side, 16, side / 2));
    engine::GameObject* ground = kit.Place(parent, std::move(name), mesh, kit.Block(material), {0, 0, 0});
    // The ground players stand on: a slab whose top is the plane.
    auto* slab = ground->AddComponent<engine::BoxCollider>();
    // The slab is 1 thick and centred at y -0.5, so it spans -1 to 0. If the thickness changes,
    // the centre has to move by half as much to keep the top at 0.
    slab->SetSize({side, 1, side});
    slab->SetCenter({0, -0.5f, 0});
    return ground;
}

// A wall of x2x1x blocks along x (or z when `along_z`), `heights[i]` blocks high at step i, with
// the given window openings (step, lowest level, highest level) left out.
struct Opening {
    // The step counts blocks, not units, and both levels are included: {2, 2, 3} leaves out the
    // third block along the wall at levels 2 and 3, a hole 2 wide and 2 high.
    int step, from, to;
};
// The start is the centre of the first block in the lowest row, and each further step moves 2
// units along the wall. Ten steps from x -9 have centres up to x 9, so the wall covers -10 to 10.
void Wall(SceneKit& kit, engine::Transform& parent, Vec3 start, bool along_z, const std::vector<int>& heights,
          const std::vector<Opening>& openings, int material, int top_material) {
    for (int i = 0; i < static_cast<int>(heights.size()); ++i) {
        for (int level = 0; level < heights[static_cast<std::size_t>(i)]; ++level) {
            bool open = false;
            // Openings may overlap, since one match is enough. Levels above the column's own
            // height have no effect.
            for (const Opening& o : openings) open |= o.step == i && level >= o.from && level <= o.to;
            if (open) continue;
            const Vec3 offset = along_z ? Vec3{0, F(level), 2.0f * F(i)} : Vec3{2.0f * F(i), F(level), 0};
            // The top is judged by the column's full height, so a column whose highest level falls
            // in an opening shows no block in the top material.
            const bool top = level + 1 == heights[static_cast<std::size_t>(i)];
            kit.PlaceBlock(parent, along_z ? "Blockx2x1x90" : "Blockx2x1x", top ? top_material : material,
                           start + offset);
        }
    }
}

// Tube scaffolding along z in front of a wall: two rows of standards, ledgers and transoms at
// every lift, plank decks and a diagonal brace per bay on the outer face.
void Scaffolding(SceneKit& kit, engine::Transform& parent, Vec3 origin, int bays, int lifts) {
    engine::GameObject* root = kit.engine().CreateGameObject("Scaffolding", &parent);
    root->transform().SetLocalPosition(origin);
    engine::Transform& t = root->transform();
    auto steel = kit.Plain(kSteel);
    constexpr float kBay = 2.0f, kLift = 2.0f, kWidth = 1.3f, kTube = 0.1f;
    // The extra unit lets the standards rise past the highest deck to carry its guard rail: with 3
    // lifts the deck is at 6, and both the rail and the ends of the standards are at 7.
    const float height = F(lifts) * kLift + 1.0f;
    // One frame more than there are bays, because neighbouring bays share a frame: 7 bays need 8
    // frames, at z 0 to 14. The row at x 0 is the inner one and the row at -kWidth the outer one.
    for (int b = 0; b <= bays; ++b) {
        const float z = F(b) * kBay;
        for (float x : {0.0f, -kWidth}) kit.PlaceBeam(t, "Standard", {x, 0, z}, {x, height, z}, kTube, steel);
        for (int l = 1; l <= lifts; ++l)
            kit.PlaceBeam(t, "Transom", {0.1f, F(l) * kLift, z}, {-kWidth - 0.1f, F(l) * kLift, z}, kTube, steel);
    }
    for (int l = 1; l <= lifts; ++l) {
        const float y = F(l) * kLift;
        for (float x : {0.0f, -kWidth}) {
            // Ledgers run 0.1 past the end frames, as the transoms run past both rows, so the
            // tubes cross instead of ending flush.
            kit.PlaceBeam(t, "Ledger", {x, y, -0.1f}, {x, y, F(bays) * kBay + 0.1f}, kTube, steel);
            kit.PlaceBeam(t, "GuardRail", {x, y + 1.0f, 0}, {x, y + 1.0f, F(bays) * kBay}, kTube * 0.8f, steel);
        }
        // A deck is 0.08 thick and centred 0.09 above the tube line, so its underside is 0.05
        // above that line, half a tube, and it rests on the tubes. Its length leaves a gap of 0.05
        // between bays.
        for (int b = 0; b < bays; ++b)
            kit.PlaceBox(t, "Deck", {kWidth - 0.1f, 0.08f, kBay - 0.05f}, kit.Block(mat::kPlanks),
                         {-kWidth / 2, y + 0.09f, F(b) * kBay + kBay / 2});
    }
    for (int b = 0; b < bays; ++b) {
        const float z = F(b) * kBay;
        // Even bays climb and odd bays descend, so the braces join into one zigzag: with 3 lifts
        // bay 0 goes from 0 up to 6 and bay 1 from 6 back to 0, meeting at the standard they
        // share.
        const bool up = b % 2 == 0;
        kit.PlaceBeam(t, "Brace", {-kWidth, up ? 0.0f : height - 1, z}, {-kWidth, up ? height - 1 : 0.0f, z + kBay},
                      kTube, steel);
    }
}

// A square lattice column: four chords with a ring of bars and one diagonal per face every
// `step` units.
void LatticeColumn(SceneKit& kit, engine::Transform& t, Vec3 base, float width, float height, float step,
                   const engine::MaterialPtr& m) {
    const float h = width / 2;
    // Listed in order around the square, so that corner k and corner k + 1 always bound one face.
    // The modulo further down closes the loop from the last corner to the first.
    const std::array<Vec3, 4> corners = {Vec3{-h, 0, -h}, Vec3{h, 0, -h}, Vec3{h, 0, h}, Vec3{-h, 0, h}};
    for (const Vec3& c : corners) kit.PlaceBeam(t, "Chord", base + c, base + c + Vec3{0, height, 0}, 0.14f, m);
    // Only whole steps are filled. The crane's mast of 23 with step 2 gets 11 steps, so the
    // highest ring is 22 above the base and the last unit has chords only.
    const int steps = static_cast<int>(height / step);
    for (int s = 0; s < steps; ++s) {
        const Vec3 y0{0, F(s) * step, 0}, y1{0, F(s + 1) * step, 0};
        for (int k = 0; k < 4; ++k) {
            const Vec3 a = corners[static_cast<std::size_t>(k)], b = corners[static_cast<std::size_t>((k + 1) % 4)];
            kit.PlaceBeam(t, "Ring", base + a + y1, base + b + y1, 0.08f, m);
            kit.PlaceBeam(t, "Diagonal", base + a + y0, base + b + y1, 0.07f, m);
        }
    }
}

// A triangular lattice arm along -x (length > 0) or +x (length < 0) from `root`.
void LatticeArm(SceneKit& kit, engine::Transform& t, Vec3 root, float length, float depth, const engine::MaterialPtr& m) {
    // The sign of the length only picks the direction; everything after this works with the
    // absolute length.
    const float dir = length > 0 ? -1.0f : 1.0f;
    const float len = std::fabs(length);
    const Vec3 l{0, 0, -0.5f}, r{0, 0, 0.5f}, top{0, depth, 0};
    const Vec3 end{dir * len, 0, 0};
    kit.PlaceBeam(t, "Chord", root + l, root + l + end, 0.12f, m);
    kit.PlaceBeam(t, "Chord", root + r, root + r + end, 0.12f, m);
    kit.PlaceBeam(t, "TopChord", root + top, root + top + end, 0.12f, m);
    // Panels are 1.5 long and only whole ones are built: a jib of 22 gets 14, which end at 21, and
    // the chords run on to 22.
    const int panels = static_cast<int>(len / 1.5f);
    for (int p = 0; p <= panels; ++p) {
        const Vec3 x{dir * F(p) * 1.5f, 0, 0};
        kit.PlaceBeam(t, "Cross", root + l + x, root + r + x, 0.06f, m);
        // There is one cross bar more than there are panels. Leaving here places the last bar
        // without webs that would reach beyond the final panel.
        if (p == panels) break;
        const Vec3 xn{dir * F(p + 1) * 1.5f, 0, 0};
        kit.PlaceBeam(t, "Web", root + l + x, root + top + xn, 0.06f, m);
        kit.PlaceBeam(t, "Web", root + r + x, root + top + xn, 0.06f, m);
    }
}

// The base is the middle of the footing at ground level, and all parts are placed relative to it.
// The jib points along -x, so the crane has to stand on the +x side of what it serves.
void TowerCrane(SceneKit& kit, engine::Transform& parent, Vec3 base) {
    engine::GameObject* root = kit.engine().CreateGameObject("TowerCrane", &parent);
    root->transform().SetLocalPosition(base);
    engine::Transform& t = root->transform();
    auto yellow = kit.Plain(kCraneYellow);
    constexpr float kMast = 24, kJib = 22, kCounterJib = 8;

    // Footing, mast and the slewing platform with its cab.
    kit.PlaceBlock(t, "Blockx4x1x4x", mat::kConcrete, {0, 0.5f, 0});
    // The column starts on top of the 1-high footing and is one unit shorter than kMast, so it
    // ends at exactly 24.
    LatticeColumn(kit, t, {0, 1, 0}, 1.6f, kMast - 1, 2.0f, yellow);
    // The platform spans 24 to 24.8. Its upper face is the height both arms and the apex column
    // start from.
    kit.PlaceBox(t, "Slewing", {2.2f, 0.8f, 2.2f}, kit.Plain(kDarkGrey), {0, kMast + 0.4f, 0});
    kit.PlaceBox(t, "Cab", {1.4f, 1.5f, 1.4f}, yellow, {-0.4f, kMast - 0.35f, 1.5f});
    // Slightly wider than the cab, 1.42 against 1.4, so the glass stands 0.01 proud on both sides
    // and does not share a plane with the cab's walls, which would flicker.
    kit.PlaceBox(t, "CabWindow", {1.42f, 0.7f, 1.2f}, kit.Block(mat::kGlass), {-0.4f, kMast - 0.1f, 1.5f});

    // Jib over the site, counter-jib with its weights, the apex and the ties.
    const Vec3 deck{0, kMast + 0.8f, 0};
    LatticeArm(kit, t, deck, kJib, 1.3f, yellow);
    LatticeArm(kit, t, deck, -kCounterJib, 0.6f, yellow);
    // The weights go from the tip inwards, at x 6.8, 5.75 and 4.7.
    for (int i = 0; i < 3; ++i)
        kit.PlaceBlock(t, "Blockx2x2x90", mat::kConcrete, deck + Vec3{kCounterJib - 1.2f - F(i) * 1.05f, -1.3f, 0});
    // The height of 5.5 is repeated in the column below; the two must change together or the ties
    // will not start at its top.
    const Vec3 apex = deck + Vec3{0, 5.5f, 0};
    LatticeColumn(kit, t, deck, 1.0f, 5.5f, 1.1f, yellow);
    auto steel = kit.Plain(kDarkGrey);
    // The far end is at 70 percent of the jib, x -15.4, and 1.3 above the deck, which is the depth
    // given to the jib, so the tie lands on its top chord. The second tie uses the counter-jib's
    // 0.6 in the same way.
    kit.PlaceBeam(t, "Tie", apex, deck + Vec3{-kJib * 0.7f, 1.3f, 0}, 0.06f, steel);
    kit.PlaceBeam(t, "Tie", apex, deck + Vec3{kCounterJib - 0.5f, 0.6f, 0}, 0.06f, steel);

    // Trolley two thirds out, its cable and hook, and a pallet of bricks on the hook.
    const float trolley_x = -kJib * 0.62f;
    kit.PlaceBox(t, "Trolley", {1.0f, 0.35f, 1.2f}, kit.Plain(kDarkGrey), deck + Vec3{trolley_x, -0.2f, 0});
    // The whole load is measured down from this height, so changing it moves hook, slings, pallet
    // and bricks together while the cable adapts its length. At 9.5 the slings end at 7.2, just
    // above the pallet's upper face at 7.175, where the bricks begin.
    const float hook_y = 9.5f;
    kit.PlaceBeam(t, "Cable", deck + Vec3{trolley_x, -0.3f, 0}, {trolley_x, hook_y + 0.6f, 0}, 0.04f, steel);
    kit.PlaceBox(t, "HookBlock", {0.45f, 0.6f, 0.3f}, kit.Plain(kOrange), {trolley_x, hook_y + 0.3f, 0});
    for (float dx : {-0.95f, 0.95f})
        for (float dz : {-0.75f, 0.75f})
            kit.PlaceBeam(t, "Sling", {trolley_x, hook_y, 0}, {trolley_x + dx, hook_y - 2.3f, dz}, 0.03f, steel);
    kit.PlaceBox(t, "Pallet", {2.0f, 0.15f, 1.6f}, kit.Block(mat::kPalePlanks), {trolley_x, hook_y - 2.4f, 0});
    for (int level = 0; level < 2; ++level)
        kit.PlaceBlock(t, "Blockx2x1x", mat::kBrick, {trolley_x, hook_y - 1.825f + F(level), 0});
}

// A pallet with layers of bricks or blocks on it.
void Pallet(SceneKit& kit, engine::Transform& parent, Vec3 at, int material, int layers, float yaw = 0) {
    // The pallet has its own object so that the yaw turns boards and load together about the
    // pallet's middle.
    engine::GameObject* root = kit.engine().CreateGameObject("Pallet", &parent);
    root->transform().SetLocalPosition(at);
    root->transform().SetLocalRotation(math::Quat::Euler(0, yaw, 0));
    engine::Transform& t = root->transform();
    kit.PlaceBox(t, "Boards", {2.2f, 0.18f, 2.2f}, kit.Block(mat::kPalePlanks), {0, 0.09f, 0});
    for (int l = 0; l < layers; ++l) {
        // Odd layers lie crosswise to even ones, as in a real stack. In both cases two blocks side
        // by side, at -0.5 and 0.5, fill the same square of 2 by 2.
        const bool turned = l % 2 == 1;
        for (int r = 0; r < 2; ++r) {
            // The blocks' height of 0.68 below is the boards' 0.18 plus half a block, so the first
            // layer rests on the boards.
            const float o = F(r) - 0.5f;
            kit.PlaceBlock(t, turned ? "Blockx2x1x90" : "Blockx2x1x", material,
                           turned ? Vec3{o, 0.68f + F(l), 0} : Vec3{0, 0.68f + F(l), o});
        }
    }
}

// Boards or beams of a length stacked in crossed layers.
void PlankStack(SceneKit& kit, engine::Transform& parent, Vec3 at, int material, int layers, float yaw = 0) {
    engine::GameObject* root = kit.engine().CreateGameObject("PlankStack", &parent);
    root->transform().SetLocalPosition(at);
    root->transform().SetLocalRotation(math::Quat::Euler(0, yaw, 0));
    engine::Transform& t = root->transform();
    for (int l = 0; l < layers; ++l) {
        // Layers are 0.32 apart and a plank is 0.28 thick, which leaves a thin gap of 0.04 between
        // them.
        const float y = 0.15f + F(l) * 0.32f;
        // Battens use up a layer of the count: 5 layers give planks at 0, 1, 3 and 4 with battens
        // at 2, and 6 layers end with battens on top.
        if (l % 3 == 2) {  // spacer battens between bundles
            for (float x : {-1.6f, 0.0f, 1.6f})
                kit.PlaceBox(t, "Batten", {0.15f, 0.1f, 2.2f}, kit.Block(mat::kDarkPlanks), {x, y - 0.1f, 0});
            continue;
        }
        // Five planks 0.42 apart centre the layer on z 0, from -0.84 to 0.84.
        for (int b = 0; b < 5; ++b)
            kit.PlaceBox(t, "Plank", {4.0f, 0.28f, 0.38f}, kit.Block(material), {0, y, -0.84f + F(b) * 0.42f});
    }
}

// Pipes lying side by side in a pyramid.
void PipePile(SceneKit& kit, engine::Transform& parent, Vec3 at, float yaw = 0) {
    engine::GameObject* root = kit.engine().CreateGameObject("PipePile", &parent);
    root->transform().SetLocalPosition(at);
    root->transform().SetLocalRotation(math::Quat::Euler(0, yaw, 0));
    engine::Transform& t = root->transform();
    constexpr float kD = 0.5f;
    for (int row = 0; row < 4; ++row) {
        const int count = 4 - row;
        for (int i = 0; i < count; ++i) {
            // Centres each row on x 0. Row 0 has pipes at -0.75, -0.25, 0.25 and 0.75 and row 1 at
            // -0.5, 0 and 0.5, so every upper pipe lies over the hollow between two lower ones.
            // The row spacing of 0.87 diameters is close to half the square root of 3, at which
            // stacked circles touch.
            const float x = (F(i) - F(count - 1) / 2) * kD;
            kit.PlaceCylinder(t, "Pipe", kD, 5.0f, kit.Plain(row % 2 ? kRust : kSteel),
                              {x, kD / 2 + F(row) * kD * 0.87f, 0}, {90, 0, 0});
        }
    }
}

// A heap of sand: unit cubes in round layers, each smaller than the one below.
void SandHeap(SceneKit& kit, engine::Transform& parent, Vec3 at, int radius) {
    // Each cube is an object of its own, so the cost climbs fast with the radius: radius 3 makes
    // layers of 29, 13 and 5 cubes, 47 in all, while radius 2 makes 18.
    for (int level = 0; level < radius; ++level) {
        const int r = radius - level;
        for (int x = -r; x <= r; ++x)
            for (int z = -r; z <= r; ++z)
                if (x * x + z * z <= r * r)
                    kit.PlaceBox(parent, "Sand", {1, 1, 1}, kit.Block(mat::kSand), at + Vec3{F(x), 0.5f + F(level), F(z)});
    }
}

}  // namespace

// Two things go back to the caller: the root as the result, and the renderer of the plane beneath
// it through the reference.
engine::GameObject* BuildDefaultMap(SceneKit& kit, engine::MeshRenderer*& ground) {
    engine::GameObject* root = kit.engine().CreateGameObject("Map");
    engine::GameObject* plane = Ground(kit, root->transform(), "CreativeMap", kDefaultGroundMaterial);
    ground = plane->GetComponent<engine::MeshRenderer>();
    return root;
}

engine::GameObject* BuildConstructionSite(SceneKit& kit) {
    engine::GameObject* root = kit.engine().CreateGameObject("ConstructionSite");
    engine::Transform& t = root->transform();
    Ground(kit, t, "Ground", mat::kDirt);

    // Foundation slab: x -10..10, z 8..24, top at y 1.
    engine::GameObject* building = kit.engine().CreateGameObject("Building", &t);
    engine::Transform& b = building->transform();
    // Five by four blocks of 4 units, with centres at x -8 to 8 and z 10 to 22. The walls start at
    // y 1.5 because a block of height 1 is then centred half a unit above the slab's top.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) kit.PlaceBlock(b, "Blockx4x1x4x", mat::kConcrete, {-8.0f + 4 * F(i), 0.5f, 10.0f + 4 * F(j)});

    // Walls rising towards the back-left corner, with window and door openings.
    Wall(kit, b, {-9, 1.5f, 22.5f}, false, {6, 6, 6, 5, 5, 4, 3, 3, 2, 1}, {{2, 2, 3}, {6, 2, 3}}, mat::kBrick,
         mat::kBrick);
    // Seven steps from z 9 cover z 8 to 22, where the back wall begins. Step 2 is 3 blocks high
    // and its opening takes levels 0 to 2, so the whole column is left out and makes a doorway.
    Wall(kit, b, {-9.5f, 1.5f, 9}, true, {1, 2, 3, 4, 5, 6, 6}, {{2, 0, 2}, {5, 2, 3}}, mat::kBrick, mat::kBrick);
    Wall(kit, b, {9.5f, 1.5f, 9}, true, {2, 2, 1, 1, 1}, {}, mat::kYellowBrick, mat::kYellowBrick);
    Wall(kit, b, {-7, 1.5f, 8.5f}, false, {3, 2, 1}, {}, mat::kBrick, mat::kBrick);
    // Concrete pillars and the first piece of the next floor on them.
    for (Vec3 p : {Vec3{-2.5f, 0, 18.5f}, Vec3{3.5f, 0, 18.5f}, Vec3{-2.5f, 0, 12.5f}})
        for (int level = 0; level < 3; ++level)
            kit.PlaceBlock(b, "Blockx1x2x", mat::kConcrete, p + Vec3{0, 1.5f + 2 * F(level), 0});
    // The floor continues the pillars' spacing of 2: their blocks are placed at 1.5, 3.5 and 5.5,
    // and these at 7.5.
    for (int i = 0; i < 2; ++i) kit.PlaceBlock(b, "Blockx4x1x4x", mat::kConcrete, {-8.0f + 4 * F(i), 7.5f, 20});

    // Seven bays of 2 units run from z 8 to 22, the length of the left wall, and the inner row
    // stands 0.2 off the wall's face at x -10. It starts at y 0, on the ground and not on the
    // slab.
    Scaffolding(kit, t, {-10.2f, 0, 8}, 7, 3);
    // From x 16 the trolley's offset of -13.64 brings the load to about x 2.4, z 20, above the
    // building.
    TowerCrane(kit, t, {16, 0, 20});

    // Materials waiting on site, a mixer tub and the site fence.
    Pallet(kit, t, {4, 1, 12}, mat::kBrick, 3);
    Pallet(kit, t, {6.5f, 1, 12}, mat::kYellowBrick, 2, 90);
    PlankStack(kit, t, {13, 0, 8}, mat::kPlanks, 5, 90);
    // The tub spans y 1 to 1.7. The thin mortar disc is centred on that upper edge, so half of it
    // shows above the tub.
    kit.PlaceCylinder(t, "MixingTub", 1.6f, 0.7f, kit.Plain(kDarkGrey), {6, 1.35f, 16});
    kit.PlaceCylinder(t, "Mortar", 1.4f, 0.05f, kit.Plain({0.55f, 0.55f, 0.52f, 1}), {6, 1.7f, 16});
    engine::GameObject* fence = kit.engine().CreateGameObject("Fence", &t);
    for (int i = 0; i < 20; ++i) {
        const float a = -19 + 2 * F(i);
        // The two skipped steps are the panels centred on x 0 and x 2. They leave a gap from -1 to
        // 3, whose middle, x 1, is also the x of the spawn point.
        if (i == 9 || i == 10) continue;  // the gate towards the spawn point
        kit.PlaceBox(fence->transform(), "Panel", {2.0f, 2.0f, 0.05f}, kit.Block(mat::kIronBars), {a + 1, 1, 2});
        kit.PlaceBox(fence->transform(), "Panel", {2.0f, 2.0f, 0.05f}, kit.Block(mat::kIronBars), {a + 1, 1, 34});
    }
    // Sixteen panels with centres at z 3 to 33 cover z 2 to 34, which joins the front and back
    // rows at their corners.
    for (int i = 0; i < 16; ++i)
        for (float x : {-19.0f, 21.0f})
            kit.PlaceBox(fence->transform(), "Panel", {0.05f, 2.0f, 2.0f}, kit.Block(mat::kIronBars), {x, 1, 3 + 2 * F(i)});
    return root;
}

engine::GameObject* BuildBuildersYard(SceneKit& kit) {
    engine::GameObject* root = kit.engine().CreateGameObject("BuildersYard");
    engine::Transform& t = root->transform();
    Ground(kit, t, "Ground", mat::kPaving);

    // Rows of pallets: bricks of three kinds and stone.
    const int kinds[] = {mat::kBrick, mat::kDarkBrick, mat::kYellowBrick, mat::kStone};
    // Adding the row shifts the pattern by one, so pallets facing each other differ in kind. The
    // layer counts come out as 2, 3, 4, 2 in the first row and 3, 4, 2, 3 in the second.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 4; ++i)
            Pallet(kit, t, {-9 + 3 * F(i), 0, 10 + 3.5f * F(row)}, kinds[(i + row) % 4], 2 + (i + row) % 3);
    // Stacks of timber, a pile of pipes and sand heaps.
    PlankStack(kit, t, {6, 0, 10}, mat::kPlanks, 6);
    PlankStack(kit, t, {6, 0, 13.5f}, mat::kDarkPlanks, 4);
    PipePile(kit, t, {12, 0, 12});
    SandHeap(kit, t, {-4, 0, 22}, 3);
    SandHeap(kit, t, {3, 0, 23}, 2);
    // Logs and a stack of glass and concrete blocks by the hut.
    for (int i = 0; i < 3; ++i)
        kit.PlaceCylinder(t, "Log", 0.7f, 4.0f, kit.Block(mat::kLogEnd), {-14 + 0.75f * F(i), 0.35f, 16}, {90, 0, 0});
    // The fourth log rests in the hollow between the first two, whose centres are at x -14 and
    // -13.25.
    kit.PlaceCylinder(t, "Log", 0.7f, 4.0f, kit.Block(mat::kLogEnd), {-13.6f, 0.95f, 16}, {90, 0, 0});
    // Rows of 3, 2 and 1 blocks, each shifted by half a block so that it stays centred on the row
    // below; the middle row is the glass one.
    for (int l = 0; l < 3; ++l)
        for (int i = 0; i < 3 - l; ++i) kit.PlaceBlock(t, "Blockx1x2x", l == 1 ? mat::kGlass : mat::kConcrete,
                                                       {10 + F(i) + 0.5f * F(l), 0.5f + 2 * F(l), 20});

    // The site hut: a container with a door and windows.
    engine::GameObject* hut = kit.engine().CreateGameObject("SiteHut", &t);
    hut->transform().SetLocalPosition({-12, 0, 25});
    engine::Transform& h = hut->transform();
    kit.PlaceBox(h, "Body", {6.0f, 2.6f, 2.5f}, kit.Block(mat::kShutter), {0, 1.3f, 0});
    kit.PlaceBox(h, "Roof", {6.2f, 0.12f, 2.7f}, kit.Block(mat::kSheetMetal), {0, 2.66f, 0});
    // The body's front face is at z -1.25. Door and windows are 0.06 thick and centred at -1.26,
    // so they reach through the face and stand out 0.04 in front of it.
    kit.PlaceBox(h, "Door", {0.9f, 2.0f, 0.06f}, kit.Block(mat::kDarkPlanks), {1.8f, 1.0f, -1.26f});
    for (float x : {-1.8f, -0.2f}) kit.PlaceBox(h, "Window", {1.1f, 0.8f, 0.06f}, kit.Block(mat::kGlass), {x, 1.6f, -1.26f});

    // A cement mixer: a tilted drum on a frame with two wheels.
    engine::GameObject* mixer = kit.engine().CreateGameObject("CementMixer", &t);
    mixer->transform().SetLocalPosition({0, 0, 17});
    engine::Transform& m = mixer->transform();
    kit.PlaceBox(m, "Frame", {1.6f, 0.2f, 0.7f}, kit.Plain(kDarkGrey), {0, 0.55f, 0});
    for (float z : {-0.45f, 0.45f}) kit.PlaceCylinder(m, "Wheel", 0.6f, 0.15f, kit.Plain(kDarkGrey), {0.5f, 0.3f, z}, {90, 0, 0});
    // Drum and mouth share the tilt of 35 degrees and have to keep it in common to look like one
    // piece. The mouth's centre lies about 0.72 up the tilted axis, close to half of each length
    // added together, 0.55 and 0.15.
    kit.PlaceCylinder(m, "Drum", 1.0f, 1.1f, kit.Plain(kOrange), {-0.1f, 1.25f, 0}, {0, 0, 35});
    kit.PlaceCylinder(m, "Mouth", 0.6f, 0.3f, kit.Plain(kOrange), {-0.5f, 1.85f, 0}, {0, 0, 35});

    // A forklift: body, counterweight, cab posts and roof, mast with forks, wheels.
    engine::GameObject* fork = kit.engine().CreateGameObject("Forklift", &t);
    fork->transform().SetLocalPosition({-3, 0, 12});
    fork->transform().SetLocalRotation(math::Quat::Euler(0, 30, 0));
    engine::Transform& f = fork->transform();
    auto yellow = kit.Plain(kCraneYellow);
    kit.PlaceBox(f, "Body", {1.2f, 0.8f, 2.0f}, yellow, {0, 0.75f, 0});
    kit.PlaceBox(f, "Counterweight", {1.2f, 0.6f, 0.4f}, kit.Plain(kDarkGrey), {0, 0.9f, -1.1f});
    for (float x : {-0.55f, 0.55f})
        for (float z : {-0.6f, 0.4f}) kit.PlaceBeam(f, "Post", {x, 1.15f, z}, {x, 2.3f, z}, 0.08f, kit.Plain(kDarkGrey));
    kit.PlaceBox(f, "Roof", {1.25f, 0.08f, 1.15f}, kit.Plain(kDarkGrey), {0, 2.32f, -0.1f});
    for (float x : {-0.35f, 0.35f}) kit.PlaceBeam(f, "Mast", {x, 0.2f, 1.15f}, {x, 2.6f, 1.15f}, 0.12f, kit.Plain(kDarkGrey));
    // The forks are 1.1 long and centred at z 1.8, so they start at 1.25, just in front of the
    // mast, and the forklift's front is its local +z.
    for (float x : {-0.3f, 0.3f}) kit.PlaceBox(f, "Fork", {0.12f, 0.06f, 1.1f}, kit.Plain(kSteel), {x, 0.25f, 1.8f});
    // Turned about z so that the axles lie along x, across the direction of travel. A diameter of
    // 0.6 with the centre at y 0.3 puts the wheels on the ground.
    for (float x : {-0.65f, 0.65f})
        for (float z : {-0.7f, 0.7f})
            kit.PlaceCylinder(f, "Wheel", 0.6f, 0.25f, kit.Plain({0.1f, 0.1f, 0.1f, 1}), {x, 0.3f, z}, {0, 0, 90});
    return root;
}

}  // namespace game
