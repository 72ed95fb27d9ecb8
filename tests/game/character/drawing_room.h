// Several full clients in one room over the loopback server, on one manual clock; one client
// (the first unless told) draws with OpenGL in an offscreen window as the app does, the others
// only play. It draws only the frames Frame() takes. For pictures of what one player sees of
// the others.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/network/network_view.h"
#include "engine/physics/physics_world.h"
#include "engine/render/png.h"
#include "engine/render/render_fixture.h"
#include "engine/ui/ui_system.h"
#include "game/character/player_pictures.h"
#include "game/play_scene/play_world.h"

namespace play_test {

struct DrawingRoom {
    std::shared_ptr<engine::SdlGlWindow> window;
    std::unique_ptr<engine::GL33Device> device;
    std::string error;  // why there is no drawing client (no OpenGL 3.3)
    engine::RenderSystem* render = nullptr;
    std::unique_ptr<testing_support::NetHarness> h;

    explicit DrawingRoom(int clients, int width = 1280, int height = 720, int drawer = 0) {
        device = render_test::OpenOffscreenGl(width, height, window, error);
        if (!device) return;
        h = std::make_unique<testing_support::NetHarness>(clients, net::OrvikSchema(),
                                                          [this, width, height, drawer](testing_support::TestWorld& w) {
            engine::Engine& e = w.engine();
            if (made_++ == drawer) {
                int dw = 0, dh = 0;
                window->DrawableSize(dw, dh);
                e.screen().SetSize(dw, dh);
                render = e.AddSubsystem<engine::RenderSystem>(std::move(device));
                // Software GL would spend most of a test drawing frames that no picture keeps.
                render->SetDrawOnlyCapturedFrames(true);
                auto* ui = e.AddSubsystem<engine::ui::UiSystem>();
                render->AddDrawListSource([ui](std::vector<const engine::DrawList2D*>& out) { ui->CollectDrawLists(out); });
            } else {
                e.screen().SetSize(width, height);
            }
            e.AddSubsystem<engine::PhysicsWorld>();
            RoomPlay::Setup(w);
        });
    }
    ~DrawingRoom() {
        h.reset();  // the drawing client's device goes with its engine, while the window's context lives
        window.reset();
    }
    DrawingRoom(const DrawingRoom&) = delete;
    DrawingRoom& operator=(const DrawingRoom&) = delete;

    bool ok() const { return h != nullptr; }

    // Runs fn as client i's game code would.
    template <class F>
    auto As(int i, F fn) {
        engine::Engine::Scope scope(h->world(i).engine());
        return fn();
    }
    // Client i's own character.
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
    // Steps every client once and returns the drawing client's frame; with a name, also keeps it.
    player_pictures::Png Frame(const std::string& name = {}) {
        player_pictures::Png out;
        render->CaptureNextFrame([&out](const engine::Image& img) {
            out.width = img.width;
            out.height = img.height;
            out.rgba = img.rgba;
        });
        h->Step();
        if (!name.empty()) Keep(out, name);
        return out;
    }
    // Keeps a picture as NAME.png where ORVIK_SCREENSHOT_DIR says (the sandbox goes at exit).
    static void Keep(const player_pictures::Png& shot, const std::string& name) {
        const char* keep = std::getenv("ORVIK_SCREENSHOT_DIR");
        if (!keep) return;
        std::filesystem::create_directories(keep);
        engine::Image img(name, shot.width, shot.height);
        img.rgba = shot.rgba;
        (void)engine::SavePng(img, std::string(keep) + "/" + name + ".png");
    }

private:
    int made_ = 0;  // clients set up so far
};

}  // namespace play_test
