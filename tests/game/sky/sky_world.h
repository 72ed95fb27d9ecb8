// A headless world with the play scene's day-night sky and nothing else, and a scripted room
// that gives the sky its network time, its place in the room and the room's "StartTime".
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/light.h"
#include "engine/render/sky_material.h"
#include "game/sky/day_night_sky.h"
#include "game/sky/sky_manager3.h"
#include "game/sky/sky_room.h"
#include "support/test_world.h"

namespace sky_test {

using game::SkyManager3;
using game::SkyParam;

// What the scripted room answers. The network time is the world's clock plus `offset`, so the
// test can place the scene anywhere in a cycle and jump it forward.
struct RoomScript {
    const engine::ManualClock* clock = nullptr;
    double offset = 0;
    bool online = false;
    bool master = false;
    bool pvp = false;
    std::optional<float> start_time;
    int start_time_reads = 0;
    std::vector<float> start_time_writes;

    double Now() const { return clock->Now() + offset; }
};

class ScriptedRoom final : public game::SkyRoom {
public:
    explicit ScriptedRoom(RoomScript& script) : s_(script) {}
    double NetworkTime() override { return s_.Now(); }
    bool Online() override { return s_.online; }
    bool IsMasterClient() override { return s_.master; }
    bool IsPvPRoom() override { return s_.pvp; }
    std::optional<float> StartTime() override {
        ++s_.start_time_reads;
        return s_.start_time;
    }
    void SetStartTime(float value) override { s_.start_time_writes.push_back(value); }

private:
    RoomScript& s_;
};

// The cycle lengths and fade speed a test runs with (the scene's colours stay).
struct Cycle {
    float duration = 600;
    float night = 300;
    float steps = 4;       // change_cycle_speed
    float step_time = 0.5f;  // step_speed
};

struct SkyWorld {
    explicit SkyWorld(Cycle cycle = {}, RoomScript script = {}) : room(script) {
        engine::Log::SetConsoleOutput(false);
        room.clock = &world.clock();
        world.RegisterScene("Sky", [this](engine::Engine& e, engine::Scene&) {
            engine::GameObject* sun = e.CreateGameObject("Sun");
            light = sun->AddComponent<engine::Light>();
            material = engine::CreateGradientSkyMaterial();
            sky = &game::AddDayNightSky(e, material, *light);
        });
        EXPECT_TRUE(world.Start("Sky"));
        sky->SetRoom(std::make_unique<ScriptedRoom>(room));
        sky->CycleDuration = cycle.duration;
        sky->night_time = cycle.night;
        sky->change_cycle_speed = cycle.steps;
        sky->step_speed = cycle.step_time;
    }

    const SkyParam& dayp() const { return sky->day_param; }
    const SkyParam& nightp() const { return sky->night_param; }
    bool ShowsDay() const { return Shows(sky->day_param, 0); }
    bool ShowsNight() const { return Shows(sky->night_param, sky->max_starsExtinction); }
    // Every sky value, the material's and the light's, sits on the target.
    bool Shows(const SkyParam& p, float stars) const {
        return sky->TopColor() == p._topColor && sky->MiddleColor() == p._middleColor &&
               sky->BottomColor() == p._bottomColor && light->color == p.light_color &&
               sky->StarsExtinction() == stars && material->GetColor(engine::kSkyTopColor) == p._topColor &&
               material->GetColor(engine::kSkyMiddleColor) == p._middleColor &&
               material->GetColor(engine::kSkyBottomColor) == p._bottomColor &&
               material->GetFloat(engine::kSkyStarsExtinction) == stars;
    }
    // Runs whole frames until the scripted network time reaches t.
    void RunUntil(double t, float dt = 1.0f / 50) {
        while (room.Now() < t) world.Step(1, dt);
    }

    RoomScript room;
    testing_support::TestWorld world;
    engine::Light* light = nullptr;
    engine::MaterialPtr material;
    SkyManager3* sky = nullptr;
};

}  // namespace sky_test
