// Helpers for renderer tests: a TestWorld with a RenderSystem on the null device or on OpenGL in
// an offscreen window, a camera, and objects made of procedural meshes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/gl33_device.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_device.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_gl_window.h"
#include "support/test_world.h"

namespace render_test {

inline engine::GameObject* AddMeshObject(engine::Engine& e, engine::MeshPtr mesh, engine::MaterialPtr material,
                                         math::Vec3 position, const std::string& name = "Object") {
    engine::GameObject* go = e.CreateGameObject(name);
    go->transform().SetPosition(position);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
}

inline engine::Camera* AddCamera(engine::Engine& e, math::Vec3 position, math::Vec3 euler, bool main = true) {
    engine::GameObject* go = e.CreateGameObject("Camera");
    if (main) go->SetTag(engine::Camera::kMainCameraTag);
    go->transform().SetPosition(position);
    go->transform().SetRotation(math::Quat::Euler(euler));
    return go->AddComponent<engine::Camera>();
}

inline engine::MaterialPtr Colored(math::Color c, engine::MaterialShader shader = engine::MaterialShader::Unlit,
                                   const std::string& name = "Material") {
    auto m = std::make_shared<engine::Material>(shader, name);
    m->SetColor(c);
    return m;
}

// A device that writes down what it was asked to draw, one line per call:
// "view", "sky", "mesh <material name> x<instances>", "shadow-mesh ...", "list", "overlay".
class RecordingDevice final : public engine::RenderDevice {
public:
    std::vector<std::string> calls;  // of the last frame

    std::string_view name() const override { return "recording"; }
    bool producesPixels() const override { return false; }
    void BeginFrame(int, int) override {
        StartStats();
        calls.clear();
    }
    bool BeginShadowPass(int, const math::Mat4&) override {
        shadow_ = true;
        return true;
    }
    void EndShadowPass() override { shadow_ = false; }
    bool ReuseShadowMap(int) override { return false; }
    void BeginView(const engine::ViewSetup&, const engine::SceneLighting&) override { calls.push_back("view"); }
    void Clear(const engine::Viewport&, const math::Color*, bool) override {}
    void DrawSky(const engine::Material&) override { calls.push_back("sky"); }
    void DrawMesh(const engine::MeshPtr&, const engine::Material& m, const engine::InstanceBufferPtr& i, bool) override {
        Mesh(m, i->instances.size());
    }
    void DrawMesh(const engine::MeshPtr&, const engine::Material& m, std::span<const engine::InstanceData> i, bool) override {
        Mesh(m, i.size());
    }
    void BeginOverlay() override { calls.push_back("overlay"); }
    void DrawList(const engine::DrawList2D&, const math::Mat4&) override { calls.push_back("list"); }
    engine::Image ReadPixels() override { return {}; }
    void EndFrame() override { FinishStats(); }

private:
    void Mesh(const engine::Material& m, std::size_t n) {
        calls.push_back(std::string(shadow_ ? "shadow-mesh " : "mesh ") + m.name + " x" + std::to_string(n));
    }
    bool shadow_ = false;
};

// A started TestWorld with an empty scene and a RenderSystem on a device that draws nothing.
template <class Device>
struct DeviceWorld {
    testing_support::TestWorld world;
    engine::Engine& e = world.engine();
    engine::RenderSystem* render = nullptr;
    Device* device = nullptr;

    explicit DeviceWorld(engine::RenderSystemOptions options = {}) {
        auto d = std::make_unique<Device>();
        device = d.get();
        render = e.AddSubsystem<engine::RenderSystem>(std::move(d), options);
        world.RegisterScene("Empty", [](engine::Engine&, engine::Scene&) {});
        world.Start("Empty");
    }
    const engine::DeviceStats& Frame() {
        world.Step(1);
        return device->lastFrameStats();
    }
};
using NullWorld = DeviceWorld<engine::NullDevice>;
using RecordingWorld = DeviceWorld<RecordingDevice>;

// An OpenGL 3.3 device on a hidden offscreen window of this size (window receives it; the device
// must go before it). Null, with error saying why, where no such context can be had.
inline std::unique_ptr<engine::GL33Device> OpenOffscreenGl(int width, int height, std::shared_ptr<engine::SdlGlWindow>& window,
                                                          std::string& error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    engine::WindowOptions wo;
    wo.width = width;
    wo.height = height;
    wo.hidden = true;
    wo.vsync = false;
    wo.resizable = false;
    window = engine::SdlGlWindow::Open(wo, error);
    if (!window) return nullptr;
    return engine::GL33Device::Create(window, error);
}

// The same on OpenGL in a hidden offscreen window; `ok` is false (and `error` says why) when no
// OpenGL 3.3 context can be had here, and tests then skip.
struct GlWorld {
    std::shared_ptr<engine::SdlGlWindow> window;
    std::unique_ptr<testing_support::TestWorld> world;
    engine::Engine* e = nullptr;
    engine::RenderSystem* render = nullptr;
    std::string error;
    bool ok = false;

    GlWorld(int width, int height) {
        auto device = OpenOffscreenGl(width, height, window, error);
        if (!device) return;
        world = std::make_unique<testing_support::TestWorld>();
        e = &world->engine();
        int w = 0, h = 0;
        window->DrawableSize(w, h);
        e->screen().SetSize(w, h);
        render = e->AddSubsystem<engine::RenderSystem>(std::move(device));
        world->RegisterScene("Empty", [](engine::Engine&, engine::Scene&) {});
        world->Start("Empty");
        ok = true;
    }
    ~GlWorld() {
        world.reset();  // device first, while the window's context lives
        window.reset();
    }
    // Runs one frame and returns its pixels (row 0 at the top).
    engine::Image Frame() {
        engine::Image out;
        render->CaptureNextFrame([&out](const engine::Image& img) { out = img; });
        world->Step(1);
        return out;
    }
};

inline math::Color32 At(const engine::Image& img, int x, int y) { return img.GetPixel(x, y); }

}  // namespace render_test

#define SKIP_WITHOUT_GL(gl)                                              \
    do {                                                                 \
        if (!(gl).ok) GTEST_SKIP() << "no OpenGL 3.3 here: " << (gl).error; \
    } while (0)
