// A headless engine with a UiSystem, an empty scene, a known screen size and helpers to build a
// canvas and to press pointers through Input.
#pragma once

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "support/test_world.h"

namespace ui_test {

namespace ui = engine::ui;
using math::Vec2;

struct UiFixture : ::testing::Test {
    testing_support::TestWorld world;
    engine::Engine& e = world.engine();
    ui::UiSystem* system = nullptr;

    UiFixture() {
        system = e.AddSubsystem<ui::UiSystem>();
        world.RegisterScene("Ui", [](engine::Engine&, engine::Scene&) {});
        world.Start("Ui");
        e.screen().SetSize(800, 600);
    }

    // A canvas whose scale is 1 on the 800 x 600 screen.
    ui::Canvas* MakeCanvas(const std::string& name = "Canvas", int sorting_order = 0) {
        return ui::CreateCanvas(e, name, {800, 600}, 0, sorting_order);
    }

    // The centre of a rectangle on the screen, in pixels.
    static Vec2 Center(const ui::RectTransform& rt) {
        math::Vec3 c[4];
        rt.GetWorldCorners(c);
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    template <class C>
    static Vec2 Center(const C* component) {
        return Center(*component->gameObject().template GetComponent<ui::RectTransform>());
    }

    void Down(int id, Vec2 p) { world.feed().PointerDown(id, {p.x, p.y}); }
    void Move(int id, Vec2 p) { world.feed().PointerMove(id, {p.x, p.y}); }
    void Up(int id, Vec2 p) { world.feed().PointerUp(id, {p.x, p.y}); }
    // Press and release at one point, a frame each.
    void Tap(Vec2 p, int id = 0) {
        Down(id, p);
        world.Step();
        Up(id, p);
        world.Step();
    }
};

}  // namespace ui_test
