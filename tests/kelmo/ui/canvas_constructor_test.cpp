// Code-built panels: sizes and placement of rows and texts, the two-state toggle's look, the
// shared font, and the access gate typed into through touches and text input.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "kelmo/ui/canvas_constructor.h"
#include "ui_world.h"

namespace {

namespace ui = engine::ui;
using Kelmo::UI::AccessGateWindow;
using Kelmo::UI::CanvasConstructor;
using kelmo_ui_test::UiWorld;

// Checks panels built entirely from code, first the single builders for rows, texts, scroll areas
// and toggles, then the access gate assembled as a window. The builder tests create a canvas, put
// a window on it and compare rectangles, anchors and colours. The gate tests drive the window
// through simulated touches and typed text, so focus, input filtering and button handling are
// exercised together. Results are read from the widgets, the active scene and the callbacks'
// records.
TEST(CanvasConstructor, RowsTextsAndScrollAreasHaveTheGivenSizes) {
    UiWorld w;
    ui::RectTransform* canvas = CanvasConstructor::CreateSimpleCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetComponent<ui::Canvas>()->sortingOrder(), -500);
    EXPECT_EQ(canvas->GetComponent<ui::CanvasScaler>()->referenceResolution, math::Vec2(700, 700));
    CanvasConstructor window("Window", *canvas);
    ui::RectTransform& root = *window.baseTran;
    EXPECT_EQ(root.anchorMin(), math::Vec2(0, 0));
    EXPECT_EQ(root.anchorMax(), math::Vec2(1, 1));

    // The 70 is the row's height and the 20 its distance from the top edge. With y pointing up,
    // that distance shows below as an anchored position of -20.
    ui::HorizontalLayoutGroup* row = CanvasConstructor::AddHorizontal(root, 70, 20);
    EXPECT_EQ(row->spacing, 10);
    EXPECT_EQ(row->padding.left, 5);
    ui::Text* title = CanvasConstructor::AddText("Build", root, 30, 100);
    ui::RectTransform* view = nullptr;
    // Returns the scrolled content and hands back the visible area through the last argument. The
    // 1000 is the content's height, whatever the size of the area it scrolls in.
    ui::RectTransform* content = CanvasConstructor::AddRectView(root, 1000, view);
    w.Step();

    const ui::Rect row_rect = row->GetComponent<ui::RectTransform>()->rect();
    EXPECT_FLOAT_EQ(row_rect.height, 70);
    EXPECT_FLOAT_EQ(row_rect.width, root.rect().width);
    EXPECT_EQ(row->GetComponent<ui::RectTransform>()->anchoredPosition(), math::Vec2(0, -20));
    EXPECT_FLOAT_EQ(title->rectTransform().rect().height, 30);
    EXPECT_EQ(title->alignment(), ui::TextAnchor::MiddleCenter);
    EXPECT_TRUE(title->resizeTextForBestFit());
    EXPECT_EQ(title->color(), math::Color::Black());
    EXPECT_FLOAT_EQ(content->rect().height, 1000);
    auto* scroll = view->GetComponent<ui::ScrollRect>();
    EXPECT_TRUE(scroll->vertical && !scroll->horizontal);
    EXPECT_EQ(scroll->content.Get(), content);
}

TEST(CanvasConstructor, AToggleShowsItsStateAndTellsOnlyLaterChanges) {
    UiWorld w;
    CanvasConstructor window("Window", *CanvasConstructor::CreateSimpleCanvas());
    std::vector<bool> changes;
    ui::Toggle* toggle = CanvasConstructor::AddToggle(*window.baseTran, "Music", true, [&](bool v) { changes.push_back(v); });
    // Gives the toggle a definite area to tap. The flag fills half of it through its anchors: 0 to
    // 120 of the 240 units when on, 120 to 240 when off.
    toggle->GetComponent<ui::RectTransform>()->SetSizeDelta({240, 70});
    auto* flag = toggle->transform().Find("Flag")->gameObject().GetComponent<ui::Image>();
    EXPECT_EQ(flag->rectTransform().anchorMax(), math::Vec2(0.5f, 1)) << "left half";
    EXPECT_EQ(flag->color(), CanvasConstructor::kToggleOnColor);
    // Setting the initial state must not call the listener; only the tap below does.
    EXPECT_TRUE(changes.empty());

    w.Tap(toggle->gameObject());
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(flag->rectTransform().anchorMin(), math::Vec2(0.5f, 0)) << "right half";
    EXPECT_EQ(flag->color(), CanvasConstructor::kToggleOffColor);
    EXPECT_EQ(changes, (std::vector<bool>{false}));
}

TEST(CanvasConstructor, EveryBuilderSharesOneFont) {
    UiWorld w;
    CanvasConstructor a("A", *CanvasConstructor::CreateSimpleCanvas());
    CanvasConstructor b("B", *CanvasConstructor::CreateSimpleCanvas());
    ui::Text* ta = CanvasConstructor::AddText("one", *a.baseTran, 30, 0);
    ui::Text* tb = CanvasConstructor::AddText("two", *b.baseTran, 30, 0);
    // The two texts sit on separate canvases, so neither the window nor the canvas can be the
    // source of the common font.
    EXPECT_EQ(ta->font(), tb->font());
    EXPECT_EQ(ta->font(), CanvasConstructor::defaultFont());
}

struct GateWorld : UiWorld {
    GateWorld() {
        // Cancelling needs a registered scene to go back to.
        k.AddScene("Menu");
    }
    // Types into the gate's field and presses one of its buttons, as a player would.
    void Enter(AccessGateWindow& gate, const std::string& typed, const std::string& button) {
        // The tap gives the field the focus, so the text fed next goes to it; the step after that
        // lets the text arrive before a button is pressed.
        Tap(gate.passwordInput()->gameObject());
        k.world.feed().Text(typed);
        Step();
        engine::GameObject* pressed = nullptr;
        // Buttons are found by their caption. The button check comes first, so children without a
        // button, such as the input field, are never asked for a caption.
        for (engine::Transform* child : gate.baseTran->transform().children())
            if (child->gameObject().GetComponent<ui::Button>() &&
                child->gameObject().GetComponentInChildren<ui::Text>()->text() == button)
                pressed = &child->gameObject();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(pressed, nullptr) << button;
        Tap(*pressed);
    }
};

TEST(AccessGate, OnlyTheExactCodeOpensAndTheWindowGoesFirst) {
    GateWorld w;
    std::vector<std::string> calls;
    AccessGateWindow gate("8523", {}, "Menu", true);
    gate.OnSuccess() += [&](std::string scene) {
        engine::GameObject* window = gate.canvasObject();
        // A window that is merely marked for destruction counts as gone, since the object itself
        // may live until the end of the frame.
        calls.push_back(scene + (window && !window->IsDestroyRequested() ? " with window" : " without window"));
    };
    EXPECT_EQ(gate.passwordInput()->contentType(), ui::InputField::ContentType::Pin);
    EXPECT_EQ(gate.baseTran->anchorMin(), math::Vec2(0.2f, 0.25f));
    EXPECT_EQ(gate.baseTran->anchorMax(), math::Vec2(0.8f, 0.65f));

    // A code that is too short, one that only begins correctly, and one of the right length with
    // other digits: neither a prefix match nor a length check is enough.
    for (const char* wrong : {"852", "85231", "0000"}) {
        // Typing adds to what the field holds, so each attempt starts from an empty one.
        gate.passwordInput()->SetText("");
        w.Enter(gate, wrong, "Enter");
        EXPECT_TRUE(calls.empty()) << wrong;
    }
    gate.passwordInput()->SetText("");
    // The "x" is dropped, which leaves "8523". The same gate opens after three wrong attempts, so
    // they neither closed nor locked it.
    w.Enter(gate, "85x23", "Enter");  // the field takes digits only
    EXPECT_EQ(calls, (std::vector<std::string>{"Menu without window"}));
    w.Step();
    EXPECT_EQ(gate.canvasObject(), nullptr);
}

TEST(AccessGate, CancelGoesBackToTheSceneOrOnlyClosesTheWindow) {
    {
        GateWorld w;
        AccessGateWindow gate("8523", [](const std::string&) {}, "Menu", true);
        w.Enter(gate, "", "Cancel");
        EXPECT_EQ(w.k.ActiveScene(), "Menu");
    }
    {
        GateWorld w;
        AccessGateWindow gate("8523", [](const std::string&) {}, "", true);
        w.Enter(gate, "", "Cancel");
        // The world stays in the scene it started with, and the window is already gone when the
        // tap has been handled.
        EXPECT_EQ(w.k.ActiveScene(), "Start");
        EXPECT_EQ(gate.canvasObject(), nullptr);
    }
}

}  // namespace
