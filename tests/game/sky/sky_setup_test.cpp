// How the sky meets its material and the scene: the property setters, the switches as
// keywords, the sun matrix, the play scene's wiring and the development override.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/transform.h"
#include "game/play_scene/play_world.h"
#include "game/sky/sky_cycle_override.h"
#include "game/sky/sky_manager.h"
#include "sky_world.h"

namespace sky_test {
namespace {

// The setters must reach the material at once: no frame is stepped between the calls and the
// reads, so a value held back until the next update would fail here.
TEST(SkyMaterial, CreatedWithTheDayColoursAndNoStarsAndSettersWriteTheMaterial) {
    SkyWorld w;
    EXPECT_EQ(w.material->GetColor(engine::kSkyTopColor), w.dayp()._topColor);
    EXPECT_EQ(w.material->GetColor(engine::kSkyMiddleColor), w.dayp()._middleColor);
    EXPECT_EQ(w.material->GetColor(engine::kSkyBottomColor), w.dayp()._bottomColor);
    EXPECT_EQ(w.material->GetFloat(engine::kSkyStarsExtinction), 0);

    const math::Color c{0.1f, 0.2f, 0.3f, 1};
    // Three different multiples of one colour, so a setter that wrote to another's property would
    // show up as a mismatch.
    w.sky->SetTopColor(c);
    w.sky->SetMiddleColor(c * 2);
    w.sky->SetBottomColor(c * 3);
    w.sky->SetStarsExtinction(1.25f);
    // Read back by literal name, where the checks above use the engine's constants: this also pins
    // the spelling of the property names.
    EXPECT_EQ(w.material->GetColor("_TopColor"), c);
    EXPECT_EQ(w.material->GetColor("_MiddleColor"), c * 2);
    EXPECT_EQ(w.material->GetColor("_BottomColor"), c * 3);
    EXPECT_EQ(w.material->GetFloat("_StarsExtinction"), 1.25f);
}

TEST(SkyMaterial, UpdateSkyboxPropertiesTurnsTheSwitchesIntoKeywords) {
    struct Case {
        bool stars, clouds;
        bool stars_off, clouds_off;
    };
    // All four combinations of the two switches. Each keyword is the inverse of its own switch and
    // ignores the other: stars on with clouds off gives STARS_OFF clear and CLOUDS_OFF set.
    const Case cases[] = {
        {true, true, false, false},
        {true, false, false, true},
        {false, true, true, false},
        {false, false, true, true},
    };
    for (const Case& c : cases) {
        // Starting from both states proves that the call clears keywords as well as setting them.
        // With stars on and STARS_OFF already set, code that only ever enabled keywords would
        // fail.
        for (bool keywords_before : {false, true}) {
            // A bool prints as 0 or 1, so "101" means stars on, clouds off, keywords set
            // beforehand.
            SCOPED_TRACE(std::to_string(c.stars) + std::to_string(c.clouds) + std::to_string(keywords_before));
            SkyWorld w;
            // Done after the world has started, to overwrite whatever the scene's own setup left
            // on the material.
            for (auto k : {engine::kSkyStarsOff, engine::kSkyCloudsOff, engine::kSkySunOff, engine::kSkyMoonOff})
                w.material->SetKeyword(k, keywords_before);
            w.sky->starsEnabled = c.stars;
            w.sky->cloudsEnabled = c.clouds;
            w.sky->UpdateSkyboxProperties();
            EXPECT_EQ(w.material->IsKeywordEnabled("STARS_OFF"), c.stars_off);
            EXPECT_EQ(w.material->IsKeywordEnabled("CLOUDS_OFF"), c.clouds_off);
            // No switch governs these two: they must end up set even when the loop above cleared
            // them.
            EXPECT_TRUE(w.material->IsKeywordEnabled("SUN_OFF"));
            EXPECT_TRUE(w.material->IsKeywordEnabled("MOON_OFF"));
        }
    }
}

TEST(SkyManagerSun, TheSunMatrixFollowsAMovedSun) {
    SkyWorld w;
    engine::GameObject* sun = w.world.Find("Sun");
    auto* m = w.world.engine().CreateGameObject("OldSky")->AddComponent<game::SkyManager>();
    m->SkyboxMaterial = w.material;
    m->sun_position = engine::Ref<engine::GameObject>(sun);
    // The second turn shows that the matrix is worked out again on a later frame, not captured
    // once.
    const math::Quat turns[] = {math::Quat::Euler(48, 35, 0), math::Quat::Euler(-10, 200, 5)};
    for (const math::Quat& q : turns) {
        sun->transform().SetRotation(q);
        // A position away from the origin gives the matrix a translation to get wrong; with
        // rotation alone that part would stay zero.
        sun->transform().SetPosition({3, 4, 5});
        w.world.Step();
        const math::Mat4 got = w.material->GetMatrix(engine::kSkySunMatrix);
        const math::Mat4 want = sun->transform().worldToLocalMatrix();
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(got.m[i], want.m[i]) << i;
    }
}

TEST(SkyScene, ThePlaySceneDrivesItsSunAndGradientSkyWithStarsOnAndSunAndMoonOff) {
    play_test::OfflinePlay play;
    engine::GameObject* go = play.world.Find("DayNightSky");
    ASSERT_NE(go, nullptr);
    auto* sky = go->GetComponent<game::SkyManager3>();
    ASSERT_NE(sky, nullptr);
    ASSERT_TRUE(sky->SkyboxMaterial);
    ASSERT_TRUE(sky->direction_light);
    EXPECT_EQ(&sky->direction_light->gameObject(), play.world.Find("Sun"));
    // Day fills the first 600 s and night the remaining 300 s. These defaults hold only while no
    // cycle override is in force.
    EXPECT_EQ(sky->CycleDuration, 900);
    EXPECT_EQ(sky->night_time, 600);
    EXPECT_NE(sky->day_param._topColor, sky->night_param._topColor) << "a fade stops on the top colour";
    const engine::Material& m = *sky->SkyboxMaterial;
    EXPECT_EQ(m.GetColor(engine::kSkyTopColor), sky->day_param._topColor);
    // Compared with the switches themselves, so the check holds whichever way they are set.
    EXPECT_EQ(m.IsKeywordEnabled("STARS_OFF"), !sky->starsEnabled);
    EXPECT_EQ(m.IsKeywordEnabled("CLOUDS_OFF"), !sky->cloudsEnabled);
    EXPECT_TRUE(m.IsKeywordEnabled("SUN_OFF"));
    EXPECT_TRUE(m.IsKeywordEnabled("MOON_OFF"));
    EXPECT_EQ(sky->direction_light->color, sky->day_param.light_color);
}

TEST(SkyCycleOverride, ParsesSecondsAndNightAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        float duration, night;
    };
    // Night may be 0 but must lie below the duration, so "30:30" is refused as well as "30:40".
    // Both numbers are required, nothing may follow the second, and a duration that is not finite
    // is refused.
    const Case cases[] = {
        {"60:30", true, 60, 30},   {"20.5:0", true, 20.5f, 0}, {"60", false, 0, 0},   {"60:", false, 0, 0},
        {":30", false, 0, 0},      {"0:0", false, 0, 0},       {"30:30", false, 0, 0}, {"30:40", false, 0, 0},
        {"60:-1", false, 0, 0},    {"a:b", false, 0, 0},       {"60:30x", false, 0, 0}, {"inf:3", false, 0, 0},
        {"60:30:10", false, 0, 0}, {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto cycle = game::ParseSkyCycle(c.text);
        ASSERT_EQ(cycle.has_value(), c.ok);
        // A refused text leaves no value to dereference.
        if (!cycle) continue;
        EXPECT_EQ(cycle->duration, c.duration);
        EXPECT_EQ(cycle->night, c.night);
    }
}

TEST(SkyCycleOverride, ReplacesTheScenesCycleLengths) {
    SkyWorld w;
    engine::Engine& e = w.world.engine();
    engine::Light* light = e.CreateGameObject("Sun2")->AddComponent<engine::Light>();
    // The override is shared state that AddDayNightSky consults when it builds a sky, so it has to
    // be set before the call.
    game::SetSkyCycleOverride(game::SkyCycle{40, 25});
    game::SkyManager3& overridden = game::AddDayNightSky(e, engine::CreateGradientSkyMaterial(), *light);
    // Cleared before the second sky is built, and so that later tests in the same process get the
    // scene's own lengths.
    game::SetSkyCycleOverride(std::nullopt);
    game::SkyManager3& plain = game::AddDayNightSky(e, engine::CreateGradientSkyMaterial(), *light);
    // Read after the override is gone: a sky keeps the lengths it was built with.
    EXPECT_EQ(overridden.CycleDuration, 40);
    EXPECT_EQ(overridden.night_time, 25);
    EXPECT_EQ(plain.CycleDuration, 900);
    EXPECT_EQ(plain.night_time, 600);
}

}  // namespace
}  // namespace sky_test
