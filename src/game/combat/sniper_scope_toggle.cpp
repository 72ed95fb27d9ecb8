/*
 * Drives the sniper scope from one UI toggle. The right mouse button only flips the toggle; its
 * value change calls ToggleScope, which hides or shows the rifle body and runs ZoomIn or ZoomOut,
 * so a click on the toggle and the mouse take the same path. The wheel goes straight to
 * ZoomButton, which steps zoomlvl and copies it to the main camera's field of view.
 */
#include "game/combat/sniper_scope_toggle.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/toggle.h"
#include "game/character/third_person_toggle.h"
#include "game/combat/weapon_manager.h"
#include "game/play_scene/game_manager.h"

namespace game {

engine::ui::Toggle* SniperScopeToggle::toggle() const { return GetComponent<engine::ui::Toggle>(); }

void SniperScopeToggle::Created() {
    if (engine::ui::Toggle* t = toggle()) t->onValueChanged.AddListener([this](bool on) { ToggleScope(on); });
}

void SniperScopeToggle::Enabled() {
    // The hotbar sits on the player canvas, which the HUD's builder does not see: taken here.
    if (!hotbar_added_) {
        // The hotbar is added once however often the toggle is enabled; if it does not exist yet,
        // the flag stays false and the next enabling looks again.
        if (engine::GameObject* hotbar = engine().Find("Hotbar")) {
            UItoDisable.emplace_back(hotbar);
            hotbar_added_ = true;
        }
    }
    if (engine::ui::Toggle* t = toggle()) t->SetIsOn(false);
}

void SniperScopeToggle::Update() {
    const engine::Input& input = engine().input();
    if (input.GetMouseButtonDown(1))
        if (engine::ui::Toggle* t = toggle()) t->SetIsOn(!t->isOn());
    // Either wheel direction moves one step along the same cycle.
    if (input.MouseScrollDelta().y != 0) ZoomButton();
}

engine::GameObject* SniperScopeToggle::RifleBody() const {
    GameManager* hub = GameManager::Instance.Get();
    auto* weapons = hub ? dynamic_cast<WeaponManager*>(hub->player_data.weapon_manager.Get()) : nullptr;
    Weapon* w = weapons ? weapons->CurrentWeapon() : nullptr;
    if (!w) return nullptr;
    // Walks the weapon's transform tree with an explicit stack, so the body is found at any depth.
    // Null comes back when no weapon is held or no child has the name.
    engine::GameObject* found = nullptr;
    std::vector<engine::Transform*> open{&w->transform()};
    while (!open.empty() && !found) {
        engine::Transform* t = open.back();
        open.pop_back();
        for (engine::Transform* child : t->children()) {
            if (child->gameObject().name() == kRifleBody) found = &child->gameObject();
            open.push_back(child);
        }
    }
    return found;
}

void SniperScopeToggle::SetFieldOfView(float fov) {
    if (engine::Camera* main = engine::Camera::Main(engine())) main->fieldOfView = fov;
}

void SniperScopeToggle::ToggleScope(bool on) {
    if (engine::GameObject* body = RifleBody()) body->SetActive(!on);
    if (on)
        ZoomIn();
    else
        ZoomOut();
}

void SniperScopeToggle::ZoomButton() {
    // From 10 the next step is 5, and from 1 it wraps to 15. A zoomlvl outside the four steps
    // leaves the camera alone.
    int next;
    switch (zoomlvl) {
        case 15: next = 10; break;
        case 10: next = 5; break;
        case 5: next = 1; break;
        case 1: next = 15; break;
        default: return;
    }
    zoomlvl = next;
    SetFieldOfView(static_cast<float>(zoomlvl));
}

void SniperScopeToggle::ZoomIn() {
    if (thirdPersonToggle) thirdPersonToggle->FirstPerson();
    if (spawnmenu) spawnmenu->SetActive(false);
    for (const auto& ui : UItoDisable)
        if (ui) ui->SetActive(false);
    if (sniperpanel) sniperpanel->SetActive(true);
    if (engine::Camera* main = engine::Camera::Main(engine())) {
        main->fieldOfView = 15;
        // Restarts the cycle at its widest step, so the level left from the last use of the scope
        // does not carry over.
        zoomlvl = 15;
    }
}

void SniperScopeToggle::ZoomOut() {
    if (spawnmenu) spawnmenu->SetActive(true);
    for (const auto& ui : UItoDisable)
        if (ui) ui->SetActive(true);
    if (sniperpanel) sniperpanel->SetActive(false);
    SetFieldOfView(kZoomedOut);
    if (thirdPersonToggle && thirdPersonToggle->ThirdPersonMode) thirdPersonToggle->ThirdPerson();
}

}  // namespace game
