// Blocks and their debris, doors and signs offline, and the small scene helpers.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "build_world.h"
#include "engine/network/network_stream.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/building/block.h"
#include "game/building/destroy_time.h"
#include "game/building/material_list.h"
#include "game/building/mechanism.h"
#include "game/building/sign_text.h"
#include "net/stream_codec.h"

namespace {

using build_test::BuildWorld;
using game::Block;
using game::Mechanism;

// Sets the texture between Instantiate and the first frame: it is a plain field, and the block has
// taken its material from it by the time the step ends. Setting it after the step would leave the
// tests looking at the prefab's own number. Returns null when the prefab can't be created or
// carries no Block; the frame is stepped either way.
Block* MakeBlock(BuildWorld& w, math::Vec3 pos, int texture = 4) {
    engine::GameObject* go = w.engine().Instantiate("Blocks/Blockx2x1x", pos, math::Quat::Identity());
    Block* b = go ? go->GetComponent<Block>() : nullptr;
    if (b) b->block_texture = texture;
    w.world.Step(1);
    return b;
}

// The name is appended to "Mechanism/" to form the prefab path. save_active has to be written
// before the step, because the first frame is where a saved-open door turns active. Null comes
// back for an unknown prefab, so callers assert before using it.
Mechanism* MakeMechanism(BuildWorld& w, const char* name, math::Vec3 pos, bool save_active = false) {
    engine::GameObject* go = w.engine().Instantiate(std::string("Mechanism/") + name, pos, math::Quat::Identity());
    Mechanism* m = go ? go->GetComponent<Mechanism>() : nullptr;
    if (m) m->save_active = save_active;
    w.world.Step(1);
    return m;
}

TEST(BlockDamage, HealthRunsOutOnceAndOnlyRealDamageCounts) {
    BuildWorld w;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<float> hits;
        bool destroyed_after_last;
        int hits_to_destroy;  // hits after which the block is gone (0: survives)
    };
    // From 100 health, 40 + 40 + 40 leaves 60, then 20, then nothing, so the third hit destroys.
    // In the negative case a healing -50 would give 150 and the block would outlast 60 + 40;
    // ignoring it brings the health to exactly 0 on the third hit.
    const Case cases[] = {
        {"40 + 40 + 40", {40, 40, 40}, true, 3},
        {"exactly 100", {100}, true, 1},
        {"NaN", {nan, nan}, false, 0},
        {"negative does not heal", {-50, 60, 40}, true, 3},
        {"infinite is not finite", {std::numeric_limits<float>::infinity()}, false, 0},
    };
    float x = 0;
    for (const Case& c : cases) {
        Block* b = MakeBlock(w, {x += 6, 0.75f, 60});
        ASSERT_NE(b, nullptr);
        // The raw pointer b dangles once the block is destroyed. The Ref turns empty instead, so
        // the loop fetches the component through it again before every hit.
        engine::Ref<engine::GameObject> go(&b->gameObject());
        for (std::size_t i = 0; i < c.hits.size(); ++i) {
            if (!go) break;
            go->GetComponent<Block>()->TakeDamage(c.hits[i]);
            // Destruction takes effect at the end of a frame, so the Ref is only worth checking
            // after a step.
            w.world.Step(1);
            const bool gone = !go;
            // With hits_to_destroy 3 the block must still be there after hits 1 and 2 and be gone
            // after hit 3. A 0 means it is expected to be there after every hit.
            EXPECT_EQ(gone, c.hits_to_destroy != 0 && static_cast<int>(i) + 1 >= c.hits_to_destroy)
                << c.what << " after hit " << i + 1;
        }
        EXPECT_EQ(!go, c.destroyed_after_last) << c.what;
        // NaN and infinity must leave the health at a full 100, not merely fail to destroy the
        // block.
        if (go) { EXPECT_FLOAT_EQ(go->GetComponent<Block>()->hp, 100.0f) << c.what; }
    }
    EXPECT_EQ(w.Count("BlockParticle(Clone)"), 3) << "one debris per destroyed block";
}

TEST(BlockDebris, PiecesGoOneByOneThenTheDebris) {
    BuildWorld w;
    Block* b = MakeBlock(w, {0, 0.75f, 70}, 9);
    // One piece is spawned per block point, so the counts below all start from these 8.
    ASSERT_EQ(b->block_points.size(), 8u);
    b->TakeDamage(100);
    w.world.Step(2);  // destroyed at the end of the frame; the debris wakes in the next
    ASSERT_EQ(w.Count("BlockParticle(Clone)"), 1);
    EXPECT_EQ(w.Count("BlockPiece(Clone)"), 8);
    engine::MaterialPtr material = game::MaterialList::Of(w.engine()).Material(9);
    w.engine().ForEachObject([&](engine::GameObject& go) {
        if (go.name() == "BlockPiece(Clone)") {
            EXPECT_EQ(go.GetComponent<engine::MeshRenderer>()->sharedMaterial(), material);
            EXPECT_EQ(go.tag(), "BlockParticle");
        }
    });
    // The checks bracket each removal. The first piece goes between 1.45 and 1.55 s and the eighth
    // between 3.55 and 3.65 s; seven gaps over about 2.1 s make roughly 0.3 s per piece.
    w.world.Advance(1.45f);
    EXPECT_EQ(w.Count("BlockPiece(Clone)"), 8);
    w.world.Advance(0.1f);  // 1.55 s
    EXPECT_EQ(w.Count("BlockPiece(Clone)"), 7);
    w.world.Advance(2.0f);  // 3.55 s
    EXPECT_EQ(w.Count("BlockPiece(Clone)"), 1);
    w.world.Advance(0.1f);  // 3.65 s
    EXPECT_EQ(w.Count("BlockPiece(Clone)"), 0);
    EXPECT_EQ(w.Count("BlockParticle(Clone)"), 1);
    w.world.Advance(0.3f);  // 3.95 s
    EXPECT_EQ(w.Count("BlockParticle(Clone)"), 0);
}

TEST(BlockDebris, NoneWhenTheSceneCloses) {
    BuildWorld w;
    Block* b = MakeBlock(w, {0, 0.75f, 80});
    b->destroyed = true;  // as if "DestroyRpc" had just arrived
    // The second block has no destroyed flag, so both the flagged and the ordinary block are
    // unloaded with the scene, and neither may leave debris in the next one.
    MakeBlock(w, {4, 0.75f, 80});
    ASSERT_TRUE(w.engine().scenes().LoadNow("Empty"));
    w.world.Step(2);
    EXPECT_EQ(w.Count("BlockParticle(Clone)"), 0);
}

TEST(BlockMaterial, OutOfRangeNumbersShowTheFallbackAndKeepTheirNumber) {
    BuildWorld w;
    game::MaterialList& list = game::MaterialList::Of(w.engine());
    // The table has 109 entries, so 108 is the last valid number and 109 the first one past the
    // end.
    for (int number : {109, -1, 1000}) {
        // The remainder only spreads the positions: 109 gives z 94, -1 gives 89 and 1000 gives 96.
        Block* b = MakeBlock(w, {0, 0.75f, 90.0f + number % 7}, number);
        EXPECT_EQ(b->mesh->sharedMaterial(), list.Fallback()) << number;
        EXPECT_EQ(b->block_texture, number) << "a save writes it back unchanged";
        w.engine().DestroyImmediate(&b->gameObject());
    }
    Block* ok = MakeBlock(w, {0, 0.75f, 99}, 12);
    EXPECT_NE(ok->mesh->sharedMaterial(), list.Fallback());
    EXPECT_EQ(ok->mesh->sharedMaterial(), w.build().GetBlockMaterial(12));
    EXPECT_EQ(list.block_materials.size(), 109u);
    EXPECT_EQ(game::TextureFromCreationData(nullptr), 0) << "missing creation data";
}

TEST(SceneHelpers, DestroyTimeAndDistanceLod) {
    BuildWorld w;
    engine::GameObject* timed = w.engine().CreateGameObject("Timed");
    timed->AddComponent<game::DestroyTime>()->time = 0.5f;
    engine::Ref<engine::GameObject> ref(timed);
    w.world.Advance(0.4f);
    EXPECT_TRUE(ref);
    w.world.Advance(0.2f);
    EXPECT_FALSE(ref);

    engine::GameObject* far = w.engine().CreateGameObject("Far");
    far->transform().SetPosition({0, 0, 500});
    engine::GameObject* detail = w.engine().CreateGameObject("Detail", &far->transform());
    auto* lod = far->AddComponent<game::DistanceLod>();
    lod->lod_object = engine::Ref<engine::GameObject>(detail);
    lod->distance = 50;
    w.world.Step(2);
    engine::Camera* main = engine::Camera::Main(w.engine());
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(detail->activeSelf()) << "beyond the distance from the main camera";
    // Now 20 units from the object at z 500, within the limit of 50.
    main->transform().SetPosition({0, 0, 480});
    w.world.Step(2);
    EXPECT_TRUE(detail->activeSelf());
    // Without a main camera nothing changes.
    w.engine().ForEachObject([](engine::GameObject& go) {
        if (go.CompareTag(engine::Camera::kMainCameraTag)) go.SetTag("Untagged");
    });
    // Measured from the camera at z 480 this would be far beyond 50 and hide the detail, so
    // staying active shows that no distance was taken.
    far->transform().SetPosition({0, 0, 9000});
    w.world.Step(2);
    EXPECT_TRUE(detail->activeSelf());
}

TEST(Doors, OfflineUseTogglesWithSoundAndSaveActiveOpens) {
    BuildWorld w;
    Mechanism* door = MakeMechanism(w, "MechanismDoor", {0, 1, 100});
    ASSERT_NE(door, nullptr);
    EXPECT_FALSE(door->active);
    door->Use();
    EXPECT_TRUE(door->active);
    EXPECT_TRUE(door->animator->open());
    door->Use();
    EXPECT_FALSE(door->active);
    // One sound for each Use, closing included.
    EXPECT_EQ(door->sounds_played, 2);

    Mechanism* saved = MakeMechanism(w, "MechanismDoor", {4, 1, 100}, true);
    EXPECT_TRUE(saved->active);
    w.world.Advance(0.5f);
    EXPECT_FLOAT_EQ(saved->animator->angle(), 90.0f) << "swung open in about 0.4 s";
}

TEST(Doors, SurviveSixtyGoAtAFurtherFortyAndLeaveNoDebris) {
    BuildWorld w;
    Mechanism* door = MakeMechanism(w, "MechanismDoor", {0, 1, 110});
    engine::Ref<engine::GameObject> go(&door->gameObject());
    door->TakeDamage(60);
    w.world.Step(1);
    ASSERT_TRUE(go);
    // The NaN must not disturb the health, so that 60 + 40 still adds up to the 100 that destroys
    // the door.
    go->GetComponent<Mechanism>()->TakeDamage(std::numeric_limits<float>::quiet_NaN());
    go->GetComponent<Mechanism>()->TakeDamage(40);
    w.world.Step(1);
    EXPECT_FALSE(go);
    EXPECT_EQ(w.Count("BlockParticle(Clone)"), 0);
}

TEST(Signs, TextIsBoundedCleanAndLiteral) {
    EXPECT_EQ(game::CleanSignText(std::string(150, 'a')).size(), 100u);
    const std::string cyrillic = [] {
        std::string s;
        for (int i = 0; i < 120; ++i) s += "\xd0\x96";  // a two-byte letter
        return s;
    }();
    // The limit counts characters, not bytes: 100 letters of two bytes each are 200 bytes.
    EXPECT_EQ(game::CleanSignText(cyrillic).size(), 200u) << "cut at a character boundary";
    // Only the control characters are dropped. The printable rest of the escape sequence, "[2J",
    // stays as ordinary text.
    EXPECT_EQ(game::CleanSignText("a\nb\tc\x1b[2Jd\x7f"), "abc[2Jd");
    EXPECT_EQ(game::CleanSignText("<b>Hi</b>"), "<b>Hi</b>");

    BuildWorld w;
    Mechanism* sign = MakeMechanism(w, "MechanismSign", {0, 1, 120});
    ASSERT_NE(sign, nullptr);
    EXPECT_FALSE(sign->sign->supportRichText()) << "markup shows as typed";
    sign->SetSignText("<b>Shop</b>\n" + std::string(200, 'x'));
    // The 11 characters of markup plus 89 of the x's make 100. The newline is not counted: cutting
    // to 100 first and cleaning afterwards would leave 99.
    EXPECT_EQ(sign->sign_text.size(), 100u);
    EXPECT_EQ(sign->sign_text.substr(0, 11), "<b>Shop</b>");
    sign->SetColor(2);
    EXPECT_EQ(sign->panel->color(), w.mechanisms().GetSignColor(2));
}

TEST(Signs, ColoursClampIntoTheTable) {
    BuildWorld w;
    game::MechanismManager& m = w.mechanisms();
    EXPECT_EQ(m.sign_colors.size(), 8u);
    // A table of four shows that the bound follows the table's current size: 7 would be valid
    // among the eight default colours, but here it becomes 3.
    m.sign_colors = {math::Color::Red(), math::Color::Green(), math::Color::Blue(), math::Color::White()};
    struct Case {
        int number;
        int entry;
    };
    for (Case c : {Case{-2, 0}, Case{0, 0}, Case{3, 3}, Case{7, 3}})
        EXPECT_EQ(m.GetSignColor(c.number), m.sign_colors[static_cast<std::size_t>(c.entry)]) << c.number;
}

TEST(Mechanisms, StreamValuesRoundTripInOrder) {
    BuildWorld w;
    Mechanism* sign = MakeMechanism(w, "MechanismSign", {0, 1, 130});
    Mechanism* copy = MakeMechanism(w, "MechanismSign", {3, 1, 130});
    sign->sign_text = "Open 9-5";
    sign->sign_color = 5;
    net::StreamWriter writer;
    engine::NetworkStream out(writer);
    sign->OnSerializeView(out);
    // The reader gets the bytes the writer produced, so OnSerializeView must read its values in
    // the order it wrote them.
    net::StreamReader reader(writer.bytes());
    engine::NetworkStream in(reader, 2, 0);
    copy->OnSerializeView(in);
    EXPECT_EQ(copy->sign_text, "Open 9-5");
    EXPECT_EQ(copy->sign_color, 5);
    // Receiving must also refresh what is shown, not just the fields.
    EXPECT_EQ(copy->sign->text(), "Open 9-5");
    EXPECT_EQ(copy->panel->color(), w.mechanisms().GetSignColor(5));

    Mechanism* door = MakeMechanism(w, "MechanismDoor", {6, 1, 130});
    Mechanism* other = MakeMechanism(w, "MechanismDoor", {9, 1, 130});
    // Set directly instead of through Use, so the sender's animator plays no part and the other
    // door can only open from the streamed value.
    door->active = true;
    net::StreamWriter dw;
    engine::NetworkStream dout(dw);
    door->OnSerializeView(dout);
    net::StreamReader dr(dw.bytes());
    engine::NetworkStream din(dr, 2, 0);
    other->OnSerializeView(din);
    EXPECT_TRUE(other->active);
    EXPECT_TRUE(other->animator->open());
}

TEST(Mechanisms, UseMechanismReachesEightUnitsAndNeedsTheTag) {
    BuildWorld w;
    Mechanism* door = MakeMechanism(w, "MechanismDoor", {0, 1, 140});
    struct Case {
        const char* what;
        math::Vec3 from;
        bool toggles;
    };
    const Case cases[] = {
        {"7.5 units away", {0, 1.2f, 140 - 7.5f}, true},
        {"8.5 units away", {0, 1.2f, 140 - 8.5f}, false},
    };
    for (const Case& c : cases) {
        // The first case leaves the door open, so each case compares with the state just before it
        // rather than with a fixed one.
        const bool before = door->active;
        w.Aim(c.from, {0, 1.2f, 140});
        w.world.Step(2);
        w.mechanisms().UseMechanism();
        EXPECT_EQ(door->active != before, c.toggles) << c.what;
    }
    // A block in the way: its tag is not "Mechanism", so nothing is used.
    MakeBlock(w, {0, 0.75f, 137});
    const bool before = door->active;
    // The block is about 3 units away and the door about 6, both within the reach of 8, so
    // distance can't be why the door stays as it was.
    w.Aim({0, 0.9f, 134}, {0, 0.9f, 140});
    w.world.Step(2);
    auto* physics = engine::PhysicsWorld::Of(w.engine());
    // Casts the ray by hand to prove that the block really is the first thing hit; otherwise a
    // badly aimed view would pass the last check too.
    auto hit = physics->Raycast(w.aim->transform().position(), w.aim->transform().forward(), 8);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().tag(), "Block") << hit->gameObject().name() << " at " << hit->point.z;
    w.mechanisms().UseMechanism();
    EXPECT_EQ(door->active, before);
}

}  // namespace
