/*
 * Turns catalogue items into networked props. The loader added at registration takes a template
 * path, looks up the item its tail names and hands the item's icon shape and colour to PropParts,
 * whose parts are fused into one mesh. The resulting template keeps that mesh, and BuildProp runs
 * from it to make an instance. One material, created at registration, serves the props of every
 * item, so their colours come from the parts and not from the material.
 */
#include "game/scenes/object_templates.h"

#include <map>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/network/network_transform.h"
#include "engine/network/network_view.h"
#include "engine/render/mesh_renderer.h"
#include "game/items/item_catalogue.h"
#include "game/play_scene/game_manager.h"

namespace game {
namespace {

using engine::ShapeKind;
using engine::ShapePart;
using math::Color;
using math::Vec3;

// Scales the channels and sets alpha to 1, without clamping. A factor above 1 brightens: 1.4 takes
// 0.12 to 0.168.
Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, 1}; }
Color Tint(Color c, float f) { return Color::LerpUnclamped(c, Color::White(), f); }

constexpr Color kBlackish{0.12f, 0.12f, 0.13f, 1};
constexpr Color kMetal{0.6f, 0.62f, 0.66f, 1};
constexpr Color kWood{0.55f, 0.38f, 0.22f, 1};

// Takes the rotation last so that it can be left out, then puts it back in ShapePart's order,
// where rotation comes before size. Angles are in degrees.
ShapePart P(ShapeKind kind, Vec3 pos, Vec3 size, Color color, Vec3 rot = {}) { return {kind, pos, rot, size, color}; }
ShapePart B(Vec3 pos, Vec3 size, Color color, Vec3 rot = {}) { return P(ShapeKind::Box, pos, size, color, rot); }
// The diameter goes to x and z and the height to y, so an unrotated cylinder stands upright. {0,
// 0, 90} lays it along x and {90, 0, 0} along z.
ShapePart C(Vec3 pos, float d, float h, Color color, Vec3 rot = {}) { return P(ShapeKind::Cylinder, pos, {d, h, d}, color, rot); }
ShapePart S(Vec3 pos, Vec3 size, Color color) { return P(ShapeKind::Sphere, pos, size, color); }

// A box standing on y = 0.
ShapePart Base(Vec3 size, Color color, float x = 0, float z = 0) { return B({x, size.y / 2, z}, size, color); }

}  // namespace

// Compares the kind exactly, case included, and returns at the first match. Sizes are in units; a
// new kind needs its lowest part to reach y = 0, which Base does by itself and the other helpers
// leave to the position given.
std::vector<ShapePart> PropParts(std::string_view shape, Color c) {
    // One icon colour yields three tones: c for the body, d at 60% brightness for trim, and l, 35%
    // of the way to white, for light details.
    const Color d = Shade(c, 0.6f), l = Tint(c, 0.35f);
    // The hoops are 0.94 across against 0.9 for the barrel, so they stand out 0.02 all round
    // instead of vanishing inside it.
    if (shape == "barrel")
        return {C({0, 0.6f, 0}, 0.9f, 1.2f, c), C({0, 0.25f, 0}, 0.94f, 0.08f, d), C({0, 0.95f, 0}, 0.94f, 0.08f, d)};
    if (shape == "bin") return {Base({1.6f, 1.1f, 1.0f}, c), B({0, 1.15f, 0}, {1.65f, 0.1f, 1.05f}, d)};
    if (shape == "bucket") return {C({0, 0.25f, 0}, 0.5f, 0.5f, c), C({0, 0.5f, 0}, 0.54f, 0.04f, d)};
    if (shape == "bottle") return {C({0, 0.45f, 0}, 0.45f, 0.9f, c), C({0, 1.0f, 0}, 0.18f, 0.2f, d)};
    // Turned to lie along x, so the diameter now sets the height: the centre at 0.3 is half of
    // 0.6, which rests the pipe on the ground.
    if (shape == "pipe") return {C({0, 0.3f, 0}, 0.6f, 3.0f, c, {0, 0, 90})};
    if (shape == "tank") return {C({0, 0.8f, 0}, 1.6f, 4.0f, c, {0, 0, 90}), Base({3.0f, 0.2f, 1.0f}, d)};
    // The axle runs along z. The hub is 0.34 long against the tyre's 0.3, so it shows by 0.02 on
    // each side.
    if (shape == "wheel") return {C({0, 0.5f, 0}, 1.0f, 0.3f, c, {90, 0, 0}), C({0, 0.5f, 0}, 0.4f, 0.34f, d, {90, 0, 0})};
    // Ignores the icon colour. Each tyre is 0.3 high and the centres are 0.3 apart, so the stack
    // has no gaps; the top one is a little lighter.
    if (shape == "tires")
        return {C({0, 0.15f, 0}, 1.0f, 0.3f, kBlackish), C({0, 0.45f, 0}, 1.0f, 0.3f, kBlackish),
                C({0, 0.75f, 0}, 1.0f, 0.3f, Shade(kBlackish, 1.4f))};
    if (shape == "stump") return {C({0, 0.3f, 0}, 0.8f, 0.6f, c), B({0.1f, 0.75f, 0}, {0.06f, 0.4f, 0.3f}, kMetal, {0, 0, 20})};
    // The lower logs have their centres at x = -0.3 and 0.15. The third lies near the midpoint,
    // -0.075, and 0.35 higher, which puts it about 0.42 from each, close to two radii of 0.2.
    if (shape == "logs")
        return {C({-0.3f, 0.2f, 0}, 0.4f, 1.6f, c, {90, 0, 0}), C({0.15f, 0.2f, 0}, 0.4f, 1.6f, c, {90, 0, 0}),
                C({-0.08f, 0.55f, 0}, 0.4f, 1.6f, d, {90, 0, 0})};
    // Narrowing cylinders, 0.4, 0.26 and 0.14 across, stand in for the taper. The middle one is
    // white whatever the icon colour.
    if (shape == "cone")
        return {Base({0.6f, 0.06f, 0.6f}, c), C({0, 0.25f, 0}, 0.4f, 0.4f, c), C({0, 0.55f, 0}, 0.26f, 0.25f, Color::White()),
                C({0, 0.78f, 0}, 0.14f, 0.2f, c)};
    if (shape == "well")
        return {C({0, 0.45f, 0}, 1.6f, 0.9f, c), B({-0.75f, 1.4f, 0}, {0.12f, 1.9f, 0.12f}, kWood),
                B({0.75f, 1.4f, 0}, {0.12f, 1.9f, 0.12f}, kWood), B({0, 2.45f, 0}, {1.9f, 0.12f, 1.2f}, d, {0, 0, 0})};
    // The bowl and the flame have fixed colours, so the icon colour has no effect here.
    if (shape == "fire")
        return {C({0, 0.1f, 0}, 1.2f, 0.2f, kMetal), S({0, 0.35f, 0}, {0.6f, 0.5f, 0.6f}, {1.0f, 0.55f, 0.1f, 1})};
    if (shape == "grill")
        return {Base({1.0f, 0.8f, 0.6f}, c), B({0, 0.85f, 0}, {1.05f, 0.05f, 0.65f}, kBlackish)};
    if (shape == "crate" || shape == "chest" || shape == "pizza" || shape == "cinderblock") {
        // Height s and width w: a crate or chest is 1 by 1, a pizza 0.1 by 0.5 and a cinderblock
        // 0.4 by 0.8.
        const float s = shape == "pizza" ? 0.1f : (shape == "cinderblock" ? 0.4f : 1.0f);
        const float w = shape == "pizza" ? 0.5f : (shape == "cinderblock" ? 0.8f : 1.0f);
        // The bands are centred on the front and back faces, so half of their 0.04 depth shows.
        // The added 0.02 in height keeps the band visible on flat shapes: 0.17 on a crate, 0.035
        // on a pizza.
        return {Base({w, s, w}, c), B({0, s * 0.5f, w / 2}, {w + 0.02f, s * 0.15f + 0.02f, 0.04f}, d),
                B({0, s * 0.5f, -w / 2}, {w + 0.02f, s * 0.15f + 0.02f, 0.04f}, d)};
    }
    // The door panel is on the +z side only. It reaches z = 1.23 while the body ends at 1.2, so it
    // does not flicker against the wall.
    if (shape == "container") return {Base({6.0f, 2.6f, 2.4f}, c), B({0, 1.3f, 1.21f}, {5.8f, 2.4f, 0.04f}, d)};
    if (shape == "fridge" || shape == "vending")
        return {Base({0.9f, 1.9f, 0.8f}, c), B({0.3f, 1.2f, 0.42f}, {0.05f, 0.5f, 0.06f}, kMetal),
                B({0, 1.35f, 0.41f}, {0.8f, 0.02f, 0.02f}, d)};
    if (shape == "oven") return {Base({0.9f, 0.9f, 0.7f}, c), B({0, 0.45f, 0.36f}, {0.7f, 0.45f, 0.02f}, kBlackish)};
    if (shape == "tv") return {Base({0.8f, 0.5f, 0.5f}, d), B({0, 0.85f, 0}, {1.2f, 0.7f, 0.08f}, kBlackish)};
    // The side panels are 0.72 high, which is the underside of the top: 0.75 less half of 0.06.
    if (shape == "desk")
        return {B({0, 0.75f, 0}, {1.6f, 0.06f, 0.8f}, c), Base({0.06f, 0.72f, 0.7f}, d, -0.75f), Base({0.06f, 0.72f, 0.7f}, d, 0.75f)};
    // The pillow is 0.12 thick and centred 0.06 above h, so it rests on the surface at either
    // height; it marks -z as the head end.
    if (shape == "bed" || shape == "mattress" || shape == "sleepingbag") {
        const float h = shape == "bed" ? 0.5f : 0.2f;
        return {Base({1.0f, h, 2.0f}, c), B({0, h + 0.06f, -0.75f}, {0.7f, 0.12f, 0.35f}, l)};
    }
    // The backrest is at -z, so the seat faces +z. It starts at 0.75 - 0.3 = 0.45, the top of the
    // seat.
    if (shape == "couch" || shape == "bench")
        return {Base({2.0f, 0.45f, 0.85f}, c), B({0, 0.75f, -0.35f}, {2.0f, 0.6f, 0.2f}, d),
                B({-0.95f, 0.6f, 0}, {0.2f, 0.3f, 0.85f}, d), B({0.95f, 0.6f, 0}, {0.2f, 0.3f, 0.85f}, d)};
    if (shape == "chair")
        return {B({0, 0.45f, 0}, {0.5f, 0.06f, 0.5f}, c), B({0, 0.8f, -0.23f}, {0.5f, 0.6f, 0.05f}, c),
                Base({0.05f, 0.45f, 0.05f}, d, -0.22f, -0.22f), Base({0.05f, 0.45f, 0.05f}, d, 0.22f, -0.22f),
                Base({0.05f, 0.45f, 0.05f}, d, -0.22f, 0.22f), Base({0.05f, 0.45f, 0.05f}, d, 0.22f, 0.22f)};
    if (shape == "bathtub") return {Base({0.8f, 0.55f, 1.7f}, c), B({0, 0.5f, 0}, {0.6f, 0.1f, 1.5f}, Shade(c, 0.85f))};
    if (shape == "toilet") return {C({0, 0.2f, 0.1f}, 0.4f, 0.4f, c), B({0, 0.55f, -0.2f}, {0.45f, 0.5f, 0.2f}, c)};
    if (shape == "house" || shape == "castle") {
        const float s = shape == "castle" ? 1.6f : 1.0f;
        // The roof is a box turned 45 degrees about z, so one edge becomes the ridge, at about 3.5
        // + 2.12 = 5.62 for s = 1, and its lower half sinks into the walls. Door and window keep
        // their size in a castle; only their places on the larger wall follow s.
        return {Base({4 * s, 3 * s, 4 * s}, c), B({0, 3.5f * s, 0}, {3.0f * s, 3.0f * s, 4.2f * s}, d, {0, 0, 45}),
                B({0, 0.9f, 2 * s}, {0.9f, 1.8f, 0.05f}, kWood), B({-1.2f * s, 1.8f * s, 2 * s}, {0.8f, 0.8f, 0.05f}, l)};
    }
    if (shape == "tower" || shape == "standingstone")
        return {Base({1.0f, 4.0f, 1.0f}, c), B({0, 4.2f, 0}, {1.3f, 0.4f, 1.3f}, d)};
    if (shape == "arch")
        return {Base({0.6f, 3.0f, 0.6f}, c, -1.2f), Base({0.6f, 3.0f, 0.6f}, c, 1.2f), B({0, 3.2f, 0}, {3.0f, 0.5f, 0.7f}, d)};
    // The supports are 0.5 high, exactly the underside of the deck at 0.6 less half of 0.2.
    if (shape == "bridge") return {B({0, 0.6f, 0}, {2.5f, 0.2f, 8.0f}, c), Base({2.5f, 0.5f, 0.4f}, d, 0, -3.8f), Base({2.5f, 0.5f, 0.4f}, d, 0, 3.8f)};
    // Tilting by -15 degrees about x raises the +z end. Half the length, 2.5, times sin 15 is
    // about 0.65, so the centre line climbs from 0.05 to 1.35, and the support stands under the
    // high end.
    if (shape == "ramp") return {B({0, 0.7f, 0}, {3.0f, 0.2f, 5.0f}, c, {-15, 0, 0}), Base({3.0f, 1.4f, 0.3f}, d, 0, 2.4f)};
    if (shape == "road") return {Base({6.0f, 0.1f, 6.0f}, Shade(c, 0.9f)), B({0, 0.11f, 0}, {0.2f, 0.02f, 5.0f}, Color::White())};
    if (shape == "bricks") return {Base({2.0f, 0.5f, 1.0f}, c), B({0, 0.75f, 0}, {2.0f, 0.5f, 1.0f}, d)};
    if (shape == "girder") return {Base({0.3f, 4.0f, 0.3f}, c), B({0, 2.0f, 0}, {0.05f, 4.0f, 0.3f}, d)};
    if (shape == "fence" || shape == "spikes" || shape == "barrier" || shape == "tape") {
        std::vector<ShapePart> parts = {B({0, 0.7f, 0}, {2.0f, 0.12f, 0.06f}, c), B({0, 0.35f, 0}, {2.0f, 0.12f, 0.06f}, c)};
        // Posts 0.1 wide at x = 0.95 end at 1.0, level with the ends of the 2.0 rails. Spikes
        // differ from the other kinds only in their taller posts.
        for (float x : {-0.95f, 0.0f, 0.95f}) parts.push_back(Base({0.1f, shape == "spikes" ? 1.3f : 1.0f, 0.1f}, d, x));
        return parts;
    }
    // These kinds share one drawing, a metal pole with a panel on its +x side, so only the icon
    // colour sets them apart.
    if (shape == "flag" || shape == "checkerflag" || shape == "signboard" || shape == "warning" || shape == "warningbroken")
        return {Base({0.08f, 2.4f, 0.08f}, kMetal), B({0.45f, 2.05f, 0}, {0.8f, 0.55f, 0.03f}, c)};
    if (shape == "lamp" || shape == "trafficlight")
        return {Base({0.12f, 3.5f, 0.12f}, kMetal), B({0, 3.6f, 0.1f}, {0.35f, 0.5f, 0.35f}, c)};
    // The pot has a fixed clay tone; the icon colour goes to the foliage.
    if (shape == "plant" || shape == "crops")
        return {C({0, 0.2f, 0}, 0.45f, 0.4f, {0.6f, 0.32f, 0.2f, 1}), S({0, 0.75f, 0}, {0.7f, 0.8f, 0.7f}, c)};
    if (shape == "bag") return {Base({0.5f, 0.6f, 0.3f}, c), B({0, 0.25f, 0.17f}, {0.4f, 0.25f, 0.05f}, d)};
    if (shape == "boat") return {Base({1.4f, 0.5f, 3.5f}, c), B({0, 0.45f, 0}, {1.2f, 0.1f, 3.3f}, d)};
    // The wheels spin about x. Each is 0.1 thick and centred at 0.75, so its inner face meets the
    // side of the body at 0.7.
    if (shape == "cart")
        return {B({0, 0.8f, 0}, {1.4f, 0.6f, 2.2f}, c), C({-0.75f, 0.4f, 0}, 0.8f, 0.1f, kWood, {0, 0, 90}),
                C({0.75f, 0.4f, 0}, 0.8f, 0.1f, kWood, {0, 0, 90})};
    if (shape == "anvil") return {Base({0.35f, 0.45f, 0.3f}, d), B({0, 0.55f, 0}, {0.8f, 0.2f, 0.35f}, c)};
    if (shape == "cage") {
        std::vector<ShapePart> parts = {Base({1.2f, 0.08f, 1.2f}, d), B({0, 1.5f, 0}, {1.2f, 0.08f, 1.2f}, d)};
        // Two sides times three depths give six bars, all on the x sides; the z sides have only
        // the corner bars.
        for (float x : {-0.55f, 0.55f})
            for (float z : {-0.55f, 0.0f, 0.55f}) parts.push_back(B({x, 0.75f, z}, {0.05f, 1.5f, 0.05f}, c));
        return parts;
    }
    // The water is a fixed blue sheet centred on the rim, so its upper 0.01 shows above the
    // trough.
    if (shape == "trough") return {Base({2.0f, 0.5f, 0.7f}, c), B({0, 0.5f, 0}, {1.8f, 0.02f, 0.5f}, {0.3f, 0.5f, 0.8f, 1})};
    if (shape == "grave") return {Base({0.6f, 0.9f, 0.15f}, c), B({0, 0.05f, 0.6f}, {0.7f, 0.1f, 1.2f}, d)};
    if (shape == "stepladder") return {B({0, 0.8f, -0.3f}, {0.6f, 1.7f, 0.06f}, c, {-12, 0, 0}), B({0, 0.8f, 0.3f}, {0.6f, 1.7f, 0.06f}, d, {12, 0, 0})};
    if (shape == "person" || shape == "goblin") {
        // Every size and height is multiplied by s, so the parts stay stacked from y = 0: a person
        // is 1.9 tall, a goblin 1.33.
        const float s = shape == "goblin" ? 0.7f : 1.0f;
        return {Base({0.4f * s, 0.8f * s, 0.25f * s}, d), B({0, 1.15f * s, 0}, {0.5f * s, 0.7f * s, 0.28f * s}, c),
                B({0, 1.7f * s, 0}, {0.4f * s, 0.4f * s, 0.4f * s}, l)};
    }
    if (shape == "animal" || shape == "bird") {
        // As with the figures above, s scales everything. The legs are 0.6 * s high, which is
        // where the belly starts (0.9 - 0.3), and the head is at +z.
        const float s = shape == "bird" ? 0.35f : 1.0f;
        return {B({0, 0.9f * s, 0}, {0.7f * s, 0.6f * s, 1.4f * s}, c), B({0, 1.2f * s, 0.85f * s}, {0.4f * s, 0.4f * s, 0.5f * s}, l),
                Base({0.15f * s, 0.6f * s, 0.15f * s}, d, -0.25f * s, -0.5f * s), Base({0.15f * s, 0.6f * s, 0.15f * s}, d, 0.25f * s, -0.5f * s),
                Base({0.15f * s, 0.6f * s, 0.15f * s}, d, -0.25f * s, 0.5f * s), Base({0.15f * s, 0.6f * s, 0.15f * s}, d, 0.25f * s, 0.5f * s)};
    }
    if (shape == "catapult" || shape == "ram" || shape == "guillotine" || shape == "gallows")
        return {Base({1.6f, 0.3f, 2.4f}, kWood), B({0, 1.3f, 0}, {0.2f, 2.0f, 0.2f}, c), B({0, 2.3f, 0.6f}, {0.2f, 0.2f, 1.6f}, d)};
    if (shape == "camera") return {Base({0.06f, 1.4f, 0.06f}, kBlackish), B({0, 1.55f, 0}, {0.3f, 0.25f, 0.45f}, c)};
    // Anything else: a crate in the icon's colour.
    return {Base({1.0f, 1.0f, 1.0f}, c), B({0, 0.5f, 0.5f}, {1.02f, 0.15f, 0.04f}, d), B({0, 0.5f, -0.5f}, {1.02f, 0.15f, 0.04f}, d)};
}

namespace {

// Marks an engine whose loader is already in place. It is kept among that engine's resources, not
// in a static flag, so a second engine still gets its own loader.
constexpr const char* kRegisteredMark = "Objects/.loader";

// Makes one instance. Mesh and material are taken as they are, so all instances of a prop share
// them, and a change to either shows on every one.
engine::GameObject* BuildProp(engine::Engine& e, const std::string& name, const engine::MeshPtr& mesh,
                              const engine::MaterialPtr& material) {
    engine::GameObject* root = e.CreateGameObject(name);
    root->SetTag("Object");
    auto* view = root->AddComponent<engine::NetworkView>();
    auto* sync = root->AddComponent<engine::NetworkTransform>();
    // The view streams what it observes, so without this entry the prop's movement would not be
    // sent.
    view->observed.push_back(engine::Ref<engine::Component>(sync));
    root->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    root->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    return root;
}

}  // namespace

// Adds one loader that answers by name instead of registering a template for each item. A repeated
// call on the same engine returns at the mark.
void RegisterObjectTemplates(engine::Engine& engine) {
    engine::Resources& resources = engine.resources();
    if (resources.Exists(kRegisteredMark)) return;
    resources.Register<bool>(kRegisteredMark, std::make_shared<bool>(true));
    auto material = std::make_shared<engine::Material>(engine::MaterialShader::Standard, "Prop");
    // The lambda captures the material's shared pointer by value, so the material lives as long as
    // the loader. Returning null means that this loader has no template for the path.
    resources.AddLoader<engine::Template>([material](std::string_view path) -> std::shared_ptr<engine::Template> {
        const std::string_view folder = GameManager::kObjectsFolder;
        if (!path.starts_with(folder)) return nullptr;
        // The rest of the path after the folder is the item's name. An unknown name and an item of
        // another type, such as a block, both give null.
        const CatalogueEntry* entry = BuiltInItemCatalogue().FindByName(path.substr(folder.size()));
        if (!entry || entry->type != Item::ItemType::Object) return nullptr;
        const std::vector<engine::ShapePart> parts = PropParts(entry->icon.shape, entry->icon.color);
        // Built once per load, outside the builder below, so spawning many copies of a prop does
        // not rebuild the geometry.
        auto mesh = std::make_shared<engine::Mesh>(engine::meshes::Composite(parts, entry->name));
        // A copy of its own for the builder, which outlives this call and must not depend on the
        // local entry pointer.
        const std::string name = entry->name;
        return std::make_shared<engine::Template>(engine::Template{
            std::string(path), name, [name, mesh, material](engine::Engine& e) { return BuildProp(e, name, mesh, material); }});
    });
}

}  // namespace game
