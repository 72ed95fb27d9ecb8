#include "game/sky/sky_manager3.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/sky_material.h"
#include "math/mathf.h"

namespace game {
namespace {

// After this long in the scene a new cycle also shows its time as 0 at once.
constexpr double kResetCurrentTimeAfter = 7;
// A join this far past `night_time` is deep enough in the night to show it without a fade.
constexpr float kJoinNightMargin = 5;

}  // namespace

void SkyManager3::SetTopColor(math::Color value) {
    _topColor = value;
    if (SkyboxMaterial) SkyboxMaterial->SetColor(engine::kSkyTopColor, value);
}

void SkyManager3::SetMiddleColor(math::Color value) {
    _middleColor = value;
    if (!SkyboxMaterial) return;
    SkyboxMaterial->SetColor(engine::kSkyMiddleColor, value);
    // Clouds take the light of the sky behind them, so that they do not glow white at night.
    auto lit = [](float c) { return std::min(1.0f, c * 1.25f + 0.15f); };
    SkyboxMaterial->SetColor(engine::kSkyCloudColor, {lit(value.r), lit(value.g), lit(value.b), 0.85f});
}

void SkyManager3::SetBottomColor(math::Color value) {
    _bottomColor = value;
    if (SkyboxMaterial) SkyboxMaterial->SetColor(engine::kSkyBottomColor, value);
}

void SkyManager3::SetStarsExtinction(float value) {
    _starsExtinction = value;
    if (SkyboxMaterial) SkyboxMaterial->SetFloat(engine::kSkyStarsExtinction, value);
}

void SkyManager3::UpdateSkyboxProperties() {
    if (!SkyboxMaterial) return;
    SkyboxMaterial->SetKeyword(engine::kSkyStarsOff, !starsEnabled);
    SkyboxMaterial->SetKeyword(engine::kSkyCloudsOff, !cloudsEnabled);
    SkyboxMaterial->EnableKeyword(engine::kSkySunOff);
    SkyboxMaterial->EnableKeyword(engine::kSkyMoonOff);
}

void SkyManager3::Created() {
    if (!room_) room_ = std::make_unique<NetworkSkyRoom>(engine());
    SetTopColor(day_param._topColor);
    SetMiddleColor(day_param._middleColor);
    SetBottomColor(day_param._bottomColor);
    SetStarsExtinction(0);
}

void SkyManager3::FixedUpdate() {
    if (!(CycleDuration > 0)) {
        if (!warned_cycle_) engine::Log::Warning("SkyManager3: CycleDuration must be above 0; the sky stands still");
        warned_cycle_ = true;
        return;
    }
    const double remaining = CycleDuration - (room_->NetworkTime() - m_Reference);
    if (!(remaining > 0)) {
        if (engine().time().SinceLevelLoad() > kResetCurrentTimeAfter) CurrentTime = 0;
        TakeReference();
        return;
    }
    CurrentTime = static_cast<float>(CycleDuration - remaining);
    Evaluate();
}

bool SkyManager3::TakeReference() {
    const double now = room_->NetworkTime();
    if (!room_->Online()) {
        m_Reference = static_cast<float>(now);
        return true;
    }
    if (room_->IsPvPRoom()) {
        // The countdown owns "StartTime" here; the room clock is shared, so its whole cycles are.
        m_Reference = static_cast<float>(std::floor(now / CycleDuration) * CycleDuration);
        return true;
    }
    if (room_->IsMasterClient()) {
        m_Reference = static_cast<float>(now);
        room_->SetStartTime(m_Reference);
        return true;
    }
    if (std::optional<float> start = room_->StartTime()) {
        m_Reference = *start;
        return true;
    }
    return false;  // the master's value has not arrived; the next step asks again
}

void SkyManager3::Evaluate() {
    if (first_join && room_->Online()) {
        first_join = false;
        const float past_night = CurrentTime - night_time;
        if (past_night >= kJoinNightMargin)
            JumpTo(night_param, max_starsExtinction);
        else if (past_night <= 0)
            JumpTo(day_param, 0);
        return;
    }
    const float n = change_cycle_speed;
    if (CurrentTime > night_time && !night) {
        night = true;
        day = false;
        StartFade(night_param, max_starsExtinction / n);
    } else if (CurrentTime <= night_time && !day) {
        day = true;
        night = false;
        StartFade(day_param, -max_starsExtinction / n);
    }
}

void SkyManager3::JumpTo(const SkyParam& target, float stars) {
    SetTopColor(target._topColor);
    SetMiddleColor(target._middleColor);
    SetBottomColor(target._bottomColor);
    if (engine::Light* light = direction_light.Get()) light->color = target.light_color;
    SetStarsExtinction(stars);
}

void SkyManager3::StartFade(const SkyParam& target, float stars_step) {
    if (fade_.IsRunning()) StopRoutine(fade_);
    fade_ = StartRoutine(Fade(target, stars_step));
}

engine::Routine SkyManager3::Fade(SkyParam target, float stars_step) {
    float t = 0;
    // From the current stars: at a flip they stand where the other fade left them, which is 0
    // or the maximum unless that fade was cut short.
    float s = StarsExtinction();
    while (TopColor() != target._topColor) {  // squared difference of at least 1e-10
        // Clamped so that a fade lands on its targets even if rounding leaves t a hair off 1.
        t = math::Clamp01(t + 1 / change_cycle_speed);
        s += stars_step;
        co_await engine::WaitSeconds(step_speed);
        SetTopColor(math::Color::LerpUnclamped(TopColor(), target._topColor, t));
        SetMiddleColor(math::Color::LerpUnclamped(MiddleColor(), target._middleColor, t));
        SetBottomColor(math::Color::LerpUnclamped(BottomColor(), target._bottomColor, t));
        if (engine::Light* light = direction_light.Get())
            light->color = math::Color::Lerp(light->color, target.light_color, t);
        SetStarsExtinction(math::Clamp(s, 0.0f, max_starsExtinction));
        co_await engine::NextFrame();
    }
    // Each step closes part of what is left, so with many steps the top colour comes within the
    // loop's tolerance well before t reaches 1, while the stars would stop part-way (at about
    // two thirds with 40 steps): the fade puts every value on its target as it ends.
    JumpTo(target, stars_step > 0 ? max_starsExtinction : 0);
    co_await engine::NextFrame();
}

}  // namespace game
