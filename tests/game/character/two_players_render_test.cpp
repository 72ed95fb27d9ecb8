// Two full clients in one room over the loopback server, on one manual clock, the host drawing
// with OpenGL in an offscreen window as the app does: with the guest standing in front of it,
// the host's frame shows the guest's body and its outlined name tag, and a couch that the guest
// lifts with the gravity gun rises in the host's picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/physics/rigidbody.h"
#include "game/building/prop.h"
#include "game/character/drawing_room.h"
#include "game/character/player_controller_rigidbody.h"
#include "game/character/third_person_toggle.h"
#include "game/combat/gravi_gun.h"
#include "game/combat/weapon_manager.h"
#include "game/items/inventory.h"

// Mesa's llvmpipe keeps its compiled shaders until exit (see gl_device_test.cpp).
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

using namespace player_pictures;
using play_test::GameManager;

constexpr int kWidth = 1280, kHeight = 720;

// Client 0 hosts the room; client `drawer` draws, the other only plays.
struct TwoPlayers : play_test::DrawingRoom {
    explicit TwoPlayers(int drawer = 0) : DrawingRoom(2, kWidth, kHeight, drawer) {}
};

TEST(TwoPlayersInOneProcess, TheHostSeesTheGuestsBodyAndNameTag) {
    TwoPlayers p;
    if (!p.ok()) GTEST_SKIP() << "no OpenGL 3.3 here: " << p.error;
    testing_support::NetHarness& h = *p.h;
    ASSERT_TRUE(h.Connect(0));
    ASSERT_TRUE(h.Connect(1));
    h.net(0).SetNickName("Host");
    h.net(1).SetNickName("Guest");
    ASSERT_TRUE(h.CreateRoom(0, "room", play_test::RoomOf(game::RoomProperties::GameMode::Creative_Free)));
    ASSERT_TRUE(h.StepUntil([&] { return p.Own(0) != nullptr; }));
    ASSERT_TRUE(h.JoinRoom(1, "room"));
    ASSERT_TRUE(h.StepUntil([&] { return p.Own(1) && p.Copy(0, 1) && p.Copy(1, 0); }));

    // The guest steps in front of the host's eyes; the host's copy follows it there.
    engine::GameObject* host = p.Own(0);
    const math::Vec3 forward = host->transform().forward();
    const math::Vec3 spot = host->transform().position() + math::Vec3{forward.x, 0, forward.z} * 3.5f;
    p.Own(1)->GetComponent<engine::Rigidbody>()->MovePosition(spot);
    ASSERT_TRUE(h.StepUntil([&] {
        const math::Vec3 d = p.Copy(0, 1)->transform().position() - spot;
        return d.x * d.x + d.z * d.z < 0.05f;
    }));
    h.Step(10);  // the copy settles and its name tag turns to the camera

    const Png shot = p.Frame();
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);
    p.Keep(shot, "two-clients-in-process");
    EXPECT_GT(shot.Count(kGuestBody.x, kGuestBody.y, kGuestBody.w, kGuestBody.h, ShirtBlue), 800) << "the guest's body";
    EXPECT_GT(OutlinedText(shot, kGuestTag.x, kGuestTag.y, kGuestTag.w, kGuestTag.h), 40) << "the guest's name tag";
}

// The guest, in third person, sees the host side on: the host's body holds its rifle up,
// pointing where the host faces, as the stream shows it on the guest's client.
TEST(TwoPlayersInOneProcess, TheGuestSeesTheHostHoldTheRifleInThirdPerson) {
    TwoPlayers p(/*drawer=*/1);
    if (!p.ok()) GTEST_SKIP() << "no OpenGL 3.3 here: " << p.error;
    testing_support::NetHarness& h = *p.h;
    ASSERT_TRUE(h.Connect(0));
    ASSERT_TRUE(h.Connect(1));
    h.net(0).SetNickName("Host");
    h.net(1).SetNickName("Guest");
    ASSERT_TRUE(h.CreateRoom(0, "room", play_test::RoomOf(game::RoomProperties::GameMode::Creative_Free)));
    ASSERT_TRUE(h.StepUntil([&] { return p.Own(0) != nullptr; }));
    ASSERT_TRUE(h.JoinRoom(1, "room"));
    ASSERT_TRUE(h.StepUntil([&] { return p.Own(1) && p.Copy(0, 1) && p.Copy(1, 0); }));
    p.As(1, [] {
        auto* toggle = engine::Engine::Current()->FindObjectOfType<game::ThirdPersonToggle>(true);
        ASSERT_NE(toggle, nullptr);
        toggle->ThirdPerson();
    });

    // The host steps in front of the guest's camera, left of the guest's body, and turns to its
    // left, so that its rifle points away from the guest.
    engine::GameObject* guest = p.Own(1);
    const math::Vec3 forward = guest->transform().forward(), right = guest->transform().right();
    const math::Vec3 spot = guest->transform().position() + math::Vec3{forward.x, 0, forward.z} * 2.5f -
                            math::Vec3{right.x, 0, right.z} * 1.4f;
    const math::Quat side = guest->transform().rotation() * math::Quat::Euler(0, -90, 0);
    p.As(0, [&] {
        engine::GameObject* host = p.Own(0);
        host->GetComponent<engine::Rigidbody>()->MovePosition(spot);
        host->transform().SetRotation(side);
        auto* movement = host->GetComponent<game::PlayerControllerRigidbody>();
        if (movement && movement->camera) movement->mouseLook.Init(host->transform(), movement->camera->transform());
    });
    ASSERT_TRUE(h.StepUntil([&] {
        const math::Vec3 d = p.Copy(1, 0)->transform().position() - spot;
        return d.x * d.x + d.z * d.z < 0.05f && math::Quat::Angle(p.Copy(1, 0)->transform().rotation(), side) < 3;
    }));
    h.Step(10);
    const Png bare = p.Frame();
    p.Keep(bare, "guest-sees-host-bare-hands");

    constexpr int kAk47 = 103, kAkWeapon = 4;
    p.As(0, [] {
        game::Inventory* inventory = game::Inventory::Instance.Get();
        ASSERT_NE(inventory, nullptr);
        inventory->SetItem(0, kAk47);
        inventory->UseItem(0);
    });
    ASSERT_TRUE(h.StepUntil([&] {
        auto* copy = p.Copy(1, 0)->GetComponent<game::WeaponManager>();
        return copy && copy->current_network_weapon == kAkWeapon;
    }));
    h.Step(10);
    const Png armed = p.Frame();
    p.Keep(armed, "guest-sees-host-holding-rifle");
    EXPECT_GT(armed.Count(kHostBody.x, kHostBody.y, kHostBody.w, kHostBody.h, ShirtBlue), 400) << "the host's body";
    // The raised arms and the rifle ahead of the host change the picture there.
    EXPECT_GT(armed.Differences(bare, kHostHold.x, kHostHold.y, kHostHold.w, kHostHold.h), 250);
}

// Pixels of a region that differ clearly between two frames.
int Changed(const Png& a, const Png& b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            n += d > 60;
        }
    return n;
}

TEST(TwoPlayersInOneProcess, TheHostSeesTheCouchTheGuestCarries) {
    TwoPlayers p;
    if (!p.ok()) GTEST_SKIP() << "no OpenGL 3.3 here: " << p.error;
    testing_support::NetHarness& h = *p.h;
    ASSERT_TRUE(h.Connect(0));
    ASSERT_TRUE(h.Connect(1));
    ASSERT_TRUE(h.CreateRoom(0, "room", play_test::RoomOf(game::RoomProperties::GameMode::Creative_Free)));
    ASSERT_TRUE(h.StepUntil([&] { return p.Own(0) != nullptr; }));
    ASSERT_TRUE(h.JoinRoom(1, "room"));
    ASSERT_TRUE(h.StepUntil([&] { return p.Own(1) && p.Copy(0, 1) && p.Copy(1, 0); }));

    // A couch on the ground five metres before the host's eyes, a room object.
    engine::GameObject* host = p.Own(0);
    const math::Vec3 forward = host->transform().forward();
    const math::Vec3 flat = math::Vec3{forward.x, 0, forward.z}.Normalized();
    const math::Vec3 at = host->transform().position() + flat * 6.0f + math::Vec3{0, 0.1f, 0};
    const net::ObjectId couch = p.As(0, [&] {
        engine::GameObject* o = h.net(0).InstantiateRoomObject("Objects/Couch", at, math::Quat::LookRotation(-flat, math::Vec3::Up()), 0);
        return o->GetComponent<engine::NetworkView>()->ViewID();
    });
    auto copy = [&](int i) -> game::Prop* {
        engine::NetworkView* v = h.net(i).FindView(couch);
        return v ? v->GetComponent<game::Prop>() : nullptr;
    };
    ASSERT_TRUE(h.StepUntil([&] { return copy(0) && copy(1); }));
    h.Step(90);
    const Png resting = p.Frame();
    p.Keep(resting, "couch-resting-host-view");

    // The guest, off to the side, grabs it with a gun of its own and lifts it two metres.
    const math::Vec3 side = math::Vec3::Cross(math::Vec3::Up(), flat).Normalized();
    const math::Vec3 couch_at = copy(1)->transform().position();
    game::GraviGun* gun = p.As(1, [&] {
        engine::Engine& e = h.world(1).engine();
        engine::GameObject* eye = e.CreateGameObject("GuestEye");
        eye->transform().SetPosition(couch_at + side * 5.0f + math::Vec3{0, 0.2f, 0});
        eye->transform().SetRotation(math::Quat::LookRotation(-side, math::Vec3::Up()));
        engine::GameObject* model = e.CreateGameObject("GravityGun");
        model->transform().SetParent(&eye->transform(), false);
        auto* g = model->AddComponent<game::GraviGun>();
        g->camera = engine::Ref<engine::GameObject>(eye);
        return g;
    });
    ASSERT_TRUE(p.As(1, [&] { return gun->Grab(); }));
    ASSERT_TRUE(h.StepUntil([&] { return gun->Holding(); }, 90));
    p.As(1, [&] { gun->camera->transform().SetPosition(gun->camera->transform().position() + math::Vec3{0, 2.0f, 0}); });
    ASSERT_TRUE(h.StepUntil([&] { return copy(0)->take && copy(0)->transform().position().y > couch_at.y + 1.5f; }, 240));
    h.Step(20);
    const Png carried = p.Frame();
    p.Keep(carried, "couch-carried-host-view");
    EXPECT_GT(Changed(resting, carried, 0, 0, kWidth, kHeight), 2000) << "the couch rose in the host's picture";
}

}  // namespace
