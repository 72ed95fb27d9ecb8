// SkyManager3: the play scene's day-night cycle. It counts the time since a reference moment
// and, when the cycle passes `night_time`, fades the gradient sky's colours, the sun light's
// colour and the stars to the night values, and back to the day values when a new cycle
// begins.
//
// The reference: offline the local clock; in a creative room the master's network time at the
// end of each cycle, shared as the room's "StartTime"; in a PvP10x10 room, where "StartTime"
// belongs to the match countdown, the start of the current cycle counted from the room's
// creation, which every client computes alike from the service's room clock.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "game/sky/sky_param.h"
#include "game/sky/sky_room.h"

namespace game {

class SkyManager3 final : public engine::Component {
public:
    engine::MaterialPtr SkyboxMaterial;
    engine::Ref<engine::Light> direction_light;
    float CycleDuration = 10;       // seconds of one day and night
    float CurrentTime = 0;          // seconds since the reference, within the cycle
    float m_Reference = 0;          // network time at which the cycle began
    float night_time = 60;          // cycle time after which it is night
    float change_cycle_speed = 40;  // steps of a fade
    float step_speed = 0.1f;        // seconds between fade steps
    bool Paused = false;            // not used
    SkyParam day_param;
    SkyParam night_param;
    float max_starsExtinction = 2;  // star value at full night
    bool starsEnabled = true;
    bool cloudsEnabled = false;
    bool first_join = true;         // the first evaluation in a room is still to come
    bool day = false;               // the fade started last
    bool night = false;

    // The current sky values; setting one writes the material property of the same name with a
    // leading underscore ("_TopColor", ..., "_StarsExtinction").
    math::Color TopColor() const { return _topColor; }
    math::Color MiddleColor() const { return _middleColor; }
    math::Color BottomColor() const { return _bottomColor; }
    float StarsExtinction() const { return _starsExtinction; }
    void SetTopColor(math::Color value);
    void SetMiddleColor(math::Color value);
    void SetBottomColor(math::Color value);
    void SetStarsExtinction(float value);

    // The switches as keywords: "STARS_OFF" and "CLOUDS_OFF" when the switch is off, "SUN_OFF"
    // and "MOON_OFF" always. Nothing in play calls it; controls may.
    void UpdateSkyboxProperties();

    // Where the sky reads the time and the room from; NetworkSkyRoom unless a test gives another.
    void SetRoom(std::unique_ptr<SkyRoom> room) { room_ = std::move(room); }
    // A fade is under way.
    bool Fading() const { return fade_.IsRunning(); }

protected:
    void Created() override;
    void FixedUpdate() override;

private:
    bool TakeReference();
    void Evaluate();
    void JumpTo(const SkyParam& target, float stars);
    // Stops the fade under way, if any: two fades pulling towards different targets would never
    // land.
    void StartFade(const SkyParam& target, float stars_step);
    engine::Routine Fade(SkyParam target, float stars_step);

    math::Color _topColor{0.5f, 0.5f, 0.5f, 1};
    math::Color _middleColor{0.5f, 0.5f, 0.5f, 1};
    math::Color _bottomColor{0.5f, 0.5f, 0.5f, 1};
    float _starsExtinction = 2;

    std::unique_ptr<SkyRoom> room_;
    engine::RoutineHandle fade_;
    bool warned_cycle_ = false;
};

}  // namespace game
