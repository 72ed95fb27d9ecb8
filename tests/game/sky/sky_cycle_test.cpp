// The day-night cycle of one client: the timeline, the first evaluation in a room, how the
// reference of a new cycle is taken, and the fades.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sky_world.h"

namespace sky_test {
namespace {

// Neither the day nor the night top colour: a fade is half-way.
bool Between(const SkyWorld& w) {
    return w.sky->TopColor() != w.dayp()._topColor && w.sky->TopColor() != w.nightp()._topColor;
}

TEST(SkyTimeline, OfflineDayThenNightFadeThenNewCycleAndDayFade) {
    SkyWorld w({.duration = 600, .night = 300});
    w.RunUntil(299.9);
    EXPECT_TRUE(w.ShowsDay());
    EXPECT_NEAR(w.sky->CurrentTime, 299.9, 0.05);
    EXPECT_FALSE(w.sky->Fading());

    w.RunUntil(301);
    EXPECT_TRUE(w.sky->night && !w.sky->day);
    EXPECT_TRUE(w.sky->Fading());
    EXPECT_TRUE(Between(w)) << "a fade, not a jump";
    w.RunUntil(303);
    EXPECT_TRUE(w.ShowsNight());
    EXPECT_FALSE(w.sky->Fading());

    w.RunUntil(599.9);
    EXPECT_TRUE(w.ShowsNight());
    EXPECT_FLOAT_EQ(w.sky->m_Reference, 0);

    w.RunUntil(601);
    EXPECT_NEAR(w.sky->m_Reference, 600, 0.05) << "offline the new cycle counts from the local clock";
    EXPECT_TRUE(w.sky->day && !w.sky->night);
    EXPECT_TRUE(Between(w));
    w.RunUntil(603);
    EXPECT_TRUE(w.ShowsDay());
    EXPECT_TRUE(w.room.start_time_writes.empty());
}

// A new cycle shows CurrentTime 0 at once only after the scene's first 7 seconds.
TEST(SkyTimeline, CurrentTimeRestartsAtZeroOnlyAfterSevenSecondsInTheScene) {
    SkyWorld w({.duration = 5, .night = 3});
    std::vector<std::pair<double, float>> at_new_reference;  // scene time, CurrentTime then
    float reference = w.sky->m_Reference;
    while (w.room.Now() < 12) {
        w.world.Step(1, 0.02f);  // one physics step a frame
        if (w.sky->m_Reference != reference) {
            reference = w.sky->m_Reference;
            at_new_reference.emplace_back(w.world.engine().time().SinceLevelLoad(), w.sky->CurrentTime);
        }
    }
    ASSERT_EQ(at_new_reference.size(), 2u);
    EXPECT_LT(at_new_reference[0].first, 7);
    EXPECT_NEAR(at_new_reference[0].second, 5, 0.05) << "the cycle's last time stays for that step";
    EXPECT_GT(at_new_reference[1].first, 7);
    EXPECT_EQ(at_new_reference[1].second, 0);
}

// A client entering a room 600 s cycle (night from 300 s) at these points. Before its first
// step the sky shows a marker colour, so "changes nothing" can be told from "jumps to day".
TEST(SkyFirstEvaluation, JumpsToNightOrDayOrLeavesTheColoursAndFadesNext) {
    enum class First { Night, Day, Unchanged };
    struct Case {
        double join;
        First first;
        bool fades;
        bool ends_at_night;
    };
    const Case cases[] = {
        {450, First::Night, false, true},
        {302, First::Unchanged, true, true},
        {303, First::Unchanged, true, true},
        {0, First::Day, false, false},
        {10, First::Day, false, false},
    };
    const math::Color marker{0.3f, 0.3f, 0.3f, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE("join at " + std::to_string(c.join));
        SkyWorld w({.duration = 600, .night = 300}, {.offset = c.join, .online = true});
        w.sky->SetTopColor(marker);
        w.world.Step(1, 0.02f);
        EXPECT_FALSE(w.sky->first_join);
        switch (c.first) {
            case First::Night: EXPECT_TRUE(w.ShowsNight()); break;
            case First::Day: EXPECT_TRUE(w.ShowsDay()); break;
            case First::Unchanged:
                EXPECT_EQ(w.sky->TopColor(), marker);
                EXPECT_EQ(w.sky->MiddleColor(), w.dayp()._middleColor);
                EXPECT_FALSE(w.sky->Fading());
                break;
        }
        bool faded = false;
        while (w.room.Now() < c.join + 5) {
            w.world.Step(1, 0.02f);
            faded = faded || Between(w);
        }
        EXPECT_EQ(faded, c.fades);
        EXPECT_TRUE(c.ends_at_night ? w.ShowsNight() : w.ShowsDay());
        EXPECT_FALSE(w.sky->Fading());
    }
}

// The first step comes after the cycle has ended (network time 1000.5 with a 600 s cycle).
TEST(SkyReference, TakenByRoomKindAndRole) {
    struct Case {
        const char* name;
        RoomScript room;
        float reference;            // expected m_Reference; < 0: the network time of that step
        bool writes;                // stores it as "StartTime"
        bool reads;                 // asks the room for "StartTime"
    };
    const Case cases[] = {
        {"offline", {.online = false}, -1, false, false},
        {"creative master", {.online = true, .master = true}, -1, true, false},
        {"creative client with StartTime", {.online = true, .start_time = 950.25f}, 950.25f, false, true},
        {"creative client without StartTime", {.online = true}, 0, false, true},
        {"PvP master", {.online = true, .master = true, .pvp = true}, 600, false, false},
        {"PvP client", {.online = true, .pvp = true, .start_time = 990}, 600, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomScript room = c.room;
        room.offset = 1000.5 - 0.02;
        SkyWorld w({.duration = 600, .night = 300}, room);
        w.world.Step(1, 0.02f);
        const float expected = c.reference < 0 ? static_cast<float>(w.room.Now()) : c.reference;
        EXPECT_FLOAT_EQ(w.sky->m_Reference, expected);
        if (c.writes) {
            ASSERT_EQ(w.room.start_time_writes.size(), 1u);
            EXPECT_FLOAT_EQ(w.room.start_time_writes[0], expected);
        } else {
            EXPECT_TRUE(w.room.start_time_writes.empty());
        }
        EXPECT_EQ(w.room.start_time_reads > 0, c.reads);
    }
}

TEST(SkyReference, AClientWaitsForTheMastersStartTimeAndKeepsAsking) {
    SkyWorld w({.duration = 600, .night = 300}, {.offset = 1000, .online = true});
    w.world.Step(10, 0.02f);
    EXPECT_EQ(w.room.start_time_reads, 10);
    EXPECT_FLOAT_EQ(w.sky->m_Reference, 0);
    EXPECT_TRUE(w.sky->first_join) << "no evaluation without a reference";
    w.room.start_time = 700;
    w.world.Step(2, 0.02f);
    EXPECT_FLOAT_EQ(w.sky->m_Reference, 700);
    EXPECT_NEAR(w.sky->CurrentTime, 300.2, 0.05);
}

// A night fade of 4 steps, 0.5 s apart, sampled at every change of the sky.
TEST(SkyFade, FourStepsOfHalfASecondLandExactlyOnTheTargets) {
    SkyWorld w({.duration = 600, .night = 300, .steps = 4, .step_time = 0.5f}, {.offset = 299});
    w.RunUntil(300);
    ASSERT_TRUE(w.ShowsDay());
    struct Sample {
        double t;
        math::Color top, light;
        float stars;
    };
    std::vector<Sample> samples;
    math::Color top = w.sky->TopColor(), light = w.light->color;
    const math::Color day_top = top, day_light = light;
    double started = -1;
    while (w.room.Now() < 304) {
        w.world.Step(1, 1.0f / 60);
        if (started < 0 && w.sky->Fading()) started = w.room.Now();
        if (w.sky->TopColor() != top) {
            top = w.sky->TopColor();
            samples.push_back({w.room.Now(), top, w.light->color, w.sky->StarsExtinction()});
        }
    }
    ASSERT_EQ(samples.size(), 4u);
    EXPECT_NEAR(samples.back().t - started, 2.0, 0.1) << "four waits of 0.5 s";
    // Each step moves the colours by t = 1/4, 2/4, 3/4, 1 of what is left.
    math::Color expect_top = day_top, expect_light = day_light;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const float t = (i + 1) / 4.0f;
        expect_top = math::Color::LerpUnclamped(expect_top, w.nightp()._topColor, t);
        expect_light = math::Color::LerpUnclamped(expect_light, w.nightp().light_color, t);
        EXPECT_EQ(samples[i].top, expect_top);
        EXPECT_EQ(samples[i].light, expect_light);
        EXPECT_FLOAT_EQ(samples[i].stars, 0.5f * (i + 1));
    }
    EXPECT_TRUE(w.ShowsNight());
    EXPECT_FALSE(w.sky->Fading());
}

// With many steps the top colour comes within the loop's tolerance before t reaches 1; the
// stars must still end at the night value and the day fade must not start from a jump.
TEST(SkyFade, TheScenesFortyStepFadesEndOnEveryTargetStarsIncluded) {
    SkyWorld w({.duration = 600, .night = 300, .steps = 40, .step_time = 0.1f}, {.offset = 299});
    w.RunUntil(310);
    EXPECT_TRUE(w.ShowsNight());
    EXPECT_FALSE(w.sky->Fading());
    w.room.offset += 290;  // the cycle ends
    float stars = w.sky->StarsExtinction();
    while (w.room.Now() < 612) {
        w.world.Step(1, 1.0f / 50);
        ASSERT_LE(w.sky->StarsExtinction(), stars) << "the stars only go down";
        stars = w.sky->StarsExtinction();
    }
    EXPECT_TRUE(w.ShowsDay());
}

TEST(SkyFade, ADayFadeStartedDuringANightFadeStopsItAndLandsOnDay) {
    SkyWorld w({.duration = 600, .night = 300, .steps = 4, .step_time = 0.5f}, {.offset = 299});
    w.RunUntil(301.2);  // two steps into the night fade
    ASSERT_TRUE(w.sky->Fading());
    ASSERT_TRUE(Between(w));
    w.room.offset += 300;  // the cycle ends: a new one starts as day
    auto to_day = [&] {
        const math::Color d = w.sky->TopColor() - w.dayp()._topColor;
        return d.r * d.r + d.g * d.g + d.b * d.b;
    };
    float distance = to_day();
    const double until = w.room.Now() + 6;
    while (w.room.Now() < until) {
        w.world.Step(1, 1.0f / 50);
        ASSERT_LE(to_day(), distance) << "nothing pulls the sky back towards night";
        distance = to_day();
    }
    EXPECT_TRUE(w.sky->day);
    EXPECT_TRUE(w.ShowsDay());
    EXPECT_FALSE(w.sky->Fading());
    w.RunUntil(w.room.Now() + 3);
    EXPECT_TRUE(w.ShowsDay()) << "no night fade left pulling";
}

// A cycle of one second flips between day and night every half second, far faster than a
// fade of four seconds lands.
TEST(SkyFade, RapidFlipsStayBetweenDayAndNightAndEndWithNoFadeRunning) {
    SkyWorld w({.duration = 1, .night = 0.5f, .steps = 40, .step_time = 0.1f});
    auto inside = [&](math::Color c, math::Color a, math::Color b) {
        const float e = 1e-6f;
        auto in = [e](float v, float x, float y) { return v >= std::min(x, y) - e && v <= std::max(x, y) + e; };
        return in(c.r, a.r, b.r) && in(c.g, a.g, b.g) && in(c.b, a.b, b.b) && in(c.a, a.a, b.a);
    };
    int flips = 0;
    bool was_night = w.sky->night;
    while (w.room.Now() < 30) {
        w.world.Step(1, 1.0f / 60);
        flips += w.sky->night != was_night;
        was_night = w.sky->night;
        ASSERT_TRUE(inside(w.sky->TopColor(), w.dayp()._topColor, w.nightp()._topColor));
        ASSERT_TRUE(inside(w.sky->MiddleColor(), w.dayp()._middleColor, w.nightp()._middleColor));
        ASSERT_TRUE(inside(w.sky->BottomColor(), w.dayp()._bottomColor, w.nightp()._bottomColor));
        ASSERT_TRUE(inside(w.light->color, w.dayp().light_color, w.nightp().light_color));
        ASSERT_GE(w.sky->StarsExtinction(), 0);
        ASSERT_LE(w.sky->StarsExtinction(), w.sky->max_starsExtinction);
    }
    EXPECT_GT(flips, 50);
    w.sky->CycleDuration = 1e6f;  // the flips stop
    w.RunUntil(w.room.Now() + 10);
    EXPECT_FALSE(w.sky->Fading());
    EXPECT_TRUE(w.sky->night ? w.ShowsNight() : w.ShowsDay());
}

}  // namespace
}  // namespace sky_test
