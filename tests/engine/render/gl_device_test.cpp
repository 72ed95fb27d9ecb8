// What the OpenGL device really puts on screen, read back from an offscreen window.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/png.h"
#include "engine/render/sky_material.h"
#include "render_fixture.h"

using namespace render_test;
using engine::Image;
using math::Color;
using math::Color32;

// Mesa's llvmpipe keeps its compiled shaders until exit, which LeakSanitizer reports as leaks in
// sanitizer builds; the renderer's own allocations are watched by the null-device tests.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

int Brightness(Color32 c) { return c.r + c.g + c.b; }

TEST(GlDevice, DrawsWhereTheCameraLooksWithRowZeroAtTheTop) {
    GlWorld gl(160, 120);
    SKIP_WITHOUT_GL(gl);
    auto* cam = AddCamera(*gl.e, {0, 0, -10}, {0, 0, 0});
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    // Red above the centre, green to the right: a flip or mirror of the read-back shows.
    AddMeshObject(*gl.e, std::make_shared<engine::Mesh>(engine::meshes::Box({1, 1, 1})), Colored(Color::Red()), {0, 2, 0});
    AddMeshObject(*gl.e, std::make_shared<engine::Mesh>(engine::meshes::Box({1, 1, 1})), Colored(Color::Green()), {3, 0, 0});
    const Image img = gl.Frame();
    ASSERT_EQ(img.width, 160);
    ASSERT_EQ(img.height, 120);
    const math::Vec3 red = cam->WorldToScreenPoint({0, 2, 0});
    const math::Vec3 green = cam->WorldToScreenPoint({3, 0, 0});
    EXPECT_EQ(At(img, static_cast<int>(red.x), img.height - 1 - static_cast<int>(red.y)), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(img, static_cast<int>(green.x), img.height - 1 - static_cast<int>(green.y)), Color32(0, 255, 0, 255));
    EXPECT_LT(red.y, 0.9f * 120);
    EXPECT_GT(red.y, 60);  // above the middle of the screen, so in the upper rows of the image
    EXPECT_EQ(At(img, 5, 5), Color32(0, 0, 0, 255));
}

TEST(GlDevice, BackFacesAreCulledAndFrontFacesKept) {
    GlWorld gl(64, 64);
    SKIP_WITHOUT_GL(gl);
    auto* cam = AddCamera(*gl.e, {0, 0, -5}, {0, 0, 0});
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    // Seen from inside, a box shows only back faces: nothing may be drawn.
    auto inside = AddMeshObject(*gl.e, std::make_shared<engine::Mesh>(engine::meshes::Box({20, 20, 20})), Colored(Color::White()), {0, 0, -5});
    EXPECT_EQ(At(gl.Frame(), 32, 32), Color32(0, 0, 0, 255));
    inside->transform().SetPosition({0, 0, 5});
    inside->transform().SetLocalScale({0.1f, 0.1f, 0.1f});
    EXPECT_EQ(At(gl.Frame(), 32, 32), Color32(255, 255, 255, 255));
}

TEST(GlDevice, ShadowsDarkenWhatACasterHidesFromTheSun) {
    GlWorld gl(128, 128);
    SKIP_WITHOUT_GL(gl);
    engine::Engine& e = *gl.e;
    // Looking straight down at a plane; a slab floats over its left part and the sun comes in
    // slanted from the left, so the slab's shadow falls to its right, where the camera sees it.
    auto* cam = AddCamera(e, {0, 20, 0}, {90, 0, 0});
    cam->orthographic = true;
    cam->orthographicSize = 6;
    auto* sun = e.CreateGameObject("Sun");
    sun->transform().SetRotation(math::Quat::Euler(60, 90, 0));  // travelling towards +x and down
    auto* light = sun->AddComponent<engine::Light>();
    light->color = Color::White();
    light->shadows = engine::LightShadows::Hard;
    gl.render->settings().ambientLight = {0.2f, 0.2f, 0.2f, 1};
    const auto lit_white = Colored(Color::White(), engine::MaterialShader::Standard);
    AddMeshObject(e, std::make_shared<engine::Mesh>(engine::meshes::Plane(20, 20)), lit_white, {0, 0, 0});
    AddMeshObject(e, std::make_shared<engine::Mesh>(engine::meshes::Box({4, 0.2f, 4})), lit_white, {-3, 3, 0});

    auto brightness_at = [&](const Image& img, math::Vec3 world) {
        const math::Vec3 s = cam->WorldToScreenPoint(world);
        return Brightness(At(img, static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y)));
    };
    const math::Vec3 beside{-3, 0, 4.5f};   // off the slab's side: lit
    const math::Vec3 shadowed{-0.5f, 0, 0};  // under the slab's shadow
    Image img = gl.Frame();
    const int lit = brightness_at(img, beside), dark = brightness_at(img, shadowed);
    EXPECT_GT(lit, dark + 200) << "lit " << lit << ", shadowed " << dark;

    light->shadows = engine::LightShadows::None;
    img = gl.Frame();
    EXPECT_GT(brightness_at(img, shadowed), dark + 200);

    // The lowest quality preset draws no shadows whatever the light asks for.
    light->shadows = engine::LightShadows::Soft;
    gl.render->quality().SetLevel(0);
    img = gl.Frame();
    EXPECT_GT(brightness_at(img, shadowed), dark + 200);
}

TEST(GlDevice, SkyGradientRunsFromTopColourDownToTheHorizon) {
    GlWorld gl(64, 128);
    SKIP_WITHOUT_GL(gl);
    auto* cam = AddCamera(*gl.e, {0, 1, 0}, {0, 0, 0});
    cam->fieldOfView = 90;
    auto sky = engine::CreateGradientSkyMaterial();
    sky->SetColor(engine::kSkyTopColor, Color::Blue());
    sky->SetColor(engine::kSkyMiddleColor, Color::White());
    sky->SetColor(engine::kSkyBottomColor, Color::Black());
    for (auto k : {engine::kSkyStarsOff, engine::kSkyCloudsOff, engine::kSkySunOff, engine::kSkyMoonOff}) sky->EnableKeyword(k);
    gl.render->settings().skybox = sky;
    const Image img = gl.Frame();
    // Top rows blue, the horizon (middle row) white, below it darker and darker.
    const Color32 top = At(img, 32, 0), horizon = At(img, 32, 64), low = At(img, 32, 127);
    EXPECT_LT(top.r, 100);
    EXPECT_GT(top.b, 200);
    EXPECT_GT(horizon.r, 200);
    EXPECT_LT(Brightness(low), 200);
    int previous_red = -1;
    for (int y = 0; y <= 64; y += 4) {
        EXPECT_GE(At(img, 32, y).r, previous_red) << "row " << y;
        previous_red = At(img, 32, y).r;
    }
    // The CPU curve agrees with the shader at the top row.
    const Color expected = engine::EvaluateSkyGradient(*sky, cam->ScreenPointToRay({32, 127.5f}).direction);
    EXPECT_NEAR(top.r, expected.r * 255, 6);
    EXPECT_NEAR(top.b, expected.b * 255, 6);
}

TEST(GlDevice, TexturesShowTheirPixelsTheRightWayUp) {
    GlWorld gl(64, 64);
    SKIP_WITHOUT_GL(gl);
    auto* cam = AddCamera(*gl.e, {0, 0, -1}, {0, 0, 0});
    cam->orthographic = true;
    cam->orthographicSize = 0.5f;
    // Top half red, bottom half blue in the image (row 0 at the top).
    auto img = std::make_shared<engine::Image>("Halves", 2, 2);
    img->filter = engine::TextureFilter::Point;
    img->SetPixel(0, 0, {255, 0, 0, 255});
    img->SetPixel(1, 0, {255, 0, 0, 255});
    img->SetPixel(0, 1, {0, 0, 255, 255});
    img->SetPixel(1, 1, {0, 0, 255, 255});
    auto material = Colored(Color::White());
    material->SetMainTexture(img);
    // A plane turned to face the camera (-z), filling the view.
    auto quad = std::make_shared<engine::Mesh>("Quad");
    quad->Append(engine::meshes::Plane(1, 1), math::Mat4::Rotate(math::Quat::Euler(-90, 0, 0)));
    AddMeshObject(*gl.e, quad, material, {0, 0, 0});
    Image frame = gl.Frame();
    EXPECT_EQ(At(frame, 32, 8), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(frame, 32, 56), Color32(0, 0, 255, 255));
    // Changing the pixels and the version re-uploads.
    img->SetPixel(0, 0, {0, 255, 0, 255});
    img->SetPixel(1, 0, {0, 255, 0, 255});
    ++img->version;
    frame = gl.Frame();
    EXPECT_EQ(At(frame, 32, 8), Color32(0, 255, 0, 255));
}

TEST(GlDevice, ScreenListsDrawInPixelsFromTheBottomLeftAndClipPerCommand) {
    GlWorld gl(100, 80);
    SKIP_WITHOUT_GL(gl);
    auto* cam = AddCamera(*gl.e, {0, 0, -1}, {0, 0, 0});
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    engine::DrawList2D list;
    auto rect = [&list](float x0, float y0, float x1, float y1, std::uint32_t rgba, float clip_w) {
        const auto base = static_cast<std::uint32_t>(list.vertices.size());
        list.vertices.push_back({x0, y0, 0, 1, rgba});
        list.vertices.push_back({x0, y1, 0, 0, rgba});
        list.vertices.push_back({x1, y1, 1, 0, rgba});
        list.vertices.push_back({x1, y0, 1, 1, rgba});
        const auto first = static_cast<std::uint32_t>(list.indices.size());
        list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        engine::DrawCommand2D cmd;
        cmd.first_index = first;
        cmd.index_count = 6;
        cmd.clip_x = x0;
        cmd.clip_y = y0;
        cmd.clip_w = clip_w;
        cmd.clip_h = y1 - y0;
        list.commands.push_back(cmd);
    };
    rect(0, 0, 20, 10, 0xff0000ffu, 0);    // red, bottom-left corner
    rect(40, 40, 80, 60, 0xff00ff00u, 20);  // green, clipped to its left half
    gl.render->AddDrawListSource([&list](std::vector<const engine::DrawList2D*>& out) { out.push_back(&list); });
    const Image img = gl.Frame();
    EXPECT_EQ(At(img, 5, 79 - 5), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(img, 50, 79 - 50), Color32(0, 255, 0, 255));
    EXPECT_EQ(At(img, 70, 79 - 50), Color32(0, 0, 0, 255));
    EXPECT_EQ(gl.render->lastFrameStats().list_draws, 2);
}

TEST(GlDevice, UploadsGoWhenTheirMeshesAreReleased) {
    GlWorld gl(32, 32);
    SKIP_WITHOUT_GL(gl);
    AddCamera(*gl.e, {0, 0, -5}, {0, 0, 0});
    auto* go = AddMeshObject(*gl.e, std::make_shared<engine::Mesh>(engine::meshes::Sphere()), Colored(Color::White()), {0, 0, 0});
    gl.Frame();
    auto& device = static_cast<engine::GL33Device&>(gl.render->device());
    const std::size_t with = device.CachedObjectCount();
    EXPECT_GE(with, 2u);  // the sphere and its chunk's instances
    gl.e->DestroyImmediate(go);
    gl.Frame();
    device.CollectGarbage();
    EXPECT_EQ(device.CachedObjectCount(), 0u);
}

// The windowed client skips frames that would look the same as the last one; a screenshot of a
// still picture is still that picture, though the frames before it were never drawn again.
TEST(GlDevice, ACaptureOfAStillPictureHasItsPixels) {
    GlWorld gl(32, 32);
    SKIP_WITHOUT_GL(gl);
    engine::DrawList2D list;
    list.vertices = {{0, 0, 0, 1, 0xff0000ffu}, {0, 10, 0, 0, 0xff0000ffu}, {10, 10, 1, 0, 0xff0000ffu},
                     {10, 0, 1, 1, 0xff0000ffu}};
    list.indices = {0, 1, 2, 0, 2, 3};
    engine::DrawCommand2D cmd;
    cmd.index_count = 6;
    list.commands.push_back(cmd);
    gl.render->AddDrawListSource([&list](std::vector<const engine::DrawList2D*>& out) { out.push_back(&list); });
    gl.render->SetSkipUnchangedFrames(true);
    gl.world->Step(5);
    EXPECT_EQ(gl.render->framesRendered(), 1u);
    const Image img = gl.Frame();
    EXPECT_EQ(gl.render->framesRendered(), 2u);
    EXPECT_EQ(At(img, 5, 31 - 5), Color32(255, 0, 0, 255));    // the square, bottom-left
    EXPECT_EQ(At(img, 20, 31 - 20), Color32(0, 0, 0, 255));
}

// Merging blocks into their chunk's mesh is a way of drawing them, not a change of picture: lit,
// shadowed, rotated blocks of several shapes and several textured materials look the same either
// way. The textured materials merge into one draw through a texture array, so a block showing
// another layer's texture would differ here.
TEST(GlDevice, MergedChunksLookLikeTheirInstances) {
    int draw_calls[2] = {0, 0};
    auto draw = [&draw_calls](bool merge) {
        GlWorld gl(160, 120);
        if (!gl.ok) return Image{};
        engine::Engine& e = *gl.e;
        AddCamera(e, {2, 9, -9}, {40, 0, 0});
        auto* sun = e.CreateGameObject("Sun");
        sun->transform().SetRotation(math::Quat::Euler(50, 30, 0));
        auto* light = sun->AddComponent<engine::Light>();
        light->shadows = engine::LightShadows::Hard;
        // Checkers of like brightness and unlike colour.
        const Color32 pairs[3][2] = {{Color32(250, 200, 40, 255), Color32(40, 60, 200, 255)},
                                     {Color32(40, 200, 250, 255), Color32(200, 60, 40, 255)},
                                     {Color32(200, 40, 250, 255), Color32(60, 200, 40, 255)}};
        std::vector<engine::MaterialPtr> textured;
        for (const auto& pair : pairs) {
            auto checker = std::make_shared<Image>("Checker", 2, 2);
            checker->SetPixel(0, 0, pair[0]);
            checker->SetPixel(1, 1, pair[0]);
            checker->SetPixel(1, 0, pair[1]);
            checker->SetPixel(0, 1, pair[1]);
            textured.push_back(Colored(Color::White(), engine::MaterialShader::Standard, "Textured"));
            textured.back()->SetMainTexture(checker);
        }
        const auto plain = Colored(Color(0.8f, 0.3f, 0.3f, 1), engine::MaterialShader::Standard, "Plain");
        AddMeshObject(e, std::make_shared<engine::Mesh>(engine::meshes::Plane(30, 30)), plain, {0, 0, 0});
        const auto shapes = {std::make_shared<engine::Mesh>(engine::meshes::Box({1, 2, 1}, true)),
                             std::make_shared<engine::Mesh>(engine::meshes::Box({4, 1, 2}, true))};
        int i = 0;
        for (const auto& shape : shapes)
            for (int k = 0; k < 4; ++k, ++i) {
                const engine::MaterialPtr& material = i % 4 ? textured[static_cast<std::size_t>(i % 4 - 1)] : plain;
                auto* go = AddMeshObject(e, shape, material, {-4.0f + 3 * k, 1.0f + (i / 4) * 2.5f, 2.0f * (i % 2)});
                go->transform().SetRotation(math::Quat::Euler(0, 90.0f * k, 0));
                go->GetComponent<engine::MeshRenderer>()->mergeInChunk = merge;
            }
        Image frame = gl.Frame();
        draw_calls[merge ? 1 : 0] = gl.render->lastFrameStats().draw_calls;
        return frame;
    };
    const Image instanced = draw(false);
    if (instanced.Empty()) GTEST_SKIP() << "no OpenGL 3.3 here";
    const Image merged = draw(true);
    ASSERT_EQ(instanced.width, merged.width);
    ASSERT_EQ(instanced.height, merged.height);
    int lit = 0, differ = 0;
    for (int y = 0; y < instanced.height; ++y)
        for (int x = 0; x < instanced.width; ++x) {
            const Color32 a = At(instanced, x, y), b = At(merged, x, y);
            if (Brightness(a) > 0) ++lit;
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 12) ++differ;
        }
    EXPECT_GT(lit, instanced.width * instanced.height / 2) << "the scene fills the view";
    // World-space vertices round a little differently from the device's own transform: an edge
    // pixel may flip, nothing more.
    EXPECT_LE(differ, instanced.width * instanced.height / 200) << differ << " pixels differ";
    // Instanced: the ground, and per shape the plain and three textured materials. Merged: the
    // ground, the plain blocks, and the textured ones of each of the two chunks the rows cross
    // (x = 0 is a chunk boundary).
    EXPECT_EQ(draw_calls[0], 9);
    EXPECT_EQ(draw_calls[1], 4);
    if (const char* dir = std::getenv("ORVIK_SCREENSHOT_DIR")) {
        (void)engine::SavePng(instanced, std::string(dir) + "/merged-chunks-instanced.png");
        (void)engine::SavePng(merged, std::string(dir) + "/merged-chunks-merged.png");
    }
}

}  // namespace

namespace {

// A lattice of lit unit blocks in one chunk, drawn merged or one instance each.
Image DrawLattice(int nx, int ny, int nz, bool merge) {
    GlWorld gl(160, 120);
    if (!gl.ok) return Image{};
    engine::Engine& e = *gl.e;
    AddCamera(e, {-12, 30, -14}, {40, 35, 0});
    auto* sun = e.CreateGameObject("Sun");
    sun->transform().SetRotation(math::Quat::Euler(50, 30, 0));
    sun->AddComponent<engine::Light>();
    const auto box = std::make_shared<engine::Mesh>(engine::meshes::Box());
    const auto material = Colored(Color(0.7f, 0.8f, 0.4f, 1), engine::MaterialShader::Standard, "Block");
    for (int x = 0; x < nx; ++x)
        for (int y = 0; y < ny; ++y)
            for (int z = 0; z < nz; ++z) {
                auto* go = AddMeshObject(e, box, material, {0.5f + 1.5f * x, 0.5f + 1.5f * y, 0.5f + 1.5f * z});
                go->GetComponent<engine::MeshRenderer>()->mergeInChunk = merge;
            }
    return gl.Frame();
}

}  // namespace

// A chunk of more than 65,536 vertices keeps its indices in 32 bits, one under that in 16: both
// draw every block where its instance would be (16-bit indices past the limit would draw the
// last few hundred blocks over the first ones).
TEST(GlDevice, MergedChunksLookLikeTheirInstancesEitherSideOfSixteenBitIndices) {
    struct Case {
        const char* name;
        int nz;  // 14 x 14 x nz blocks of 24 vertices
    };
    const Case cases[] = {
        {"61,152 vertices: 16-bit indices", 13},
        {"75,264 vertices: 32-bit indices", 16},
    };
    for (const Case& c : cases) {
        const Image instanced = DrawLattice(14, 14, c.nz, false);
        if (instanced.Empty()) GTEST_SKIP() << "no OpenGL 3.3 here";
        const Image merged = DrawLattice(14, 14, c.nz, true);
        ASSERT_EQ(instanced.width, merged.width);
        ASSERT_EQ(instanced.height, merged.height);
        const Color32 background = At(instanced, 0, 0);
        int blocks = 0, differ = 0;
        for (int y = 0; y < instanced.height; ++y)
            for (int x = 0; x < instanced.width; ++x) {
                const Color32 a = At(instanced, x, y), b = At(merged, x, y);
                if (!(a == background)) ++blocks;
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 12) ++differ;
            }
        EXPECT_GT(blocks, instanced.width * instanced.height / 4) << c.name << ": the lattice fills the view";
        // As above: an edge pixel may flip where world-space vertices round differently.
        EXPECT_LE(differ, instanced.width * instanced.height / 200) << c.name << ": " << differ << " pixels differ";
        if (const char* dir = std::getenv("ORVIK_SCREENSHOT_DIR"))
            (void)engine::SavePng(merged, std::string(dir) + "/merged-lattice-" + std::to_string(c.nz) + ".png");
    }
}
