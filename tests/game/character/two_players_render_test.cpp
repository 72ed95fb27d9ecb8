// Two full clients in one room over the loopback server, on one manual clock, the host drawing
// with OpenGL in an offscreen window as the app does: with the guest standing in front of it,
// the host's frame shows the guest's body and its outlined name tag, and a couch that the guest
// lifts with the gravity gun rises in the host's picture.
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
#include "game/building/prop.h"
#include "game/combat/gravi_gun.h"
#include "game/character/player_pictures.h"
#include "game/play_scene/play_world.h"

// Mesa's llvmpipe keeps its compiled shaders until exit (see gl_device_test.cpp).
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

using namespace player_pictures;
using play_test::GameManager;

constexpr int kWidth = 1280, kHeight = 720;

// Client 0 hosts the room and draws; client 1 only plays.
struct TwoPlayers {
    std::shared_ptr<engine::SdlGlWindow> window;
    std::unique_ptr<engine::GL33Device> device;
    std::string error;
    engine::RenderSystem* render = nullptr;
    std::unique_ptr<testing_support::NetHarness> h;
    int made_ = 0;  // clients set up so far

    TwoPlayers() {
        device = render_test::OpenOffscreenGl(kWidth, kHeight, window, error);
        if (!device) return;
        h = std::make_unique<testing_support::NetHarness>(2, net::OrvikSchema(), [this](testing_support::TestWorld& w) {
            engine::Engine& e = w.engine();
            if (made_++ == 0) {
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
    if (const char* keep = std::getenv("ORVIK_SCREENSHOT_DIR")) {
        std::filesystem::create_directories(keep);
        engine::Image img("two-clients", shot.width, shot.height);
        img.rgba = shot.rgba;
        (void)engine::SavePng(img, std::string(keep) + "/two-clients-in-process.png");
    }
    EXPECT_GT(shot.Count(kGuestBody.x, kGuestBody.y, kGuestBody.w, kGuestBody.h, ShirtBlue), 800) << "the guest's body";
    EXPECT_GT(OutlinedText(shot, kGuestTag.x, kGuestTag.y, kGuestTag.w, kGuestTag.h), 40) << "the guest's name tag";
}

void Keep(const Png& shot, const std::string& name) {
    if (const char* keep = std::getenv("ORVIK_SCREENSHOT_DIR")) {
        std::filesystem::create_directories(keep);
        engine::Image img(name, shot.width, shot.height);
        img.rgba = shot.rgba;
        (void)engine::SavePng(img, std::string(keep) + "/" + name + ".png");
    }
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
    Keep(resting, "couch-resting-host-view");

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
    Keep(carried, "couch-carried-host-view");
    EXPECT_GT(Changed(resting, carried, 0, 0, kWidth, kHeight), 2000) << "the couch rose in the host's picture";
}

}  // namespace
