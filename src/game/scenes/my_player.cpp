/*
 * Builds the player character in code: meshes from coloured boxes, clips from joint angles, an
 * animator controller, and the object tree that carries them with its cameras, weapons and network
 * parts. Meshes, skins and controller are made once, on first use, and shared by the players built
 * later. The clips find their joints by path, so the node names in BuildMyPlayer and the path
 * constants must agree. Each frame the animator writes a pose, and LookPitchPose then tilts the
 * head and arms over it. The body, the weapon holder, the name tag and the camera views are built
 * inactive and are switched on later.
 */
#include "game/scenes/my_player.h"

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/network/network_transform.h"
#include "engine/network/network_view.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/building/building_templates.h"
#include "game/building/ray_helper.h"
#include "game/character/animation_sync.h"
#include "game/character/look_at_camera.h"
#include "game/character/player_controller_rigidbody.h"
#include "game/character/smooth_camera.h"
#include "game/character/weapon_hold_pose.h"
#include "game/play_scene/player_manager.h"
#include "game/play_scene/skin_manager.h"
#include "game/combat/weapon_manager.h"
#include "game/combat/weapon_models.h"

namespace game {
namespace {

using engine::ShapeKind;
using engine::ShapePart;
using math::Color;
using math::Vec3;

constexpr Color kSkinTone{0.93f, 0.74f, 0.58f, 1};
constexpr Color kHair{0.3f, 0.19f, 0.1f, 1};
constexpr Color kEyeWhite{0.97f, 0.97f, 0.97f, 1};
constexpr Color kPupil{0.15f, 0.22f, 0.45f, 1};
constexpr Color kMouth{0.6f, 0.33f, 0.3f, 1};
constexpr Color kTrousers{0.18f, 0.21f, 0.34f, 1};
constexpr Color kShoes{0.2f, 0.15f, 0.11f, 1};
constexpr Color kBelt{0.25f, 0.2f, 0.16f, 1};
// Indexed by skin number; the first also colours the first-person sleeve. With fewer than three
// skins in kPlayerSkinCount this does not compile, and with more the added ones get a default
// colour.
constexpr std::array<Color, kPlayerSkinCount> kShirts = {Color{0.2f, 0.5f, 0.85f, 1}, Color{0.82f, 0.22f, 0.18f, 1},
                                                         Color{0.28f, 0.62f, 0.3f, 1}};

// Body measures (units). Limbs hang from their pivots (hip, shoulder, neck) so poses turn them there.
constexpr float kHipY = 0.88f;
// Equal to the hip height, so that a straight leg puts its sole at the root's own height, 0.
constexpr float kLegLength = 0.88f;
constexpr float kTorsoHeight = 0.6f, kTorsoWidth = 0.5f, kTorsoDepth = 0.28f;
constexpr float kHead = 0.36f;
constexpr float kArmLength = 0.56f, kArm = 0.18f;
// Half the torso, 0.25, plus half an arm, 0.09, plus a gap of 0.01 puts the shoulder at 0.35 and
// keeps the sleeve's inner face off the torso's side.
constexpr float kShoulderX = kTorsoWidth / 2 + kArm / 2 + 0.01f;

ShapePart Box(Vec3 position, Vec3 size, Color color) { return {ShapeKind::Box, position, {}, size, color}; }

// Joins the boxes into one mesh with a colour for each part, so the head's eight boxes need just
// one renderer and one material.
engine::MeshPtr Composite(std::initializer_list<ShapePart> parts, const char* name) {
    const std::vector<ShapePart> list(parts);
    return std::make_shared<engine::Mesh>(engine::meshes::Composite(list, name));
}

struct PlayerMeshes {
    engine::MeshPtr head, torso, belt, sleeve, hand, leg, first_person_arm;

    // Built on the first call and kept for the whole run; the players share these meshes, so
    // changing one would change it on all of them.
    static const PlayerMeshes& Get() {
        static const PlayerMeshes meshes = [] {
            PlayerMeshes m;
            const float h = kHead / 2;
            // The origin is the neck: the skull spans 0 to 0.36 above it, and the face looks along
            // +z. The eye whites stand 0.015 out of the skull and the pupils 0.007 further, so
            // that their faces do not flicker against each other.
            m.head = Composite({Box({0, h, 0}, {kHead, kHead, kHead}, kSkinTone),
                                Box({0, kHead + 0.03f, -0.01f}, {kHead + 0.04f, 0.08f, kHead + 0.04f}, kHair),
                                Box({0, h + 0.04f, -h - 0.015f}, {kHead + 0.04f, kHead * 0.75f, 0.05f}, kHair),
                                Box({-0.08f, h + 0.03f, h + 0.005f}, {0.09f, 0.06f, 0.02f}, kEyeWhite),
                                Box({0.08f, h + 0.03f, h + 0.005f}, {0.09f, 0.06f, 0.02f}, kEyeWhite),
                                Box({-0.07f, h + 0.03f, h + 0.012f}, {0.04f, 0.06f, 0.02f}, kPupil),
                                Box({0.09f, h + 0.03f, h + 0.012f}, {0.04f, 0.06f, 0.02f}, kPupil),
                                Box({0, h - 0.09f, h + 0.005f}, {0.12f, 0.035f, 0.02f}, kMouth)},
                               "PlayerHead");
            // White here and on the sleeves, so that the shirt colour comes from the skin
            // material, which SkinManager can change.
            m.torso = Composite({Box({0, kTorsoHeight / 2, 0}, {kTorsoWidth, kTorsoHeight, kTorsoDepth}, Color::White())},
                                "PlayerTorso");
            // A hundredth wider and deeper than the torso, so the belt shows outside it instead of
            // sharing its faces.
            m.belt = Composite({Box({0, 0.04f, 0}, {kTorsoWidth + 0.01f, 0.08f, kTorsoDepth + 0.01f}, kBelt)}, "PlayerBelt");
            // Runs from 0.02 above the shoulder to 0.54 below it, where the hand, hung at 0.62 and
            // 0.16 tall, takes over without a gap.
            m.sleeve = Composite({Box({0, -kArmLength / 2 + 0.02f, 0}, {kArm, kArmLength, kArm + 0.02f}, Color::White())},
                                 "PlayerSleeve");
            m.hand = Composite({Box({0, 0, 0}, {kArm - 0.02f, 0.16f, kArm}, kSkinTone)}, "PlayerHand");
            // The trousers end 0.78 below the hip, exactly where the shoe begins; the shoe's
            // bottom is at 0.88, the full leg length.
            m.leg = Composite({Box({0, -kLegLength / 2 + 0.05f, 0}, {0.22f, kLegLength - 0.1f, 0.24f}, kTrousers),
                               Box({0, -kLegLength + 0.05f, 0.04f}, {0.24f, 0.1f, 0.34f}, kShoes)},
                              "PlayerLeg");
            m.first_person_arm = Composite({Box({0, 0, 0}, {0.07f, 0.07f, 0.3f}, kShirts[0]),
                                            Box({0, 0, 0.19f}, {0.065f, 0.07f, 0.09f}, kSkinTone)},
                                           "PlayerFirstPersonArm");
            return m;
        }();
        return meshes;
    }
};

// ---- poses ---------------------------------------------------------------------------------

// The joints a pose turns (Euler degrees; +x swings a hanging limb back, -x forward; +z swings
// it to the character's right) and the offset of the whole body.
struct Pose {
    // Zero keeps the feet at the root, which is also the point that a turn of the skin goes round.
    Vec3 skin_position{};
    Vec3 skin{}, torso{}, head{}, left_arm{}, right_arm{}, left_leg{}, right_leg{};
};

// Paths from the object that holds the Animator down to the joints. They repeat the names given to
// the nodes in BuildMyPlayer; rename one there and its track no longer finds its joint.
constexpr const char* kSkinPath = "Skin";
constexpr const char* kTorsoPath = "Skin/Torso";
constexpr const char* kHeadPath = "Skin/Torso/Head";
constexpr const char* kLeftArmPath = "Skin/Torso/LeftArm";
constexpr const char* kRightArmPath = "Skin/Torso/RightArm";
constexpr const char* kLeftLegPath = "Skin/Hips/LeftLeg";
constexpr const char* kRightLegPath = "Skin/Hips/RightLeg";

// A clip that keys every joint at each pose time, so that no pose leaks into the next state.
std::shared_ptr<const engine::AnimationClip> Clip(const char* name, float length, bool loop,
                                                  std::initializer_list<std::pair<float, Pose>> keys) {
    auto clip = std::make_shared<engine::AnimationClip>(name, length, loop);
    // The tracks get their keys in the order of this list, so the times are given in rising order,
    // from 0 up to the clip's length.
    for (const auto& [time, pose] : keys) {
        clip->Track(kSkinPath).AddPosition(time, pose.skin_position).AddRotationEuler(time, pose.skin);
        clip->Track(kTorsoPath).AddRotationEuler(time, pose.torso);
        clip->Track(kHeadPath).AddRotationEuler(time, pose.head);
        clip->Track(kLeftArmPath).AddRotationEuler(time, pose.left_arm);
        clip->Track(kRightArmPath).AddRotationEuler(time, pose.right_arm);
        clip->Track(kLeftLegPath).AddRotationEuler(time, pose.left_leg);
        clip->Track(kRightLegPath).AddRotationEuler(time, pose.right_leg);
    }
    return clip;
}

// Each arm swings against the leg on its side. Stride(28, 22, 2) has the left leg 28 degrees
// forward and the left arm 22 back, with the right side the other way round; negative swings give
// the opposite step with the same lean.
Pose Stride(float legs, float arms, float lean) {
    Pose p;
    p.torso = {lean, 0, 0};
    p.left_leg = {-legs, 0, 0};
    p.right_leg = {legs, 0, 0};
    p.left_arm = {arms, 0, -4};
    p.right_arm = {-arms, 0, 4};
    return p;
}

std::shared_ptr<const engine::AnimatorController> BuildController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Player";
    // Body_Vertical_f takes part in no transition here; it is the look pitch that LookPitchPose
    // reads from the animator.
    c->AddFloat("Speed_f").AddBool("Jump_b").AddFloat("Body_Vertical_f").AddBool("Sit").AddBool("Death_b");
    c->AddBool("Fly_b").AddTrigger("Damaged");
    // The weapon poses and actions the weapon manager sets.
    c->AddInt("WeaponType_int").AddFloat("Head_Horizontal_f").AddFloat("Body_Horizontal_f");
    c->AddBool("Shoot_b").AddBool("Reload_b");

    Pose rest;
    rest.left_arm = {0, 0, -4};
    rest.right_arm = {0, 0, 4};
    Pose breathe = rest;
    // The torso leans forward by 2 degrees and the head back by 2, so the face stays level. The
    // clip ends on its first pose, so the loop closes without a jump.
    breathe.torso = {2, 0, 0};
    breathe.head = {-2, 0, 0};
    c->AddState(Clip("Idle", 2.0f, true, {{0, rest}, {1.0f, breathe}, {2.0f, rest}}));
    // The middle key is the opposite step, halfway through the clip, and the last repeats the
    // first: one loop is two steps.
    c->AddState(Clip("Walk", 0.9f, true,
                     {{0, Stride(28, 22, 2)}, {0.45f, Stride(-28, -22, 2)}, {0.9f, Stride(28, 22, 2)}}));
    c->AddState(Clip("Run", 0.55f, true,
                     {{0, Stride(50, 45, 12)}, {0.275f, Stride(-50, -45, 12)}, {0.55f, Stride(50, 45, 12)}}));

    Pose crouch = rest;
    crouch.left_leg = {-35, 0, 0};
    crouch.right_leg = {10, 0, 0};
    crouch.left_arm = {-40, 0, -10};
    crouch.right_arm = {-40, 0, 10};
    Pose leap = crouch;
    leap.left_leg = {-55, 0, 0};
    leap.right_leg = {-20, 0, 0};
    leap.left_arm = {-160, 0, -20};
    leap.right_arm = {-160, 0, 20};
    c->AddState(Clip("Jump", 0.6f, false, {{0, crouch}, {0.3f, leap}, {0.6f, crouch}}));

    // Flying leans the body forward about the feet; the offset keeps its middle where it was.
    Pose fly = rest;
    fly.skin = {75, 0, 0};
    fly.skin_position = {0, 0.55f, -0.65f};
    // Takes back 50 of the body's 75 degrees, so the face looks 25 degrees below level instead of
    // almost straight down.
    fly.head = {-50, 0, 0};
    // Nearly overhead in the body's own frame, which points the arms ahead once the body leans
    // forward.
    fly.left_arm = {-170, 0, -8};
    fly.right_arm = {-170, 0, 8};
    Pose flutter = fly;
    flutter.left_leg = {8, 0, 0};
    flutter.right_leg = {-8, 0, 0};
    c->AddState(Clip("Fly", 1.0f, true, {{0, fly}, {0.5f, flutter}, {1.0f, fly}}));

    Pose sit = rest;
    sit.left_leg = {-90, 0, 0};
    sit.right_leg = {-90, 0, 0};
    sit.left_arm = {-45, 0, -6};
    sit.right_arm = {-45, 0, 6};
    // One key is enough for a pose that does not move; the state lasts until Sit is cleared.
    c->AddState(Clip("Sit", 1.0f, true, {{0, sit}}));

    Pose flinch = rest;
    flinch.torso = {-12, 0, 0};
    // Adds to the torso's 12 degrees, so the head is thrown back by 30 in all.
    flinch.head = {-18, 0, 0};
    c->AddState(Clip("Hit", 0.3f, false, {{0, rest}, {0.1f, flinch}, {0.3f, rest}}));

    // Falling on the back: turned about the feet, lifted by half the body's depth.
    Pose standing = rest;
    Pose lying = rest;
    lying.skin = {-90, 0, 0};
    lying.skin_position = {0, kTorsoDepth / 2 + 0.01f, 0};
    lying.left_arm = {0, 0, -60};
    lying.right_arm = {0, 0, 60};
    lying.left_leg = {0, 0, -8};
    lying.right_leg = {0, 0, 8};
    // Jump, Hit and GrenadeThrow return to Idle when their clips end; this clip has no such
    // transition, so the body stays down.
    c->AddState(Clip("Death", 0.8f, false, {{0, standing}, {0.8f, lying}}));

    using Mode = engine::AnimatorConditionMode;
    constexpr float kWalking = 0.1f, kRunning = 0.75f;
    // The transitions from any state form a ranking: Death, Sit, Fly, then Jump and Hit. Each one
    // requires the higher states to be off, so a seated player with Fly_b set stays seated. A new
    // state of this kind needs the same exclusions, or two would pull against each other.
    c->AddAnyStateTransition("Death").When("Death_b");
    c->AddAnyStateTransition("Sit").When("Sit").When("Death_b", Mode::IfNot);
    c->AddAnyStateTransition("Fly").When("Fly_b").When("Death_b", Mode::IfNot).When("Sit", Mode::IfNot);
    c->AddAnyStateTransition("Jump")
        .When("Jump_b")
        .When("Death_b", Mode::IfNot)
        .When("Sit", Mode::IfNot)
        .When("Fly_b", Mode::IfNot);
    c->AddAnyStateTransition("Hit")
        .When("Damaged")
        .When("Death_b", Mode::IfNot)
        .When("Sit", Mode::IfNot)
        .When("Fly_b", Mode::IfNot);
    // At a speed of 0.8 both this test and the Walk test hold, so the stricter one is added first.
    // In the same way Run lists Idle before Walk for a sudden stop.
    c->AddTransition("Idle", "Run").When("Speed_f", Mode::Greater, kRunning);
    c->AddTransition("Idle", "Walk").When("Speed_f", Mode::Greater, kWalking);
    c->AddTransition("Walk", "Run").When("Speed_f", Mode::Greater, kRunning);
    c->AddTransition("Walk", "Idle").When("Speed_f", Mode::Less, kWalking);
    c->AddTransition("Run", "Idle").When("Speed_f", Mode::Less, kWalking);
    c->AddTransition("Run", "Walk").When("Speed_f", Mode::Less, kRunning);
    c->AddTransition("Jump", "Idle").AfterExitTime(1);
    // The grenade throw: the right arm swings over the head and forward.
    Pose wind_up = rest;
    wind_up.right_arm = {-170, 0, 10};
    Pose release = rest;
    release.right_arm = {-70, 0, 6};
    // No transition added here leads into this state; it has only the way back to Idle, so a throw
    // has to be started from outside the controller.
    c->AddState(Clip("GrenadeThrow", 0.5f, false, {{0, rest}, {0.2f, wind_up}, {0.4f, release}, {0.5f, rest}}));
    c->AddTransition("GrenadeThrow", "Idle").AfterExitTime(1);
    c->AddTransition("Hit", "Idle").AfterExitTime(1);
    c->AddTransition("Sit", "Idle").When("Sit", Mode::IfNot);
    c->AddTransition("Fly", "Idle").When("Fly_b", Mode::IfNot);
    return c;
}

// Tilts the head (and the arms a little) with the streamed look pitch, over whatever pose the
// animator set this frame: other players see where a player looks.
class LookPitchPose final : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::GameObject> head, left_arm, right_arm;

protected:
    void LateUpdate() override {
        // Only over a pose the animator wrote this frame, or the tilt would add up.
        if (!animator || !animator->IsActiveAndEnabled() || !animator->isPlaying()) return;
        // +1 straight up; the world's positive pitch looks down.
        const float pitch = -animator->GetFloat("Body_Vertical_f");
        // Looking straight up, +1, turns the head by -50 degrees, which is back. The turn is
        // multiplied on the right and so goes round the head's own axis.
        if (head) head->transform().SetLocalRotation(head->transform().localRotation() * math::Quat::Euler(pitch * 50, 0, 0));
        // Half the head's angle. The turn is multiplied on the left, round the torso's axis, so an
        // arm already swung or spread by the pose still tilts straight up or down.
        for (const auto* arm : {&left_arm, &right_arm})
            if (*arm) (*arm)->transform().SetLocalRotation(math::Quat::Euler(pitch * 25, 0, 0) * (*arm)->transform().localRotation());
    }
};

// ---- building --------------------------------------------------------------------------------

engine::GameObject* Node(engine::Engine& e, engine::Transform& parent, const char* name, Vec3 position) {
    engine::GameObject* go = e.CreateGameObject(name, &parent);
    // The body's parts carry the root's tag, so a lookup by tag treats them as the player; the
    // cameras and the name tag are made without this helper and do not get it.
    go->SetTag("Player");
    go->transform().SetLocalPosition(position);
    return go;
}

engine::GameObject* Part(engine::Engine& e, engine::Transform& parent, const char* name, Vec3 position,
                         const engine::MeshPtr& mesh, engine::MaterialPtr material) {
    engine::GameObject* go = Node(e, parent, name, position);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
}

engine::GameObject* CameraNode(engine::Engine& e, engine::Transform& parent, const char* name, Vec3 position,
                               Vec3 euler, float fov, float near_plane) {
    engine::GameObject* go = e.CreateGameObject(name, &parent);
    go->SetTag(engine::Camera::kMainCameraTag);
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalRotation(math::Quat::Euler(euler));
    auto* camera = go->AddComponent<engine::Camera>();
    camera->fieldOfView = fov;
    camera->nearClipPlane = near_plane;
    camera->farClipPlane = 500;
    // The cameras share the main-camera tag, so they start inactive; a lookup by tag should not
    // meet several at once.
    go->SetActive(false);
    return go;
}

// The name tag: a small world-space canvas over the head that turns to the camera.
engine::GameObject* NameTag(engine::Engine& e, engine::Transform& head) {
    engine::GameObject* tag = e.CreateGameObject("NickName", &head);
    // Comes before the size is set: the RectTransform fetched below has to exist by then, and
    // nothing else here adds one.
    auto* canvas = tag->AddComponent<engine::ui::Canvas>();
    canvas->SetRenderMode(engine::ui::RenderMode::WorldSpace);
    tag->GetComponent<engine::ui::RectTransform>()->SetSizeDelta({260, 48});
    // The centre is 0.68 above the neck. At the scale below, 260 by 48 becomes about 1.56 by 0.29
    // units, so the lower edge clears the hair by about 0.1.
    tag->transform().SetLocalPosition({0, kHead + 0.32f, 0});
    tag->transform().SetLocalScale({0.006f, 0.006f, 0.006f});
    tag->AddComponent<LookAtCamera>();

    engine::GameObject* label = e.CreateGameObject("Name", &tag->transform());
    auto* rect = label->AddComponent<engine::ui::RectTransform>();
    // Anchored to the corners of the tag with no extra size, the label fills it. Longer nicknames
    // run over the sides instead of wrapping.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* text = label->AddComponent<engine::ui::Text>();
    text->SetFontSize(34);
    text->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    text->SetHorizontalOverflow(engine::ui::HorizontalWrapMode::Overflow);
    // A nickname is the player's own text; with markup off, tags typed into it show as plain
    // characters.
    text->SetSupportRichText(false);
    text->SetColor(Color::White());
    auto* outline = label->AddComponent<engine::ui::Outline>();
    outline->effectColor = {0, 0, 0, 1};
    outline->effectDistance = {2, -2};
    tag->SetActive(false);
    return tag;
}

}  // namespace

std::shared_ptr<const PlayerSkinsDataBase> PlayerSkins() {
    // One table for all players, so they share the materials: recolouring one would recolour
    // everyone who wears it.
    static const std::shared_ptr<const PlayerSkinsDataBase> skins = [] {
        auto db = std::make_shared<PlayerSkinsDataBase>();
        for (int i = 0; i < kPlayerSkinCount; ++i) {
            auto m = std::make_shared<engine::Material>(engine::MaterialShader::Standard, "PlayerSkin" + std::to_string(i));
            m->SetColor(kShirts[static_cast<std::size_t>(i)]);
            // The place in the list is the skin number, so the order of kShirts must not change
            // without changing what the numbers mean.
            db->skins.push_back(m);
        }
        return db;
    }();
    return skins;
}

std::shared_ptr<const engine::AnimatorController> PlayerAnimatorController() {
    // The controller holds just states and rules and is const, so the players can share it.
    static const std::shared_ptr<const engine::AnimatorController> controller = BuildController();
    return controller;
}

engine::GameObject* BuildMyPlayer(engine::Engine& e) {
    static const auto body = std::make_shared<engine::Material>(engine::MaterialShader::Standard, "PlayerBody");
    const PlayerMeshes& meshes = PlayerMeshes::Get();
    // The shirt a player wears until SkinManager puts another skin material on it.
    const engine::MaterialPtr shirt = PlayerSkins()->skins[0];

    engine::GameObject* root = e.CreateGameObject("MyPlayer");
    root->SetTag("Player");
    auto* rigidbody = root->AddComponent<engine::Rigidbody>();
    rigidbody->SetMass(60);
    // Keeps collisions from tipping the capsule over; turning is left to the code that moves the
    // player.
    rigidbody->SetFreezeRotation(true);
    auto* capsule = root->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.35f);
    capsule->SetHeight(1.9f);
    // Half the height, so the capsule stands on the root's origin and reaches 1.9, about the top
    // of the hair at 1.91.
    capsule->SetCenter({0, 0.95f, 0});
    auto* view = root->AddComponent<engine::NetworkView>();
    auto* animator = root->AddComponent<engine::Animator>();
    animator->SetController(PlayerAnimatorController());
    auto* audio = root->AddComponent<engine::AudioSource>();
    audio->playOnAwake = false;
    audio->spatialBlend = 1;

    // The body.
    engine::GameObject* skin = Node(e, root->transform(), "Skin", {});
    engine::GameObject* hips = Node(e, skin->transform(), "Hips", {0, kHipY, 0});
    Part(e, hips->transform(), "LeftLeg", {-0.12f, 0, 0}, meshes.leg, body);
    Part(e, hips->transform(), "RightLeg", {0.12f, 0, 0}, meshes.leg, body);
    engine::GameObject* torso = Part(e, skin->transform(), "Torso", {0, kHipY, 0}, meshes.torso, shirt);
    Part(e, torso->transform(), "Belt", {}, meshes.belt, body);
    engine::GameObject* head = Part(e, torso->transform(), "Head", {0, kTorsoHeight, 0}, meshes.head, body);
    const float shoulder_y = kTorsoHeight - 0.04f;
    engine::GameObject* left_arm = Part(e, torso->transform(), "LeftArm", {-kShoulderX, shoulder_y, 0}, meshes.sleeve, shirt);
    engine::GameObject* right_arm = Part(e, torso->transform(), "RightArm", {kShoulderX, shoulder_y, 0}, meshes.sleeve, shirt);
    Part(e, left_arm->transform(), "Hand", {0, -kArmLength - 0.06f, 0}, meshes.hand, body);
    engine::GameObject* right_hand = Part(e, right_arm->transform(), "Hand", {0, -kArmLength - 0.06f, 0}, meshes.hand, body);
    engine::GameObject* nick = NameTag(e, head->transform());
    skin->SetActive(false);

    // The third-person weapon holder waits on the body until the skin is shown.
    engine::GameObject* holder = Node(e, root->transform(), "WeaponHolder", {});
    holder->SetActive(false);

    // The cameras.
    engine::GameObject* first = CameraNode(e, root->transform(), "FirstPersonCamera", {0, kPlayerEyeHeight, 0.12f}, {}, 65, 0.05f);
    engine::GameObject* arm = Part(e, first->transform(), "Arm", {0.3f, -0.25f, 0.5f}, meshes.first_person_arm, body);
    arm->transform().SetLocalRotation(math::Quat::Euler(-4, -14, 0));
    arm->AddComponent<SmoothCamera>();  // the arm lags a little behind the look
    // Third person: a rig at the shoulders that the look pitches, its camera behind and above,
    // so looking up and down swings the view round the body.
    engine::GameObject* third = e.CreateGameObject("ThirdPersonCamera", &root->transform());
    // With the rig level, the camera ends up 2.6 high and 4 behind, and its centre line, 18
    // degrees down, passes the body at a height of about 1.3.
    third->transform().SetLocalPosition({0.35f, 1.7f, 0});
    // High and steep enough that the feet stay above the hearts and the hotbar.
    CameraNode(e, third->transform(), "Camera", {0, 0.9f, -4.0f}, {18, 0, 0}, 60, 0.1f)->SetActive(true);
    // The camera inside is left on, so switching the rig alone turns the whole view on or off.
    third->SetActive(false);
    engine::GameObject* dead = CameraNode(e, root->transform(), "DeathCamera", {0, 3.4f, -3.2f}, {48, 0, 0}, 60, 0.1f);

    auto* health = root->AddComponent<PlayerManager>();
    health->camera = engine::Ref<engine::GameObject>(first);
    root->SetLayer(kPlayerLayer);  // the building ray passes through players
    root->AddComponent<RayHelper>()->camera = engine::Ref<engine::GameObject>(first);
    health->death_camera = engine::Ref<engine::GameObject>(dead);
    health->FirstPersonCamera = engine::Ref<engine::GameObject>(first);
    health->ThirdPersonCamera = engine::Ref<engine::GameObject>(third);
    // The synthesised clips, when the program registered them.
    health->hit_sound = e.resources().Load<engine::AudioClip>("Sounds/NonLanguage/Hurt");
    health->eat_sound = e.resources().Load<engine::AudioClip>("Sounds/NonLanguage/Eat");

    auto* movement = root->AddComponent<PlayerControllerRigidbody>();
    movement->camera = engine::Ref<engine::GameObject>(first);
    movement->playerSpeed = 5;
    movement->fly_speed = 10;

    auto* sync = root->AddComponent<AnimationSync>();
    sync->camera = engine::Ref<engine::GameObject>(first);

    // Needs the first-person camera and the holder, and must come before the hold pose below,
    // which takes network_hand_objects from its result.
    WeaponManager* weapons = BuildPlayerWeapons(e, *root, *first, *holder);

    auto* skins = root->AddComponent<SkinManager>();
    skins->m_PlayerSkinsDataBase = PlayerSkins();
    skins->skin = engine::Ref<engine::GameObject>(skin);
    // Just the shirt parts change with the skin; the head, hands, belt and legs keep the body
    // material and their own colours.
    for (engine::GameObject* clothes : {torso, left_arm, right_arm})
        skins->skin_mesh.emplace_back(clothes->GetComponent<engine::MeshRenderer>());
    skins->weapon_root_hand = engine::Ref<engine::GameObject>(right_hand);
    skins->head_root = engine::Ref<engine::GameObject>(head);
    skins->root_weapon = engine::Ref<engine::GameObject>(holder);
    skins->nick_name = engine::Ref<engine::GameObject>(nick);
    skins->animator = engine::Ref<engine::Animator>(animator);

    auto* pitch = root->AddComponent<LookPitchPose>();
    pitch->animator = engine::Ref<engine::Animator>(animator);
    pitch->head = engine::Ref<engine::GameObject>(head);
    pitch->left_arm = engine::Ref<engine::GameObject>(left_arm);
    pitch->right_arm = engine::Ref<engine::GameObject>(right_arm);
    auto* hold = root->AddComponent<WeaponHoldPose>();
    hold->animator = engine::Ref<engine::Animator>(animator);
    hold->root = engine::Ref<engine::GameObject>(root);
    hold->torso = engine::Ref<engine::GameObject>(torso);
    hold->head = engine::Ref<engine::GameObject>(head);
    hold->left_arm = engine::Ref<engine::GameObject>(left_arm);
    hold->right_arm = engine::Ref<engine::GameObject>(right_arm);
    hold->holder = engine::Ref<engine::GameObject>(holder);
    hold->carried = weapons->network_hand_objects;

    auto* transform_sync = root->AddComponent<engine::NetworkTransform>();
    transform_sync->yaw_only = true;  // the body stays upright; the camera's pitch goes with AnimationSync
    // Every copy of the player is built by this function, so the sending and the receiving side
    // hold the observed components in the same order. Keep it fixed when adding one.
    view->observed.emplace_back(transform_sync);
    view->observed.emplace_back(sync);
    view->observed.emplace_back(weapons);
    return root;
}

// Hands over the builder itself, not a built player.
void RegisterPlayerTemplate(engine::Engine& engine) { engine.resources().RegisterTemplate(kMyPlayerPath, BuildMyPlayer); }

}  // namespace game
