/*
 * Turns a repeating camera raycast into HUD button states for the local player. FirstActive fills
 * the references that are still empty and starts ProbeLoop, which waits and then calls Probe.
 * Probe keeps its latest result in `hit` and narrows it step by step: first by the collider's tag,
 * then by the Mechanism on the hit's root object.
 */
#include "game/building/ray_helper.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/network/network_view.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/building/mechanism.h"
#include "game/building/mechanism_manager.h"
#include "game/building/room_rules.h"
#include "game/play_scene/play_scene_interfaces.h"
#include "game/play_scene/player_manager.h"

namespace game {

void RayHelper::FirstActive() {
    // An object without a view counts as local; a remote player's copy disables itself before the
    // loop is started.
    if (auto* view = GetComponent<engine::NetworkView>(); view && !view->IsMine()) {
        SetEnabled(false);
        return;
    }
    if (!camera)
        if (auto* pm = GetComponent<PlayerManager>()) camera = pm->camera;
    if (!gui_manager) gui_manager = engine::Ref<IGuiManager>(FindGuiManager(engine()));
    StartRoutine(ProbeLoop());
}

engine::Routine RayHelper::ProbeLoop() {
    for (;;) {
        co_await engine::WaitSeconds(kInterval);
        Probe();
    }
}

void RayHelper::Probe() {
    IGuiManager* gui = gui_manager.Get();
    // A GUI that was not found in FirstActive, or whose reference has gone empty, is looked up
    // again on each probe.
    if (!gui) {
        gui = FindGuiManager(engine());
        gui_manager = engine::Ref<IGuiManager>(gui);
    }
    engine::GameObject* cam = camera.Get();
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine());
    if (!gui || !cam || !physics) return;
    // The ray starts at the player's own camera, so without this exclusion the player's colliders
    // could be the nearest hit.
    const engine::GameObject* self[] = {&gameObject()};
    hit = physics->Raycast(cam->transform().position(), cam->transform().forward(), kRange, engine::kAllLayers,
                           engine::QueryTriggers::Ignore, self);
    if (!hit) {
        gui->ActiveSitDownButton(false);
        gui->ActiveMechanismButton(false);
        gui->ActiveSignSettingPanel(false);
        return;
    }
    const engine::Collider& c = *hit->collider;
    gui->ActiveSitDownButton(c.CompareTag("Vehicle"));
    if (!c.CompareTag("Mechanism")) {
        gui->ActiveMechanismButton(false);
        gui->ActiveSignSettingPanel(false);
        return;
    }
    Mechanism* mech = hit->root().gameObject().GetComponent<Mechanism>();
    if (!mech) return;
    if (mech->type == Mechanism::MechanismType::Door) {
        gui->ActiveMechanismButton(true);
        return;
    }
    // In a private room another player's sign stops here, before SetMechanism can make it the
    // editor's target.
    if (CurrentRoomMode(engine()) == RoomMode::Private && !OwnsObject(mech->GetComponent<engine::NetworkView>())) return;
    if (MechanismManager* m = engine().FindObjectOfType<MechanismManager>()) m->SetMechanism(mech);
    gui->ActiveSignSettingPanel(true);
}

}  // namespace game
