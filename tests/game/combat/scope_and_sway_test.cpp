// The sniper scope's steps and the walk sway's physics-step rule.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/toggle.h"
#include "game/character/third_person_toggle.h"
#include "game/combat/sniper_scope_toggle.h"
#include "game/combat/walk_sway.h"
#include "game/hud/gui_manager.h"
#include "game/combat/weapon_manager.h"
#include "game/play_scene/player_manager.h"
#include "play_world.h"

namespace {

using game::WalkSway;

// Step works from the phase stored before the call: it takes the target from the old timer and
// then advances it. The first row shows the order, since it starts with speed 0 and expects the
// phase still at 0, although the call leaves the speed at 0.21.
TEST(WalkSwayRule, StepsThePhaseAndTheTarget) {
    testing_support::TestWorld world;
    engine::GameObject* go = world.engine().CreateGameObject("WeaponRoot");
    go->transform().SetLocalPosition({0.2f, -0.1f, 0.5f});
    auto* sway = go->AddComponent<WalkSway>();
    // The position has to be set before AddComponent, because midpoint must already hold it right
    // after the add. Every grounded target below is an offset from this point.
    ASSERT_EQ(sway->midpoint, (math::Vec3{0.2f, -0.1f, 0.5f}));

    struct Row { const char* what; bool grounded, move, running; float timer_before, speed_before, amount_before;
                 float timer_after, speed_after, amount_after; math::Vec3 target; };
    const float t1 = 0.5f;
    // Worked through for the walking row: sin(0.5) x 0.1 + 0.2 is about 0.248 and sin(1) x 0.1 -
    // 0.1 is about -0.016. In the last row 6.2 + 0.21 = 6.41 passes 2 pi, so the stored phase is
    // about 0.127, while the target still uses 6.2.
    const Row rows[] = {
        {"sin(2 x 0) is 0: the rest position, then the walk step", true, true, false, 0, 0, 0, 0, 0.21f, 0.1f, {0.2f, -0.1f, 0.5f}},
        {"walking: both sines of the old phase, z stays 0", true, true, false, t1, 0.21f, 0.1f, t1 + 0.21f, 0.21f, 0.1f,
         {std::sin(t1) * 0.1f + 0.2f, std::sin(2 * t1) * 0.1f - 0.1f, 0}},
        {"running", true, true, true, t1, 0.35f, 0.1f, t1 + 0.35f, 0.35f, 0.1f,
         {std::sin(t1) * 0.1f + 0.2f, std::sin(2 * t1) * 0.1f - 0.1f, 0}},
        {"standing: 0.1 at 0.3 of the amplitude", true, false, false, t1, 0.1f, 0.03f, t1 + 0.1f, 0.1f, 0.03f,
         {std::sin(t1) * 0.03f + 0.2f, std::sin(2 * t1) * 0.03f - 0.1f, 0}},
        {"in the air the target is the origin", false, true, false, t1, 0.21f, 0.1f, t1 + 0.21f, 0.21f, 0.1f, {0, 0, 0}},
        {"the phase wraps past 2 pi", true, true, false, 6.2f, 0.21f, 0.1f, 6.41f - 6.2831855f, 0.21f, 0.1f,
         {std::sin(6.2f) * 0.1f + 0.2f, std::sin(12.4f) * 0.1f - 0.1f, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // All the state a row depends on is written here, so no row inherits the phase or speed of
        // the one before it.
        sway->timer = r.timer_before;
        sway->bobbingSpeed = r.speed_before;
        sway->BobbingAmount = r.amount_before;
        sway->running = r.running;
        const math::Vec3 target = sway->Step(r.grounded, r.move);
        EXPECT_NEAR(sway->timer, r.timer_after, 1e-5f);
        EXPECT_FLOAT_EQ(sway->bobbingSpeed, r.speed_after);
        EXPECT_FLOAT_EQ(sway->BobbingAmount, r.amount_after);
        EXPECT_LT((target - r.target).Length(), 1e-5f);
    }
    // The follow moves t = clamp(frame time x smooth, 0, 1) of the way.
    go->transform().SetLocalPosition({0, 0, 0});
    // A frame of 0.05 at smooth 10 gives t = 0.5, half of the way from the origin. The second call
    // gives 10, which must be clamped to 1; unclamped it would shoot far past the target.
    sway->smooth = 10;
    sway->Follow({1, 2, 3}, 0.05f);
    EXPECT_LT((go->transform().localPosition() - math::Vec3{0.5f, 1, 1.5f}).Length(), 1e-5f);
    sway->Follow({1, 2, 3}, 1.0f);
    EXPECT_LT((go->transform().localPosition() - math::Vec3{1, 2, 3}).Length(), 1e-5f);
}

// An offline play scene with a small scope HUD wired to the toggle and the sniper rifle already in
// the hand. The toggle object stays inactive, so each test chooses when the scope is activated.
struct Scoped : play_test::OfflinePlay {
    Scoped() {
        engine::GameObject* hud = engine().CreateGameObject("ScopeHud");
        menu = engine().CreateGameObject("SpawnMenu", &hud->transform());
        hotbar = engine().CreateGameObject("Hotbar", &hud->transform());
        panel = engine().CreateGameObject("SniperPanel", &hud->transform());
        panel->SetActive(false);
        toggle_object = engine().CreateGameObject("ScopeToggle", &hud->transform());
        toggle_object->SetActive(false);
        toggle_object->AddComponent<engine::ui::Toggle>();
        scope = toggle_object->AddComponent<game::SniperScopeToggle>();
        scope->spawnmenu = engine::Ref<engine::GameObject>(menu);
        scope->UItoDisable.emplace_back(hotbar);
        scope->sniperpanel = engine::Ref<engine::GameObject>(panel);
        // The player's children are searched first and the whole scene second. The result can
        // still be null, so a test that uses it asserts it first.
        third = gm().player->GetComponentInChildren<game::ThirdPersonToggle>(true);
        if (!third) third = engine().FindObjectOfType<game::ThirdPersonToggle>(true);
        scope->thirdPersonToggle = engine::Ref<game::ThirdPersonToggle>(third);
        inventory().SetItem(0, 105);
        inventory().UseItem(0);
        world.Step(2);
    }
    float Fov() { return engine::Camera::Main(engine())->fieldOfView; }
    engine::GameObject *menu, *hotbar, *panel, *toggle_object;
    game::SniperScopeToggle* scope = nullptr;
    game::ThirdPersonToggle* third = nullptr;
};

TEST(SniperScope, ZoomsInStepsAndZoomsOut) {
    Scoped s;
    s.toggle_object->SetActive(true);
    auto* toggle = s.toggle_object->GetComponent<engine::ui::Toggle>();
    EXPECT_FALSE(toggle->isOn()) << "activation resets to off";
    auto& wm = *dynamic_cast<game::WeaponManager*>(s.gm().player_data.weapon_manager.Get());
    ASSERT_EQ(wm.current_local_weapon, 6);
    // The weapon number is asserted first because this child name belongs to the model of weapon
    // 6.
    engine::Transform* body = wm.CurrentWeapon()->transform().Find("sniper_3_main");
    ASSERT_NE(body, nullptr);

    toggle->SetIsOn(true);
    EXPECT_FALSE(body->gameObject().activeSelf()) << "the rifle body hides";
    EXPECT_FALSE(s.menu->activeSelf());
    EXPECT_FALSE(s.hotbar->activeSelf());
    EXPECT_TRUE(s.panel->activeSelf());
    EXPECT_FLOAT_EQ(s.Fov(), 15);
    // ZoomButton steps on from the current zoomlvl, which equals the field of view: 15, 10, 5, 1
    // and round to 15 again.
    for (float expected : {10.0f, 5.0f, 1.0f, 15.0f}) {
        s.scope->ZoomButton();
        EXPECT_FLOAT_EQ(s.Fov(), expected);
        EXPECT_EQ(s.scope->zoomlvl, static_cast<int>(expected));
    }
    // 7 is none of the four steps, so the button finds no successor for it and the camera keeps
    // the 15 of the last valid press.
    s.scope->zoomlvl = 7;
    s.scope->ZoomButton();
    EXPECT_EQ(s.scope->zoomlvl, 7) << "any other value leaves everything";
    EXPECT_FLOAT_EQ(s.Fov(), 15);

    // zoomlvl still holds 7 here, so switching off has to restore the view to 60 whatever the zoom
    // step was.
    toggle->SetIsOn(false);
    EXPECT_TRUE(body->gameObject().activeSelf());
    EXPECT_TRUE(s.menu->activeSelf());
    EXPECT_TRUE(s.hotbar->activeSelf());
    EXPECT_FALSE(s.panel->activeSelf());
    EXPECT_FLOAT_EQ(s.Fov(), 60);
}

TEST(SniperScope, ReturnsToThirdPersonWhenThatModeIsOn) {
    Scoped s;
    ASSERT_NE(s.third, nullptr);
    s.toggle_object->SetActive(true);
    auto* toggle = s.toggle_object->GetComponent<engine::ui::Toggle>();
    // The flag is what the scope has to respect on the way out. ThirdPerson() and one step bring
    // the camera up first, and the assertion below confirms that starting point.
    s.third->ThirdPersonMode = true;
    s.third->ThirdPerson();
    s.world.Step(1);
    auto* health = s.gm().player->GetComponent<game::PlayerManager>();
    ASSERT_TRUE(health->ThirdPersonCamera->activeSelf());
    toggle->SetIsOn(true);
    EXPECT_FALSE(health->ThirdPersonCamera->activeSelf()) << "zoomed in through the first-person camera";
    toggle->SetIsOn(false);
    EXPECT_TRUE(health->ThirdPersonCamera->activeSelf());
}

TEST(SniperScope, TheOverlayShowsExactlyForWeaponSix) {
    play_test::OfflinePlay p;
    game::GuiManager* hud = game::GuiManager::Instance.Get();
    ASSERT_TRUE(hud && hud->sniper_zoom);
    // 105 comes up twice, so the overlay must return after it has been hidden. Slot 0 is reused
    // for every id, which means a new item in the same slot has to count as a change of weapon.
    for (int id : {105, 103, 105, 100}) {
        p.inventory().SetItem(0, id);
        p.inventory().UseItem(0);
        p.world.Step(2);
        EXPECT_EQ(hud->sniper_zoom->activeSelf(), id == 105) << id;
    }
}

}  // namespace
