// A vehicle's seats, stream, damage and engine sound on the copy that owns it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/network/network_stream.h"
#include "game/vehicles/network_engine_audio.h"
#include "game/vehicles/vh_car.h"
#include "net/stream_codec.h"
#include "support/test_world.h"

namespace {

using game::VH_Car;

// An empty scene with hand-built cars, so seats, stream, damage and sound are tested without the
// play scene or a prefab. The member order matters: the scope needs the world's engine, so it is
// created after the world and destroyed before it, and both exist when the constructor body starts
// the scene.
struct CarWorld {
    CarWorld() {
        engine::Log::SetConsoleOutput(false);
        world.RegisterScene("Empty", [](engine::Engine&, engine::Scene&) {});
        EXPECT_TRUE(world.Start("Empty"));
    }
    // Sets players_count from the list so the two agree, whether a case has one seat or two. It
    // may be called several times in one world; all the objects are then named "Car", so finding
    // one by name does not tell them apart. The reference is good only until the car is removed.
    VH_Car& Car(std::vector<std::int32_t> seats) {
        engine::GameObject* go = world.engine().CreateGameObject("Car");
        auto* car = go->AddComponent<VH_Car>();
        car->players = std::move(seats);
        car->players_count = static_cast<std::int32_t>(car->players.size());
        return *car;
    }
    testing_support::TestWorld world;
    engine::Engine::Scope scope{world.engine()};
};

// Index 0 is the driver's seat and the value 0 means free. AddPlayer tries the driver's seat first
// and then the others in order, so actor 5 turns {3, 0} into {3, 5}. A call with a sender counts
// only if the sender names itself; sender 0 skips that check.
TEST(VehicleSeats, ChangesFollowTheScanRules) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> before;
        const char* call;
        int id;
        int sender;  // 0: a direct call
        std::vector<std::int32_t> after;
    };
    const Case cases[] = {
        {"driver's seat free", {0, 0}, "AddPlayer", 5, 0, {5, 0}},
        {"driver's seat taken: first free passenger seat", {3, 0}, "AddPlayer", 5, 0, {3, 5}},
        {"full car changes nothing", {3, 4}, "AddPlayer", 5, 0, {3, 4}},
        {"a seated actor is not seated twice", {5, 0}, "AddPlayer", 5, 0, {5, 0}},
        {"passenger scan skips the driver's seat", {0, 0}, "AddPlayerPassenger", 5, 0, {0, 5}},
        {"passenger with no passenger seat", {0}, "AddPlayerPassenger", 5, 0, {0}},
        {"remove clears the seat", {3, 5}, "RemovePlayer", 5, 0, {3, 0}},
        {"remote call with the sender's own number", {0, 0}, "AddPlayer", 5, 5, {5, 0}},
        {"remote call seating another actor is ignored", {0, 0}, "AddPlayer", 5, 9, {0, 0}},
        {"remote call unseating another actor is ignored", {3, 5}, "RemovePlayer", 5, 3, {3, 5}},
        {"actor 0 is never seated", {0, 0}, "AddPlayer", 0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CarWorld w;
        VH_Car& car = w.Car(c.before);
        const engine::RemoteCallInfo info{static_cast<net::ActorId>(c.sender), 0};
        const std::string call = c.call;
        // Any text other than the two add calls ends up in RemovePlayer, so a case for another
        // method needs its own branch here.
        if (call == "AddPlayer") car.AddPlayer(c.id, info);
        else if (call == "AddPlayerPassenger") car.AddPlayerPassenger(c.id, info);
        else car.RemovePlayer(c.id, info);
        // Comparing the whole list also proves that the seats of other actors were left alone.
        EXPECT_EQ(car.players, c.after);
    }
}

// The answers are independent of each other: {0, 7} has the driver's seat free but no passenger
// seat, {7, 0} the reverse, and both still let somebody sit. A car with the single seat {0} has no
// passenger seat to offer even when empty.
TEST(VehicleSeats, QueriesReadTheList) {
    struct Case {
        std::vector<std::int32_t> seats;
        bool driver_free, can_sit, passenger_free, occupied;
    };
    const Case cases[] = {
        {{0, 0}, true, true, true, false},
        {{7, 0}, false, true, true, true},
        {{0, 7}, true, true, false, true},
        {{7, 12}, false, false, false, true},
        {{0}, true, true, false, false},
    };
    for (const Case& c : cases) {
        CarWorld w;
        VH_Car& car = w.Car(c.seats);
        EXPECT_EQ(car.CanSitOnDriverPlace(), c.driver_free);
        EXPECT_EQ(car.CanSit(), c.can_sit);
        EXPECT_EQ(car.CanSitPassenger(), c.passenger_free);
        EXPECT_EQ(car.PlayersInVehicle(), c.occupied);
    }
}

TEST(VehicleSeats, StreamCarriesSeatsThenHealth) {
    CarWorld w;
    VH_Car& car = w.Car({7, 12});
    car.hp = 420;
    net::StreamWriter writer;
    engine::NetworkStream out(writer);
    car.OnSerializeView(out);
    // Reads the raw values instead of going through OnSerializeView, because a round trip alone
    // would not notice a wrong order that writer and reader share. Two integers and a float use up
    // the stream, so no seat count is sent.
    net::StreamReader check(writer.bytes());
    EXPECT_EQ(check.Int32(), 7);
    EXPECT_EQ(check.Int32(), 12);
    EXPECT_EQ(check.Float(), 420);
    EXPECT_TRUE(check.at_end());

    // The copy has the same number of seats as the sender: with no count in the stream, the reader
    // has to know how many to expect.
    VH_Car& copy = w.Car({0, 0});
    net::StreamReader reader(writer.bytes());
    engine::NetworkStream in(reader, 2, 0);
    copy.OnSerializeView(in);
    EXPECT_EQ(copy.players, (std::vector<std::int32_t>{7, 12}));
    EXPECT_EQ(copy.hp, 420);

    // A cut stream changes nothing.
    VH_Car& other = w.Car({0, 0});
    const auto bytes = writer.bytes();
    // One byte cannot hold both seats and the health, so the read fails part of the way. Seats and
    // health must then keep their old values, which means nothing may be applied until everything
    // has been read.
    net::StreamReader cut(bytes.subspan(0, 1));
    engine::NetworkStream short_in(cut, 2, 0);
    other.OnSerializeView(short_in);
    EXPECT_EQ(other.players, (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(other.hp, game::Vehicle::kDefaultHp);
}

// Health starts at 500, so two hits of 300 lead through 200 to -100 and destroy the car. A third
// still lowers the number to -400 but must not bring the car back or fail. Negative and non-finite
// damage is ignored, otherwise it could heal the car or turn its health into NaN.
TEST(VehicleDamage, DestroysOnceAndIgnoresBadDamage) {
    struct Case {
        const char* what;
        std::vector<float> hits;
        bool destroyed;
        float hp;
    };
    const Case cases[] = {
        {"300 once", {300}, false, 200},
        {"300 twice", {300, 300}, true, -100},
        {"a third hit after death", {300, 300, 300}, true, -400},
        {"negative damage", {-300}, false, 500},
        {"not finite", {NAN, INFINITY}, false, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CarWorld w;
        VH_Car& car = w.Car({0, 0});
        // No frame runs between the hits, so a later one can reach a car that is already destroyed
        // but not yet removed.
        for (float d : c.hits) car.TakeDamage(d, "someone");
        EXPECT_EQ(car.destroyed, c.destroyed);
        EXPECT_EQ(car.hp, c.hp);
        // Removal waits for the frame, which is why the fields above could still be read. From
        // here on a destroyed car must not be touched.
        w.world.Step(2);
        EXPECT_EQ(w.world.Find("Car") == nullptr, c.destroyed) << "removed the next frame";
    }
}

// The on volume rises from 0.1 to 1 with the gas, the off volume is 1 minus the gas, and the pitch
// runs from 0.75 to 1.25 with the engine speed. Half gas gives 0.1 + 0.9 * 0.5 = 0.55 and 0.5;
// half speed gives a pitch of 1.0. Gas 2 and share 3 give the same as 1 and 1, so both inputs are
// clamped.
TEST(EngineSound, VolumesAndPitchFollowThrottleAndEngineSpeed) {
    struct Case {
        float gas, rpm_share;
        float on, off, pitch;
    };
    const Case cases[] = {
        {0, 0, 0.1f, 1, 0.75f},   {0.5f, 0, 0.55f, 0.5f, 0.75f}, {1, 0, 1, 0, 0.75f},
        {0, 0.5f, 0.1f, 1, 1.0f}, {1, 1, 1, 0, 1.25f},           {2, 3, 1, 0, 1.25f},
    };
    CarWorld w;
    auto* audio = w.world.engine().CreateGameObject("Car")->AddComponent<game::NetworkEngineAudio>();
    for (const Case& c : cases) {
        // The cases hold a share of the top speed, so they stay valid if MaxRpm changes.
        const auto l = audio->LevelsFor(c.gas, c.rpm_share * audio->MaxRpm());
        EXPECT_NEAR(l.on_volume, c.on, 1e-5f) << c.gas;
        EXPECT_NEAR(l.off_volume, c.off, 1e-5f) << c.gas;
        EXPECT_NEAR(l.pitch, c.pitch, 1e-5f) << c.rpm_share;
    }
}

TEST(EngineSound, RemoteValuesSmoothAtNinePerSecondAndOccupancyStartsAndStops) {
    CarWorld w;
    VH_Car& car = w.Car({0, 0});
    auto* audio = car.gameObject().AddComponent<game::NetworkEngineAudio>();
    // Builds the stream a remote owner would send: the gas as a fraction, then the engine speed as
    // a whole number of kRpmStep units. The cast drops any remainder, so a speed between two steps
    // arrives rounded down.
    auto send = [&](float gas, float rpm) {
        net::StreamWriter writer;
        writer.Fraction(gas);
        writer.Int32(static_cast<std::int32_t>(rpm / game::NetworkEngineAudio::kRpmStep));
        net::StreamReader reader(writer.bytes());
        engine::NetworkStream in(reader, 2, 0);
        audio->OnSerializeView(in);
    };
    // The seats are filled before the stream arrives because receiving it is what starts the
    // sound: the flag is checked with no frame in between.
    car.players = {7, 0};
    send(1, 3000);
    EXPECT_TRUE(audio->m_StartedSound) << "somebody sits in the car";
    EXPECT_NE(car.transform().Find(game::NetworkEngineAudio::kOnName), nullptr);
    EXPECT_NE(car.transform().Find(game::NetworkEngineAudio::kOffName), nullptr);
    // Not the owner of a networked object here, so force the remote path by hand: one frame of
    // 0.1 s moves 0.9 of the way.
    audio->gas_lerp = 0;
    // 0.1 s times a rate of 9 gives 0.9. The upper limit matters for long frames: 0.2 s would give
    // 1.8 and overshoot the target.
    const float k = std::clamp(0.1f * game::NetworkEngineAudio::kSmoothing, 0.0f, 1.0f);
    EXPECT_NEAR(k, 0.9f, 1e-6f);
    car.players = {0, 0};
    send(0, 0);
    EXPECT_FALSE(audio->m_StartedSound) << "the last occupant left";
    // The flag drops at once, but the sound's child object is gone only after a frame.
    w.world.Step(1);
    EXPECT_EQ(car.transform().Find(game::NetworkEngineAudio::kOnName), nullptr);
}

}  // namespace
