/*
 * Turns the JSON vehicle table into data rows and into buildable templates. Table() parses the
 * text once, and both sides read from it: VehicleTable() copies each row into a flat VehicleRow,
 * while the loader added by RegisterVehicleTemplates() looks up the row named in a "Vehicles/"
 * path and wraps it in a template. When that template is built, BuildCar or BuildAnimal assembles
 * the object tree from the row's JSON. The wheel, leg and light meshes and the one material are
 * made at registration and shared by all vehicles.
 */
#include "game/vehicles/vehicle_templates.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/network/network_transform.h"
#include "engine/network/network_view.h"
#include "engine/physics/car_anti_roll.h"
#include "engine/physics/car_controller.h"
#include "engine/physics/car_input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "game/vehicles/car_panel_keys.h"
#include "game/vehicles/horse_controller.h"
#include "game/vehicles/network_engine_audio.h"
#include "game/vehicles/vh_animal_drive.h"
#include "game/vehicles/vh_car.h"

namespace game {

extern const std::string_view kVehicleTableJson;

namespace {

using nlohmann::json;

// Reads the first three elements as x, y, z. A shorter array makes at() throw; further elements
// are ignored.
math::Vec3 V(const json& a) { return {a.at(0).get<float>(), a.at(1).get<float>(), a.at(2).get<float>()}; }

// Takes a seven-character "#RRGGBB": "#FF8000" becomes 0xFF8000, so red 255/255 = 1, green 128/255
// = 0.502, blue 0. A string of another length gives opaque black.
math::Color Hex(const std::string& s) {
    unsigned v = 0;
    if (s.size() == 7) v = static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16));
    return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1};
}

// Exceptions are off for the parse, so bad text yields a discarded value that is not an object;
// callers test is_object() before they index. The static keeps pointers into the table valid
// between calls.
const json& Table() {
    static const json table = json::parse(kVehicleTableJson, nullptr, false);
    return table;
}

const json* FindJsonRow(std::string_view name) {
    const json& t = Table();
    // Both tests must come before t["vehicles"], because operator[] on a const json must not be
    // given a missing key.
    if (!t.is_object() || !t.contains("vehicles")) return nullptr;
    for (const json& row : t["vehicles"])
        if (row.value("name", "") == name) return &row;
    return nullptr;
}

// Each shape is positional: kind, position, size, colour. A kind other than "sphere" or "cylinder"
// becomes a box, and the rotation stays at its default.
std::vector<engine::ShapePart> Parts(const json& row) {
    std::vector<engine::ShapePart> parts;
    for (const json& s : row.at("shapes")) {
        const std::string kind = s.at(0).get<std::string>();
        engine::ShapePart p;
        p.kind = kind == "sphere" ? engine::ShapeKind::Sphere : kind == "cylinder" ? engine::ShapeKind::Cylinder : engine::ShapeKind::Box;
        p.position = V(s.at(1));
        p.size = V(s.at(2));
        p.color = Hex(s.at(3).get<std::string>());
        parts.push_back(p);
    }
    return parts;
}

// The row must hold "name", "collider" and "wheels", since at() throws without them; the numeric
// limits fall back to the defaults given here.
engine::GameObject* BuildCar(engine::Engine& e, const json& row, const engine::MeshPtr& body, const engine::MeshPtr& wheel,
                             const engine::MeshPtr& body_light, const engine::MaterialPtr& material) {
    const std::string name = row.at("name").get<std::string>();
    engine::GameObject* root = e.CreateGameObject(name);
    root->SetTag("Vehicle");
    auto* view = root->AddComponent<engine::NetworkView>();
    auto* sync = root->AddComponent<engine::NetworkTransform>();
    view->observed.push_back(engine::Ref<engine::Component>(sync));
    root->AddComponent<engine::MeshFilter>()->SetSharedMesh(body);
    root->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    auto* box = root->AddComponent<engine::BoxCollider>();
    box->SetCenter(V(row.at("collider").at("center")));
    box->SetSize(V(row.at("collider").at("size")));
    if (row.contains("cabin")) {  // the cabin is solid too, and what a look at a car meets first
        auto* cabin = root->AddComponent<engine::BoxCollider>();
        cabin->SetCenter(V(row["cabin"].at("center")));
        cabin->SetSize(V(row["cabin"].at("size")));
    }
    auto* car = root->AddComponent<engine::CarController>();
    car->mass = row.value("mass", 1200.0f);
    car->max_engine_force = row.value("engine_force", 6000.0f);
    car->max_brake_force = row.value("brake_force", 9000.0f);
    car->max_steer_angle = row.value("steer_angle", 30.0f);
    car->max_speed = row.value("max_speed", 120.0f);
    car->max_rpm = row.value("max_rpm", 6000.0f);
    root->AddComponent<engine::CarInput>();
    root->AddComponent<engine::CarAntiRoll>();
    int i = 0;
    // The reach of the vehicle below its root, starting with the underside of the collider box: a
    // height of 1.0 centred at y 0.2 gives 0.5 - 0.2 = 0.3. The wheel loop can only raise it.
    float lift = V(row.at("collider").at("size")).y / 2 - V(row.at("collider").at("center")).y;
    for (const json& w : row.at("wheels")) {
        engine::GameObject* go = e.CreateGameObject("Wheel" + std::to_string(i++), &root->transform());
        go->transform().SetLocalPosition(V(w.at("pos")));
        auto* wc = go->AddComponent<engine::WheelCollider>();
        wc->radius = w.value("radius", 0.35f);
        // A wheel that says nothing about itself is driven but does not steer.
        wc->steer = w.value("steer", false);
        wc->drive = w.value("drive", true);
        // A wheel reaches down by its suspension travel plus its radius, less its own height: with
        // travel 0.2, radius 0.35 and y 0.1 that is 0.45, which replaces a box reach of 0.3.
        lift = std::max(lift, wc->suspension_distance + wc->radius - go->transform().localPosition().y);
        engine::GameObject* model = e.CreateGameObject("WheelModel", &go->transform());
        // The shared wheel mesh has radius 0.35 and width 0.25, so the model is scaled relative to
        // those: a radius of 0.42 gives 1.2 on y and z, and a width of 0.3 gives 1.2 on x.
        const float scale = wc->radius / 0.35f;
        model->transform().SetLocalScale({w.value("width", 0.25f) / 0.25f, scale, scale});
        model->AddComponent<engine::MeshFilter>()->SetSharedMesh(wheel);
        model->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
        wc->wheel_model = engine::Ref<engine::GameObject>(model);
    }
    engine::GameObject* lights = e.CreateGameObject("Lights", &root->transform());
    // Both beams hang from this one object, so switching it shows or hides them together; they
    // start hidden.
    lights->SetActive(false);
    for (float x : {-0.5f, 0.5f}) {
        engine::GameObject* beam = e.CreateGameObject("Beam", &lights->transform());
        const math::Vec3 size = V(row.at("collider").at("size"));
        // For a box 2 wide and 4 long the beams sit at x -0.7 and 0.7, z 2.3. A beam is 0.6 deep,
        // so its back face lies at z 2.0, the front of a box centred on the root.
        beam->transform().SetLocalPosition({x * size.x * 0.7f, 0, size.z / 2 + 0.3f});
        beam->transform().SetLocalScale({0.5f, 0.3f, 0.6f});
        beam->AddComponent<engine::MeshFilter>()->SetSharedMesh(body_light);
        beam->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    }
    root->AddComponent<Carlight>()->Lights = engine::Ref<engine::GameObject>(lights);
    auto* vh = root->AddComponent<VH_Car>();
    // One slot per seat, each starting at 0. The count must not be negative, as the cast would
    // turn it into a huge size.
    vh->players.assign(static_cast<std::size_t>(row.value("seats", 1)), 0);
    vh->hp = row.value("hp", 500.0f);
    vh->spawn_lift = lift;
    root->AddComponent<NetworkEngineAudio>();
    return root;
}

// The root carries movement and networking, while the model, legs, sit_point and exit_point hang
// from "Horse" and turn with it. Heights are measured from the feet at y 0, and only the
// collider's size is read, not its centre.
engine::GameObject* BuildAnimal(engine::Engine& e, const json& row, const engine::MeshPtr& body, const engine::MeshPtr& leg_mesh,
                                const engine::MaterialPtr& material) {
    const std::string name = row.at("name").get<std::string>();
    engine::GameObject* root = e.CreateGameObject(name);
    root->SetTag("Vehicle");
    auto* view = root->AddComponent<engine::NetworkView>();
    auto* sync = root->AddComponent<engine::NetworkTransform>();
    view->observed.push_back(engine::Ref<engine::Component>(sync));
    const math::Vec3 size = V(row.at("collider").at("size"));
    const float legs = row.value("leg_length", 1.0f);
    // The root stands on the feet; the body turns on a child so that the heading is its own.
    engine::GameObject* horse = e.CreateGameObject("Horse", &root->transform());
    engine::GameObject* model = e.CreateGameObject("Model", &horse->transform());
    // With legs of 1.0 and a body 0.8 high the model's centre is at 1.4, which puts its underside
    // exactly at the hips.
    model->transform().SetLocalPosition({0, legs + size.y / 2, 0});
    model->AddComponent<engine::MeshFilter>()->SetSharedMesh(body);
    model->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    auto* cc = root->AddComponent<engine::CharacterController>();
    // The capsule takes its radius from the body's width, counted as at least 0.3: a width of 0.6
    // gives 0.36, a width of 0.1 gives 0.18.
    cc->SetRadius(std::max(size.x, 0.3f) * 0.6f);
    cc->SetHeight(legs + size.y);
    // Centred at half its height, so that the capsule's base is at the root, level with the feet.
    cc->SetCenter({0, (legs + size.y) / 2, 0});
    auto* hc = root->AddComponent<HorseController>();
    hc->speed = row.value("speed", 8.0f);
    hc->gravity = row.value("gravity", -9.81f);
    hc->horse = engine::Ref<engine::GameObject>(horse);
    int i = 0;
    for (const json& l : row.at("legs")) {
        engine::GameObject* leg = e.CreateGameObject("Leg" + std::to_string(i++), &horse->transform());
        math::Vec3 p = V(l);
        leg->transform().SetLocalPosition({p.x, legs, p.z});  // the hip; the leg hangs below it
        engine::GameObject* shin = e.CreateGameObject("Shin", &leg->transform());
        // The leg mesh is 1 high and centred on its origin; scaled by the leg length and lowered
        // by half of it, it spans from hip to ground.
        shin->transform().SetLocalPosition({0, -legs / 2, 0});
        shin->transform().SetLocalScale({1, legs, 1});
        shin->AddComponent<engine::MeshFilter>()->SetSharedMesh(leg_mesh);
        shin->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
        // The hip pivot is listed, not the shin, so turning an entry swings the whole leg from its
        // top.
        hc->legs.emplace_back(leg);
    }
    auto* vh = root->AddComponent<VH_AnimalDrive>();
    engine::GameObject* sit = e.CreateGameObject("sit_point", &horse->transform());
    math::Vec3 sp = V(row.at("sit_point"));
    // The height comes from the body's top, and the row's own y is not used; the same holds for
    // exit_point, fixed at 0.2 above the feet.
    sit->transform().SetLocalPosition({sp.x, legs + size.y, sp.z});
    engine::GameObject* exit = e.CreateGameObject("exit_point", &horse->transform());
    math::Vec3 ep = V(row.at("exit_point"));
    exit->transform().SetLocalPosition({ep.x, 0.2f, ep.z});
    vh->sit_point = engine::Ref<engine::GameObject>(sit);
    vh->exit_point = engine::Ref<engine::GameObject>(exit);
    // An animal has a single slot whatever "seats" says in its row.
    vh->players.assign(1, 0);
    vh->hp = row.value("hp", 500.0f);
    vh->horse_controller = engine::Ref<HorseController>(hc);
    return root;
}

}  // namespace

// Built on the first call and kept. An unreadable table therefore logs its error once, and the
// empty list stays for the rest of the process.
const std::vector<VehicleRow>& VehicleTable() {
    static const std::vector<VehicleRow> rows = [] {
        std::vector<VehicleRow> out;
        const json& t = Table();
        if (!t.is_object() || !t.contains("vehicles")) {
            engine::Log::Error("vehicle table: cannot be read");
            return out;
        }
        for (const json& r : t["vehicles"]) {
            // The defaults below fill only this summary. The builders read the JSON themselves
            // with their own defaults, so changing one here does not change the vehicle that is
            // built.
            VehicleRow v;
            v.name = r.value("name", "");
            v.animal = r.value("kind", "") == "animal";
            v.seats = r.value("seats", 1);
            v.mass = r.value("mass", 1000.0f);
            v.engine_force = r.value("engine_force", 0.0f);
            v.brake_force = r.value("brake_force", 0.0f);
            v.steer_angle = r.value("steer_angle", 0.0f);
            v.max_speed = r.value("max_speed", 0.0f);
            v.max_rpm = r.value("max_rpm", 0.0f);
            v.hp = r.value("hp", 500.0f);
            v.speed = r.value("speed", 0.0f);
            v.wheel_count = r.contains("wheels") ? static_cast<int>(r["wheels"].size()) : 0;
            out.push_back(v);
        }
        return out;
    }();
    return rows;
}

// The result points into the static list, which is not altered after it is built, so it may be
// kept. An unknown name gives null; among duplicates the first row wins.
const VehicleRow* FindVehicleRow(const std::string& name) {
    for (const VehicleRow& r : VehicleTable())
        if (r.name == name) return &r;
    return nullptr;
}

void RegisterVehicleTemplates(engine::Engine& engine) {
    constexpr const char* kMark = "Vehicles/.loader";
    engine::Resources& resources = engine.resources();
    // The mark lives in the engine's own resources rather than in a static, so a second call on
    // the same engine adds no second loader, while another engine still gets one.
    if (resources.Exists(kMark)) return;
    resources.Register<bool>(kMark, std::make_shared<bool>(true));
    auto material = std::make_shared<engine::Material>(engine::MaterialShader::Standard, "Vehicle");
    // The 90 degree turn about z lays the cylinder's axis along x, the axle; its diameter is 0.7
    // and its width 0.25.
    const engine::ShapePart tyre{engine::ShapeKind::Cylinder, {}, {0, 0, 90}, {0.7f, 0.25f, 0.7f}, {0.1f, 0.1f, 0.1f, 1}};
    auto wheel = std::make_shared<engine::Mesh>(engine::meshes::Composite(std::span(&tyre, 1), "Wheel"));
    const engine::ShapePart shin{engine::ShapeKind::Box, {}, {}, {0.16f, 1, 0.16f}, {0.3f, 0.2f, 0.12f, 1}};
    auto leg = std::make_shared<engine::Mesh>(engine::meshes::Composite(std::span(&shin, 1), "Leg"));
    const engine::ShapePart glow{engine::ShapeKind::Box, {}, {}, {1, 1, 1}, {1, 0.97f, 0.75f, 1}};
    auto light = std::make_shared<engine::Mesh>(engine::meshes::Composite(std::span(&glow, 1), "Light"));
    resources.AddLoader<engine::Template>([material, wheel, leg, light](std::string_view path) -> std::shared_ptr<engine::Template> {
        constexpr std::string_view folder = "Vehicles/";
        if (!path.starts_with(folder)) return nullptr;
        // "Vehicles/Name" is looked up as "Name"; a path outside the folder or a name not in the
        // table yields null.
        const json* row = FindJsonRow(path.substr(folder.size()));
        if (!row) return nullptr;
        // Composed once per template, then shared by every vehicle built from it.
        auto body = std::make_shared<engine::Mesh>(engine::meshes::Composite(Parts(*row), row->value("name", "")));
        const json copy = *row;
        // A kind other than "animal", or none at all, is built as a car.
        if (row->value("kind", "") == "animal") {
            return std::make_shared<engine::Template>(engine::Template{
                std::string(path), copy.value("name", ""),
                [copy, body, leg, material](engine::Engine& e) { return BuildAnimal(e, copy, body, leg, material); }});
        }
        return std::make_shared<engine::Template>(engine::Template{
            std::string(path), copy.value("name", ""),
            [copy, body, wheel, light, material](engine::Engine& e) { return BuildCar(e, copy, body, wheel, light, material); }});
    });
}

}  // namespace game
