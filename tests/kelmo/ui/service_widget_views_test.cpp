// The service widgets on real UI: the service canvas, a warning panel pressed through touches,
// the fade screen's opacity and the service message's banner.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "kelmo/services/service_container.h"
#include "kelmo/ui/endless_rotation.h"
#include "kelmo/ui/service_fade.h"
#include "kelmo/ui/service_message.h"
#include "kelmo/ui/warning_panel.h"
#include "ui_world.h"

namespace {

namespace ui = engine::ui;
using Kelmo::ServiceContainer;
using Kelmo::UI::ServiceFade;
using Kelmo::UI::ServiceMessage;
using Kelmo::UI::WarningPanel;
using kelmo_ui_test::UiWorld;

// Shows service widgets through their static entry points, then inspects the engine objects they
// build. Each test starts a UiWorld, which registers the real widgets, and steps frames where
// layout, animation or input needs them. Child finds a part by its path below a widget's root and
// TextOf reads the label under such a part, so these paths are a contract between the widgets and
// the tests. Taps go through the input feed to the event system, not straight to a handler.
engine::GameObject& Child(engine::GameObject& root, const std::string& path) {
    engine::Transform* t = root.transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
}

std::string TextOf(engine::GameObject& root, const std::string& path) {
    // The true includes inactive objects, so a label can be read while its part is hidden. A part
    // without a label gives a marker that shows up clearly in a failed comparison.
    auto* text = Child(root, path).GetComponentInChildren<ui::Text>(true);
    return text ? text->text() : std::string("<none>");
}

TEST(ServiceWidgets, TheServiceCanvasIsAScreenCanvasAboveEveryScene) {
    UiWorld w;
    engine::GameObject* canvas = ServiceContainer::canvas();
    ASSERT_NE(canvas, nullptr);
    auto* c = canvas->GetComponent<ui::Canvas>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sortingOrder(), ServiceContainer::kCanvasSortingOrder);
    EXPECT_EQ(canvas->GetComponent<ui::CanvasScaler>()->uiScaleMode, ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_NE(canvas->GetComponent<ui::GraphicRaycaster>(), nullptr);
    // The event system on the service canvas must be the engine's current one, otherwise touches
    // would be handled by another.
    EXPECT_EQ(ui::EventSystem::Current(w.engine()), canvas->GetComponent<ui::EventSystem>());
}

TEST(ServiceWidgets, TheServiceCanvasExpandsSoAPanelFitsEveryScreen) {
    struct Case {
        int width, height;
        float scale;  // the smaller of the two ratios to 1280 x 720
    };
    // For 800 x 1280 the ratios are 800/1280 = 0.625 and 1280/720 = 1.78, so 0.625 is used. For
    // 2560 x 1080 they are 2 and 1.5, so 1.5 is used. Taking the larger one would push the panel
    // past an edge.
    const Case cases[] = {{1280, 720, 1}, {800, 1280, 0.625f}, {2560, 1080, 1.5f}};
    for (const Case& c : cases) {
        UiWorld w;
        // Replaces the 1280 x 720 that UiWorld sets, before the panel is built and laid out.
        w.engine().screen().SetSize(c.width, c.height);
        WarningPanel* p = WarningPanel::Show("Connection lost", false, false);
        p->SetTitle("Oops")->OnAccept({}, false);
        w.Step(2);
        auto* canvas = ServiceContainer::canvas()->GetComponent<ui::Canvas>();
        EXPECT_FLOAT_EQ(canvas->EffectiveScale(), c.scale) << c.width << "x" << c.height;
        math::Vec3 corners[4];
        // Corner 0 holds the smallest x and y and corner 2 the largest, so these two are enough to
        // bound the panel.
        Child(p->gameObject(), "Panel").GetComponent<ui::RectTransform>()->GetWorldCorners(corners);
        EXPECT_GE(corners[0].x, 0) << c.width << "x" << c.height;
        EXPECT_GE(corners[0].y, 0) << c.width << "x" << c.height;
        EXPECT_LE(corners[2].x, c.width) << c.width << "x" << c.height;
        EXPECT_LE(corners[2].y, c.height) << c.width << "x" << c.height;
    }
}

TEST(ServiceWidgets, AWarningPanelShowsItsPartsAndTakesTouches) {
    UiWorld w;
    int accepted = 0;
    std::vector<bool> toggled;
    WarningPanel* p = WarningPanel::Show("Connection lost", false, false);
    // The false keeps the panel open after the press, which the later taps depend on; OnFadeClick
    // further down passes true and its tap closes the panel.
    p->SetTitle("Oops")->OnAccept([&] { ++accepted; }, false);
    p->SetToggle("Use WiFi only", [&](bool v) { toggled.push_back(v); }, true);
    w.Step();
    engine::GameObject& root = p->gameObject();
    EXPECT_EQ(TextOf(root, "Panel/Title"), "Oops");
    EXPECT_EQ(TextOf(root, "Panel/Message"), "Connection lost");
    EXPECT_TRUE(Child(root, "Panel/Accept").activeSelf());
    EXPECT_FALSE(Child(root, "Panel/Cancel").activeSelf()) << "parts stay hidden until a setter shows them";
    EXPECT_FALSE(Child(root, "Panel/Image").activeSelf());
    EXPECT_TRUE(Child(root, "Panel/Toggle").GetComponent<ui::Toggle>()->isOn());

    w.Tap(Child(root, "Panel/Accept"));
    EXPECT_EQ(accepted, 1);
    w.Tap(Child(root, "Panel/Toggle"));
    // A single entry shows that setting the initial true did not run the callback; only the tap
    // did, with the new value.
    EXPECT_EQ(toggled, (std::vector<bool>{false}));
    EXPECT_EQ(p->TryGetToggleValue(), std::optional<bool>(false));

    p->OnFadeClick({}, true);
    w.Tap(math::Vec2{20, 20});  // the dimmed backdrop
    EXPECT_FALSE(WarningPanel::IsShown());
}

TEST(ServiceWidgets, TheEndlessIndicatorSpinsUntilAProgressIsSet) {
    UiWorld w;
    WarningPanel* p = WarningPanel::ShowPleaseWait(false, false);
    w.Step(3);
    engine::GameObject& indicator = Child(p->gameObject(), "Panel/Progress");
    EXPECT_TRUE(indicator.activeSelf());
    EXPECT_NE(indicator.GetComponent<Kelmo::UI::EndlessRotation>(), nullptr);
    EXPECT_NE(indicator.transform().localRotation(), math::Quat::Identity());
    // The same object serves both states: a set progress removes the rotation component and turns
    // the image into a gauge filled to 0.4.
    p->SetProgress(0.4f);
    w.Step();
    EXPECT_EQ(indicator.GetComponent<Kelmo::UI::EndlessRotation>(), nullptr);
    EXPECT_FLOAT_EQ(indicator.GetComponent<ui::Image>()->fillAmount(), 0.4f);
}

TEST(ServiceWidgets, NoConnectionShowsTheDrawnPictureBlinking) {
    UiWorld w;
    WarningPanel* p = WarningPanel::ShowNoConnection(false, false);
    w.Step();
    ui::Image* image = Child(p->gameObject(), "Panel/Image").GetComponent<ui::Image>();
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_EQ(image->sprite()->name, "Nointernet");
    // The swing depends on time, so the opacity is sampled after half a second, not on the first
    // frame.
    w.k.world.Advance(0.5f);
    EXPECT_LT(image->color().a, 0.9f) << "its opacity swings";
}

TEST(ServiceWidgets, TheFadeScreenImageFollowsTheFade) {
    UiWorld w;
    ServiceFade::FadeScreen(1, 0.5f, {});
    ServiceFade* fade = ServiceFade::Instance();
    ASSERT_NE(fade, nullptr);
    // Later siblings are drawn over earlier ones, so the fade has to be the last child of its
    // parent to cover the other widgets.
    EXPECT_EQ(fade->transform().GetSiblingIndex(), fade->transform().parent()->childCount() - 1) << "drawn on top";
    auto* group = fade->GetComponent<ui::CanvasGroup>();
    auto* image = fade->GetComponent<ui::Image>();
    ASSERT_TRUE(group && image);
    w.k.world.Advance(0.25f);
    // Halfway through the 0.5 second fade to 1 the opacity is about 0.5; the tolerance allows for
    // time moving in whole frames.
    EXPECT_NEAR(group->alpha, 0.5f, 0.02f);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_EQ(image->color(), math::Color::Black());
    // A duration of 0 applies colour and opacity within the call, so no frame is stepped before
    // the checks.
    ServiceFade::FadeScreen(1, 0, {}, math::Color(1, 0, 0, 1));
    EXPECT_EQ(image->color(), math::Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);

    engine::GameObject& loading = Child(fade->gameObject(), "Loading");
    EXPECT_FALSE(loading.activeSelf());
    ServiceFade::ShowLoadingUI();
    EXPECT_TRUE(loading.activeSelf());
    // Fading to 0 with no duration switches the whole object off at once, so it stops blocking
    // raycasts as well.
    ServiceFade::FadeScreen(0, 0, {});
    EXPECT_FALSE(fade->gameObject().activeSelf());
}

TEST(ServiceWidgets, TheServiceMessageIsABannerThatMoves) {
    UiWorld w;
    ServiceMessage* m = ServiceMessage::Show("Saved", 0);
    ASSERT_FALSE(m->is_empty_template);
    m->SetPosition(7);  // lower centre
    w.Step();
    EXPECT_EQ(TextOf(m->gameObject(), "Text"), "Saved");
    auto* rt = m->GetComponent<ui::RectTransform>();
    // Anchor and pivot share the point (0.5, 0), which keeps the banner's bottom edge centred at
    // the bottom whatever its size.
    EXPECT_EQ(rt->anchorMin(), math::Vec2(0.5f, 0));
    EXPECT_EQ(rt->pivot(), math::Vec2(0.5f, 0));
    ServiceMessage::Hide(0);
    EXPECT_FALSE(m->gameObject().activeSelf());
}

}  // namespace
