/*
 * Builds the demo world in code and registers its builder by name. BuildDemo hangs each object
 * under one root: sun, sky and fog first, then the camera and the ground, and then it hands four
 * shared materials to BuildBlocks, which stacks its structures through PlaceBlock. Two components
 * keep the scene moving afterwards: one turns the input axes into camera motion each frame, the
 * other fires a particle burst on a timer. Without a render system the objects are still created,
 * and just the sky, sun and fog settings are skipped.
 */
#include "app/demo_scene.h"

#include <array>
#include <cmath>

#include "app/demo_textures.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "game/content/block_shapes.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_burst.h"
#include "engine/render/render_system.h"
#include "engine/render/sky_material.h"
#include "math/quat.h"

namespace app {
namespace {

using math::Vec3;

// Flies the demo camera: W A S D move, the mouse looks while the pointer is captured, Space and
// C rise and sink.
class DemoFlyCamera final : public engine::Component {
protected:
    void FirstActive() override {
        const Vec3 e = transform().eulerAngles();
        // Folds an angle above 180 to its negative equivalent, so 350 becomes -10. Otherwise a
        // camera that starts out looking slightly up would be thrown to 89 by the clamp in Update.
        pitch_ = e.x > 180 ? e.x - 360 : e.x;
        yaw_ = e.y;
    }
    void Update() override {
        engine::Input& in = engine().input();
        // Without the desktop mapping (benchmarks, bare tests) there is nothing to fly with.
        if (!in.AxisExists("Mouse X") || !in.AxisExists("Vertical")) return;
        const float look_x = in.GetAxis("Mouse X"), look_y = in.GetAxis("Mouse Y");
        if (look_x != 0 || look_y != 0) {
            yaw_ += look_x * 2;
            // Mouse Y grows upwards while a positive pitch looks down, hence the minus. Stopping
            // at 89 degrees keeps the view from tipping over the vertical.
            pitch_ = math::Clamp(pitch_ - look_y * 2, -89.0f, 89.0f);
            transform().SetRotation(math::Quat::Euler(pitch_, yaw_, 0));
        }
        // Forward includes the pitch, so W also sinks when the camera looks down. Jump and Sit
        // work along the world's vertical instead and cancel out when both are held.
        Vec3 move = transform().forward() * in.GetAxis("Vertical") + transform().right() * in.GetAxis("Horizontal");
        if (in.GetButton("Jump")) move.y += 1;
        if (in.GetButton("Sit")) move.y -= 1;
        // The frame time turns 8 into units per second: a single axis at 1 moves 0.8 units in a
        // frame of 0.1 s.
        if (move.SqrLength() > 0) transform().SetPosition(transform().position() + move * (8 * engine().time().Delta()));
    }

private:
    float pitch_ = 0, yaw_ = 0;
};

// Re-emits its burst every half second: a fountain of little cubes.
class DemoFountain final : public engine::Component {
protected:
    void FirstActive() override {
        // The burst is looked up at each firing, so an object without one simply emits nothing,
        // and a changed count takes effect at the next firing.
        Invoke([this] {
            if (auto* burst = GetComponent<engine::ParticleBurst>()) burst->Emit(burst->count);
        }, 0.5f, 0.5f);
    }
};

engine::MaterialPtr TexturedMaterial(const char* name, std::shared_ptr<const engine::Image> texture,
                                     math::Vec2 tiling = {1, 1}) {
    auto m = std::make_shared<engine::Material>(engine::MaterialShader::Standard, name);
    m->SetMainTexture(std::move(texture));
    m->SetMainTextureScale(tiling);
    return m;
}

// Built once per scene and passed by reference; blocks of one kind all point to the same material,
// so a change to it shows on all of them.
struct Palette {
    engine::MaterialPtr brick, plank, stone, tile;
};

// An unknown shape name places nothing and reports nothing, so a misspelt name shows up only as a
// gap. Position and yaw are relative to the parent.
void PlaceBlock(engine::Engine& engine, engine::Transform& parent, std::string_view shape_name,
                const engine::MaterialPtr& material, Vec3 position, float yaw = 0) {
    const game::BlockShape* shape = game::FindBlockShape(shape_name);
    if (!shape) return;
    engine::GameObject* go = engine.CreateGameObject(std::string(shape->template_name), &parent);
    go->SetTag("Block");
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalRotation(math::Quat::Euler(0, yaw, 0));
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(game::BlockShapeMesh(*shape));
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
}

// A few hundred blocks: a brick wall with stone towers, a stepped pyramid of tiles, rows of
// plank pillars and a plank deck. Blocks rest on the ground (y = 0): a block's bottom cell is
// centred on its pivot, so pivots sit at y = 0.5 + level.
void BuildBlocks(engine::Engine& engine, engine::Transform& root, const Palette& p) {
    // Ten blocks two units apart run from x = -9 to x = 9, in four courses at y = 0.5 to 3.5.
    for (int level = 0; level < 4; ++level)
        for (int i = 0; i < 10; ++i)
            PlaceBlock(engine, root, "Blockx2x1x", p.brick, {-9.0f + 2.0f * static_cast<float>(i), 0.5f + static_cast<float>(level), 18});
    // These blocks are two cells high, so levels step by 2 and the pivots sit at 0.5, 2.5 and 4.5.
    for (float x : {-11.0f, 11.0f})
        for (int level = 0; level < 3; ++level)
            PlaceBlock(engine, root, "Blockx1x2x", p.stone, {x, 0.5f + 2.0f * static_cast<float>(level), 18});

    // Each layer has one block less per side and moves in by 1, half the spacing of 2, which keeps
    // it centred. Layer 0 covers x = 7 to 15 with 25 blocks; layer 4 is a single block at x = 11,
    // y = 4.5, z = 10.
    for (int layer = 0; layer < 5; ++layer) {
        const int side = 5 - layer;
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
                PlaceBlock(engine, root, "Blockx2x1x2x", p.tile,
                           {7.0f + 2.0f * static_cast<float>(i) + static_cast<float>(layer), 0.5f + static_cast<float>(layer),
                            6.0f + 2.0f * static_cast<float>(j) + static_cast<float>(layer)});
    }

    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 7; ++col) {
            // Heights cycle through 1, 2 and 3 from row to row: row 1 gives 1 + 7 % 3 = 2, row 2
            // gives 1 + 14 % 3 = 3.
            const int height = 1 + (row * 7 + col * 3) % 3;
            for (int level = 0; level < height; ++level)
                PlaceBlock(engine, root, "Blockx1x2x", (row + col) % 3 == 0 ? p.stone : p.plank,
                           {-14.0f + 2.0f * static_cast<float>(col), 0.5f + 2.0f * static_cast<float>(level), 4.0f + 2.0f * static_cast<float>(row)});
        }
    }

    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            PlaceBlock(engine, root, "Blockx4x1x4x", p.plank, {-4.0f + 4.0f * static_cast<float>(i), 0.5f, -2.0f + 4.0f * static_cast<float>(j)});
    // The remainder picks the column and the integer quotient the course: i = 4 lands at x = -2, y
    // = 2.5. The lower course starts at 1.5, one level above the ground.
    for (int i = 0; i < 6; ++i)
        PlaceBlock(engine, root, "Blockx4x1x", p.brick, {-6.0f + 4.0f * static_cast<float>(i % 3), 1.5f + static_cast<float>(i / 3), 8.5f}, 0);
}

void BuildDemo(engine::Engine& engine, engine::Scene&) {
    auto* rs = engine.GetSubsystem<engine::RenderSystem>();

    engine::GameObject* root = engine.CreateGameObject("Demo");

    auto sky = engine::CreateGradientSkyMaterial();
    sky->EnableKeyword(engine::kSkyMoonOff);

    engine::GameObject* sun = engine.CreateGameObject("Sun", &root->transform());
    sun->transform().SetRotation(math::Quat::Euler(40, 55, 0));
    auto* light = sun->AddComponent<engine::Light>();
    light->intensity = 1.05f;
    light->shadows = engine::LightShadows::Soft;
    light->shadowStrength = 0.75f;
    // Has to follow the sun's rotation, since the matrix is derived from it. Code that turns the
    // sun later must set this again to keep the sky in step.
    sky->SetMatrix(engine::kSkySunMatrix, sun->transform().worldToLocalMatrix());

    if (rs) {
        rs->settings().skybox = sky;
        rs->settings().sun = light;
        rs->settings().ambientLight = {0.46f, 0.5f, 0.58f, 1};
        rs->settings().fog = true;
        // Taking the fog colour from the sky lets distant ground fade into it. The fog ends at
        // 260, well inside the camera's far plane of 500, so the fade is complete before anything
        // is clipped.
        rs->settings().fogColor = sky->GetColor(engine::kSkyMiddleColor);
        rs->settings().fogStartDistance = 70;
        rs->settings().fogEndDistance = 260;
    }

    engine::GameObject* cam = engine.CreateGameObject("Main Camera", &root->transform());
    cam->SetTag(engine::Camera::kMainCameraTag);
    cam->transform().SetPosition({-2, 6, -18});
    cam->transform().SetRotation(math::Quat::Euler(9, 8, 0));
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 60;
    camera->farClipPlane = 500;
    // Added after the rotation is set, because the component takes its starting pitch and yaw from
    // the transform, here 9 and 8.
    cam->AddComponent<DemoFlyCamera>();

    engine::GameObject* ground = engine.CreateGameObject("Ground", &root->transform());
    ground->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::make_shared<engine::Mesh>(engine::meshes::Plane(400, 400, 8)));
    auto* ground_renderer = ground->AddComponent<engine::MeshRenderer>();
    ground_renderer->SetSharedMaterial(TexturedMaterial("Grass", GrassTexture(), {100, 100}));
    ground_renderer->shadowCastingMode = engine::ShadowCastingMode::Off;  // nothing lies below it

    Palette palette{TexturedMaterial("Brick", BrickTexture()), TexturedMaterial("Planks", PlankTexture()),
                    TexturedMaterial("Stone", StoneTexture()), TexturedMaterial("Tiles", TileTexture())};
    engine::GameObject* blocks = engine.CreateGameObject("Blocks", &root->transform());
    BuildBlocks(engine, blocks->transform(), palette);

    engine::GameObject* fountain = engine.CreateGameObject("Fountain", &root->transform());
    // Just above the tip of the pyramid, whose top block has its pivot at (11, 4.5, 10).
    fountain->transform().SetPosition({11, 5.2f, 10});
    auto* burst = fountain->AddComponent<engine::ParticleBurst>();
    burst->count = 10;
    burst->size = 0.22f;
    burst->lifetime = 1.6f;
    burst->spreadAngle = 25;
    burst->minSpeed = 4;
    burst->maxSpeed = 6;
    burst->color = {1.0f, 0.75f, 0.3f, 1};
    fountain->AddComponent<DemoFountain>();

    AttachDemoUiPanel(engine, *root);
}

}  // namespace

void RegisterDemoScene(engine::Engine& engine) { engine.scenes().Register(kDemoSceneName, BuildDemo); }

}  // namespace app
