/*
 * Builds small worlds, draws them on devices that record instead of showing a picture, and checks
 * the numbers or calls a frame leaves behind. A test places objects, cameras and lights, runs a
 * frame, then changes something and runs another, since an edit only shows in the next frame's
 * figures. Draw calls, instances and triangles together tell how renderers were grouped: by chunk,
 * mesh and material, or merged into one mesh per chunk. Many expected counts depend on exact
 * positions relative to the 32-unit chunks, so moving an object can change a result without any
 * change in the renderer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/sky_material.h"
#include "render_fixture.h"

using math::Color;
using math::Vec3;
using render_test::AddCamera;
using render_test::AddMeshObject;
using render_test::Colored;

namespace {

// One mesh object is kept in a static and handed to every caller. Tests that expect a single draw
// call rely on their blocks holding the same mesh pointer; building a new box on each call would
// give them equal but separate meshes.
engine::MeshPtr Cube() {
    static const engine::MeshPtr cube = std::make_shared<engine::Mesh>(engine::meshes::Box());
    return cube;
}

// A camera high above the origin looking down with a wide orthographic view: it sees a
// 400 x 400 area, so culling never hides what a test places.
engine::Camera* Overview(engine::Engine& e) {
    // A pitch of 90 degrees turns the forward axis straight down. The size set below counts from
    // the centre to the edge, so 200 gives the 400 units of the view.
    engine::Camera* cam = AddCamera(e, {0, 100, 0}, {90, 0, 0});
    cam->orthographic = true;
    cam->orthographicSize = 200;
    return cam;
}

// The expected count is the number of distinct pairs of chunk and material, so block count alone
// must not raise it.
TEST(RenderSystem, DrawCallsGrowWithChunksAndMaterialsNotWithBlocks) {
    struct Case {
        const char* name;
        int blocks;
        float spacing;  // blocks on a line along x from the origin
        int materials;  // used in turn
        int draw_calls;
    };
    // Chunks are 32 units wide.
    const Case cases[] = {
        {"1000 blocks in one chunk", 1000, 0.03f, 1, 1},
        {"1000 blocks over four chunks", 1000, 0.127f, 1, 4},
        {"1000 blocks of two materials in one chunk", 1000, 0.03f, 2, 2},
        {"10 blocks of five materials over two chunks", 10, 6.4f, 5, 10},
    };
    for (const Case& c : cases) {
        render_test::NullWorld w;
        Overview(w.e);
        std::vector<engine::MaterialPtr> mats;
        // All of these are the same white, yet the two-material case expects two draws: instanced
        // batches are told apart by the material object, not by how it looks.
        for (int m = 0; m < c.materials; ++m) mats.push_back(Colored(Color::White()));
        for (int i = 0; i < c.blocks; ++i)
            AddMeshObject(w.e, Cube(), mats[static_cast<std::size_t>(i % c.materials)], {0.5f + i * c.spacing, 0, 0.5f});
        const engine::DeviceStats& s = w.Frame();
        EXPECT_EQ(s.draw_calls, c.draw_calls) << c.name;
        EXPECT_EQ(s.instances, c.blocks) << c.name;
        // A box has six faces of two triangles, hence 12 for each block.
        EXPECT_EQ(s.triangles, c.blocks * 12) << c.name;
        EXPECT_EQ(w.Frame().uploads, 0) << c.name;  // a map at rest is not uploaded again
    }
}

TEST(RenderSystem, OnlyEnabledRenderersOfActiveObjectsOnVisibleLayersAreDrawn) {
    // Each step switches one condition and runs a frame, so the instance count shows which of the
    // two drawable blocks is left.
    render_test::NullWorld w;
    engine::Camera* cam = Overview(w.e);
    auto mat = Colored(Color::White());
    engine::GameObject* a = AddMeshObject(w.e, Cube(), mat, {0, 0, 0});
    engine::GameObject* b = AddMeshObject(w.e, Cube(), mat, {2, 0, 0});
    AddMeshObject(w.e, nullptr, mat, {4, 0, 0});   // no mesh: nothing to draw
    AddMeshObject(w.e, Cube(), nullptr, {6, 0, 0});  // no material: nothing to draw
    EXPECT_EQ(w.Frame().instances, 2);
    // Switching off the component hides the first block, while deactivating the whole object below
    // hides the second; both routes must take a renderer out of the frame.
    a->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
    EXPECT_EQ(w.Frame().instances, 1);
    b->SetActive(false);
    EXPECT_EQ(w.Frame().instances, 0);
    a->GetComponent<engine::MeshRenderer>()->SetEnabled(true);
    b->SetActive(true);
    b->SetLayer(5);
    // The mask has one bit for each layer. With bit 5 cleared only the first block remains, and
    // with nothing but bit 5 set only the second does, so both checks expect 1 for opposite
    // reasons. Destroying the second block then leaves 0, which proves it was the one being drawn.
    cam->cullingMask = ~(1u << 5);
    EXPECT_EQ(w.Frame().instances, 1);
    cam->cullingMask = 1u << 5;
    EXPECT_EQ(w.Frame().instances, 1);
    w.e.DestroyImmediate(b);
    EXPECT_EQ(w.Frame().instances, 0);
}

TEST(RenderSystem, WhatTheCameraCannotSeeIsNotDrawn) {
    render_test::NullWorld w;
    AddCamera(w.e, {0, 0, 0}, {0, 0, 0});  // perspective, looking along +z
    // The four blocks share mesh and material, so nothing but their position decides which of them
    // is drawn.
    auto mat = Colored(Color::White());
    AddMeshObject(w.e, Cube(), mat, {0, 0, 100});   // ahead
    AddMeshObject(w.e, Cube(), mat, {0, 0, -100});  // behind
    AddMeshObject(w.e, Cube(), mat, {500, 0, 100}); // far off to the side
    AddMeshObject(w.e, Cube(), mat, {0, 0, 2000});  // beyond the far plane
    EXPECT_EQ(w.Frame().instances, 1);
}

TEST(RenderSystem, AMovingRendererIsDrawnOnceEveryFrameAndRejoinsItsChunkAtRest) {
    // The first option is the chunk width. The second is the one the waits below are matched to:
    // with 5, the mover is expected back in a chunk's batch after Step(5) and one more frame.
    render_test::NullWorld w(engine::RenderSystemOptions{32, 5});
    Overview(w.e);
    auto mat = Colored(Color::White());
    for (int i = 0; i < 20; ++i) AddMeshObject(w.e, Cube(), mat, {0.5f + i, 0, 0.5f});
    // It starts at x 0.5 among the 20 others and shares their mesh and material, so before it
    // moves a single draw covers all 21.
    engine::GameObject* mover = AddMeshObject(w.e, Cube(), mat, {0.5f, 2, 0.5f});
    EXPECT_EQ(w.Frame().draw_calls, 1);
    // While it moves, the chunk keeps its batch and the mover is drawn from the frame's group:
    // every renderer exactly once, never twice, never missed.
    for (int f = 0; f < 10; ++f) {
        // Frame 0 sets the position the mover already has, and two draws are expected even then:
        // setting a position counts as a move whether or not the value differs. The edge is
        // crossed between frame 6 at x 30.5 and frame 7 at x 35.5, and the last frame leaves it at
        // 45.5.
        mover->transform().SetPosition({0.5f + f * 5.0f, 2, 0.5f});  // into the next chunk at x 32
        const engine::DeviceStats& s = w.Frame();
        EXPECT_EQ(s.instances, 21) << "frame " << f;
        EXPECT_EQ(s.draw_calls, 2) << "frame " << f;
    }
    // The draw count stays at 2 before and after settling, first as batch plus moving group, then
    // as two batches. Only the return to the first chunk below, where the count drops to 1, tells
    // the two states apart.
    w.world.Step(5);
    const engine::DeviceStats& rest = w.Frame();
    EXPECT_EQ(rest.instances, 21);
    EXPECT_EQ(rest.draw_calls, 2) << "it rests in the second chunk, which now has a batch of its own";
    mover->transform().SetPosition({1.5f, 2, 0.5f});
    w.world.Step(7);
    EXPECT_EQ(w.Frame().draw_calls, 1) << "back in the first chunk once at rest";
}

// Frames left undrawn still count: the one frame captured after a move shows the mover back in
// its chunk's batch, as a system drawing every frame does, and only captured frames are drawn.
TEST(RenderSystem, DrawingOnlyCapturedFramesGivesTheFramesAnEveryFrameSystemDraws) {
    struct Case {
        const char* name;
        // The moves also decide where the mover stops: 3 of them end at x 10.5 in the first chunk,
        // 10 end at 45.5 in the second. The rest of 3 or 7 frames lies on either side of the 5
        // given in the options.
        int moves, rest;  // frames moving, then frames at rest before the capture
    };
    const Case cases[] = {
        {"still moving", 3, 0},
        {"settling", 10, 3},
        {"at rest in its new chunk", 10, 7},
    };
    for (const Case& c : cases) {
        // Both worlds get the same options and the same scene and differ only in the capture
        // setting, so the one that draws every frame supplies the expected figures.
        render_test::NullWorld every(engine::RenderSystemOptions{32, 5}), captured(engine::RenderSystemOptions{32, 5});
        captured.render->SetDrawOnlyCapturedFrames(true);
        std::vector<engine::GameObject*> movers;
        // The movers are pushed in this order, which makes index 0 the drawn world's and index 1
        // the captured world's.
        for (render_test::NullWorld* w : {&every, &captured}) {
            Overview(w->e);
            auto mat = Colored(Color::White());
            for (int i = 0; i < 20; ++i) AddMeshObject(w->e, Cube(), mat, {0.5f + i, 0, 0.5f});
            movers.push_back(AddMeshObject(w->e, Cube(), mat, {0.5f, 2, 0.5f}));
        }
        for (int f = 0; f < c.moves + c.rest; ++f) {
            // Both movers get the same position in the same frame; a lag between the worlds would
            // make the comparison below meaningless.
            for (std::size_t i = 0; i < 2; ++i)
                if (f < c.moves) movers[i]->transform().SetPosition({0.5f + f * 5.0f, 2, 0.5f});
            every.Frame();
            captured.Frame();
        }
        // Nothing has asked for a capture yet, so all the frames so far must have gone undrawn.
        EXPECT_EQ(captured.render->framesRendered(), 0u) << c.name;
        // The request has to come before the frame it applies to. The callback ignores its image,
        // because only the statistics are compared.
        captured.render->CaptureNextFrame([](const engine::Image&) {});
        // The figures are copied here rather than bound by reference, so they stay as they were
        // while further frames run.
        const engine::DeviceStats want = every.Frame();
        const engine::DeviceStats got = captured.Frame();
        EXPECT_EQ(captured.render->framesRendered(), 1u) << c.name;
        EXPECT_EQ(got.draw_calls, want.draw_calls) << c.name;
        EXPECT_EQ(got.instances, want.instances) << c.name;
        captured.Frame();
        EXPECT_EQ(captured.render->framesRendered(), 1u) << c.name << ": the capture was for one frame";
    }
}

TEST(RenderSystem, ARendererMovedToAnotherParentIsDrawnWhereItNowIs) {
    // A second option of 0 lets a changed renderer show up in a batch without waiting frames,
    // which the batch lookup after a single Frame() relies on.
    render_test::NullWorld w(engine::RenderSystemOptions{32, 0});
    Overview(w.e);
    engine::GameObject* first = w.e.CreateGameObject("First");
    engine::GameObject* second = w.e.CreateGameObject("Second");
    first->transform().SetPosition({10, 0, 0});
    second->transform().SetPosition({-10, 0, 0});
    first->transform().SetPosition({10, 0, 0});  // the parents have been moved unequally often
    engine::GameObject* block = AddMeshObject(w.e, Cube(), Colored(Color::White()), {0, 0, 0});
    // Passing false keeps the block's local position of zero instead of its place in the world, so
    // its world position is that of its parent: x 10 under the first, x -10 under the second.
    block->transform().SetParent(&first->transform(), false);
    w.Frame();
    block->transform().SetParent(&second->transform(), false);
    w.Frame();
    // The sizes are asserted before anything is indexed, because a failed ASSERT leaves the test
    // while an EXPECT would go on and read past the end. One batch also means that no stale one is
    // left from the first parent.
    ASSERT_EQ(w.render->renderers().batches().size(), 1u);
    const auto& instances = w.render->renderers().batches()[0]->buffer->instances;
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_EQ(instances[0].model.GetPosition(), Vec3(-10, 0, 0));
}

// Renderers at rest are looked at only when something reports a change, so every kind of
// change must reach the batch: a missed one leaves a block drawn as it was.
TEST(RenderSystem, ABatchedRendererFollowsEveryChangeMadeWhileAtRest) {
    struct Case {
        const char* what;
        // Each case makes one change and then inspects the batch that holds the block. The
        // predicate reads the batch's own copy of the data, not the object, so it can only hold if
        // the change was carried over.
        std::function<void(engine::GameObject& grandparent, engine::GameObject& block)> change;
        std::function<bool(const engine::RendererRegistry::Batch&)> holds;
    };
    const engine::MaterialPtr other_material = Colored(Color::Red());
    // It has the same shape as the block's mesh, so only the pointer can show that the swap
    // arrived.
    const engine::MeshPtr other_mesh = std::make_shared<engine::Mesh>(engine::meshes::Box());
    // The lambda that edits the mesh captures this variable by reference. The table is built once,
    // but the variable is filled anew for each case, and the lambda sees the mesh that is current
    // when it runs.
    std::shared_ptr<engine::Mesh> own_mesh;  // the block's, new for each case
    const Case cases[] = {
        {"a grandparent moves", [](engine::GameObject& g, engine::GameObject&) { g.transform().SetPosition({5, 0, 0}); },
         [](const engine::RendererRegistry::Batch& b) { return b.buffer->instances[0].model.GetPosition() == Vec3(5, 0, 0); }},
        {"its layer changes", [](engine::GameObject&, engine::GameObject& o) { o.SetLayer(5); },
         [](const engine::RendererRegistry::Batch& b) { return b.layer == 5; }},
        {"its material is swapped",
         [&](engine::GameObject&, engine::GameObject& o) { o.GetComponent<engine::MeshRenderer>()->SetSharedMaterial(other_material); },
         [&](const engine::RendererRegistry::Batch& b) { return b.material == other_material; }},
        {"it takes a material of its own",
         [](engine::GameObject&, engine::GameObject& o) { o.GetComponent<engine::MeshRenderer>()->material(); },
         [](const engine::RendererRegistry::Batch& b) { return b.material->name.find("(Instance)") != std::string::npos; }},
        {"its mesh is swapped",
         [&](engine::GameObject&, engine::GameObject& o) { o.GetComponent<engine::MeshFilter>()->SetSharedMesh(other_mesh); },
         [&](const engine::RendererRegistry::Batch& b) { return b.mesh == other_mesh; }},
        {"its mesh is edited in place",
         [&](engine::GameObject&, engine::GameObject&) {
             engine::Mesh& m = *own_mesh;
             // The box grows from 1 to 4 units wide, and the predicate asks for more than 3.9 to
             // leave room for rounding.
             for (engine::MeshVertex& v : m.vertices) v.position = v.position * 4;
             // Writing to the vertices goes straight into the array, so the edit is announced
             // afterwards. Announcing it before the loop would report a mesh that still has its
             // old vertices.
             m.Changed();
         },
         [](const engine::RendererRegistry::Batch& b) { return b.bounds.size().x > 3.9f; }},
        {"it stops casting shadows",
         [](engine::GameObject&, engine::GameObject& o) {
             o.GetComponent<engine::MeshRenderer>()->shadowCastingMode = engine::ShadowCastingMode::Off;
         },
         [](const engine::RendererRegistry::Batch& b) { return !b.cast_shadows && b.receive_shadows; }},
        {"it stops receiving them",
         [](engine::GameObject&, engine::GameObject& o) { o.GetComponent<engine::MeshRenderer>()->receiveShadows = false; },
         [](const engine::RendererRegistry::Batch& b) { return b.cast_shadows && !b.receive_shadows; }},
    };
    for (const Case& c : cases) {
        render_test::NullWorld w(engine::RenderSystemOptions{32, 0});
        Overview(w.e);
        engine::GameObject* grandparent = w.e.CreateGameObject("Grandparent");
        engine::GameObject* parent = w.e.CreateGameObject("Parent");
        // With two levels between them, a move of the grandparent touches neither the block nor
        // its direct parent, yet it must change the block's matrix.
        parent->transform().SetParent(&grandparent->transform(), false);
        // A mesh of its own, so that editing it touches nothing else.
        own_mesh = std::make_shared<engine::Mesh>(engine::meshes::Box());
        engine::GameObject* block = AddMeshObject(w.e, own_mesh, Colored(Color::White()), {0, 0, 0});
        block->transform().SetParent(&parent->transform(), false);
        const engine::MaterialPtr shared = Colored(Color::White());
        // These three sit at x 40 to 42, in the second chunk, and share one material. They form a
        // batch of three, which leaves the block's batch as the only one with a single entry.
        for (int i = 0; i < 3; ++i) AddMeshObject(w.e, Cube(), shared, {40.0f + i, 0, 0});
        // Two frames bring the block to rest in its batch before the change. Without them the
        // change would merely be part of the first build and prove nothing about updates.
        w.Frame();
        w.Frame();
        c.change(*grandparent, *block);
        w.Frame();
        w.Frame();
        const engine::RendererRegistry::Batch* found = nullptr;
        // The batch is searched for again after the change, since a new layer, mesh or material
        // may have put the block into a different one. Its single entry and single instance
        // identify it.
        for (const auto& b : w.render->renderers().batches())
            if (b->entries.size() == 1 && b->buffer->instances.size() == 1) found = b.get();
        // The pointer is dereferenced next, so a missing batch has to end the test here.
        ASSERT_NE(found, nullptr) << c.what;
        EXPECT_TRUE(c.holds(*found)) << c.what;
    }
}

TEST(RenderSystem, RenderersEnabledBeforeTheSystemExistedAreDrawn) {
    testing_support::TestWorld world;
    world.RegisterScene("Empty", [](engine::Engine&, engine::Scene&) {});
    world.Start("Empty");
    // Both the block and the camera are created while no render system exists, so the system has
    // to find them when it is added rather than be told as they are enabled.
    AddMeshObject(world.engine(), Cube(), Colored(Color::White()), {0, 0, 0});
    Overview(world.engine());
    auto device = std::make_unique<engine::NullDevice>();
    // Ownership of the device passes to the render system below. The raw pointer is taken first,
    // because the unique_ptr is empty after the move, and it may be used only while the system
    // lives.
    engine::NullDevice* d = device.get();
    world.engine().AddSubsystem<engine::RenderSystem>(std::move(device));
    world.Step(1);
    EXPECT_EQ(d->lastFrameStats().instances, 1);
}

TEST(RenderSystem, TheSunCastsShadowsWhenItAsksAndTheQualityPresetAllows) {
    struct Case {
        engine::LightShadows light;
        int quality;
        // What the lighting should report once the light's wish and the preset are combined. The
        // preset can lower the wish, as in soft at level 1 becoming hard, but no case has it raise
        // one: a light asking for none stays at none even at level 5.
        engine::ShadowQuality expected;
    };
    const Case cases[] = {
        {engine::LightShadows::None, 5, engine::ShadowQuality::None},
        {engine::LightShadows::Soft, 5, engine::ShadowQuality::Soft},
        {engine::LightShadows::Soft, 2, engine::ShadowQuality::Soft},
        {engine::LightShadows::Soft, 1, engine::ShadowQuality::Hard},  // the preset draws soft as hard
        {engine::LightShadows::Hard, 3, engine::ShadowQuality::Hard},
        {engine::LightShadows::Soft, 0, engine::ShadowQuality::None},  // the lowest preset has none
    };
    for (const Case& c : cases) {
        render_test::NullWorld w;
        AddCamera(w.e, {0, 5, -10}, {20, 0, 0});
        engine::GameObject* sun = w.e.CreateGameObject("Sun");
        sun->transform().SetRotation(math::Quat::Euler(50, 30, 0));
        sun->AddComponent<engine::Light>()->shadows = c.light;
        AddMeshObject(w.e, Cube(), Colored(Color::White()), {0, 0.5f, 0});
        engine::GameObject* no_shadow = AddMeshObject(w.e, Cube(), Colored(Color::White()), {2, 0.5f, 0});
        // The second box is drawn but casts nothing. That separates the two counts below: two
        // ordinary draws, since each box has a material of its own, but at most one draw into the
        // shadow map.
        no_shadow->GetComponent<engine::MeshRenderer>()->shadowCastingMode = engine::ShadowCastingMode::Off;
        w.render->quality().SetLevel(c.quality);
        const engine::DeviceStats& s = w.Frame();
        EXPECT_EQ(w.device->lastLighting().shadows, c.expected) << "quality " << c.quality;
        EXPECT_EQ(s.shadow_draw_calls, c.expected == engine::ShadowQuality::None ? 0 : 1) << "quality " << c.quality;
        EXPECT_EQ(s.draw_calls, 2);
    }
}

TEST(RenderSystem, AStillSceneKeepsItsShadowMapUntilACasterOrTheSunMoves) {
    render_test::NullWorld w(engine::RenderSystemOptions{32, 3});
    engine::Camera* cam = AddCamera(w.e, {0, 5, -10}, {20, 0, 0});
    engine::GameObject* sun = w.e.CreateGameObject("Sun");
    sun->transform().SetRotation(math::Quat::Euler(50, 30, 0));
    sun->AddComponent<engine::Light>()->shadows = engine::LightShadows::Soft;
    engine::GameObject* box = AddMeshObject(w.e, Cube(), Colored(Color::White()), {0, 0.5f, 0});
    // Every call runs a whole frame, so the two checks that follow look at two successive frames:
    // the first has to draw the map, the second has to keep it.
    auto passes = [&w] { return w.Frame().shadow_passes; };
    EXPECT_EQ(passes(), 1);
    EXPECT_EQ(passes(), 0);
    // The frame before drew no shadow pass, so this confirms that skipping the pass does not
    // switch the shadows off.
    EXPECT_EQ(w.device->lastLighting().shadows, engine::ShadowQuality::Soft) << "the kept map still shadows";
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes run in order on one world and build on each other. Removing the box comes last
    // because the first entry still uses its pointer, which is dead once the object is destroyed.
    const Change changes[] = {
        {"a caster moves", [&] { box->transform().SetPosition({1, 0.5f, 0}); }},
        {"a caster is added", [&] { AddMeshObject(w.e, Cube(), Colored(Color::White()), {3, 0.5f, 0}); }},
        {"the sun turns", [&] { sun->transform().SetRotation(math::Quat::Euler(60, 30, 0)); }},
        {"the camera goes elsewhere", [&] { cam->transform().SetPosition({40, 5, -10}); }},
        {"the preset's map size changes", [&] { w.render->quality().SetLevel(5); }},
        {"a caster is removed", [&] { w.e.DestroyImmediate(box); }},
    };
    for (const Change& c : changes) {
        c.make();
        EXPECT_EQ(passes(), 1) << c.what;
        // A move may alter the batches again when the object settles, so the test waits 4 steps,
        // one more than the 3 in the options. Passes drawn during these steps are not counted;
        // only the frame after them must need none.
        w.world.Step(4);  // anything that moved has settled into its chunk again
        EXPECT_EQ(passes(), 0) << "after " << c.what;
    }
}

TEST(RenderSystem, TheSunIsTheChosenLightOrElseTheBrightest) {
    render_test::NullWorld w;
    AddCamera(w.e, {}, {});
    // With no light the result is null, and the frame that follows must cope with that and report
    // black.
    EXPECT_EQ(w.render->ActiveSun(), nullptr);
    w.Frame();
    EXPECT_EQ(w.device->lastLighting().sun_color, Color::Black()) << "no light, no sun";
    auto* dim = w.e.CreateGameObject("Dim")->AddComponent<engine::Light>();
    dim->intensity = 0.5f;
    auto* bright = w.e.CreateGameObject("Bright")->AddComponent<engine::Light>();
    bright->intensity = 2;
    bright->color = Color::Red();
    bright->transform().SetRotation(math::Quat::Euler(90, 0, 0));
    EXPECT_EQ(w.render->ActiveSun(), bright);
    w.Frame();
    // The colour is multiplied by the intensity in all four channels, so red (1, 0, 0, 1) at
    // intensity 2 arrives as (2, 0, 0, 2), alpha included.
    EXPECT_EQ(w.device->lastLighting().sun_color, Color(2, 0, 0, 2));
    // The rotation by 90 degrees goes through rounded trigonometry, so the direction is compared
    // by the length of the difference instead of for equality.
    EXPECT_LT((w.device->lastLighting().sun_direction - Vec3::Down()).Length(), 1e-5f) << "light travels along its forward axis";
    // At 0.5 this light is weaker than the other at 2, so it can only win through the explicit
    // choice.
    w.render->settings().sun = dim;
    EXPECT_EQ(w.render->ActiveSun(), dim);
    dim->SetEnabled(false);
    EXPECT_EQ(w.render->ActiveSun(), bright) << "a disabled chosen light gives way";
}

TEST(RenderSystem, EachFrameDrawsSkyThenOpaqueThenTransparentFarthestFirstThenLists) {
    render_test::RecordingWorld w;
    // Seen from z -10 the near glass is 10 units away, the far glass 30 and the wall 50. The
    // glasses are added nearest first and the wall last, the reverse of the expected order, so
    // order of creation cannot pass the test by luck.
    engine::Camera* cam = AddCamera(w.e, {0, 0, -10}, {});
    w.render->settings().skybox = engine::CreateGradientSkyMaterial();
    AddMeshObject(w.e, Cube(), Colored({1, 1, 1, 0.5f}, engine::MaterialShader::Transparent, "near glass"), {0, 0, 0});
    AddMeshObject(w.e, Cube(), Colored({1, 1, 1, 0.5f}, engine::MaterialShader::Transparent, "far glass"), {0, 0, 20});
    AddMeshObject(w.e, Cube(), Colored(Color::White(), engine::MaterialShader::Standard, "wall"), {0, 0, 40});
    engine::DrawList2D world_list, screen_list;
    world_list.world_space = true;
    w.render->AddDrawListSource([&](std::vector<const engine::DrawList2D*>& out) {
        // The screen list is handed over first on purpose. The world list must still be drawn
        // before it, with the overlay step between them.
        out.push_back(&screen_list);
        out.push_back(&world_list);
    });
    w.Frame();
    // A mesh entry carries the material's name and the instance count, which is why the materials
    // here are given names.
    EXPECT_EQ(w.device->calls, (std::vector<std::string>{"view", "sky", "mesh wall x1", "mesh far glass x1",
                                                         "mesh near glass x1", "list", "overlay", "list"}));
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    w.Frame();
    // An earlier frame did record a sky, so a count of 0 also depends on the call list holding the
    // latest frame alone.
    EXPECT_EQ(std::count(w.device->calls.begin(), w.device->calls.end(), "sky"), 0);
    // The clear mode is put back so that the missing material is the only reason left for drawing
    // no sky.
    cam->clearFlags = engine::CameraClearFlags::Skybox;
    w.render->settings().skybox = nullptr;
    w.Frame();
    EXPECT_EQ(std::count(w.device->calls.begin(), w.device->calls.end(), "sky"), 0) << "no sky material: plain colour";
}

// A still camera keeps what it culled and sorted while the batches stay the same; every change
// that alters what it sees, or the order it is drawn in, must still show in the next frame.
TEST(RenderSystem, AStillCameraSeesEveryChangeOfWhatItLooksAt) {
    struct Case {
        const char* name;
        std::function<void(engine::Engine& e, engine::Camera& cam, engine::Material& glass)> change;
        // The exact sequence is compared, so both a wrong selection and a wrong order fail. An
        // empty list means that no mesh may be drawn at all.
        std::vector<std::string> meshes;  // drawn in the next frame, in order
    };
    // Opaque meshes come first and run nearest to farthest, see-through ones follow. From z -10
    // the added block is 20 units away and the wall 50, so it goes ahead of the wall. Once the
    // glass is opaque it joins that order at 30 units and moves from behind the wall to in front
    // of it.
    const Case cases[] = {
        {"nothing", [](engine::Engine&, engine::Camera&, engine::Material&) {}, {"mesh wall x1", "mesh glass x1"}},
        {"the camera turns away", [](engine::Engine&, engine::Camera& cam, engine::Material&) {
             cam.transform().SetRotation(math::Quat::Euler(0, 180, 0));
         }, {}},
        {"the camera moves past the glass", [](engine::Engine&, engine::Camera& cam, engine::Material&) {
             cam.transform().SetPosition({0, 0, 30});
         }, {"mesh wall x1"}},
        {"only another layer is seen", [](engine::Engine&, engine::Camera& cam, engine::Material&) { cam.cullingMask = 1u << 3; }, {}},
        {"a block joins in view", [](engine::Engine& e, engine::Camera&, engine::Material&) {
             AddMeshObject(e, Cube(), Colored(Color::Red(), engine::MaterialShader::Standard, "new"), {0, 0, 10});
         }, {"mesh new x1", "mesh wall x1", "mesh glass x1"}},
        {"the glass turns opaque: nearest first now", [](engine::Engine&, engine::Camera&, engine::Material& glass) {
             glass.SetShader(engine::MaterialShader::Standard);
         }, {"mesh glass x1", "mesh wall x1"}},
    };
    for (const Case& c : cases) {
        render_test::RecordingWorld w;
        engine::Camera* cam = AddCamera(w.e, {0, 0, -10}, {});
        const auto glass = Colored({1, 1, 1, 0.5f}, engine::MaterialShader::Transparent, "glass");
        AddMeshObject(w.e, Cube(), glass, {0, 0, 20});
        AddMeshObject(w.e, Cube(), Colored(Color::White(), engine::MaterialShader::Standard, "wall"), {0, 0, 40});
        // Two unchanged frames come first so that there is a kept result to go stale; a change
        // made before them would be picked up by the first sorting anyway.
        w.Frame();
        w.Frame();
        c.change(w.e, *cam, *glass);
        w.Frame();
        std::vector<std::string> meshes;
        // View, sky and list calls are left out, so the cases depend on nothing but the meshes.
        for (const std::string& call : w.device->calls)
            if (call.starts_with("mesh")) meshes.push_back(call);
        EXPECT_EQ(meshes, c.meshes) << c.name;
    }
}

TEST(RenderSystem, WorldListsDrawWithEveryCameraAndScreenListsOnceInSortOrder) {
    render_test::NullWorld w;
    AddCamera(w.e, {}, {});
    AddCamera(w.e, {}, {}, false);
    auto list_with_commands = [](int commands, bool world, int order) {
        engine::DrawList2D l;
        l.world_space = world;
        l.sort_order = order;
        l.vertices.resize(3);
        l.indices = {0, 1, 2};
        // Draws are counted by command, not by list, so a list with three commands adds three.
        for (int i = 0; i < commands; ++i) l.commands.push_back({nullptr, 0, 0, 0, 0, 0, 3});
        return l;
    };
    const engine::DrawList2D sign = list_with_commands(1, true, 0);
    const engine::DrawList2D hud = list_with_commands(3, false, 0);
    // Counts how often the source is called. With two cameras it must still be once a frame, so
    // the lists are gathered before the cameras are gone through, not for each of them.
    int asked = 0;
    w.render->AddDrawListSource([&](std::vector<const engine::DrawList2D*>& out) {
        ++asked;
        // Only the address is handed over, so a list has to stay alive and in place while the
        // frame is drawn.
        out.push_back(&sign);
        out.push_back(&hud);
        out.push_back(nullptr);  // ignored
    });
    // The world list's single command is drawn for both cameras and the screen list's three are
    // drawn once, which makes 2 + 3 = 5.
    EXPECT_EQ(w.Frame().list_draws, 1 * 2 + 3);
    EXPECT_EQ(asked, 1);
    w.Frame();
    EXPECT_EQ(asked, 2);
}

TEST(RenderSystem, ScreenshotsOnADeviceWithoutPixelsFailWithAReason) {
    render_test::NullWorld w;
    // The starting text differs from any expected reason, so a callback that was never run fails
    // the check below and shows up in its message.
    std::string error = "not called";
    w.render->RequestScreenshot(testing_support::TestWorld::SandboxDir() + "/never.png",
                                [&](const std::string& e) { error = e; });
    w.Frame();
    EXPECT_NE(error.find("no pixels"), std::string::npos) << error;
    // The failure must reach the log as well as the callback, and exactly once.
    EXPECT_EQ(w.world.CountLogs(engine::LogLevel::Error, "Screenshot"), 1);
}

TEST(RenderSystem, ObjectsSharingOneMeshAndMaterialBatch) {
    render_test::NullWorld w;
    Overview(w.e);
    auto mat = Colored(Color::White());
    const auto shared = std::make_shared<engine::Mesh>(engine::meshes::Box({4, 1, 4}));
    // The blocks stand at x 0 to 20, all in the first chunk, with one mesh object and one material
    // between them, which is what a single draw for six instances needs.
    for (int i = 0; i < 6; ++i) AddMeshObject(w.e, shared, mat, {4.0f * i, 0.5f, 0});
    const engine::DeviceStats& s = w.Frame();
    EXPECT_EQ(s.draw_calls, 1);
    EXPECT_EQ(s.instances, 6);
}

}  // namespace

namespace unchanged_frames {

// One screen list of a textured square.
struct Scene2D {
    engine::DrawList2D list;
    // Held here as well as by the draw command, so a case can alter the very image the list draws
    // without replacing it.
    std::shared_ptr<engine::Image> texture = std::make_shared<engine::Image>("Tile", 2, 2);
    // The four corners form two triangles through six indices, and the single command covers all
    // six. One command makes one list call on the device, which the test counts.
    Scene2D() {
        list.vertices = {{0, 0, 0, 1, 0xff0000ffu}, {0, 10, 0, 0, 0xff0000ffu}, {10, 10, 1, 0, 0xff0000ffu},
                         {10, 0, 1, 1, 0xff0000ffu}};
        list.indices = {0, 1, 2, 0, 2, 3};
        engine::DrawCommand2D cmd;
        cmd.texture = texture;
        cmd.index_count = 6;
        list.commands.push_back(cmd);
    }
};

TEST(RenderSystem, AFrameThatWouldLookTheSameIsNotDrawnAgain) {
    struct Case {
        const char* name;
        std::function<void(render_test::RecordingWorld&, Scene2D&)> change;
        // Whether the frame after the change must be drawn; false only where nothing changed.
        bool drawn;
    };
    // Each entry alters a single thing that could affect the picture. The image is changed through
    // its version number alone, without touching a pixel, so the version is what has to be
    // compared. The replacement texture has the same size as the first, so size is not enough to
    // tell them apart.
    const Case cases[] = {
        {"nothing changed", [](auto&, auto&) {}, false},
        {"a vertex's colour", [](auto&, Scene2D& s) { s.list.vertices[2].rgba = 0xff00ff00u; }, true},
        {"a vertex's place", [](auto&, Scene2D& s) { s.list.vertices[2].x = 11; }, true},
        {"the texture's pixels (its version)", [](auto&, Scene2D& s) { ++s.texture->version; }, true},
        {"another texture", [](auto&, Scene2D& s) { s.list.commands[0].texture = std::make_shared<engine::Image>("B", 2, 2); }, true},
        {"a command's clip", [](auto&, Scene2D& s) { s.list.commands[0].clip_w = 5; }, true},
        {"the list's order", [](auto&, Scene2D& s) { s.list.sort_order = 3; }, true},
        {"the screen's size", [](render_test::RecordingWorld& w, auto&) { w.e.screen().SetSize(640, 480); }, true},
        {"a camera (a 3D view is always drawn)", [](render_test::RecordingWorld& w, auto&) { Overview(w.e); }, true},
        {"a capture asked for", [](render_test::RecordingWorld& w, auto&) { w.render->CaptureNextFrame([](const engine::Image&) {}); }, true},
        {"the window's pixels lost", [](render_test::RecordingWorld& w, auto&) { w.render->Invalidate(); }, true},
        {"skipping switched off", [](render_test::RecordingWorld& w, auto&) { w.render->SetSkipUnchangedFrames(false); }, true},
    };
    for (const Case& c : cases) {
        render_test::RecordingWorld w;
        // A known size is set before the first frame, so that 640 x 480 in the resize case is
        // certain to be a change.
        w.e.screen().SetSize(800, 600);
        Scene2D scene;
        // The source passes the same address every frame, and most cases edit the list in place. A
        // comparison of pointers would therefore miss them; the content has to be compared.
        w.render->AddDrawListSource([&scene](std::vector<const engine::DrawList2D*>& out) { out.push_back(&scene.list); });
        // There is no camera in this world, which matters because a 3D view is always drawn and
        // the second frame could then not be skipped.
        w.render->SetSkipUnchangedFrames(true);
        w.Frame();
        w.Frame();  // the same again: skipped
        // Both counters are asserted before the change, so that each case is known to start from a
        // state in which skipping works.
        ASSERT_EQ(w.render->framesRendered(), 1u) << c.name;
        ASSERT_EQ(w.render->framesSkipped(), 1u) << c.name;
        c.change(w, scene);
        w.Frame();
        EXPECT_EQ(w.render->framesRendered(), c.drawn ? 2u : 1u) << c.name;
        // The braces keep the macro, which expands to an if and else of its own, from clashing
        // with the if around it.
        if (c.drawn) { EXPECT_EQ(std::count(w.device->calls.begin(), w.device->calls.end(), "list"), 1) << c.name; }
    }
}

}  // namespace unchanged_frames

namespace merged_chunks {

engine::GameObject* AddMerged(engine::Engine& e, engine::MeshPtr mesh, engine::MaterialPtr material, Vec3 position) {
    engine::GameObject* go = AddMeshObject(e, std::move(mesh), std::move(material), position);
    // The renderer is only marked here. The actual merging shows up in the next frame, so a test
    // sets up its objects first and then calls Frame().
    go->GetComponent<engine::MeshRenderer>()->mergeInChunk = true;
    return go;
}

// Returns the first merged batch in the registry's order, or null if there is none. The registry
// owns it, so a pointer should be fetched again after a frame that may have rebuilt the batches.
const engine::RendererRegistry::Batch* MergedBatch(render_test::NullWorld& w) {
    for (const auto& b : w.render->renderers().batches())
        if (b->merged) return b.get();
    return nullptr;
}

TEST(RenderSystem, MergedRenderersOfManyShapesDrawOncePerChunkAndMaterial) {
    render_test::NullWorld w(engine::RenderSystemOptions{32, 0});
    Overview(w.e);
    const auto tall = std::make_shared<engine::Mesh>(engine::meshes::Box({1, 2, 1}));
    const auto wide = std::make_shared<engine::Mesh>(engine::meshes::Box({4, 1, 1}));
    const auto red = Colored(Color::Red()), blue = Colored(Color::Blue());
    std::vector<engine::GameObject*> blocks;
    // Every third block is wide and every second one red, so both materials hold both shapes. The
    // positions run from 0.5 to 29.5 and stay in one chunk, which leaves two batches, one for each
    // material.
    for (int i = 0; i < 30; ++i)
        blocks.push_back(AddMerged(w.e, i % 3 ? tall : wide, i % 2 ? red : blue, {0.5f + i, 0.5f, 0.5f}));
    const engine::DeviceStats& s = w.Frame();
    EXPECT_EQ(s.draw_calls, 2) << "two materials, one chunk, two shapes";
    EXPECT_EQ(s.triangles, 30 * 12);
    EXPECT_EQ(w.Frame().uploads, 0) << "a merged chunk at rest is not uploaded again";

    // Each copy sits where its renderer is: the merged mesh's box is the members' box.
    const auto* batch = MergedBatch(w);
    ASSERT_NE(batch, nullptr);
    // Either colour may come first in the registry, so the members are picked by comparing
    // materials with the batch found.
    engine::Bounds members;
    for (std::uint32_t idx = 0; idx < 30; ++idx)
        if (blocks[idx]->GetComponent<engine::MeshRenderer>()->sharedMaterial() == batch->material)
            members.Encapsulate(blocks[idx]->GetComponent<engine::MeshRenderer>()->bounds());
    EXPECT_EQ(batch->mesh->bounds().min, members.min);
    EXPECT_EQ(batch->mesh->bounds().max, members.max);
    // The merged mesh already contains a copy for each member, so it is drawn as one instance
    // however many blocks went into it.
    EXPECT_EQ(batch->buffer->instances.size(), 1u);

    // Joining, leaving, moving away and an edited member mesh all show in the next frame.
    AddMerged(w.e, wide, red, {0.5f, 3.5f, 0.5f});
    EXPECT_EQ(w.Frame().triangles, 31 * 12);
    // Block 0 is blue and block 1 is red, so each batch loses one member and neither runs empty:
    // 31 - 2 = 29 boxes, still in two draws. Their pointers must not be used from here on.
    w.e.DestroyImmediate(blocks[0]);
    w.e.DestroyImmediate(blocks[1]);
    EXPECT_EQ(w.Frame().triangles, 29 * 12);
    EXPECT_EQ(w.Frame().draw_calls, 2);
    // Block 2 is blue and alone in its new chunk, so it brings a third batch while the number of
    // triangles stays the same.
    blocks[2]->transform().SetPosition({40.5f, 0.5f, 0.5f});  // into the next chunk
    EXPECT_EQ(w.Frame().triangles, 29 * 12);
    EXPECT_EQ(w.Frame().draw_calls, 3);
    auto edited = std::make_shared<engine::Mesh>(engine::meshes::Box());
    AddMerged(w.e, edited, red, {5.5f, 5.5f, 5.5f});
    EXPECT_EQ(w.Frame().triangles, 30 * 12);
    // Appending must announce itself, since no Changed() call follows. The added box brings the
    // edited mesh to 24 triangles, and the total from 30 to 31 boxes.
    edited->Append(engine::meshes::Box(), math::Mat4::Translate({0, 1, 0}));
    EXPECT_EQ(w.Frame().triangles, 31 * 12);
}

// Frames do not visit every batch to find edited meshes: the registry watches the few meshes its
// batches draw. An edit must still reach every batch of the mesh, also batches made after the
// mesh was first watched and batches that merge it with other meshes.
TEST(RenderSystem, AnEditOfASharedMeshReachesEveryBatchThatDrawsIt) {
    struct Case {
        const char* name;
        bool merged;
    };
    const Case cases[] = {{"instanced batches", false}, {"merged batches", true}};
    for (const Case& c : cases) {
        render_test::NullWorld w(engine::RenderSystemOptions{32, 0});
        Overview(w.e);
        const auto shared = std::make_shared<engine::Mesh>(engine::meshes::Box());
        const auto other = std::make_shared<engine::Mesh>(engine::meshes::Box({1, 2, 1}));
        const auto mat = Colored(Color::White());
        // The same code serves both cases, and only the flag decides how the blocks are batched.
        // With one material for all, the two meshes of a chunk land in one batch when merged and
        // in separate ones when not.
        auto add = [&](engine::MeshPtr mesh, Vec3 at) {
            engine::GameObject* go = AddMeshObject(w.e, std::move(mesh), mat, at);
            go->GetComponent<engine::MeshRenderer>()->mergeInChunk = c.merged;
        };
        // The steps of 40 put the pairs at x 0.5, 40.5 and 80.5, which fall in three different
        // chunks.
        for (int chunk = 0; chunk < 3; ++chunk) {
            add(shared, {0.5f + 40.0f * chunk, 0.5f, 0.5f});
            add(other, {2.5f + 40.0f * chunk, 0.5f, 0.5f});
        }
        EXPECT_EQ(w.Frame().triangles, 6 * 12) << c.name;
        add(shared, {0.5f, 0.5f, 140.5f});  // a chunk of its own, after the mesh was watched
        EXPECT_EQ(w.Frame().triangles, 7 * 12) << c.name;
        // A frame at rest comes before the edit, so that nothing but the edit itself can cause the
        // batches to be updated.
        w.Frame();
        shared->Append(engine::meshes::Box(), math::Mat4::Translate({0, 1, 0}));
        // The mesh now has 24 triangles and is drawn by four blocks, three from the loop and the
        // late one, so 4 * 12 = 48 are added to 84. The edit of the other mesh below adds 3 * 12
        // more, for 168 in all.
        EXPECT_EQ(w.Frame().triangles, 7 * 12 + 4 * 12) << c.name << ": every copy of the edited mesh";
        other->Append(engine::meshes::Box(), math::Mat4::Translate({0, 2, 0}));
        EXPECT_EQ(w.Frame().triangles, 7 * 12 + 4 * 12 + 3 * 12) << c.name << ": a second edit, of the other mesh";
    }
}

// Merged renderers whose materials differ only in their main texture draw once per chunk, the
// textures as layers of one array; anything else that differs keeps its own draw.
std::shared_ptr<engine::Image> Texture(int size, unsigned char shade) {
    auto image = std::make_shared<engine::Image>("Texture", size, size);
    // Sets the first of each pixel's four bytes and leaves the others as they were created, so
    // textures of equal size differ in their pixels.
    for (std::size_t i = 0; i < image->rgba.size(); i += 4) image->rgba[i] = shade;
    return image;
}

engine::MaterialPtr TexturedMaterial(std::shared_ptr<engine::Image> texture) {
    // Shader and name are the same for every material made here, which leaves the texture as the
    // sole difference until a test adds another.
    auto m = std::make_shared<engine::Material>(engine::MaterialShader::Standard, "Textured");
    m->SetMainTexture(std::move(texture));
    return m;
}

TEST(RenderSystem, MaterialsThatDifferOnlyInTheirTextureShareOneMergedDraw) {
    struct Case {
        const char* name;
        std::function<void(engine::Material& last)> odd_one;  // applied to the last of four
        int draw_calls;
    };
    // A count of 2 means that the three like materials still share a draw and the odd one gets its
    // own, instead of the whole group falling apart. The point-sampled texture keeps the common
    // size of 4, so the filter alone has to set it apart.
    const Case cases[] = {
        {"four textures of one size", [](engine::Material&) {}, 1},
        {"a texture of another size", [](engine::Material& m) { m.SetMainTexture(Texture(8, 9)); }, 2},
        {"a tint", [](engine::Material& m) { m.SetColor(Color::Red()); }, 2},
        {"another tiling", [](engine::Material& m) { m.SetMainTextureScale({2, 2}); }, 2},
        {"another property", [](engine::Material& m) { m.SetFloat("_Glossiness", 0.5f); }, 2},
        {"a keyword", [](engine::Material& m) { m.EnableKeyword("_EMISSION"); }, 2},
        {"see-through", [](engine::Material& m) { m.SetShader(engine::MaterialShader::Transparent); }, 2},
        {"no texture", [](engine::Material& m) { m.SetMainTexture(nullptr); }, 2},
        {"point sampling", [](engine::Material& m) {
             auto t = Texture(4, 9);
             t->filter = engine::TextureFilter::Point;
             m.SetMainTexture(t);
         }, 2},
    };
    for (const Case& c : cases) {
        render_test::NullWorld w(engine::RenderSystemOptions{32, 0});
        Overview(w.e);
        std::vector<engine::MaterialPtr> mats;
        for (int i = 0; i < 4; ++i) mats.push_back(TexturedMaterial(Texture(4, static_cast<unsigned char>(60 * i))));
        // Applied before any block exists, so this covers how materials are grouped at first;
        // edits to materials already being drawn are a separate test.
        c.odd_one(*mats.back());
        // Each material gets two blocks, and the last stands at x 14.5, so no chunk edge adds a
        // draw of its own.
        for (int i = 0; i < 8; ++i) AddMerged(w.e, Cube(), mats[static_cast<std::size_t>(i % 4)], {0.5f + 2 * i, 0.5f, 0.5f});
        const engine::DeviceStats& s = w.Frame();
        EXPECT_EQ(s.draw_calls, c.draw_calls) << c.name;
        // The triangles are the same in every case: material differences may split the draws but
        // must not lose a block.
        EXPECT_EQ(s.triangles, 8 * 12) << c.name;
    }
}

// Each copied vertex names its own material's layer, and edits of a drawn material reach the
// picture: a like texture takes its layer's place; any other edit takes it out of the array.
TEST(RenderSystem, AMergedMaterialEditedWhileDrawnStillShowsWhatItHolds) {
    struct Case {
        const char* name;
        // Receives both the material and its texture, because an edit can come through either: a
        // new texture set on the material, or a change inside the image it already holds.
        std::function<void(engine::Material& m, engine::Image& texture)> edit;
        int draw_calls;
        bool layer_follows;  // the array's layer is the material's texture after the edit
    };
    const Case cases[] = {
        {"its texture swapped for a like one", [](engine::Material& m, engine::Image&) { m.SetMainTexture(Texture(4, 200)); }, 1, true},
        {"its pixels painted", [](engine::Material&, engine::Image& t) { t.rgba[0] = 1, ++t.version; }, 1, true},
        {"its texture resized in place", [](engine::Material&, engine::Image& t) {
             // Assigning over the image keeps its address, so the material still points to it and
             // only the contents tell of the change. The version is set after the assignment,
             // which replaces what the image held before.
             t = engine::Image("Texture", 8, 8);
             t.version = 99;
         }, 2, false},
        {"tinted", [](engine::Material& m, engine::Image&) { m.SetColor(Color::Red()); }, 2, false},
    };
    for (const Case& c : cases) {
        render_test::NullWorld w(engine::RenderSystemOptions{32, 0});
        Overview(w.e);
        std::vector<std::shared_ptr<engine::Image>> textures;
        std::vector<engine::MaterialPtr> mats;
        for (int i = 0; i < 3; ++i) {
            textures.push_back(Texture(4, static_cast<unsigned char>(60 * i)));
            mats.push_back(TexturedMaterial(textures.back()));
        }
        for (int i = 0; i < 6; ++i) AddMerged(w.e, Cube(), mats[static_cast<std::size_t>(i % 3)], {0.5f + 2 * i, 0.5f, 0.5f});
        ASSERT_EQ(w.Frame().draw_calls, 1) << c.name;
        const auto* batch = MergedBatch(w);
        ASSERT_NE(batch, nullptr);
        // The array is null for a material without one, so it is asserted before its layers are
        // read.
        const engine::TextureArrayPtr array = batch->material->mainTextureArray();
        ASSERT_NE(array, nullptr) << c.name;
        ASSERT_EQ(array->layers.size(), 3u) << c.name;
        // Block i's 24 vertices name the layer of material i % 3, whose texture that layer holds.
        ASSERT_EQ(batch->mesh->compact.size(), 6u * 24) << c.name;
        for (std::size_t v = 0; v < batch->mesh->compact.size(); ++v) {
            const engine::CompactVertex& vertex = batch->mesh->compact[v];
            // Block i is a unit box around x 0.5 + 2i, so its vertices lie between 2i and 2i + 1,
            // and halving and rounding down gives i. For block 3 that is 6 to 7, then 3 to 3.5,
            // then 3, which uses material 3 % 3 = 0.
            const int block = static_cast<int>(std::floor(vertex.position.x / 2));
            EXPECT_EQ(array->layers[vertex.layer], mats[static_cast<std::size_t>(block % 3)]->mainTexture())
                << c.name << ": vertex " << v;
        }
        // Only the middle material is edited. When it has to leave the array, the other two go on
        // sharing a draw, which gives the count of 2.
        c.edit(*mats[1], *textures[1]);
        EXPECT_EQ(w.Frame().draw_calls, c.draw_calls) << c.name;
        EXPECT_EQ(w.Frame().triangles, 6 * 12) << c.name;
        if (c.layer_follows) {
            // Looked up anew, since the frames after the edit may have replaced the batch and its
            // material.
            const auto* after = MergedBatch(w);
            ASSERT_NE(after, nullptr);
            const auto& layers = after->material->mainTextureArray()->layers;
            // Searches all layers rather than a fixed one: what counts is that the texture the
            // material now holds is among them.
            EXPECT_NE(std::find(layers.begin(), layers.end(), mats[1]->mainTexture()), layers.end()) << c.name;
        }
    }
}

TEST(RenderSystem, LargeOrUnaskedMeshesStayInstanced) {
    struct Case {
        const char* name;
        engine::Mesh mesh;
        bool ask;
        bool merged;
    };
    const Case cases[] = {
        {"a small mesh that asks", engine::meshes::Box(), true, true},
        {"a small mesh that does not ask", engine::meshes::Box(), false, false},
        {"a mesh over the vertex limit", engine::meshes::Sphere(1, 32, 32), true, false},
    };
    for (const Case& c : cases) {
        // Makes sure the sphere really exceeds the limit. If the limit were raised above its
        // vertex count, the case would no longer test what its name says, and this reports it.
        if (c.ask && !c.merged) { ASSERT_GT(c.mesh.vertices.size(), engine::RendererRegistry::kMergeVertexLimit) << c.name; }
        render_test::NullWorld w;
        Overview(w.e);
        const auto mesh = std::make_shared<engine::Mesh>(c.mesh);
        const auto mat = Colored(Color::White());
        for (int i = 0; i < 5; ++i) {
            engine::GameObject* go = AddMeshObject(w.e, mesh, mat, {0.5f + 2 * i, 0, 0.5f});
            go->GetComponent<engine::MeshRenderer>()->mergeInChunk = c.ask;
        }
        const engine::DeviceStats& s = w.Frame();
        EXPECT_EQ(s.draw_calls, 1) << c.name;
        // All five blocks lie in one chunk and share mesh and material, so the draw count is 1
        // either way. The instances tell the two apart: 1 for a merged mesh that holds all copies,
        // 5 for instancing.
        EXPECT_EQ(s.instances, c.merged ? 1 : 5) << c.name;
        EXPECT_EQ(s.triangles, 5 * static_cast<std::int64_t>(mesh->TriangleCount())) << c.name;
    }
}

}  // namespace merged_chunks
