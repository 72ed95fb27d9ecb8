/*
 * Builds the player character from coloured boxes as a template. The meshes and materials are made
 * once and shared by all characters; BuildPlayer then assembles the body parts under a Skin
 * object, adds a switched-off camera, and attaches the components that hold health, weapon and
 * skin state. Shirt parts have white meshes coloured by their material, so changing a skin means
 * changing a material and not a mesh.
 */
#include <array>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/network/network_transform.h"
#include "engine/network/network_view.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "game/play_scene/game_manager.h"
#include "game/scenes/player_stand_ins.h"
#include "game/scenes/player_templates.h"

namespace game {
namespace {

using engine::ShapeKind;
using engine::ShapePart;
using math::Color;
using math::Vec3;

constexpr Color kSkinTone{0.93f, 0.74f, 0.58f, 1};
constexpr Color kHair{0.33f, 0.2f, 0.11f, 1};
constexpr Color kEyeWhite{0.97f, 0.97f, 0.97f, 1};
constexpr Color kPupil{0.16f, 0.24f, 0.5f, 1};
constexpr Color kMouth{0.62f, 0.35f, 0.3f, 1};
constexpr Color kTrousers{0.17f, 0.2f, 0.33f, 1};
constexpr Color kShoes{0.22f, 0.16f, 0.12f, 1};
// Shirt colours of the skins, by skin number.
constexpr std::array<Color, kPlayerSkinCount> kShirts = {Color{0.2f, 0.5f, 0.85f, 1}, Color{0.82f, 0.22f, 0.18f, 1},
                                                         Color{0.28f, 0.62f, 0.3f, 1}};

// Proportions in units: the character is 1.9 tall, the feet at y = 0.
constexpr float kLegHeight = 0.8f, kTorsoHeight = 0.66f, kHead = 0.44f;
constexpr float kTorsoWidth = 0.52f, kDepth = 0.28f, kLimb = 0.24f;

engine::MeshPtr Composite(std::initializer_list<ShapePart> parts, const char* name) {
    const std::vector<ShapePart> list(parts);
    return std::make_shared<engine::Mesh>(engine::meshes::Composite(list, name));
}

ShapePart Box(Vec3 position, Vec3 size, Color color) { return {ShapeKind::Box, position, {}, size, color}; }

// The meshes are the same for every character; built once per process.
struct PlayerMeshes {
    // Each mesh is modelled around its pivot: head and torso rise from y = 0, while arms and legs
    // hang below it.
    engine::MeshPtr head, torso, sleeve, hand, leg;

    // The static is filled on the first call, and C++ guarantees that this happens once even if
    // several threads arrive together.
    static const PlayerMeshes& Get() {
        static const PlayerMeshes meshes = [] {
            PlayerMeshes m;
            const float h = kHead / 2;
            // The face is on +z and h is half the head, 0.22. The pupils lie 0.007 further forward
            // than the whites, or they would be hidden in them.
            m.head = Composite({Box({0, h, 0}, {kHead, kHead, kHead}, kSkinTone),
                                Box({0, kHead + 0.03f, -0.02f}, {kHead + 0.04f, 0.08f, kHead + 0.02f}, kHair),
                                Box({0, h + 0.05f, -h - 0.01f}, {kHead + 0.04f, kHead * 0.7f, 0.06f}, kHair),
                                Box({-0.1f, h + 0.02f, h + 0.005f}, {0.1f, 0.07f, 0.02f}, kEyeWhite),
                                Box({0.1f, h + 0.02f, h + 0.005f}, {0.1f, 0.07f, 0.02f}, kEyeWhite),
                                Box({-0.08f, h + 0.02f, h + 0.012f}, {0.05f, 0.07f, 0.02f}, kPupil),
                                Box({0.12f, h + 0.02f, h + 0.012f}, {0.05f, 0.07f, 0.02f}, kPupil),
                                Box({0, h - 0.11f, h + 0.005f}, {0.14f, 0.04f, 0.02f}, kMouth)},
                               "PlayerHead");
            // White, so that the shirt material alone sets the colour. The grey band at the waist
            // comes out as a darker shade of the shirt and is 0.01 larger, so that it shows
            // outside the torso.
            m.torso = Composite({Box({0, kTorsoHeight / 2, 0}, {kTorsoWidth, kTorsoHeight, kDepth}, Color::White()),
                                 Box({0, 0.04f, 0}, {kTorsoWidth + 0.01f, 0.08f, kDepth + 0.01f}, {0.55f, 0.55f, 0.55f, 1})},
                                "PlayerTorso");
            // Arms and legs hang from their pivots (shoulder, hip), so they can swing later.
            m.sleeve = Composite({Box({0, -0.2f, 0}, {kLimb, 0.42f, kLimb}, Color::White())}, "PlayerSleeve");
            // Separate from the sleeve because the shirt material would tint the skin. The sleeve
            // ends at -0.41, exactly where the hand begins.
            m.hand = Composite({Box({0, -0.53f, 0}, {kLimb - 0.02f, 0.24f, kLimb - 0.02f}, kSkinTone)}, "PlayerHand");
            // The trousers run from 0 to -0.68 and the shoe from there to -0.8, so a hip pivot at
            // 0.8 puts the sole on the ground.
            m.leg = Composite({Box({0, -kLegHeight / 2 + 0.06f, 0}, {kLimb + 0.02f, kLegHeight - 0.12f, kLimb + 0.02f}, kTrousers),
                               Box({0, -kLegHeight + 0.06f, 0.04f}, {kLimb + 0.04f, 0.12f, kLimb + 0.12f}, kShoes)},
                              "PlayerLeg");
            return m;
        }();
        return meshes;
    }
};

// Makes one body part; the position is relative to the parent. The "Player" tag is set on each
// part as well as on the root.
engine::GameObject* Part(engine::Engine& e, engine::Transform& parent, const char* name, Vec3 position,
                         const engine::MeshPtr& mesh, engine::MaterialPtr material) {
    engine::GameObject* go = e.CreateGameObject(name, &parent);
    go->SetTag("Player");
    go->transform().SetLocalPosition(position);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
}

// Makes one character with its root at the feet. The parts must exist before the skin component
// can be given their renderers at the end.
engine::GameObject* BuildPlayer(engine::Engine& e) {
    // Materials shared by every character of this engine.
    static const auto body = std::make_shared<engine::Material>(engine::MaterialShader::Standard, "PlayerBody");
    const PlayerMeshes& meshes = PlayerMeshes::Get();

    engine::GameObject* root = e.CreateGameObject("MyPlayer");
    root->SetTag("Player");
    auto* view = root->AddComponent<engine::NetworkView>();
    auto* sync = root->AddComponent<engine::NetworkTransform>();
    // As for the props, the view streams the transform only because it is listed here.
    view->observed.push_back(engine::Ref<engine::Component>(sync));

    engine::GameObject* skin = e.CreateGameObject("Skin", &root->transform());
    engine::Transform& s = skin->transform();
    // The shoulder is just below the top of the torso: 0.8 + 0.66 - 0.04 = 1.42.
    const float shoulder_y = kLegHeight + kTorsoHeight - 0.04f;
    // Half the torso, half a limb and a gap of 0.01: 0.26 + 0.12 + 0.01 = 0.39.
    const float arm_x = kTorsoWidth / 2 + kLimb / 2 + 0.01f;
    Part(e, s, "Head", {0, kLegHeight + kTorsoHeight + 0.01f, 0}, meshes.head, body);
    engine::GameObject* torso = Part(e, s, "Torso", {0, kLegHeight, 0}, meshes.torso, body);
    engine::GameObject* left_arm = Part(e, s, "LeftArm", {-arm_x, shoulder_y, 0}, meshes.sleeve, body);
    engine::GameObject* right_arm = Part(e, s, "RightArm", {arm_x, shoulder_y, 0}, meshes.sleeve, body);
    // The hand sits at the arm's own pivot, with the offset already in its mesh, so turning the
    // arm at the shoulder carries the hand along.
    Part(e, left_arm->transform(), "LeftHand", {}, meshes.hand, body);
    Part(e, right_arm->transform(), "RightHand", {}, meshes.hand, body);
    // A leg is 0.26 wide and centred 0.13 from the middle, so the two meet without overlapping.
    Part(e, s, "LeftLeg", {-kLimb / 2 - 0.01f, kLegHeight, 0}, meshes.leg, body);
    Part(e, s, "RightLeg", {kLimb / 2 + 0.01f, kLegHeight, 0}, meshes.leg, body);

    // Third person: behind the shoulders and above, looking a little down past the head.
    engine::GameObject* cam = e.CreateGameObject("PlayerCamera", &root->transform());
    cam->SetTag(engine::Camera::kMainCameraTag);
    cam->transform().SetLocalPosition({0.0f, 2.6f, -4.2f});
    // Over the 4.2 units to the player a pitch of 16 degrees drops the view line by about 1.2, so
    // it crosses the body at a height of about 1.4, near the shoulders.
    cam->transform().SetLocalRotation(math::Quat::Euler(16, 0, 0));
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 60;
    camera->farClipPlane = 500;
    camera->nearClipPlane = 0.1f;
    // Off from the start, so a character does not bring a second live main camera into the scene;
    // the component below receives the reference to it.
    cam->SetActive(false);

    auto* health = root->AddComponent<PlayerManagerStandIn>();
    health->camera = engine::Ref<engine::GameObject>(cam);
    root->AddComponent<WeaponManagerStandIn>();
    auto* skins = root->AddComponent<SkinManagerStandIn>();
    // Made once and shared, so recolouring one of these materials would change every character
    // wearing that skin.
    static const std::array<engine::MaterialPtr, kPlayerSkinCount> shirts = [] {
        std::array<engine::MaterialPtr, kPlayerSkinCount> out;
        for (int i = 0; i < kPlayerSkinCount; ++i) {
            out[static_cast<std::size_t>(i)] =
                std::make_shared<engine::Material>(engine::MaterialShader::Standard, "PlayerSkin" + std::to_string(i));
            // Material i takes shirt colour i, which keeps the list given to the skin component in
            // skin number order.
            out[static_cast<std::size_t>(i)]->SetColor(kShirts[static_cast<std::size_t>(i)]);
        }
        return out;
    }();
    skins->skins.assign(shirts.begin(), shirts.end());
    // Only torso and sleeves are listed; head, hands and legs keep the body material under every
    // skin.
    for (engine::GameObject* clothes : {torso, left_arm, right_arm})
        skins->skin_mesh.emplace_back(clothes->GetComponent<engine::MeshRenderer>());
    return root;
}

}  // namespace

// Registers the builder under the path the game manager uses for the player.
void RegisterPlayerTemplate(engine::Engine& engine) {
    engine.resources().RegisterTemplate(GameManager::kPlayerPath, BuildPlayer);
}

}  // namespace game
