/*
 * Turns the item catalogue and the block shapes into icon jobs, each a path, a label, a name and a
 * function that builds the model later. BuildOf picks the builder by item type and returns an
 * empty function when there is no model, in which case no job is made. The builders run after this
 * code has returned, so they capture copies, shared pointers, or pointers into game data that has
 * to stay in place until then.
 */
#include "tools/icons/icon_jobs.h"

#include <algorithm>
#include <memory>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "game/building/material_list.h"
#include "game/building/placement_rules.h"
#include "game/combat/weapon_table.h"
#include "game/content/block_shapes.h"
#include "game/content/register_content.h"
#include "game/items/block_type.h"
#include "game/items/item_catalogue.h"

namespace icons {
namespace {

using engine::ShapeKind;
using engine::ShapePart;
using math::Color;

// The engine creates the object and the caller has to destroy it; the mesh and material are moved
// into its components.
engine::GameObject* MeshObject(engine::Engine& e, const std::string& name, engine::MeshPtr mesh, engine::MaterialPtr material) {
    engine::GameObject* go = e.CreateGameObject(name);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
}

// Sets no colour, because each ShapePart brings its own.
engine::MaterialPtr Plain(const char* name) {
    return std::make_shared<engine::Material>(engine::MaterialShader::Standard, name);
}

engine::MeshPtr Parts(std::span<const ShapePart> parts, const std::string& name) {
    return std::make_shared<engine::Mesh>(engine::meshes::Composite(parts, name));
}

// A template the game instantiates, or nothing when it has none under that path.
std::function<engine::GameObject*(engine::Engine&)> FromTemplate(engine::Engine& e, const std::string& path) {
    // Loading now shows whether the template exists, so a missing one means no job instead of a
    // failed one.
    if (!e.resources().LoadTemplate(path)) return {};
    // The path is copied, since the caller's string is a temporary that is gone when the job runs.
    return [path](engine::Engine& en) { return en.Instantiate(path, math::Vec3{}, math::Quat::Identity()); };
}

// The weapon's model from the weapon table, every shape group in place.
std::function<engine::GameObject*(engine::Engine&)> WeaponModel(const game::CatalogueEntry& entry) {
    const auto& table = game::Weapons().weapons;
    const auto it = std::find_if(table.begin(), table.end(), [&](const game::WeaponSpec& s) { return s.number == entry.weapon_number; });
    if (it == table.end() || it->groups.empty()) return {};
    // Points into the weapon table, which must not move or change before the job has run.
    const game::WeaponSpec* spec = &*it;
    return [spec](engine::Engine& e) {
        engine::GameObject* root = e.CreateGameObject(spec->model);
        for (const game::WeaponShapeGroup& g : spec->groups)
            MeshObject(e, g.name, Parts(g.parts, spec->model + "/" + g.name), Plain("WeaponBody"))
                ->transform()
                .SetParent(&root->transform(), false);
        return root;
    };
}

// The apple: a red sphere, a brown stem and a green leaf.
engine::GameObject* Apple(engine::Engine& e) {
    const ShapePart parts[] = {
        {ShapeKind::Sphere, {0, 0.45f, 0}, {}, {0.9f, 0.9f, 0.85f}, {0.84f, 0.16f, 0.16f, 1}},
        {ShapeKind::Sphere, {0.12f, 0.62f, 0.1f}, {}, {0.35f, 0.3f, 0.35f}, {0.95f, 0.45f, 0.4f, 1}},
        {ShapeKind::Cylinder, {0.02f, 0.95f, 0}, {0, 0, -12}, {0.06f, 0.22f, 0.06f}, {0.36f, 0.22f, 0.1f, 1}},
        {ShapeKind::Box, {0.14f, 0.98f, 0}, {0, 20, -35}, {0.24f, 0.03f, 0.12f}, {0.25f, 0.62f, 0.2f, 1}},
    };
    return MeshObject(e, "Apple", Parts(parts, "Apple"), Plain("Apple"));
}

std::function<engine::GameObject*(engine::Engine&)> BuildOf(engine::Engine& e, const game::CatalogueEntry& entry) {
    using Type = game::Item::ItemType;
    switch (entry.type) {
        case Type::Block: {
            // Only the number is captured; the material is looked up in the engine that runs the
            // job.
            const int texture = entry.block_texture;
            return [texture](engine::Engine& en) {
                return MeshObject(en, "Block", std::make_shared<engine::Mesh>(engine::meshes::Box({1, 1, 1})),
                                  game::MaterialList::Of(en).Material(texture));
            };
        }
        case Type::Object: return FromTemplate(e, "Objects/" + entry.name);
        case Type::Vehicle: return FromTemplate(e, "Vehicles/" + entry.name);
        case Type::Mechanism: return FromTemplate(e, game::kMechanismFolder + entry.name);
        case Type::Weapon: return WeaponModel(entry);
        // Apple is the one food with a model here; other foods give an empty function and so no
        // job.
        case Type::Food: return entry.name == "Apple" ? std::function<engine::GameObject*(engine::Engine&)>(Apple) : nullptr;
        case Type::Other: return {};  // the menu opener keeps its drawn mark
    }
    return {};
}

}  // namespace

std::vector<IconJob> CatalogueIconJobs(engine::Engine& e, const std::vector<std::string>& only) {
    const std::set<std::string, std::less<>> wanted(only.begin(), only.end());
    // Matches the plain name or the whole path, so "Barrel" and "Icons/Barrel" both select that
    // item. An empty list selects everything.
    auto take = [&](const std::string& name, const std::string& path) {
        return wanted.empty() || wanted.count(name) || wanted.count(path);
    };
    std::vector<IconJob> jobs;
    std::set<std::string> seen;  // a name used twice has one icon
    for (const game::CatalogueEntry& entry : game::BuiltInItemCatalogue().entries) {
        const std::string path = "Icons/" + entry.name;
        // The filter runs first, so a name that was not asked for is not marked as seen. A name
        // without a model is marked, and a second entry of that name is skipped as well.
        if (!take(entry.name, path) || !seen.insert(path).second) continue;
        if (auto build = BuildOf(e, entry)) jobs.push_back({path, entry.icon.label, entry.name, std::move(build)});
    }
    // One material serves all the shape jobs; each builder holds a share of it, which keeps it
    // alive after this function returns.
    const auto grey = std::make_shared<engine::Material>(engine::MaterialShader::Standard, "ShapeGrey");
    grey->SetColor({0.66f, 0.67f, 0.69f, 1});
    for (int t = 0; t < game::kBlockTypeCount; ++t) {
        const std::string name(game::BlockTypeName(static_cast<game::BlockType>(t)));
        const game::BlockShape* shape = game::FindBlockShape(name);
        const std::string path = game::ShapeIconPath(name);
        if (!shape || !take(name, path)) continue;
        // The label stays empty, so shapes whose pictures come out alike are told apart by
        // initials. The shape is held by pointer and must outlive the jobs.
        jobs.push_back({path, {}, name, [shape, grey](engine::Engine& en) { return MeshObject(en, "Shape", game::BlockShapeMesh(*shape), grey); }});
    }
    return jobs;
}

}  // namespace icons
