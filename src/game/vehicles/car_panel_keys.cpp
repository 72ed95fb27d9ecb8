/*
 * Polls input each frame and passes it on: Carlight switches an object on or off, and CarPanelKeys
 * turns button and key edges into CarControl's press and release calls. CarControl holds the
 * resulting state, so nothing is remembered here.
 */
#include "game/vehicles/car_panel_keys.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "game/vehicles/car_control.h"

namespace game {

void Carlight::Update() {
    engine::Input& in = engine().input();
    engine::GameObject* lights = Lights.Get();
    if (!lights) return;
    if (in.GetKeyDown(engine::Key::G)) lights->SetActive(true);
    if (in.GetKeyDown(engine::Key::H)) lights->SetActive(false);
}

void CarPanelKeys::Created() {
    // A control assigned beforehand is kept; otherwise the one on this object is used.
    if (!control) control = engine::Ref<CarControl>(GetComponent<CarControl>());
}

void CarPanelKeys::Update() {
    CarControl* c = control.Get();
    if (!c) return;
    engine::Input& in = engine().input();
    struct Pedal {
        const char* button;
        engine::Key key;
        void (CarControl::*down)();
        void (CarControl::*up)();
    };
    // Each row binds a virtual button and a key to the same pair of member functions, so both
    // inputs act alike.
    static constexpr Pedal kPedals[] = {
        {"CarLeft", engine::Key::A, &CarControl::DownLeft, &CarControl::UpLeft},
        {"CarRight", engine::Key::D, &CarControl::DownRight, &CarControl::UpRight},
        {"CarForward", engine::Key::W, &CarControl::DownForward, &CarControl::UpForward},
        {"CarBack", engine::Key::S, &CarControl::DownBack, &CarControl::UpBack},
    };
    for (const Pedal& p : kPedals) {
        // Press is handled before release, so a tap that begins and ends within one frame leaves
        // the pedal released.
        if (in.GetButtonDown(p.button) || in.GetKeyDown(p.key)) (c->*p.down)();
        if (in.GetButtonUp(p.button) || in.GetKeyUp(p.key)) (c->*p.up)();
    }
}

}  // namespace game
