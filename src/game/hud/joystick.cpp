/*
 * Turns pointer events into a knob position and a unit direction on two input axes. A press fixes
 * the centre in startpos, drags measure travel from it, and a release zeroes the axes at once but
 * leaves the visuals to the next Update. The axes must be registered by Enabled before a drag can
 * publish to them.
 */
#include "game/hud/joystick.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/pointer_event_data.h"

namespace game {

namespace {
// Below this the knob counts as centred and the stick reports no direction.
constexpr float kDeadLength = 0.00001f;
}  // namespace

void Joystick::Created() {
    if (!joystick) joystick = engine::Ref<engine::GameObject>(&gameObject());
}

void Joystick::Enabled() {
    engine::Input& input = engine().input();
    for (const std::string* name : {&horizontalAxisName, &verticalAxisName}) {
        // A name that is already registered is dropped first, so the stick starts from a fresh
        // axis.
        if (input.AxisExists(*name)) input.UnregisterAxis(*name);
        input.RegisterAxis(*name);
    }
}

void Joystick::Disabled() {
    engine::Input& input = engine().input();
    input.UnregisterAxis(horizontalAxisName);
    input.UnregisterAxis(verticalAxisName);
}

void Joystick::Publish(float horizontal, float vertical) {
    engine::Input& input = engine().input();
    input.SetAxis(horizontalAxisName, horizontal);
    input.SetAxis(verticalAxisName, vertical);
}

void Joystick::PlaceKnob(math::Vec3 position) {
    if (joy_model) joy_model->transform().SetPosition(position);
}

void Joystick::OnPointerDown(engine::ui::PointerEventData& e) {
    const math::Vec3 p{e.position.x, e.position.y, 0};
    if (joy_model) joy_model->SetActive(true);
    if (auto_) {
        if (joy_sphere) {
            joy_sphere->SetActive(true);
            joy_sphere->transform().SetPosition(p);
        }
        startpos = p;
    } else if (joystick) {
        // Read now, not when created: the layout places the stick after its components exist.
        startpos = joystick->transform().position();
    }
    PlaceKnob(p);
    currpos = {};
    touch = true;
    // Cancels a return still pending from the last release, so Update won't move or hide the knob
    // under the new finger.
    returnJoystick = false;
}

void Joystick::OnDrag(engine::ui::PointerEventData& e) {
    math::Vec2 d{e.position.x - startpos.x, e.position.y - startpos.y};
    // With radius 60, travel (90, 120) has length 150 and is cut to (36, 48); the axes then get
    // (0.6, 0.8).
    if (d.Length() > radius) d = d.Normalized() * radius;
    currpos = {startpos.x + d.x, startpos.y + d.y};
    PlaceKnob({currpos.x, currpos.y, 0});
    const math::Vec3 direction{d.x, 0, d.y};
    // A zero vector has no direction to normalize, so a centred knob yields (0, 0).
    joydelta = direction.Length() > kDeadLength ? direction.Normalized() : math::Vec3{};
    lastDelta = joydelta;
    Publish(joydelta.x, joydelta.z);
}

void Joystick::OnPointerUp(engine::ui::PointerEventData&) {
    returnJoystick = true;
    joydelta = {};
    currpos = {};
    touch = false;
    Publish(0, 0);
}

void Joystick::OnInitializePotentialDrag(engine::ui::PointerEventData& e) { e.useDragThreshold = false; }

void Joystick::Update() {
    if (!returnJoystick) return;
    if (auto_) {
        if (joy_model) joy_model->SetActive(false);
        if (joy_sphere) joy_sphere->SetActive(false);
    } else {
        // startpos still holds the centre from the last press, since releasing doesn't clear it.
        PlaceKnob(startpos);
    }
    returnJoystick = false;
}

void Joystick::Reset() {
    if (joy_model) joy_model->SetActive(false);
    joydelta = {};
    lastDelta = {};
    startpos = {};
    touch = false;
}

}  // namespace game
