// Rays, line casts and overlaps: layer masks, trigger and ignore options, rays that start inside a
// collider, and refusal of bad input.
#include <algorithm>
#include <cmath>

#include "engine/physics/character_controller.h"
#include "math/ray.h"
#include "physics_fixture.h"

using namespace physics_test;
using engine::QueryTriggers;
using math::Vec3;

namespace {

using QueryTest = PhysicsTest;

// Places boxes and other shapes at known spots and checks what the physics world's queries report
// about them. Many rays start at the origin and run along +z, so an expected distance is the box's
// centre minus half its depth. The scenery comes from the shared fixture, whose world is already
// running; one test builds its own world to add physics late. Several tests query right after
// building the scenery, while those that move or rescale colliders run a step or a sync first.
TEST_F(QueryTest, MaskMinus769SkipsLayers8And9Only) {
    engine::BoxCollider* target = StaticBox("Target", {0, 0, 5}, {1, 1, 1});
    struct Case {
        int layer;
        bool hit;
    };
    // 768 is 256 + 512, bits 8 and 9, and -769 is its bitwise complement: those two bits are clear
    // and the others set. Layers 7 and 10 check the neighbours, and 31 checks the sign bit, which
    // is set in a negative mask.
    const Case cases[] = {{0, true}, {7, true}, {8, false}, {9, false}, {10, true}, {31, true}};
    for (const Case& c : cases) {
        // The same box changes layer and is queried with no step in between, so a new layer has to
        // count at once.
        target->gameObject().SetLayer(c.layer);
        EXPECT_EQ(physics->Raycast({0, 0, 0}, Vec3::Forward(), 10, -769).has_value(), c.hit) << "layer " << c.layer;
        // A mask that lacks just the box's own layer misses it in each case, also where the first
        // mask hit.
        EXPECT_EQ(physics->Raycast({0, 0, 0}, Vec3::Forward(), 10, ~engine::LayerBit(c.layer)).has_value(), false);
    }
}

TEST_F(QueryTest, RayReportsTheNearestHitWithPointNormalAndDistance) {
    StaticBox("Far", {0, 0, 8}, {1, 1, 1});
    StaticBox("Near", {0, 0, 4}, {1, 1, 1});
    // The near box's face is at 4 - 0.5 = 3.5. The direction has length 2, so a distance measured
    // in direction lengths would come out as 1.75 instead.
    auto hit = physics->Raycast({0, 0, 0}, {0, 0, 2}, 20);  // direction of any length
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name(), "Near");
    EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 3.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit->rigidbody, nullptr);

    EXPECT_FALSE(physics->Raycast({0, 0, 0}, Vec3::Forward(), 3.4f)) << "out of reach";
    EXPECT_EQ(physics->Raycast(math::Ray({0, 0, 0}, {0, 0, 5}))->gameObject().name(), "Near");
    auto all = physics->RaycastAll({0, 0, 0}, Vec3::Forward(), 20);
    ASSERT_EQ(all.size(), 2u);
    // Far was created first, so this order must come from distance and not from creation.
    EXPECT_EQ(all[0].gameObject().name(), "Near");
    EXPECT_EQ(all[1].gameObject().name(), "Far");

    // This line runs backwards from z = 10, so it meets Far first. The one below ends at z = 3,
    // half a unit short of Near's face.
    auto line = physics->Linecast({0, 0, 10}, {0, 0, 0});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->gameObject().name(), "Far");
    EXPECT_FALSE(physics->Linecast({0, 0, 0}, {0, 0, 3}));
}

TEST_F(QueryTest, RayStartingInsideAColliderDoesNotReportIt) {
    // The default floor has its top at y = 0, so a downward ray that leaves its own shape out
    // travels exactly its starting height.
    StaticBox("Ground");
    // Each shape kind, a body part among them, with the ray starting at its middle.
    engine::GameObject* capsule = Object("Capsule", {0, 1, 0});
    capsule->AddComponent<engine::CapsuleCollider>();
    engine::GameObject* sphere = Object("Sphere", {3, 1, 0});
    sphere->AddComponent<engine::SphereCollider>();
    engine::GameObject* body = Object("Body", {6, 1, 0});
    body->AddComponent<engine::BoxCollider>()->SetSize({1, 1.5f, 1});
    body->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    engine::GameObject* hull = Object("Hull", {9, 1, 0});
    auto mesh = std::make_shared<engine::CollisionMesh>();
    // A tetrahedron with its base at -0.5 and its tip at 0.7, so the object's origin, where the
    // ray starts, lies inside it.
    mesh->vertices = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0, -0.5f, 0.5f}, {0, 0.7f, 0}};
    mesh->indices = {0, 1, 2, 0, 1, 3, 1, 2, 3, 2, 0, 3};
    auto* mc = hull->AddComponent<engine::MeshCollider>();
    mc->SetMesh(mesh);
    mc->SetConvex(true);
    engine::GameObject* walker = Object("Walker", {12, 1.05f, 0});
    walker->AddComponent<engine::CharacterController>();

    // No step has run since these objects were made, so the queries must already know them.
    for (engine::GameObject* inside : {capsule, sphere, body, hull, walker}) {
        const Vec3 origin = inside->transform().position();
        auto hit = physics->Raycast(origin, Vec3::Down(), 5);
        ASSERT_TRUE(hit) << inside->name();
        EXPECT_EQ(hit->gameObject().name(), "Ground") << inside->name();
        EXPECT_NEAR(hit->distance, origin.y, 1e-3f) << inside->name();
        auto all = physics->RaycastAll(origin, Vec3::Down(), 5);
        // One hit, the ground: the surrounding shape has to be absent from the full list too, not
        // merely passed over as the nearest.
        EXPECT_EQ(all.size(), 1u) << inside->name();
        // From outside, above and beside, the same collider is hit.
        auto from_above = physics->Raycast(origin + Vec3{0, 5, 0}, Vec3::Down(), 10);
        ASSERT_TRUE(from_above);
        EXPECT_EQ(&from_above->gameObject(), inside);
        // Starts 1.2 in front of the centre and ends 0.8 behind it. The shapes stand 3 apart in x,
        // so this ray can meet only its own target.
        auto from_side = physics->Raycast(origin + Vec3{0.1f, 0.1f, -1.2f}, Vec3::Forward(), 2);
        ASSERT_TRUE(from_side) << inside->name();
        EXPECT_EQ(&from_side->gameObject(), inside);
    }
}

TEST_F(QueryTest, TriggerAndIgnoreOptions) {
    // Zone, Wall, WallPart and Back stand in line at z 3, 6, 8 and 10, so each further option
    // uncovers the next object behind.
    engine::BoxCollider* zone = StaticBox("Zone", {0, 0, 3}, {1, 1, 1});
    zone->SetTrigger(true);
    engine::BoxCollider* wall = StaticBox("Wall", {0, 0, 6}, {1, 1, 1});
    engine::GameObject* child = Object("WallPart", {0, 0, 8}, &wall->transform());
    child->AddComponent<engine::BoxCollider>();
    StaticBox("Back", {0, 0, 10}, {1, 1, 1});

    EXPECT_EQ(physics->Raycast({0, 0, 0}, Vec3::Forward())->gameObject().name(), "Zone");
    EXPECT_EQ(physics->Raycast({0, 0, 0}, Vec3::Forward(), 100, engine::kAllLayers, QueryTriggers::Ignore)->gameObject().name(),
              "Wall");
    // Only the wall is listed. If its child at z = 8 were not skipped as well, it would be hit
    // before Back.
    const engine::GameObject* skip[] = {&wall->gameObject()};
    EXPECT_EQ(physics->Raycast({0, 0, 0}, Vec3::Forward(), 100, engine::kAllLayers, QueryTriggers::Ignore, skip)
                  ->gameObject()
                  .name(),
              "Back")
        << "the ignored object's children are skipped too";
}

TEST_F(QueryTest, OverlapSphereFindsEveryColliderInReach) {
    StaticBox("Touching", {2.4f, 0, 0}, {1, 1, 1});  // its face at 1.9, inside a radius of 2
    StaticBox("Outside", {-4, 0, 0}, {1, 1, 1});
    engine::BoxCollider* zone = StaticBox("Zone", {0, 1, 0}, {1, 1, 1});
    zone->SetTrigger(true);
    engine::Rigidbody* rb = DynamicBox("Crate", {0, -1, 0});
    rb->SetUseGravity(false);
    // A collider on a child of the body is listed under its own object's name, beside the crate's.
    Object("Lid", {0, -1.6f, 0}, &rb->transform())->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);

    // Sorting makes the comparison independent of the order found, while duplicates stay in, so a
    // collider listed twice would fail.
    auto names = [](const std::vector<engine::Collider*>& found) {
        std::vector<std::string> out;
        for (engine::Collider* c : found) out.push_back(c->gameObject().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(physics->OverlapSphere({0, 0, 0}, 2)), (std::vector<std::string>{"Crate", "Lid", "Touching", "Zone"}));
    EXPECT_EQ(names(physics->OverlapSphere({0, 0, 0}, 2, engine::kAllLayers, QueryTriggers::Ignore)),
              (std::vector<std::string>{"Crate", "Lid", "Touching"}));
    EXPECT_TRUE(physics->OverlapSphere({0, 20, 0}, 2).empty());

    EXPECT_TRUE(physics->CheckBox({-4, 0, 0}, {0.2f, 0.2f, 0.2f}));
    EXPECT_FALSE(physics->CheckBox({-4, 2, 0}, {0.2f, 0.2f, 0.2f}));
    // The sphere's lowest point is 0.9 - 0.5 = 0.4, just under the box's top at 0.5.
    EXPECT_TRUE(physics->CheckSphere({-4, 0.9f, 0}, 0.5f));
    EXPECT_EQ(physics->OverlapBox({-4, 0, 0}, {0.2f, 0.2f, 0.2f}).size(), 1u);
}

TEST_F(QueryTest, QueriesSeeMovedCollidersAfterTheNextStepOrASync) {
    engine::BoxCollider* box = StaticBox("Box", {0, 0, 5}, {1, 1, 1});
    box->transform().SetPosition({0, 0, 20});
    physics->SyncTransforms();
    EXPECT_NEAR(physics->Raycast({0, 0, 0}, Vec3::Forward())->distance, 19.5f, 1e-3f);
    box->transform().SetPosition({0, 0, 10});
    Steps(1);
    EXPECT_NEAR(physics->Raycast({0, 0, 0}, Vec3::Forward())->distance, 9.5f, 1e-3f);
    // Scale counts too.
    box->transform().SetLocalScale({1, 1, 3});
    Steps(1);
    // A depth of 1 scaled by 3 puts the face 1.5 before the centre: 10 - 1.5 = 8.5.
    EXPECT_NEAR(physics->Raycast({0, 0, 0}, Vec3::Forward())->distance, 8.5f, 1e-3f);
    // Unlike the moves above, switching the collider off must show in the next query without a
    // step.
    box->SetEnabled(false);
    EXPECT_FALSE(physics->Raycast({0, 0, 0}, Vec3::Forward()));
}

// Static colliders are followed only when their transform reports a move: moves through an
// ancestor, after other colliders left (and the world renumbered its own), and of a second
// collider on the same object must all be seen.
TEST_F(QueryTest, StaticCollidersFollowReportedMovesAfterOthersLeft) {
    engine::GameObject* grandparent = Object("Grandparent", {0, 0, 0});
    engine::GameObject* parent = Object("Parent", {0, 0, 0}, &grandparent->transform());
    engine::BoxCollider* first = StaticBox("First", {0, 0, 5}, {1, 1, 1});
    // Second and the pair start high above the ray at y 30 and 60, so only First is in its way
    // until the grandparent moves.
    engine::BoxCollider* second = StaticBox("Second", {0, 30, 5}, {1, 1, 1});
    engine::GameObject* pair = Object("Pair", {0, 60, 5}, &parent->transform());
    pair->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
    auto* offset = pair->AddComponent<engine::BoxCollider>();
    offset->SetSize({1, 1, 1});
    offset->SetCenter({0, 0, 2});
    Steps(1);
    // Two colliders registered before the pair leave, one disabled and one destroyed, before the
    // pair is moved.
    first->SetEnabled(false);
    e().Destroy(&second->gameObject());
    Steps(1);
    grandparent->transform().SetPosition({0, -60, 10});  // the pair now sits at z 15 and 17
    Steps(1);
    auto hit = physics->Raycast({0, 0, 0}, Vec3::Forward());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 14.5f, 1e-3f);
    // Index 0 is the box without an offset; with it off, the ray reaches the one at z 17, whose
    // face is at 16.5.
    pair->GetComponents<engine::BoxCollider>()[0]->SetEnabled(false);
    Steps(1);
    hit = physics->Raycast({0, 0, 0}, Vec3::Forward());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 16.5f, 1e-3f);
    first->SetEnabled(true);
    // The pair is now at z 5 and 7 with its front box still off, so the hit at 4.5 can only be
    // First; with First off again, the next is 7 - 0.5 = 6.5.
    grandparent->transform().SetPosition({0, -60, 0});
    Steps(1);
    EXPECT_NEAR(physics->Raycast({0, 0, 0}, Vec3::Forward())->distance, 4.5f, 1e-3f) << "the first is back";
    first->SetEnabled(false);
    Steps(1);
    EXPECT_NEAR(physics->Raycast({0, 0, 0}, Vec3::Forward())->distance, 6.5f, 1e-3f) << "the pair's second came along";
}

TEST(PhysicsWorldLate, AWorldAddedToARunningEngineTakesInWhatIsThere) {
    engine::Log::SetConsoleOutput(false);
    testing_support::TestWorld world;
    world.RegisterScene("Scene", [](engine::Engine& e, engine::Scene&) {
        engine::GameObject* floor = e.CreateGameObject("Floor");
        floor->AddComponent<engine::BoxCollider>()->SetSize({10, 1, 10});
        engine::GameObject* box = e.CreateGameObject("Box");
        box->transform().SetPosition({0, 3, 0});
        box->AddComponent<engine::BoxCollider>();
        box->AddComponent<engine::Rigidbody>();
    });
    ASSERT_TRUE(world.Start("Scene"));
    world.Step(5);
    // The scene has run five steps without physics, so the box still hangs at y = 3. Both counts
    // below are read before another step, so existing components must be taken in as the subsystem
    // is added.
    auto* physics = world.engine().AddSubsystem<engine::PhysicsWorld>();
    EXPECT_EQ(physics->BodyCount(), 1);
    EXPECT_EQ(physics->ColliderCount(), 2);
    auto hit = physics->Raycast({0, 10, 0}, Vec3::Down());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name(), "Box");
    world.Advance(2, 50);
    // The floor is centred on y = 0 with its top at 0.5, and half the box adds 0.5, so it rests at
    // 1.0.
    EXPECT_NEAR(world.Find("Box")->transform().position().y, 1.0f, 0.05f);
}

TEST_F(QueryTest, BadInputReportsNothing) {
    StaticBox("Ground");
    const float nan = std::nanf("");
    // The ground lies one unit below, so a well-formed ray from here would hit and each refusal
    // comes from the bad argument alone.
    EXPECT_FALSE(physics->Raycast({nan, 1, 0}, Vec3::Down()));
    EXPECT_FALSE(physics->Raycast({0, 1, 0}, Vec3::Zero()));
    EXPECT_FALSE(physics->Raycast({0, 1, 0}, Vec3::Down(), -1));
    EXPECT_FALSE(physics->Raycast({0, 1, 0}, Vec3::Down(), nan));
    EXPECT_TRUE(physics->Raycast({0, 1, 0}, Vec3::Down(), INFINITY)) << "an endless ray is clamped";
    EXPECT_FALSE(physics->Linecast({0, 1, 0}, {0, 1, 0}));
    EXPECT_TRUE(physics->OverlapSphere({0, 0, 0}, -1).empty());
    EXPECT_TRUE(physics->OverlapSphere({0, 0, 0}, nan).empty());
    EXPECT_FALSE(physics->CheckBox({0, 0, 0}, {nan, 1, 1}));

    // Malformed meshes are refused with a warning, and take no part.
    auto bad = std::make_shared<engine::CollisionMesh>();
    bad->vertices = {{0, 0, 0}, {1, 0, 0}};
    // Index 7 points past the two vertices. The downward ray below passes through this object's
    // place, so reaching the ground shows that it takes no part.
    bad->indices = {0, 1, 7};
    auto* mc = Object("Broken", {0, 5, 0})->AddComponent<engine::MeshCollider>();
    mc->SetMesh(bad);
    Steps(1);
    EXPECT_GE(world.CountLogs(engine::LogLevel::Warning, "malformed"), 1);
    EXPECT_EQ(physics->Raycast({0, 10, 0}, Vec3::Down())->gameObject().name(), "Ground");
}

TEST_F(QueryTest, StaticTriangleMeshIsHitOnItsSurface) {
    auto ramp = std::make_shared<engine::CollisionMesh>();
    ramp->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 5, 5}, {-5, 5, 5}};  // rises along +z
    // Two triangles sharing the diagonal from corner 0 to corner 2. The ray at x = z = 0 comes
    // down exactly on that edge, so a gap between them would show as a miss.
    ramp->indices = {0, 2, 1, 0, 3, 2};
    Object("Ramp", {0, 0, 0})->AddComponent<engine::MeshCollider>()->SetMesh(ramp);
    auto hit = physics->Raycast({0, 10, 0}, Vec3::Down());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 2.5f, 1e-3f);
    // The height rises 5 over a depth of 10, so the normal is proportional to (0, 2, -1) and its z
    // part is 1/√5, about 0.447. The absolute value accepts either facing.
    EXPECT_NEAR(std::fabs(hit->normal.z), 1 / std::sqrt(5.0f), 1e-3f);
    // A mesh on a dynamic body falls back to its hull, with a warning.
    engine::GameObject* go = Object("Rock", {20, 5, 0});
    go->AddComponent<engine::MeshCollider>()->SetMesh(ramp);
    go->AddComponent<engine::Rigidbody>();
    Steps(1);
    EXPECT_GE(world.CountLogs(engine::LogLevel::Warning, "convex hull"), 1);
}

}  // namespace
