// The localized menu and HUD as the player sees them: drawn by OpenGL in an offscreen window, in
// English after start-up and in Russian after a switch at run time. Every label is redrawn with
// other glyphs, and Cyrillic glyphs are really drawn. Set ORVIK_L10N_SCREENSHOTS to a folder to
// keep the two frames as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/gl33_device.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_gl_window.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "kelmo/localization/lang_button.h"
#include "kelmo/localization/language_text_key.h"
#include "localization_world.h"

// Mesa's llvmpipe keeps its compiled shaders until exit, which LeakSanitizer would report.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

using namespace l10n_test;
namespace ui = engine::ui;

constexpr int kWidth = 640, kHeight = 360;

// Pixels inside the label's rectangle that differ from its background (the colour at its lower
// left corner, where a centred label draws nothing), and those that differ between the frames.
struct Ink {
    int english = 0, russian = 0, changed = 0;
};

Ink Compare(const engine::Image& en, const engine::Image& ru, const ui::RectTransform& rt) {
    math::Vec3 c[4];
    rt.GetWorldCorners(c);  // screen pixels, y up
    const math::Color32 background = en.GetPixel(static_cast<int>(c[0].x) + 1, kHeight - 2 - static_cast<int>(c[0].y));
    Ink ink;
    for (int y = static_cast<int>(c[0].y); y < static_cast<int>(c[2].y); ++y) {
        for (int x = static_cast<int>(c[0].x); x < static_cast<int>(c[2].x); ++x) {
            const int row = kHeight - 1 - y;
            if (x < 0 || x >= en.width || row < 0 || row >= en.height) continue;
            const math::Color32 a = en.GetPixel(x, row), b = ru.GetPixel(x, row);
            ink.english += !(a == background);
            ink.russian += !(b == background);
            ink.changed += !(a == b);
        }
    }
    return ink;
}

TEST(LanguageRender, TheMenuAndTheHudAreDrawnInRussianAfterASwitch) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    engine::WindowOptions wo;
    wo.width = kWidth;
    wo.height = kHeight;
    wo.hidden = true;
    wo.vsync = false;
    wo.resizable = false;
    std::string error;
    std::shared_ptr<engine::SdlGlWindow> window = engine::SdlGlWindow::Open(wo, error);
    if (!window) GTEST_SKIP() << "no window: " << error;
    auto device = engine::GL33Device::Create(window, error);
    if (!device) GTEST_SKIP() << "no OpenGL 3.3 here: " << error;

    DeviceGuard guard;
    engine::RenderSystem* render = nullptr;
    auto world = std::make_unique<LocalizationWorld>(GameSettings(), [&](engine::Engine& e) {
        e.screen().SetSize(kWidth, kHeight);
        render = e.AddSubsystem<engine::RenderSystem>(std::move(device));
        auto* uis = e.AddSubsystem<ui::UiSystem>();
        render->AddDrawListSource([uis](std::vector<const engine::DrawList2D*>& out) { uis->CollectDrawLists(out); });
    });
    ASSERT_TRUE(world->Start());
    engine::Engine& e = world->k.engine();

    // The menu's first page on the left, a HUD's death panel and chat line on the right.
    ui::Canvas* canvas = ui::CreateCanvas(e, "Canvas", {kWidth, kHeight}, 0.5f);
    ui::Image* backdrop =
        ui::CreateImage(canvas->transform(), math::Color(0.16f, 0.17f, 0.2f, 1), {kWidth, kHeight}, "Backdrop");
    std::vector<ui::Text*> labels;
    auto label = [&](ui::Text* text, const std::string& key) {
        text->gameObject().SetActive(false);
        text->gameObject().AddComponent<Kelmo::Localization::LanguageTextKey>()->text_key = key;
        text->gameObject().SetActive(true);
        labels.push_back(text);
    };
    const char* menu_keys[] = {"menu_single_player", "menu_multiplayer", "menu_settings", "menu_exit"};
    for (int i = 0; i < 4; ++i) {
        ui::Button* b = ui::CreateButton(backdrop->transform(), "", {220, 40}, menu_keys[i]);
        b->GetComponent<ui::RectTransform>()->SetAnchoredPosition({-150, 105.0f - 55.0f * i});
        ui::Text* t = b->gameObject().GetComponentInChildren<ui::Text>();
        t->SetFontSize(20);
        label(t, menu_keys[i]);
    }
    ui::Text* died = ui::CreateText(backdrop->transform(), "", 26, {260, 40}, "YouDied");
    died->SetColor(math::Color(1, 0.35f, 0.3f, 1));
    died->GetComponent<ui::RectTransform>()->SetAnchoredPosition({170, 100});
    label(died, "hud_you_died");
    ui::Button* respawn = ui::CreateButton(backdrop->transform(), "", {200, 40}, "Respawn");
    respawn->GetComponent<ui::RectTransform>()->SetAnchoredPosition({170, 45});
    label(respawn->gameObject().GetComponentInChildren<ui::Text>(), "hud_respawn");
    ui::Text* warning = ui::CreateText(backdrop->transform(), "", 18, {260, 30}, "ChatWarning");
    warning->SetColor(math::Color(1, 0, 0, 1));
    warning->GetComponent<ui::RectTransform>()->SetAnchoredPosition({170, -20});
    label(warning, "warning_not_your_object");
    ui::Text* caption = ui::CreateText(backdrop->transform(), "", 18, {260, 30}, "LanguageCaption");
    caption->GetComponent<ui::RectTransform>()->SetAnchoredPosition({170, -75});
    caption->SetColor(math::Color::White());
    engine::GameObject* flag = ui::CreateUiObject(e, "LanguageButton", &backdrop->transform());
    flag->SetActive(false);
    flag->AddComponent<Kelmo::Localization::LangButton>()->language_text = caption;
    flag->GetComponent<ui::RectTransform>()->SetSizeDelta({30, 20});
    flag->GetComponent<ui::RectTransform>()->SetAnchoredPosition({20, -75});
    flag->GetComponent<ui::Image>()->SetColor(math::Color(0.3f, 0.5f, 0.9f, 1));  // no flag sprites here
    flag->SetActive(true);
    labels.push_back(caption);

    auto frame = [&] {
        engine::Image out;
        render->CaptureNextFrame([&out](const engine::Image& img) { out = img; });
        world->k.world.Step();
        return out;
    };
    const engine::Image english = frame();
    EXPECT_EQ(labels[0]->text(), "Single player");
    Languages::SetLanguage(Language::Russian);
    const engine::Image russian = frame();
    EXPECT_EQ(labels[0]->text(), "Одиночная игра");
    EXPECT_EQ(caption->text(), "Язык: Русский");
    ASSERT_EQ(english.width, kWidth);
    ASSERT_EQ(russian.width, kWidth);

    if (const char* dir = std::getenv("ORVIK_L10N_SCREENSHOTS")) {
        EXPECT_EQ(engine::SavePng(english, std::string(dir) + "/menu_hud_english.png"), "");
        EXPECT_EQ(engine::SavePng(russian, std::string(dir) + "/menu_hud_russian.png"), "");
    }
    for (ui::Text* t : labels) {
        SCOPED_TRACE(t->text());
        const Ink ink = Compare(english, russian, *t->GetComponent<ui::RectTransform>());
        EXPECT_GT(ink.english, 20) << "the English text is drawn";
        EXPECT_GT(ink.russian, 20) << "the Russian text is drawn";
        EXPECT_GT(ink.changed, 20) << "with other glyphs";
    }
    world.reset();  // the GL device goes before its window's context
}

}  // namespace
