// DevWorld: the framework with the service widgets and the developer menu on a headless engine,
// a menu scene whose top-left corner hides the menu, and helpers that act as a tester would:
// taps on the hidden spot, typing the code, pressing the menu's buttons by their labels.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "kelmo/developer_menu/developer_menu.h"
#include "kelmo/developer_menu/hidden_information.h"
#include "kelmo/kelmo_world.h"
#include "kelmo/ui/service_widgets.h"

namespace dev_test {

namespace ui = engine::ui;

// The menu scene: a canvas with the hidden spot, 80 x 80 in its top-left corner.
inline void BuildMenuScene(engine::Engine& e, engine::Scene&) {
    ui::Canvas* canvas = ui::CreateCanvas(e, "Canvas", {1280, 720});
    ui::Image* spot = ui::CreateImage(canvas->transform(), {1, 1, 1, 0.05f}, {80, 80}, "HiddenSpot");
    ui::RectTransform& rt = spot->rectTransform();
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetPivot({0, 1});
    rt.SetAnchoredPosition({0, 0});
    spot->gameObject().AddComponent<Kelmo::HiddenInformation>();
}

struct DevWorld {
    // before_start plugs in what the engine needs besides (a renderer, for screenshots).
    explicit DevWorld(Kelmo::DeveloperMenuSettings settings = {}, int width = 1280, int height = 720,
                      const std::function<void(engine::Engine&)>& before_start = {})
        : k(kelmo_test::KelmoWorld::FirstScene("Menu")) {
        k.world.RegisterScene("Menu", &BuildMenuScene);
        Kelmo::UI::RegisterServiceWidgets(k.engine());
        Kelmo::RegisterDeveloperMenu(k.engine(), settings);
        k.engine().screen().SetSize(width, height);
        if (before_start) before_start(k.engine());
        EXPECT_TRUE(k.world.Start("Menu"));
        k.world.Step();
    }

    engine::Engine& engine() { return k.engine(); }
    void Step(int frames = 1) { k.world.Step(frames); }

    static math::Vec2 Center(const engine::GameObject& go) {
        math::Vec3 c[4];
        go.GetComponent<ui::RectTransform>()->GetWorldCorners(c);
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    void Tap(math::Vec2 p) {
        k.world.feed().PointerDown(0, {p.x, p.y});
        Step();
        k.world.feed().PointerUp(0, {p.x, p.y});
        Step();
    }
    void Tap(const engine::GameObject& go) {
        Step();  // lay out what was just built
        Tap(Center(go));
    }
    void TapHiddenSpot() { Tap(math::Vec2{40, static_cast<float>(engine().screen().height()) - 40}); }

    // The active control whose label reads `label`, or nullptr.
    engine::GameObject* Control(const std::string& label) {
        engine::GameObject* found = nullptr;
        engine().ForEachObject([&](engine::GameObject& go) {
            if (found || !go.activeInHierarchy()) return;
            if (!go.GetComponent<ui::Button>() && !go.GetComponent<ui::Toggle>()) return;
            auto* text = go.GetComponentInChildren<ui::Text>();
            if (text && text->text() == label) found = &go;
        });
        return found;
    }
    bool Press(const std::string& label) {
        engine::GameObject* go = Control(label);
        if (!go) return false;
        Tap(*go);
        return true;
    }
    // Types the code into the access gate and presses "Enter".
    void EnterCode(const std::string& code) {
        ui::InputField* field = engine().FindObjectOfType<ui::InputField>();
        ASSERT_NE(field, nullptr) << "no access gate";
        Tap(field->gameObject());
        k.world.feed().Text(code);
        Step();
        ASSERT_TRUE(Press("Enter"));
    }
    // Six quick taps and the code, then the frames the menu takes to build.
    void OpenMenu(const std::string& code = "8523") {
        for (int i = 0; i < 6; ++i) TapHiddenSpot();
        Step();
        EnterCode(code);
        Step(8);
    }

    kelmo_test::KelmoWorld k;
};

}  // namespace dev_test
