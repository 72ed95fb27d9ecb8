/*
 * Builds the scene objects for weapons out of the weapon table. BuildPlayerWeapons walks the specs
 * in table order and makes two models from one set of meshes, a first-person one with behaviour
 * and a bare one for the body, and stores both in the manager under the weapon's number.
 * RegisterCombatTemplates stores builders for the hit effects and the thrown grenade under the
 * table's effect paths, the same strings the manager receives, so the two functions must keep
 * reading the same table. The helpers above them make the meshes, animation states, held objects
 * and particle bursts that both use.
 */
#include "game/combat/weapon_models.h"

#include <memory>
#include <string>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_burst.h"
#include "game/character/player_controller_rigidbody.h"
#include "game/combat/explosion_flash.h"
#include "game/combat/gravi_gun.h"
#include "game/combat/thrown_grenade.h"
#include "game/combat/walk_sway.h"
#include "game/combat/weapon_manager.h"
#include "game/combat/weapon_table.h"
#include "game/sounds/game_sounds.h"

namespace game {
namespace {

using math::Vec3;

// Where the first-person models sit in front of the eyes, and the body's models in the hand.
constexpr Vec3 kFirstPersonOffset{0.2f, -0.17f, 0.42f};
constexpr float kFirstPersonScale = 0.5f;  // the eyes are close: the models are drawn small
constexpr Vec3 kBodyOffset{0, -0.04f, 0.12f};

// One material instance serves the weapon parts and held objects of all players, so editing it in
// place would change them all. To alter a single object, give its renderer another material.
engine::MaterialPtr PlainMaterial() {
    static const auto m = std::make_shared<engine::Material>(engine::MaterialShader::Standard, "WeaponBody");
    return m;
}

// Makes a new mesh on each call, so callers keep the result and pass it to every model that shows
// the same weapon.
engine::MeshPtr GroupMesh(const WeaponSpec& spec, const WeaponShapeGroup& group) {
    return std::make_shared<engine::Mesh>(engine::meshes::Composite(group.parts, spec.model + "/" + group.name));
}

// One model: an empty root named after the weapon, a child per shape group.
engine::GameObject* BuildModel(engine::Engine& e, engine::Transform& parent, const WeaponSpec& spec,
                               const std::vector<engine::MeshPtr>& meshes, Vec3 offset) {
    engine::GameObject* model = e.CreateGameObject(spec.model, &parent);
    model->transform().SetLocalPosition(offset);
    // Meshes are matched to groups by position: the vector needs one entry per group, in the same
    // order, or the index runs past its end.
    for (std::size_t i = 0; i < spec.groups.size(); ++i) {
        engine::GameObject* part = e.CreateGameObject(spec.groups[i].name, &model->transform());
        part->AddComponent<engine::MeshFilter>()->SetSharedMesh(meshes[i]);
        part->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(PlainMaterial());
    }
    return model;
}

// Each action state falls back to Idle once it has played through. No transition added here leaves
// Idle, so an action has to be started by its state name, and renaming a state breaks whoever
// plays it.
std::shared_ptr<const engine::AnimatorController> WeaponController(const WeaponSpec& spec) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Weapon " + spec.model;
    c->AddState("Idle", 1.0f, true);
    // "Attack 2" lasts 80% of 1 / fire_rate: a rate of 2 gives 0.5 * 0.8 = 0.4 seconds, so the
    // swing is over before the next one is due. The rate must not be zero. A weapon without a
    // reload time still gets a one-second "Reload", which keeps the state's length above zero.
    const std::pair<const char*, float> states[] = {
        {"Attack 2", 1 / spec.fire_rate * 0.8f}, {"Hold", 0.4f}, {"Fire", 0.08f},
        {"Reload", spec.reload_seconds > 0 ? spec.reload_seconds : 1.0f}, {"Reload Grenade", 0.3f},
        {"Jump", 0.45f}, {"Draw", 0.3f}};
    for (const auto& [name, length] : states) {
        c->AddState(name, length);
        c->AddTransition(name, "Idle").AfterExitTime(1);
    }
    return c;
}

// An empty name means the weapon has no such sound and gives a null clip instead of a lookup of
// the bare folder.
std::shared_ptr<const engine::AudioClip> Sound(engine::Engine& e, const std::string& name) {
    if (name.empty()) return nullptr;
    return e.resources().Load<engine::AudioClip>(std::string(kGameSoundsFolder) + name);
}

// The bare hands' held objects: 0 a block (its material set when held), 1 a door, 2 a sign.
std::vector<engine::Ref<engine::GameObject>> HandObjects(engine::Engine& e, engine::Transform& parent, Vec3 offset, float scale) {
    using engine::ShapeKind;
    // The three meshes are static because this function runs twice per player, for the eyes and
    // for the body; all players then share one copy of each.
    static const auto block = std::make_shared<engine::Mesh>(engine::meshes::Composite(
        std::vector<engine::ShapePart>{{ShapeKind::Box, {}, {}, {1, 1, 1}, math::Color::White()}}, "HeldBlock"));
    static const auto door = std::make_shared<engine::Mesh>(engine::meshes::Composite(
        std::vector<engine::ShapePart>{{ShapeKind::Box, {}, {}, {0.5f, 1, 0.06f}, {0.55f, 0.36f, 0.2f, 1}},
                                       {ShapeKind::Sphere, {0.18f, 0, 0.05f}, {}, {0.06f, 0.06f, 0.06f}, {0.85f, 0.75f, 0.3f, 1}}},
        "HeldDoor"));
    static const auto sign = std::make_shared<engine::Mesh>(engine::meshes::Composite(
        std::vector<engine::ShapePart>{{ShapeKind::Box, {0, -0.4f, 0}, {}, {0.07f, 0.8f, 0.07f}, {0.45f, 0.3f, 0.15f, 1}},
                                       {ShapeKind::Box, {0, 0.1f, 0}, {}, {0.7f, 0.4f, 0.05f}, {0.75f, 0.58f, 0.35f, 1}}},
        "HeldSign"));
    std::vector<engine::Ref<engine::GameObject>> out;
    const char* names[] = {"HeldBlock", "HeldDoor", "HeldSign"};
    const engine::MeshPtr meshes[] = {block, door, sign};
    // Names, meshes and sizes run in parallel, and the position is the hand object's number, so a
    // new object needs an entry in all three and a higher loop bound. The size is multiplied by
    // `scale`: the body's block is 0.22 * 1.2 = 0.264 units wide.
    const float sizes[] = {0.22f, 0.5f, 0.4f};
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* go = e.CreateGameObject(names[i], &parent);
        go->transform().SetLocalPosition(offset);
        const float s = sizes[i] * scale;
        go->transform().SetLocalScale({s, s, s});
        go->AddComponent<engine::MeshFilter>()->SetSharedMesh(meshes[i]);
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(PlainMaterial());
        // Every held object starts hidden; one is shown only when it is selected.
        go->SetActive(false);
        out.emplace_back(go);
    }
    return out;
}

// Particles leave at between 40% and 100% of `speed`, so 5 gives 2 to 5. The object has no parent
// and removes itself when the burst ends; a caller that nests it or needs it longer has to change
// that afterwards.
engine::GameObject* Burst(engine::Engine& e, const char* name, int count, float size, float speed, float life,
                          math::Color color, engine::ParticleShape shape = engine::ParticleShape::Cube) {
    engine::GameObject* go = e.CreateGameObject(name);
    auto* burst = go->AddComponent<engine::ParticleBurst>();
    burst->count = count;
    burst->size = size;
    burst->minSpeed = speed * 0.4f;
    burst->maxSpeed = speed;
    burst->lifetime = life;
    burst->color = color;
    burst->shape = shape;
    burst->spreadAngle = 70;
    burst->destroyWhenDone = true;
    return go;
}

// A burst along the object's forward (the hit normal), with `sound` played once.
engine::GameObject* HitEffect(engine::Engine& e, const char* name, int count, float size, float speed, float life,
                              math::Color color, const char* sound) {
    engine::GameObject* go = Burst(e, name, count, size, speed, life, color);
    // A null `sound` leaves the effect without an audio source at all.
    if (sound) {
        auto* audio = go->AddComponent<engine::AudioSource>();
        audio->spatialBlend = 1;
        audio->SetClip(Sound(e, sound));
        audio->playOnAwake = true;
    }
    return go;
}

// Points the bursts of a freshly placed effect along its forward (the hit normal).
class AlignBurst final : public engine::Component {
protected:
    // The direction is read once, at creation, so the object must already have its rotation by
    // then. Child bursts such as dust and smoke are turned too, inactive ones included.
    void Created() override {
        for (auto* b : gameObject().GetComponentsInChildren<engine::ParticleBurst>(true)) b->direction = transform().forward();
    }
};

// The root carries the physics, the explosion sound and ThrownGrenade, while the shell and the
// blast are children that can be shown or hidden separately. ThrownGrenade is added last, when the
// parts it may look for exist.
engine::GameObject* GrenadeObject(engine::Engine& e) {
    const WeaponTable& table = Weapons();
    engine::GameObject* root = e.CreateGameObject("Grenade");
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetMass(0.4f);
    auto* ball = root->AddComponent<engine::SphereCollider>();
    ball->SetRadius(0.08f);
    auto* audio = root->AddComponent<engine::AudioSource>();
    audio->spatialBlend = 1;
    // The clip must stay silent at the throw; it is there for the explosion.
    audio->playOnAwake = false;
    audio->SetClip(Sound(e, "Explosion"));
    // Weapon number 8 supplies the grenade's look. With a shorter table, such as the empty one
    // after a failed parse, the grenade still flies and collides but has no shell.
    if (table.weapons.size() > 8) {
        const WeaponSpec& spec = table.weapons[8];
        std::vector<engine::MeshPtr> meshes;
        for (const auto& g : spec.groups) meshes.push_back(GroupMesh(spec, g));
        engine::GameObject* shell = BuildModel(e, root->transform(), spec, meshes, {});
        shell->SetName("Shell");
        shell->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
    }
    engine::GameObject* fire = Burst(e, "Blast", 40, 0.35f, 9, 0.9f, {1.0f, 0.55f, 0.15f, 1});
    fire->transform().SetParent(&root->transform(), false);
    fire->GetComponent<engine::ParticleBurst>()->spreadAngle = 180;
    // Burst turns self-removal on; here it is turned off because the blast belongs to the grenade,
    // and the child stays inactive so that it does not go off at the throw.
    fire->GetComponent<engine::ParticleBurst>()->destroyWhenDone = false;
    fire->SetActive(false);
    root->AddComponent<ThrownGrenade>();
    return root;
}

}  // namespace

// Expects a root that already has its PlayerControllerRigidbody, since the sway looks it up here,
// once. With an empty table the manager still gets its body hand objects, but both weapon lists
// stay empty.
WeaponManager* BuildPlayerWeapons(engine::Engine& e, engine::GameObject& root, engine::GameObject& first_person_camera,
                                  engine::GameObject& holder) {
    const WeaponTable& table = Weapons();
    auto* manager = root.AddComponent<WeaponManager>();
    manager->camera = engine::Ref<engine::GameObject>(&first_person_camera);
    manager->hit_gun_particle = table.gun_effect;
    manager->hit_rpg_particle = table.rpg_effect;
    manager->hit_grenade_particle = table.grenade_effect;
    manager->hit_pickaxe_particle = table.pickaxe_effect;

    engine::GameObject* local_root = e.CreateGameObject("WeaponRoot", &first_person_camera.transform());
    local_root->AddComponent<WalkSway>()->player_controller =
        engine::Ref<PlayerControllerRigidbody>(root.GetComponent<PlayerControllerRigidbody>());
    // Each pass adds one entry to both lists, and the parser guarantees that a spec's number
    // equals its position, so one weapon number indexes either list. Skipping a spec in this loop
    // would shift every later weapon.
    for (const WeaponSpec& spec : table.weapons) {
        std::vector<engine::MeshPtr> meshes;
        for (const auto& g : spec.groups) meshes.push_back(GroupMesh(spec, g));

        engine::GameObject* model = BuildModel(e, local_root->transform(), spec, meshes, kFirstPersonOffset);
        model->transform().SetLocalScale({kFirstPersonScale, kFirstPersonScale, kFirstPersonScale});
        model->AddComponent<engine::Animator>()->SetController(WeaponController(spec));
        auto* audio = model->AddComponent<engine::AudioSource>();
        audio->playOnAwake = false;
        std::vector<engine::Ref<engine::GameObject>> hand_objects;
        // Only the bare hands, weapon 0, hold objects. As children of the model they also take its
        // scale of 0.5, so the block appears 0.22 * 0.5 = 0.11 units wide, and they vanish when
        // the model is hidden.
        if (spec.number == 0) hand_objects = HandObjects(e, model->transform(), {0, 0.02f, 0.1f}, 1);
        auto* weapon = model->AddComponent<Weapon>();
        // Chosen by model name, not by kind: renaming the model in the table would drop this
        // component without an error.
        if (spec.model == "GravityGun") model->AddComponent<GraviGun>();
        {
            Weapon& w = *weapon;
            w.type_weapon = spec.kind;
            w.clip_size = spec.clip;
            w.ammo_in_clip = spec.clip;
            w.damage = spec.damage;
            w.fireRate = spec.fire_rate;
            w.distance = spec.distance;
            w.fire_sound = Sound(e, spec.fire_sound);
            w.reload_sound = Sound(e, spec.reload_sound);
            w.hand_objects = hand_objects;
            w.WeaponType_int = spec.pose_weapon_type;
            w.Head_Horizontal_f = spec.pose_head;
            w.Body_Horizontal_f = spec.pose_body;
            // Only weapon 0 has entries here, and entry 0 is the block, whose renderer is kept so
            // that its material can follow the block type in hand.
            if (!hand_objects.empty())
                w.block_mesh_render = engine::Ref<engine::MeshRenderer>(hand_objects[0]->GetComponent<engine::MeshRenderer>());
        }
        // Matches the manager's starting state: current_local_weapon is 0, so the bare hands show,
        // and current_network_weapon is -1, so every body model below starts hidden.
        model->SetActive(spec.number == 0);
        manager->local_weapons.emplace_back(weapon);

        // The body's copy shares the meshes but has no Weapon, animator or audio source; it is
        // only there to be seen.
        engine::GameObject* body_model = BuildModel(e, holder.transform(), spec, meshes, kBodyOffset);
        body_model->SetActive(false);
        manager->network_weapons.emplace_back(body_model);
    }
    manager->network_hand_objects = HandObjects(e, holder.transform(), {0, -0.05f, 0.15f}, 1.2f);
    return manager;
}

void RegisterCombatTemplates(engine::Engine& engine) {
    auto& r = engine.resources();
    const WeaponTable& table = Weapons();
    r.RegisterTemplate(table.gun_effect, [](engine::Engine& e) {
        engine::GameObject* go = HitEffect(e, "HitGun", 14, 0.05f, 5, 0.45f, {1.0f, 0.85f, 0.4f, 1}, nullptr);
        engine::GameObject* dust = Burst(e, "Dust", 6, 0.12f, 1.5f, 0.7f, {0.6f, 0.58f, 0.55f, 1}, engine::ParticleShape::Quad);
        // Passing false keeps the child's local placement, so the dust sits exactly on the
        // effect's origin, the hit point.
        dust->transform().SetParent(&go->transform(), false);
        go->AddComponent<AlignBurst>();
        return go;
    });
    r.RegisterTemplate(table.rpg_effect, [](engine::Engine& e) {
        engine::GameObject* go = HitEffect(e, "HitRpg", 45, 0.3f, 9, 0.9f, {1.0f, 0.5f, 0.1f, 1}, "Explosion");
        engine::GameObject* smoke = Burst(e, "Smoke", 20, 0.6f, 2.5f, 1.8f, {0.25f, 0.25f, 0.25f, 1}, engine::ParticleShape::Quad);
        smoke->transform().SetParent(&go->transform(), false);
        // Only the fireball is widened; the smoke keeps the 70 degrees set by Burst.
        go->GetComponent<engine::ParticleBurst>()->spreadAngle = 120;
        go->AddComponent<AlignBurst>();
        return go;
    });
    r.RegisterTemplate(table.pickaxe_effect, [](engine::Engine& e) {
        engine::GameObject* go = HitEffect(e, "HitPickAxe", 10, 0.08f, 3, 0.6f, {0.55f, 0.5f, 0.45f, 1}, nullptr);
        go->AddComponent<AlignBurst>();
        return go;
    });
    r.RegisterTemplate(table.grenade_effect, GrenadeObject);
    // The explosion of an explosive prop: a larger burst of the rocket's kind, a short flash and
    // its sound.
    r.RegisterTemplate("Particle/Explosion", [](engine::Engine& e) {
        // The spread is opened to 180 and no AlignBurst is added, so this blast does not depend on
        // a hit normal. Its path is fixed here rather than read from the table.
        engine::GameObject* go = HitEffect(e, "Explosion", 70, 0.45f, 10, 1.4f, {1.0f, 0.55f, 0.12f, 1}, "Explosion");
        engine::GameObject* smoke = Burst(e, "Smoke", 30, 0.9f, 3.0f, 2.4f, {0.22f, 0.22f, 0.22f, 1}, engine::ParticleShape::Quad);
        smoke->transform().SetParent(&go->transform(), false);
        engine::GameObject* flash = e.CreateGameObject("Flash", &go->transform());
        flash->AddComponent<ExplosionFlash>();
        go->GetComponent<engine::ParticleBurst>()->spreadAngle = 180;
        return go;
    });
}

}  // namespace game
