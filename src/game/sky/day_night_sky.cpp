#include "game/sky/day_night_sky.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/sky_material.h"
#include "game/sky/sky_cycle_override.h"
#include "game/sky/sky_manager3.h"

namespace game {

SkyManager3& AddDayNightSky(engine::Engine& engine, engine::MaterialPtr sky, engine::Light& sun) {
    // The switches as the material starts: stars on, the sun and moon off (the sun stays where
    // the light is). The scene turns the clouds on when the player's choice wants them.
    constexpr bool kStars = true, kClouds = false;
    sky->SetKeyword(engine::kSkyStarsOff, !kStars);
    sky->SetKeyword(engine::kSkyCloudsOff, !kClouds);
    sky->EnableKeyword(engine::kSkySunOff);
    sky->EnableKeyword(engine::kSkyMoonOff);

    engine::GameObject* go = engine.CreateGameObject("DayNightSky");
    go->SetActive(false);  // Created runs once the template values are in
    auto* m = go->AddComponent<SkyManager3>();
    m->SkyboxMaterial = std::move(sky);
    m->direction_light = engine::Ref<engine::Light>(&sun);
    // Ten minutes of day and five of night.
    m->CycleDuration = 900;
    m->night_time = 600;
    if (std::optional<SkyCycle> cycle = SkyCycleOverride()) {
        m->CycleDuration = cycle->duration;
        m->night_time = cycle->night;
    }
    // A fade of about four seconds.
    m->change_cycle_speed = 40;
    m->step_speed = 0.1f;
    // The top colours must differ: a fade stops when the top colour has landed.
    m->day_param = {{0.25f, 0.55f, 0.95f, 1}, {0.62f, 0.8f, 1, 1}, {0.86f, 0.9f, 0.95f, 1}, {1, 0.96f, 0.88f, 1}};
    m->night_param = {{0.01f, 0.02f, 0.08f, 1}, {0.04f, 0.06f, 0.16f, 1}, {0.08f, 0.1f, 0.2f, 1}, {0.2f, 0.24f, 0.4f, 1}};
    m->starsEnabled = kStars;
    m->cloudsEnabled = kClouds;
    sun.color = m->day_param.light_color;
    go->SetActive(true);
    return *m;
}

}  // namespace game
