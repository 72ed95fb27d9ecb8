// Two full clients in one room over the loopback server, on one manual clock, the host drawing
// with OpenGL in an offscreen window as the app does: with the guest standing in front of it,
// the host's frame shows the guest's body and its outlined name tag.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/network/network_view.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/png.h"
#include "engine/render/render_fixture.h"
#include "engine/ui/ui_system.h"
#include "game/character/player_pictures.h"
#include "game/character/player_controller_rigidbody.h"
#include "game/character/third_person_toggle.h"
#include "game/combat/weapon_manager.h"
#include "game/items/inventory.h"
#include "game/play_scene/play_world.h"

// Mesa's llvmpipe keeps its compiled shaders until exit (see gl_device_test.cpp).
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

using namespace player_pictures;
using play_test::GameManager;

constexpr int kWidth = 1280, kHeight = 720;

// Client 0 hosts the room; client `drawer` draws, the other only plays.
struct TwoPlayers {
    std::shared_ptr<engine::SdlGlWindow> window;
    std::unique_ptr<engine::GL33Device> device;
    std::string error;
    engine::RenderSystem* render = nullptr;
    std::unique_ptr<testing_support::NetHarness> h;
    int made_ = 0;  // clients set up so far

    explicit TwoPlayers(int drawer = 0) {
        device = render_test::OpenOffscreenGl(kWidth, kHeight, window, error);
        if (!device) return;
        h = std::make_unique<testing_support::NetHarness>(2, net::OrvikSchema(), [this, drawer](testing_support::TestWorld& w) {
            engine::Engine& e = w.engine();
            if (made_++ == drawer) {
                int dw = 0, dh = 0;
                window->DrawableSize(dw, dh);
                e.screen().SetSize(dw, dh);
                render = e.AddSubsystem<engine::RenderSystem>(std::move(device));
                auto* ui = e.AddSubsystem<engine::ui::UiSystem>();
                render->AddDrawListSource([ui](std::vector<const engine::DrawList2D*>& out) { ui->CollectDrawLists(out); });
            } else {
                e.screen().SetSize(kWidth, kHeight);
            }
            e.AddSubsystem<engine::PhysicsWorld>();
            play_test::RoomPlay::Setup(w);
        });
    }
    ~TwoPlayers() {
        h.reset();  // the host's device goes with its engine, while the window's context lives
        window.reset();
    }
    bool ok() const { return h != nullptr; }


    template <class F>
    auto As(int i, F fn) {
        engine::Engine::Scope scope(h->world(i).engine());
        return fn();
    }
    engine::GameObject* Own(int i) {
        return As(i, [] {
            GameManager* gm = GameManager::Instance.Get();
            return gm ? gm->player.Get() : nullptr;
        });
    }
    // The copy of `owner`'s character on `viewer`'s client.
    engine::GameObject* Copy(int viewer, int owner) {
        engine::GameObject* found = nullptr;
        const net::ActorId actor = h->net(owner).LocalPlayer()->actor;
        h->world(viewer).engine().ForEachObject([&](engine::GameObject& go) {
            auto* view = go.GetComponent<engine::NetworkView>();
            if (!found && go.name() == "MyPlayer(Clone)" && !go.IsDestroyRequested() && view && !view->IsMine() &&
                view->OwnerActor() == actor)
                found = &go;
        });
        return found;
    }
    void Keep(const Png& shot, const char* name) const {
        if (const char* keep = std::getenv("ORVIK_SCREENSHOT_DIR")) {
            std::filesystem::create_directories(keep);
            engine::Image img(name, shot.width, shot.height);
            img.rgba = shot.rgba;
            (void)engine::SavePng(img, std::string(keep) + "/" + name + ".png");
        }
    }
    Png Frame() {
        Png out;
        render->CaptureNextFrame([&out](const engine::Image& img) {
            out.width = img.width;
            out.height = img.height;
            out.rgba = img.rgba;
        });
        h->Step();
        return out;
    }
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

}  // namespace
