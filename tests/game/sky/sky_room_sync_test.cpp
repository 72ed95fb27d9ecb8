// Several clients over the loopback room server with one manual clock, each showing the play
// scene's day-night sky with a 600 s cycle (night from 300 s): the phase they show, late
// joiners, a change of master, and a PvP room whose "StartTime" belongs to the countdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/light.h"
#include "engine/render/sky_material.h"
#include "game/play_scene/play_world.h"
#include "game/play_scene/room_properties.h"
#include "game/sky/day_night_sky.h"
#include "game/sky/sky_manager3.h"
#include "game/sky/sky_room.h"
#include "net/orvik_schema.h"
#include "support/net_world_harness.h"

namespace {

using game::RoomProperties;
using game::SkyManager3;
using Mode = RoomProperties::GameMode;

constexpr float kCycle = 600, kNight = 300;
constexpr float kDt = 0.05f;  // frames of the long runs; each holds two or three physics steps

void Setup(testing_support::TestWorld& w) {
    engine::Log::SetConsoleOutput(false);
    w.RegisterScene("Lobby", {});
    w.RegisterScene("SkyScene", [](engine::Engine& e, engine::Scene&) {
        auto* light = e.CreateGameObject("Sun")->AddComponent<engine::Light>();
        SkyManager3& sky = game::AddDayNightSky(e, engine::CreateGradientSkyMaterial(), *light);
        sky.CycleDuration = kCycle;
        sky.night_time = kNight;
    });
    EXPECT_TRUE(w.Start("Lobby"));
    engine::Network* n = engine::Network::Of(w.engine());
    n->JoinedRoom.Add([n] { n->LoadLevel("SkyScene"); });
}

struct SkyRoomWorld {
    SkyRoomWorld() : h(3, net::OrvikSchema(), Setup) {}

    SkyManager3* sky(int i) { return h.world(i).FindComponent<SkyManager3>(); }
    bool Enter(int i, const net::RoomOptions& options) {
        if (!h.net(i).IsConnected() && !h.Connect(i)) return false;
        if (!(i == 0 ? h.CreateRoom(0, "room", options) : h.JoinRoom(i, "room"))) return false;
        return h.StepUntil([&] { return sky(i) && !sky(i)->first_join; });
    }
    template <class F>
    auto As(int i, F fn) {
        engine::Engine::Scope scope(h.world(i).engine());
        return fn();
    }
    double RoomTime(int i) { return h.net(i).Time(); }
    // One frame, then the phase of every listed client against the first one's: the same
    // within a physics step plus half a round trip, away from the moments where a new cycle's
    // reference is still under way.
    void StepInPhase(const std::vector<int>& clients) {
        h.Step(1, kDt);
        const SkyManager3* first = sky(clients[0]);
        double rtt = 0;
        for (int i : clients) rtt = std::max(rtt, h.net(i).client().RoundTripTime());
        const double tolerance = h.world(clients[0]).engine().time().FixedDelta() + rtt / 2;
        for (int i : clients) {
            const SkyManager3* s = sky(i);
            if (first->CurrentTime < 1 || s->CurrentTime < 1) continue;
            ASSERT_NEAR(s->CurrentTime, first->CurrentTime, tolerance) << "client " << i << " at " << RoomTime(i);
            ASSERT_EQ(s->night, first->night) << "client " << i << " at " << RoomTime(i);
        }
    }
    // Shows the night values at once after its first evaluation, never a colour in between.
    void JoinAtNight(int i) {
        ASSERT_TRUE(h.Connect(i));
        ASSERT_TRUE(h.JoinRoom(i, "room"));
        ASSERT_TRUE(h.StepUntil([&] { return sky(i) != nullptr; }));
        while (sky(i)->first_join) {
            h.Step(1, 1.0f / 60);
            const math::Color top = sky(i)->TopColor();
            ASSERT_TRUE(top == sky(i)->day_param._topColor || top == sky(i)->night_param._topColor);
        }
        const float ct = sky(i)->CurrentTime;
        EXPECT_GT(ct, kNight + 5);
        EXPECT_LT(ct, kCycle);
        EXPECT_EQ(sky(i)->TopColor(), sky(i)->night_param._topColor);
        EXPECT_EQ(sky(i)->StarsExtinction(), sky(i)->max_starsExtinction);
        for (int f = 0; f < 120; ++f) {
            h.Step(1, 1.0f / 60);
            ASSERT_EQ(sky(i)->TopColor(), sky(i)->night_param._topColor) << "no fade";
        }
    }

    testing_support::NetHarness h;
};

TEST(SkyRoomSync, CreativeRoomInPhaseLateJoinerAtNightAndANewMasterWithoutAJump) {
    SkyRoomWorld w;
    const net::RoomOptions options = play_test::RoomOf(Mode::Creative_Free);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.Enter(i, options)) << i;

    // Two cycle ends with A as master; D arrives 450 s into the second cycle.
    int d = -1;
    while (w.RoomTime(0) < 1250) {
        w.StepInPhase(d < 0 ? std::vector<int>{0, 1, 2} : std::vector<int>{0, 1, 2, d});
        if (HasFatalFailure()) return;
        if (d < 0 && w.RoomTime(0) > 1045) {
            d = w.h.AddClient();
            w.JoinAtNight(d);
            if (HasFatalFailure()) return;
        }
    }
    const auto start = w.As(1, [] { return engine::Network::Of(*engine::Engine::Current())->RoomProperties().at("StartTime"); });
    ASSERT_NE(start.get_if<float>(), nullptr) << "the master stores a float";
    EXPECT_NEAR(*start.get_if<float>(), 1200, 0.2);
    for (int i : {1, 2, d}) EXPECT_FLOAT_EQ(w.sky(i)->m_Reference, *start.get_if<float>()) << i;

    // A leaves: B becomes master and fixes the next cycle's reference; C follows it smoothly.
    ASSERT_TRUE(w.h.net(0).LeaveRoom());
    ASSERT_TRUE(w.h.StepUntil([&] { return w.h.net(1).IsMasterClient(); }));
    float last = w.sky(2)->CurrentTime;
    int wraps = 0;
    while (w.RoomTime(1) < 1850) {
        w.StepInPhase({1, 2, d});
        if (HasFatalFailure()) return;
        const float now = w.sky(2)->CurrentTime;
        if (now < last) {
            ++wraps;
            EXPECT_GT(last, kCycle - 1);
            EXPECT_LT(now, 1);
        } else {
            ASSERT_LT(now - last, 3 * kDt) << "C's time runs on without a jump at " << w.RoomTime(2);
        }
        last = now;
    }
    EXPECT_EQ(wraps, 1);
    const float b_reference = w.sky(1)->m_Reference;
    EXPECT_NEAR(b_reference, 1800, 0.2);
    for (int i : {1, 2, d}) {
        const auto v = w.As(i, [] { return RoomProperties::FindStartTime(); });
        ASSERT_TRUE(v.has_value());
        EXPECT_FLOAT_EQ(*v, b_reference) << "B stored its reference";
        EXPECT_FLOAT_EQ(w.sky(i)->m_Reference, b_reference) << i;
    }
}

// The countdown stores an int "StartTime" and "Duration" 5 s before the master's second cycle
// ends; every client counts 10 to 0 as if the sky were not there, and the skies stay in phase
// by the room's clock.
TEST(SkyRoomSync, PvPRoomLeavesTheCountdownsStartTimeAloneAndStaysInPhase) {
    SkyRoomWorld w;
    const net::RoomOptions options = play_test::RoomOf(Mode::PvP10x10);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.Enter(i, options)) << i;
    auto start_time = [&](int i) {
        return w.As(i, [] {
            const net::ValueMap& t = engine::Network::Of(*engine::Engine::Current())->RoomProperties();
            auto it = t.find("StartTime");
            return it == t.end() ? net::Value() : it->second;
        });
    };

    int d = -1;
    std::vector<std::vector<int>> counts(3);
    bool countdown = false;
    while (w.RoomTime(0) < 1230) {
        std::vector<int> all{0, 1, 2};
        if (d >= 0) all.push_back(d);
        w.StepInPhase(all);
        if (HasFatalFailure()) return;
        if (d < 0 && w.RoomTime(0) > 1045) {
            d = w.h.AddClient();
            w.JoinAtNight(d);
            if (HasFatalFailure()) return;
        }
        if (w.RoomTime(0) < 1195) {
            for (int i : all) ASSERT_TRUE(start_time(i).is_null()) << "the sky writes no StartTime, client " << i;
            continue;
        }
        if (!countdown) {
            countdown = true;
            w.As(0, [] { RoomProperties::SetupTimerToStart(10); });
        }
        for (int i = 0; i < 3; ++i) {
            const int left = w.As(i, [] {
                if (RoomProperties::GetDurationTime() == 0) return 1000;
                return RoomProperties::GetStartTime() + RoomProperties::GetDurationTime() -
                       RoomProperties::WholeSeconds(engine::Network::Of(*engine::Engine::Current())->Time());
            });
            if (left != 1000 && (counts[i].empty() || counts[i].back() != left)) counts[i].push_back(left);
        }
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        ASSERT_FALSE(counts[i].empty());
        EXPECT_GE(counts[i].front(), 9);
        EXPECT_LE(counts[i].front(), 10);
        for (std::size_t k = 1; k < counts[i].size(); ++k) ASSERT_EQ(counts[i][k], counts[i][k - 1] - 1);
        EXPECT_LT(counts[i].back(), 0) << "counted through 0";
        const net::Value v = start_time(i);
        ASSERT_NE(v.get_if<std::int32_t>(), nullptr) << "still the countdown's int";
        EXPECT_EQ(*v.get_if<std::int32_t>(), 1195);
        EXPECT_FLOAT_EQ(w.sky(i)->m_Reference, 1200) << "the cycle counted from the room's creation";
    }
    EXPECT_FLOAT_EQ(w.sky(d)->m_Reference, 1200);
}

// In a creative room the sky of a client that is not master reads "StartTime" of either type.
TEST(SkyRoomSync, ACreativeRoomsStartTimeReadsAsFloatOrInt) {
    testing_support::NetHarness h(1, net::OrvikSchema(), [](testing_support::TestWorld&) {});
    ASSERT_TRUE(h.Connect(0));
    ASSERT_TRUE(h.CreateRoom(0, "room", play_test::RoomOf(Mode::Creative_Free)));
    game::NetworkSkyRoom room(h.world(0).engine());
    EXPECT_TRUE(room.Online());
    EXPECT_FALSE(room.IsPvPRoom());
    EXPECT_FALSE(room.StartTime().has_value());
    struct Case {
        net::Value stored;
        float read;
    };
    const Case cases[] = {{net::Value(612.25f), 612.25f}, {net::Value::Int32(1234), 1234.0f}};
    for (const Case& c : cases) {
        ASSERT_TRUE(h.net(0).SetRoomProperties({{"StartTime", c.stored}}));
        h.Step(3);
        ASSERT_TRUE(room.StartTime().has_value());
        EXPECT_FLOAT_EQ(*room.StartTime(), c.read);
    }
}

}  // namespace

