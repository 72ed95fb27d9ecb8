/*
 * Registers factories that assemble the building objects in code, each adding meshes, colliders,
 * tags and components to a fresh GameObject. RegisterBuildingTemplates binds every factory to a
 * resource path, and the objects are made later, when a path is instantiated. Materials are
 * created once at registration and captured by the factories, so all previews share one and doors
 * and signs share another. Blocks and debris pieces start with no material.
 */
#include "game/building/building_templates.h"

#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/network/network_view.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/building/block.h"
#include "game/building/destoy_block_particle.h"
#include "game/building/mechanism.h"
#include "game/building/placement_rules.h"
#include "game/building/visual_block.h"
#include "game/content/block_shapes.h"
#include "math/mat4.h"

namespace game {
namespace {

using math::Vec3;

constexpr const char* kPiecePath = "Particle/BlockPiece";
// Taken off each side, so a box 1 unit wide gets a trigger 0.9 wide.
constexpr float kTriggerShrink = 0.05f;
constexpr float kPieceSize = 0.3f;

// The footprint of doors and signs: one cell wide, two high, base 0.75 below the pivot.
constexpr Vec3 kMechanismCentre{0, 0.25f, 0};
// Around kMechanismCentre the height of 2 runs from -0.75 to 1.25.
constexpr Vec3 kDoorSize{1, 2, 0.12f};
// Used with a centre of zero, so the height of 1.5 runs from -0.75 to 0.75 and the base matches
// the door's.
constexpr Vec3 kSignSize{1, 1.5f, 0.12f};

// A null material is allowed: blocks and debris pieces pass one. DestoyBlockParticle gives each
// piece its material after creating it.
void AddMesh(engine::GameObject* go, engine::MeshPtr mesh, engine::MaterialPtr material) {
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
}

// Returns the collider so that BuildPreview can turn it into a trigger; the other callers keep it
// solid.
engine::BoxCollider* AddBox(engine::GameObject* go, Vec3 centre, Vec3 size) {
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetCenter(centre);
    box->SetSize(size);
    return box;
}

// The collider is the bounding box of the mesh, so a shape that does not fill its bounds still
// collides as a full box.
engine::GameObject* BuildBlock(engine::Engine& e, const BlockShape& shape) {
    engine::GameObject* root = e.CreateGameObject(std::string(shape.template_name));
    root->SetTag("Block");
    root->AddComponent<engine::NetworkView>();
    engine::MeshPtr mesh = BlockShapeMesh(shape);
    AddMesh(root, mesh, nullptr);
    AddBox(root, mesh->bounds().center(), mesh->bounds().size());
    auto* block = root->AddComponent<Block>();
    block->mesh = engine::Ref<engine::MeshRenderer>(root->GetComponent<engine::MeshRenderer>());
    // Blocks of all shapes in a chunk share one draw call per material.
    block->mesh->mergeInChunk = true;
    // Eight debris points spread through the volume: the corners of a box inset by a quarter.
    const engine::Bounds b = mesh->bounds();
    // For a unit cube centred on the pivot the inset is 0.25, which puts the points at -0.25 or
    // 0.25 on each axis.
    const Vec3 inset = Vec3::Scale(b.size(), {0.25f, 0.25f, 0.25f});
    // Bits 0, 1 and 2 of i choose the high or low side on x, y and z: i = 5 gives high x, low y,
    // high z.
    for (int i = 0; i < 8; ++i)
        block->block_points.push_back({(i & 1) ? b.max.x - inset.x : b.min.x + inset.x,
                                       (i & 2) ? b.max.y - inset.y : b.min.y + inset.y,
                                       (i & 4) ? b.max.z - inset.z : b.min.z + inset.z});
    return root;
}

// Takes centre and size apart from the mesh because mechanisms pass their footprint, while blocks
// pass their mesh bounds.
engine::GameObject* BuildPreview(engine::Engine& e, const std::string& name, engine::MeshPtr mesh, Vec3 centre,
                                 Vec3 size, const engine::MaterialPtr& material) {
    engine::GameObject* root = e.CreateGameObject(name);
    root->SetLayer(kPreviewLayer);
    AddMesh(root, std::move(mesh), material);
    root->GetComponent<engine::MeshRenderer>()->shadowCastingMode = engine::ShadowCastingMode::Off;
    // Shrunk so that touching a face, or resting on the ground, is not an overlap.
    AddBox(root, centre, size - Vec3{2 * kTriggerShrink, 2 * kTriggerShrink, 2 * kTriggerShrink})->SetTrigger(true);
    // BuildManager::Created looks for this component on the root; without it the shape would have
    // no usable preview.
    root->AddComponent<VisualBlock>();
    return root;
}

// The root carries the components and has two children: Frame, which stays still, and Hinge, which
// holds Leaf.
engine::GameObject* BuildDoor(engine::Engine& e, const engine::MaterialPtr& wood) {
    engine::GameObject* root = e.CreateGameObject(kDoorName);
    root->SetTag("Mechanism");
    auto* view = root->AddComponent<engine::NetworkView>();
    auto* hinge = root->AddComponent<DoorHinge>();
    root->AddComponent<engine::AudioSource>();
    auto* mech = root->AddComponent<Mechanism>();
    mech->type = Mechanism::MechanismType::Door;
    view->observed.emplace_back(mech);

    // The frame: two posts and a lintel around the opening.
    engine::GameObject* frame = e.CreateGameObject("Frame", &root->transform());
    // The door's colliders sit on Frame and Leaf, not on the root, so both repeat the root's tag.
    frame->SetTag("Mechanism");
    const engine::ShapePart frame_parts[] = {
        {engine::ShapeKind::Box, {-0.47f, 0.25f, 0}, {}, {0.06f, 2.0f, 0.16f}, {0.4f, 0.26f, 0.14f, 1}},
        {engine::ShapeKind::Box, {0.47f, 0.25f, 0}, {}, {0.06f, 2.0f, 0.16f}, {0.4f, 0.26f, 0.14f, 1}},
        {engine::ShapeKind::Box, {0, 1.22f, 0}, {}, {1.0f, 0.06f, 0.16f}, {0.4f, 0.26f, 0.14f, 1}},
    };
    // Static, so the mesh is composed on the first call and shared by every later door.
    static const auto frame_mesh = std::make_shared<engine::Mesh>(engine::meshes::Composite(frame_parts, "DoorFrame"));
    AddMesh(frame, frame_mesh, wood);
    // Only the posts collide; the lintel is just drawn. The posts' inner faces are at -0.44 and
    // 0.44, which leaves 0.88 for a leaf 0.86 wide.
    AddBox(frame, {-0.47f, 0.25f, 0}, {0.06f, 2.0f, 0.16f});
    AddBox(frame, {0.47f, 0.25f, 0}, {0.06f, 2.0f, 0.16f});

    // The leaf hangs on a hinge at the opening's left edge, so it swings about that edge.
    engine::GameObject* pivot = e.CreateGameObject("Hinge", &root->transform());
    pivot->transform().SetLocalPosition({-0.44f, 0, 0});
    engine::GameObject* leaf = e.CreateGameObject("Leaf", &pivot->transform());
    leaf->SetTag("Mechanism");
    // Cancels the pivot's offset, so the closed leaf is centred in the frame: -0.44 + 0.44 = 0.
    leaf->transform().SetLocalPosition({0.44f, 0, 0});
    const engine::ShapePart leaf_parts[] = {
        {engine::ShapeKind::Box, {0, 0.22f, 0}, {}, {0.86f, 1.9f, 0.08f}, {0.62f, 0.42f, 0.25f, 1}},
        {engine::ShapeKind::Sphere, {0.33f, 0.2f, 0.07f}, {}, {0.09f, 0.09f, 0.09f}, {0.85f, 0.75f, 0.3f, 1}},
        {engine::ShapeKind::Sphere, {0.33f, 0.2f, -0.07f}, {}, {0.09f, 0.09f, 0.09f}, {0.85f, 0.75f, 0.3f, 1}},
    };
    static const auto leaf_mesh = std::make_shared<engine::Mesh>(engine::meshes::Composite(leaf_parts, "DoorLeaf"));
    AddMesh(leaf, leaf_mesh, wood);
    AddBox(leaf, {0, 0.22f, 0}, {0.86f, 1.9f, 0.08f});
    // The hinge gets the pivot object, not the leaf, whose own origin lies mid-opening and would
    // make it spin about its middle.
    hinge->leaf = engine::Ref<engine::GameObject>(pivot);
    return root;
}

// The root holds the mesh, both colliders and the Mechanism; the child canvas holds the text, and
// the Mechanism gets references to the label and its panel.
engine::GameObject* BuildSign(engine::Engine& e, const engine::MaterialPtr& wood) {
    engine::GameObject* root = e.CreateGameObject(kSignName);
    root->SetTag("Mechanism");
    auto* view = root->AddComponent<engine::NetworkView>();
    auto* mech = root->AddComponent<Mechanism>();
    mech->type = Mechanism::MechanismType::Sign;
    mech->sign_text = "Sign";
    view->observed.emplace_back(mech);
    AddMesh(root, MechanismMesh(kSignName), wood);
    // The post covers heights -0.75 to 0.15 and the board below 0.1 to 0.7, so they overlap
    // slightly and stay within the preview's height.
    AddBox(root, {0, -0.3f, 0}, {0.1f, 0.9f, 0.1f});
    AddBox(root, {0, 0.4f, 0}, {1.0f, 0.6f, 0.08f});

    // The text board: a world-space canvas just in front of the board, 200 units per metre.
    engine::GameObject* board = e.CreateGameObject("Board", &root->transform());
    auto* canvas = board->AddComponent<engine::ui::Canvas>();
    canvas->SetRenderMode(engine::ui::RenderMode::WorldSpace);
    // At the scale of 0.005 this is 0.96 by 0.56, leaving a margin of 0.02 on each side of the 1.0
    // by 0.6 board.
    board->GetComponent<engine::ui::RectTransform>()->SetSizeDelta({192, 112});
    // The board's front face is at z = -0.04, so the canvas floats 0.005 ahead of it and does not
    // share its plane.
    board->transform().SetLocalPosition({0, 0.4f, -0.045f});
    board->transform().SetLocalScale({0.005f, 0.005f, 0.005f});
    auto* panel = board->AddComponent<engine::ui::Image>();
    panel->SetColor(math::Color::White());
    engine::GameObject* label = e.CreateGameObject("Text", &board->transform());
    auto* rect = label->AddComponent<engine::ui::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    // With anchors stretched to the parent, the negative size is a margin: 192 - 12 = 180 wide and
    // 112 - 8 = 104 high.
    rect->SetSizeDelta({-12, -8});
    auto* text = label->AddComponent<engine::ui::Text>();
    text->SetFontSize(40);
    text->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    // Markup typed into a sign is shown as plain characters.
    text->SetSupportRichText(false);
    text->SetResizeTextForBestFit(true);
    text->SetResizeTextMinSize(8);
    text->SetResizeTextMaxSize(40);
    text->SetColor({0.05f, 0.05f, 0.05f, 1});
    mech->sign = engine::Ref<engine::ui::Text>(text);
    mech->panel = engine::Ref<engine::ui::Image>(panel);
    return root;
}

engine::GameObject* BuildDebris(engine::Engine& e, std::shared_ptr<const engine::Template> piece) {
    engine::GameObject* root = e.CreateGameObject("BlockParticle");
    root->AddComponent<DestoyBlockParticle>()->block_template = std::move(piece);
    return root;
}

// The solid collider and Rigidbody let pieces fall and bounce, while the preview layer keeps them
// out of the aiming ray.
engine::GameObject* BuildPiece(engine::Engine& e) {
    engine::GameObject* root = e.CreateGameObject("BlockPiece");
    root->SetTag("BlockParticle");
    root->SetLayer(kPreviewLayer);
    static const auto mesh = std::make_shared<engine::Mesh>(engine::meshes::Box({kPieceSize, kPieceSize, kPieceSize}));
    AddMesh(root, mesh, nullptr);
    AddBox(root, {}, {kPieceSize, kPieceSize, kPieceSize});
    root->AddComponent<engine::Rigidbody>()->SetMass(0.2f);
    return root;
}

}  // namespace

void RegisterBuildingTemplates(engine::Engine& engine) {
    engine::Resources& resources = engine.resources();
    // The piece's path stands for the whole set: blocks, previews and mechanisms are registered
    // before it, so a repeated call ends here.
    if (resources.Exists(kPiecePath)) return;
    for (const BlockShape& shape : BlockShapes()) {
        // The factory keeps this pointer, so the table behind BlockShapes() must outlive the
        // templates.
        const BlockShape* s = &shape;
        resources.RegisterTemplate(kBlocksFolder + std::string(shape.template_name),
                                   [s](engine::Engine& e) { return BuildBlock(e, *s); });
    }

    // One material for every preview; BuildManager recolours it as a whole, so previews cannot be
    // tinted separately.
    auto preview = std::make_shared<engine::Material>(engine::MaterialShader::Transparent, "BuildPreview");
    preview->SetColor({0.2f, 0.9f, 0.3f, 0.45f});
    for (int i = 0; i < kBlockTypeCount; ++i) {
        const auto type = static_cast<BlockType>(i);
        const std::string path(PreviewTemplatePath(type));
        const std::string name = engine::Resources::NameOf(path);
        // Mechanisms have a plain box as preview, built here and moved to its centre so that its
        // pivot matches the real object's.
        if (type == BlockType::Door || type == BlockType::Sign) {
            const Vec3 size = type == BlockType::Door ? kDoorSize : kSignSize;
            const Vec3 centre = type == BlockType::Door ? kMechanismCentre : Vec3{0, 0, 0};
            auto mesh = std::make_shared<engine::Mesh>(name);
            mesh->Append(engine::meshes::Box(size), math::Mat4::Translate(centre));
            resources.RegisterTemplate(path, [=](engine::Engine& e) { return BuildPreview(e, name, mesh, centre, size, preview); });
            continue;
        }
        // The factory dereferences this pointer when it runs, so every BlockType other than Door
        // and Sign needs an entry in the shape table.
        const BlockShape* shape = FindBlockShape(BlockTypeName(type));
        resources.RegisterTemplate(path, [=](engine::Engine& e) {
            engine::MeshPtr mesh = BlockShapeMesh(*shape);
            return BuildPreview(e, name, mesh, mesh->bounds().center(), mesh->bounds().size(), preview);
        });
    }

    auto wood = std::make_shared<engine::Material>(engine::MaterialShader::Standard, "Mechanism");
    resources.RegisterTemplate(std::string(kMechanismFolder) + kDoorName, [wood](engine::Engine& e) { return BuildDoor(e, wood); });
    resources.RegisterTemplate(std::string(kMechanismFolder) + kSignName, [wood](engine::Engine& e) { return BuildSign(e, wood); });

    resources.RegisterTemplate(kPiecePath, BuildPiece);
    // The piece is looked up when debris is built, not at registration, so the order of these two
    // registrations does not matter.
    resources.RegisterTemplate(Block::kDebrisPath, [](engine::Engine& e) {
        return BuildDebris(e, e.resources().LoadTemplate(kPiecePath));
    });
}

}  // namespace game
