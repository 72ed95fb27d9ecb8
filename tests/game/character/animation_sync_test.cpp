// Animation sync: the owner's state goes through the stream in its fixed order and drives the
// animator of the copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "character_world.h"
#include "engine/animation/animator.h"
#include "engine/network/network_stream.h"
#include "game/character/animation_sync.h"
#include "game/character/player_controller_rigidbody.h"
#include "game/play_scene/player_manager.h"
#include "net/stream_codec.h"

using game::AnimationSync;

namespace {

// The pitch from -1 to 1 is sent in steps of 1/127, so rounding to the nearest step is off by at
// most half of one, about 0.004.
constexpr float kPitchStep = 0.5f / 127;  // half a step of the one-byte pitch

// One row of the table: what is set on the owner, and in streamed_pitch the value expected in the
// stream.
struct State {
    bool move, jumped;
    float camera_pitch;  // Euler x of the camera, degrees
    bool dead, seated, flying;
    float streamed_pitch;
};

// Owner and copy live in one world, and the bytes are carried over by hand, so no network is
// needed. The members initialise in the order they are declared: the world first, then the bodies
// spawned in it, then their components.
struct Pair {
    character_test::CharacterWorld world{false};
    engine::GameObject* owner = world.Spawn({0, 0, 0});
    engine::GameObject* copy = world.Spawn({5, 0, 0});
    AnimationSync* from = owner->GetComponent<AnimationSync>();
    AnimationSync* to = copy->GetComponent<AnimationSync>();

    void Set(const State& s) {
        owner->GetComponent<game::PlayerControllerRigidbody>()->move = s.move;
        owner->GetComponent<game::PlayerControllerRigidbody>()->fly = s.flying;
        // A jump is a single event and goes through Jump(), while the other values are states that
        // stay until they are set again.
        if (s.jumped) from->Jump();
        auto* health = owner->GetComponent<game::PlayerManager>();
        health->death = s.dead;
        health->player_state = s.seated ? game::PlayerManager::PlayerState::Sit : game::PlayerManager::PlayerState::Stand;
        from->camera->transform().SetLocalRotation(math::Quat::Euler(s.camera_pitch, 0, 0));
    }
    // Each call stands for one tick and uses up a waiting jump, so two calls in a row need not
    // give the same bytes.
    net::StreamWriter Write() {
        net::StreamWriter writer;
        engine::NetworkStream stream(writer);
        from->OnSerializeView(stream);
        return writer;
    }
};

// Euler x grows downwards and wraps at 360. 45 gives -45/90 = -0.5, while 330 means 30 degrees up
// and gives 30/90 = 1/3. The ends are 270 for straight up, 1, and 90 for straight down, -1.
const State kStates[] = {
    {false, false, 0, false, false, false, 0},
    {true, false, 45, false, false, false, -0.5f},    // 45 degrees down
    {true, true, 330, false, false, false, 1.0f / 3},  // 30 up
    {false, false, 270, true, false, false, 1},        // straight up
    {false, false, 90, false, true, false, -1},        // straight down
    {true, false, 10, false, false, true, -10.0f / 90},
};

// Checks the bytes first and then what the copy makes of them, so a writer and a reader that were
// wrong in the same way would still be caught.
TEST(AnimationSyncStream, ValuesGoInTheirOrderAndComeBackOnTheCopy) {
    for (const State& s : kStates) {
        Pair p;
        p.Set(s);
        net::StreamWriter writer = p.Write();
        EXPECT_FALSE(p.from->local_jump) << "the jump mark is used up by the write";

        // The raw form: the flags in the documented order, then the pitch, two bytes.
        net::StreamReader raw(writer.bytes());
        const std::uint8_t flags = raw.Byte();
        EXPECT_EQ((flags & AnimationSync::kMoving) != 0, s.move);
        EXPECT_EQ((flags & AnimationSync::kJumped) != 0, s.jumped);
        EXPECT_EQ((flags & AnimationSync::kDead) != 0, s.dead);
        EXPECT_EQ((flags & AnimationSync::kSeated) != 0, s.seated);
        EXPECT_EQ((flags & AnimationSync::kFlying) != 0, s.flying);
        EXPECT_NEAR(raw.Fraction(), s.streamed_pitch, kPitchStep);
        // Nothing may follow the pitch: the whole state is one byte of flags and one byte of
        // pitch.
        EXPECT_TRUE(raw.at_end());
        EXPECT_EQ(writer.size(), 2u);

        net::StreamReader reader(writer.bytes());
        engine::NetworkStream in(reader, 1, 0);
        p.to->OnSerializeView(in);
        EXPECT_EQ(p.to->move_network, s.move);
        EXPECT_EQ(p.to->jump_network, s.jumped);
        EXPECT_NEAR(p.to->look_angel_network, s.streamed_pitch, kPitchStep);
        EXPECT_EQ(p.to->death_network, s.dead);
        EXPECT_EQ(p.to->sit_network, s.seated);
        EXPECT_EQ(p.to->fly_network, s.flying);
    }
}

TEST(AnimationSyncStream, LookPitchFollowsTheEulerConvention) {
    EXPECT_FLOAT_EQ(AnimationSync::LookPitch(45), -0.5f);
    EXPECT_NEAR(AnimationSync::LookPitch(330), 1.0f / 3, 1e-6f);
    EXPECT_FLOAT_EQ(AnimationSync::LookPitch(0), 0);
}

// A packet is applied as a whole or not at all. The flags must not be stored before the pitch has
// been read and the flags have been checked.
TEST(AnimationSyncStream, AShortOrDamagedPacketChangesNothing) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"flags only", {AnimationSync::kJumped}},
        {"a flag this version does not know", {0x20 | AnimationSync::kJumped, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pair p;
        // Values that differ from what the packets carry, so that any write to the copy would
        // show.
        p.to->move_network = true;
        p.to->look_angel_network = 0.25f;
        net::StreamReader reader(c.bytes);
        engine::NetworkStream in(reader, 1, 0);
        // "flags only" carries a jump that must not take effect, because the pitch is missing. The
        // last case has the right length, but the bit 0x20 lies outside the known flags, and that
        // alone rejects it.
        p.to->OnSerializeView(in);
        EXPECT_TRUE(p.to->move_network);
        EXPECT_FALSE(p.to->jump_network);
        EXPECT_FLOAT_EQ(p.to->look_angel_network, 0.25f);
    }
}

TEST(AnimationSyncStream, AStillPlayerWritesTheSameBytesUntilSomethingChanges) {
    // The view sends a payload only when its bytes differ, so a still player must write equal
    // bytes tick after tick, and any change must show in them.
    Pair p;
    p.Set({false, false, 12, false, false, false, 0});
    const auto first = p.Write();
    const auto again = p.Write();
    EXPECT_TRUE(std::ranges::equal(first.bytes(), again.bytes()));
    // Changes the flags byte for one write. The next write must equal the first again, or the copy
    // would see a second jump.
    p.from->Jump();
    const auto jumped = p.Write();
    EXPECT_FALSE(std::ranges::equal(first.bytes(), jumped.bytes())) << "a jump shows once";
    EXPECT_TRUE(std::ranges::equal(first.bytes(), p.Write().bytes())) << "and is used up";
    // From 12 to 14 degrees the pitch moves by 2/90, about 0.022, nearly three steps of 1/127, so
    // the byte is certain to change.
    p.from->camera->transform().SetLocalRotation(math::Quat::Euler(14, 0, 0));
    EXPECT_FALSE(std::ranges::equal(first.bytes(), p.Write().bytes())) << "two degrees of pitch show";
}

// The rows set several states at once to show which one wins: death over everything, a seat over
// walking, flying over walking.
TEST(AnimationSyncAnimator, TheOwnersBodyInThirdPersonShowsItsState) {
    struct Case {
        const char* name;
        bool move, dead, seated, flying;
        const char* state;
    } cases[] = {
        {"still", false, false, false, false, "Idle"}, {"walking", true, false, false, false, "Walk"},
        {"seated", true, false, true, false, "Sit"},   {"flying", true, false, false, true, "Fly"},
        {"dead, whatever else", true, true, true, true, "Death"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        character_test::CharacterWorld world(false);
        engine::GameObject* body = world.Spawn();
        auto* animator = body->GetComponent<engine::Animator>();
        auto* health = body->GetComponent<game::PlayerManager>();
        auto* controller = body->GetComponent<game::PlayerControllerRigidbody>();
        // In first person the owner's animator is left alone, so the third-person camera has to be
        // on before the states can show.
        health->ThirdPersonCamera->SetActive(true);
        world.Steps(1);
        controller->SetEnabled(false);  // hold the state as set, without input
        controller->move = c.move;
        controller->fly = c.flying;
        health->death = c.dead;
        health->player_state = c.seated ? game::PlayerManager::PlayerState::Sit : game::PlayerManager::PlayerState::Stand;
        // Gives the animator a few frames to reach the new state before its name is read.
        world.Steps(3);
        EXPECT_EQ(animator->currentStateName(), c.state);
        // The speed follows `move` alone: the seated and the dead rows also expect 0.5, although
        // their state is not Walk.
        EXPECT_FLOAT_EQ(animator->GetFloat("Speed_f"), c.move ? 0.5f : 0.0f);
    }
}

TEST(AnimationSyncAnimator, InFirstPersonTheOwnerLeavesTheAnimatorAlone) {
    character_test::CharacterWorld world(false);
    engine::GameObject* body = world.Spawn();
    auto* controller = body->GetComponent<game::PlayerControllerRigidbody>();
    world.SetAxes(0, 1);
    world.Steps(5);
    // Makes sure that the player really walks; otherwise the zero speed below would only show that
    // it stood still.
    ASSERT_TRUE(controller->move);
    EXPECT_FLOAT_EQ(body->GetComponent<engine::Animator>()->GetFloat("Speed_f"), 0);
}

}  // namespace
