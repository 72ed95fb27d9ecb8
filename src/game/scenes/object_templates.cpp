/*
 * Turns an entry of the object table into a networked scene object, and lets the engine's
 * resources make a template for it on demand. RegisterObjectTemplates installs a loader that finds
 * the entry by the path's tail and returns a template whose builder calls BuildObject. BuildObject
 * puts the components on the root, then hands it to AddColliders for the solid shape and to
 * AddLooks for the meshes. Both read the same list of shapes, but group it differently: by volume
 * for collision, by material for drawing.
 */
#include "game/scenes/object_templates.h"

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/network/network_transform.h"
#include "engine/network/network_view.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/building/prop.h"
#include "game/content/object_table.h"
#include "game/play_scene/block_material.h"
#include "game/play_scene/game_manager.h"
#include "math/quat.h"

namespace game {
namespace {

constexpr const char* kRegisteredMark = "Objects/.loader";

// Volume of the box round the part, whatever its kind: a sphere of size 2 counts as 8. It serves
// only to rank parts by size.
float Volume(const engine::ShapePart& p) { return p.size.x * p.size.y * p.size.z; }

void AddSolid(engine::Engine& e, engine::GameObject& root, const engine::ShapePart& part) {
    const bool turned = part.rotation.x != 0 || part.rotation.y != 0 || part.rotation.z != 0;
    engine::GameObject* holder = &root;
    math::Vec3 centre = part.position;
    if (turned) {
        // Colliders have no rotation of their own: a turned part gets a child turned like it.
        holder = e.CreateGameObject("Collider");
        holder->SetTag("Object");
        holder->transform().SetParent(&root.transform(), false);
        holder->transform().SetLocalPosition(part.position);
        holder->transform().SetLocalRotation(math::Quat::Euler(part.rotation));
        // The child already stands at the part's position, so keeping the centre here would apply
        // the offset twice.
        centre = {};
    }
    // Only a sphere with three equal sides gets a sphere collider; a stretched one falls back to a
    // box of its full size.
    const bool round = part.kind == engine::ShapeKind::Sphere && part.size.x == part.size.y && part.size.y == part.size.z;
    if (round) {
        auto* sphere = holder->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(part.size.x / 2);
        sphere->SetCenter(centre);
    } else {
        auto* box = holder->AddComponent<engine::BoxCollider>();
        box->SetSize(part.size);
        box->SetCenter(centre);
    }
}

// Sorts indices, largest part first, so the entry itself stays untouched; the stable sort keeps
// parts of equal volume in table order.
void AddColliders(engine::Engine& e, engine::GameObject& root, const ObjectEntry& entry) {
    std::vector<std::size_t> order(entry.shapes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return Volume(entry.shapes[a].part) > Volume(entry.shapes[b].part); });
    // One place is kept back for the covering box. With 8 parts each gets its own collider; with
    // 11, the 7 largest do and the last 4 share the eighth.
    const std::size_t own = order.size() <= kMaxPropColliders ? order.size() : kMaxPropColliders - 1;
    for (std::size_t i = 0; i < own; ++i) AddSolid(e, root, entry.shapes[order[i]].part);
    if (own == order.size()) return;
    // The limits start inside out, so the first part's bounds replace them.
    math::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (std::size_t i = own; i < order.size(); ++i) {
        const ObjectBounds b = ShapeBounds(entry.shapes[order[i]].part);
        lo = math::Vec3::Min(lo, b.center - b.size * 0.5f);
        hi = math::Vec3::Max(hi, b.center + b.size * 0.5f);
    }
    auto* cover = root.AddComponent<engine::BoxCollider>();
    cover->SetSize(hi - lo);
    cover->SetCenter((lo + hi) * 0.5f);
}

void AddLooks(engine::Engine& e, engine::GameObject& root, const ObjectEntry& entry) {
    // Plain parts share the root's mesh; textured parts go to one child per block material.
    std::vector<engine::ShapePart> plain;
    std::map<int, std::vector<engine::ShapePart>> textured;
    for (const ObjectShape& s : entry.shapes) {
        // A negative material number marks a plain part; zero is already a block material.
        if (s.material >= 0) textured[s.material].push_back(s.part);
        else plain.push_back(s.part);
    }
    // One material instance serves all props, so changing it at run time would recolour every one
    // of them.
    static const auto prop_material = std::make_shared<engine::Material>(engine::MaterialShader::Standard, "Prop");
    if (!plain.empty()) {
        root.AddComponent<engine::MeshFilter>()->SetSharedMesh(std::make_shared<engine::Mesh>(engine::meshes::Composite(plain, entry.name)));
        root.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(prop_material);
    }
    for (auto& [number, parts] : textured) {
        engine::GameObject* child = e.CreateGameObject("Textured" + std::to_string(number));
        child->transform().SetParent(&root.transform(), false);
        child->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::make_shared<engine::Mesh>(engine::meshes::Composite(parts, entry.name)));
        // Without a block material for the number, the part is still drawn, with the plain one.
        engine::MaterialPtr material = BlockMaterial(e, number);
        child->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material ? material : prop_material);
    }
}

}  // namespace

engine::GameObject* BuildObject(engine::Engine& e, const ObjectEntry& entry) {
    engine::GameObject* root = e.CreateGameObject(entry.name);
    root->SetTag("Object");
    auto* view = root->AddComponent<engine::NetworkView>();
    auto* sync = root->AddComponent<engine::NetworkTransform>();
    auto* prop = root->AddComponent<Prop>();
    view->observed.push_back(engine::Ref<engine::Component>(sync));
    view->observed.push_back(engine::Ref<engine::Component>(prop));
    if (entry.explosive) {
        prop->type = Prop::PropType::Explode;
        prop->damage = entry.explosive->damage;
        prop->radius = entry.explosive->radius;
        prop->chain_reaction = entry.explosive->chain_reaction;
    }
    // With a mass of zero or less there is no Rigidbody and prop->rb keeps its default, so users
    // of rb must allow for that.
    if (entry.mass > 0) {
        auto* body = root->AddComponent<engine::Rigidbody>();
        body->SetMass(entry.mass);
        prop->rb = engine::Ref<engine::Rigidbody>(body);
    }
    AddColliders(e, *root, entry);
    const ObjectBounds bounds = ObjectBoundsOf(entry);
    // The trigger sits on its own child because it needs a different tag from the root; it comes
    // on top of the kMaxPropColliders limit.
    engine::GameObject* marker = e.CreateGameObject("PropMarker");
    marker->SetTag("Prop");
    marker->transform().SetParent(&root->transform(), false);
    auto* trigger = marker->AddComponent<engine::BoxCollider>();
    trigger->SetTrigger(true);
    trigger->SetSize(bounds.size);
    trigger->SetCenter(bounds.center);
    AddLooks(e, *root, entry);
    return root;
}

void RegisterObjectTemplates(engine::Engine& engine) {
    engine::Resources& resources = engine.resources();
    // The mark is a resource of this engine, so a second call returns here instead of adding the
    // loader twice.
    if (resources.Exists(kRegisteredMark)) return;
    resources.Register<bool>(kRegisteredMark, std::make_shared<bool>(true));
    resources.AddLoader<engine::Template>([](std::string_view path) -> std::shared_ptr<engine::Template> {
        const std::string_view folder = GameManager::kObjectsFolder;
        if (!path.starts_with(folder)) return nullptr;
        const ObjectEntry* entry = BuiltInObjectTable().Find(path.substr(folder.size()));
        if (!entry) return nullptr;
        // The builder keeps a bare pointer to the entry, so the table must outlive every template
        // and its entries must not move.
        return std::make_shared<engine::Template>(engine::Template{
            std::string(path), entry->name, [entry](engine::Engine& e) { return BuildObject(e, *entry); }});
    });
}

}  // namespace game
