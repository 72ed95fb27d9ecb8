// Joystick: the on-screen movement stick. A finger on its area moves the knob and writes the
// direction of the knob's travel into the virtual axes "Horizontal" and "Vertical", always as a
// unit vector while the knob is displaced (the stick reports a direction, not a strength), and
// (0, 0) when the finger lifts. The axes are registered while the stick is enabled; the keyboard
// writes the same axes on desktop, so both drive the player.
//
// Positions are screen pixels (the world space of a screen-overlay canvas).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/event_handlers.h"
#include "math/vec2.h"
#include "math/vec3.h"

namespace game {

class Joystick final : public engine::Component,
                       public engine::ui::IPointerDownHandler,
                       public engine::ui::IPointerUpHandler,
                       public engine::ui::IDragHandler,
                       public engine::ui::IInitializePotentialDragHandler {
public:
    // ---- template data ----
    engine::Ref<engine::GameObject> joystick;     // the stick's own UI object (its centre at rest)
    bool auto_ = false;                           // `auto`: the stick is placed where the finger lands
    float radius = 60;                            // largest knob travel, screen pixels
    engine::Ref<engine::GameObject> joy_model;    // the knob
    engine::Ref<engine::GameObject> joy_sphere;   // the base
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";

    // ---- state ----
    math::Vec3 joydelta{};     // output direction (x, 0, y)
    math::Vec3 lastDelta{};
    math::Vec2 currpos{};      // knob position
    float dist = 0;            // kept for the record; not used
    bool touch = false;        // a finger is down
    math::Vec3 startpos{};     // stick centre, read when a finger lands
    bool returnJoystick = false;

    // Hides the knob and forgets the centre and the last direction.
    void Reset();

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    // One pixel of travel already counts: no drag threshold.
    void OnInitializePotentialDrag(engine::ui::PointerEventData& e) override;

protected:
    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void Update() override;

private:
    void Publish(float horizontal, float vertical);
    void PlaceKnob(math::Vec3 position);
};

}  // namespace game
