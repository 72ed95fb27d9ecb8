// UiWorld: the framework on a headless engine with the real service widgets, a 1280 x 720 screen
// and helpers to press UI elements through scripted input, as a player's touches would.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "kelmo/kelmo_world.h"
#include "kelmo/ui/service_widgets.h"

namespace kelmo_ui_test {

struct UiWorld {
    explicit UiWorld(Kelmo::BootstrapOptions options = kelmo_test::KelmoWorld::FirstScene("Start"))
        : k(options) {
        const std::string scene = options.settings.first_scene_name;
        k.AddScene(scene);
        Kelmo::UI::RegisterServiceWidgets(k.engine());
        k.engine().screen().SetSize(1280, 720);
        EXPECT_TRUE(k.world.Start(scene));
    }

    engine::Engine& engine() { return k.engine(); }
    void Step(int frames = 1) { k.world.Step(frames); }

    static math::Vec2 Center(const engine::ui::RectTransform& rt) {
        math::Vec3 c[4];
        rt.GetWorldCorners(c);
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    static math::Vec2 Center(const engine::GameObject& go) {
        return Center(*go.GetComponent<engine::ui::RectTransform>());
    }
    // A touch down and up at one point, a frame each, after a frame that lays the UI out.
    void Tap(math::Vec2 p, int id = 0) {
        Step();
        k.world.feed().PointerDown(id, {p.x, p.y});
        Step();
        k.world.feed().PointerUp(id, {p.x, p.y});
        Step();
    }
    void Tap(const engine::GameObject& go) {
        Step();  // lay out what was just built
        Tap(Center(go));
    }

    kelmo_test::KelmoWorld k;
};

}  // namespace kelmo_ui_test
