/*
 * Builds scene objects out of cached meshes and materials. PlaceBlock, PlaceBox, PlaceCylinder and
 * PlaceBeam all end in Place, which creates the object and gives it a mesh and a material; blocks
 * and boxes then get a collider. The caches last as long as the kit, so builders share meshes and
 * plain colours only when they use the same kit.
 */
#include "game/scenes/scene_kit.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "game/content/block_shapes.h"
#include "engine/render/mesh_renderer.h"
#include "game/play_scene/block_material.h"

namespace game {

// A number without a material gives magenta instead of null, so callers can pass the result
// straight to Place.
engine::MaterialPtr SceneKit::Block(int number) {
    if (auto m = BlockMaterial(engine_, number)) return m;
    return Plain(math::Color::Magenta());
}

engine::MaterialPtr SceneKit::Plain(math::Color color) {
    const math::Color32 c = color.ToColor32();
    // One byte per channel, red lowest: opaque red (255, 0, 0, 255) becomes 0xFF0000FF. Alpha is
    // cast first because 255 << 24 does not fit a signed int. Colours that round to the same four
    // bytes share the material made first.
    const std::uint32_t key = c.r | (c.g << 8) | (c.b << 16) | (static_cast<std::uint32_t>(c.a) << 24);
    auto& slot = plain_[key];
    if (!slot) {
        slot = std::make_shared<engine::Material>(
            c.a < 255 ? engine::MaterialShader::Transparent : engine::MaterialShader::Standard, "Plain");
        slot->SetColor(color);
    }
    // The material is shared, so changing it later recolours every object that uses it.
    return slot;
}

engine::MeshPtr SceneKit::BoxMesh(math::Vec3 size) {
    // Sizes are compared as exact floats, so even a tiny difference makes a second mesh.
    auto& slot = boxes_[{size.x, size.y, size.z}];
    if (!slot) slot = std::make_shared<engine::Mesh>(engine::meshes::Box(size, true));
    return slot;
}

engine::MeshPtr SceneKit::CylinderMesh(float diameter, float height) {
    auto& slot = cylinders_[{diameter, height}];
    if (!slot) slot = std::make_shared<engine::Mesh>(engine::meshes::Cylinder(diameter / 2, height, 16));
    return slot;
}

engine::GameObject* SceneKit::Place(engine::Transform& parent, std::string name, engine::MeshPtr mesh,
                                    engine::MaterialPtr material, math::Vec3 position, math::Vec3 euler) {
    engine::GameObject* go = engine_.CreateGameObject(std::move(name), &parent);
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalRotation(math::Quat::Euler(euler));
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
}

engine::GameObject* SceneKit::PlaceBlock(engine::Transform& parent, std::string_view shape, int material,
                                         math::Vec3 position, float yaw) {
    const game::BlockShape* s = game::FindBlockShape(shape);
    if (!s) return nullptr;
    engine::MeshPtr mesh = game::BlockShapeMesh(*s);
    // `position` is where the box's centre lies across x and z; the grid pivot is a corner cell.
    const math::Vec3 centre = BlockShapeCentre(*s);
    // Takes the turned centre offset away from the position. With a centre of x 1, z 0.5 and a
    // position of (5, 0, 5), the pivot is (4, 0, 4.5) at yaw 0 and (6, 0, 5.5) at yaw 180. Height
    // passes through unchanged.
    const math::Vec3 pivot = position - math::Quat::Euler(0, yaw, 0) * math::Vec3{centre.x, 0, centre.z};
    engine::GameObject* go = Place(parent, std::string(s->template_name), mesh, Block(material), pivot, {0, yaw, 0});
    // Solid, so that players walk on it and into it.
    auto* box = go->AddComponent<engine::BoxCollider>();
    // The mesh is not centred on its pivot, so the collider takes its centre from the bounds too.
    box->SetCenter(mesh->bounds().center());
    box->SetSize(mesh->bounds().size());
    return go;
}

engine::GameObject* SceneKit::PlaceBox(engine::Transform& parent, std::string name, math::Vec3 size,
                                       engine::MaterialPtr material, math::Vec3 position, math::Vec3 euler) {
    engine::GameObject* go = Place(parent, std::move(name), BoxMesh(size), std::move(material), position, euler);
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    return go;
}

// Adds no collider, unlike PlaceBox.
engine::GameObject* SceneKit::PlaceCylinder(engine::Transform& parent, std::string name, float diameter, float height,
                                            engine::MaterialPtr material, math::Vec3 position, math::Vec3 euler) {
    return Place(parent, std::move(name), CylinderMesh(diameter, height), std::move(material), position, euler);
}

engine::GameObject* SceneKit::PlaceBeam(engine::Transform& parent, std::string name, math::Vec3 from, math::Vec3 to,
                                        float thickness, engine::MaterialPtr material) {
    const math::Vec3 d = to - from;
    const float length = d.Length();
    // The box is made along y and put at the midpoint, so the turn below brings its ends onto both
    // points. From (0, 0, 0) to (0, 0, 4) it is 4 long, centred at (0, 0, 2).
    engine::GameObject* go = PlaceBox(parent, std::move(name), {thickness, length, thickness}, std::move(material),
                                      (from + to) * 0.5f);
    go->transform().SetLocalRotation(math::Quat::FromToRotation(math::Vec3::Up(), d));
    return go;
}

}  // namespace game
