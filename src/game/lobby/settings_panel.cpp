#include "game/lobby/settings_panel.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "game/lobby/menu_style.h"
#include "game/lobby/slider_counter.h"
#include "game/persistence/global_options.h"
#include "game/persistence/settings.h"

namespace game {

Settings* BuildSettingsPanel(engine::Transform& parent) {
    using S = MenuStyle;
    engine::Engine& engine = parent.gameObject().engine();

    // A dim cover behind the panel keeps clicks off the page below.
    engine::GameObject* root = engine::ui::CreateUiObject(engine, "SettingsPanel", &parent);
    S::Stretch(*root);
    engine::ui::Image* cover = engine::ui::CreateImage(root->transform(), {0, 0, 0, 0.55f}, {100, 100}, "Cover");
    S::Stretch(cover->gameObject());
    engine::ui::Image* panel = S::Panel(root->transform(), "Panel", {0.07f, 0.09f, 0.13f, 0.96f});
    S::Center(panel->gameObject(), 560, 452);
    engine::Transform& p = panel->transform();

    auto* settings = root->AddComponent<Settings>();
    const float x = S::kPadding, w = 560 - 2 * S::kPadding, label_w = 170, control_x = x + label_w,
                control_w = w - label_w;

    S::Place(S::Heading(p, "Settings")->gameObject(), x, 18, w, 36);

    S::Place(S::Label(p, "Graphics", S::kFontSize, S::kMuted)->gameObject(), x, 74, label_w, S::kRowHeight);
    engine::ui::Dropdown* graphics = S::Choice(p, {"Low", "Medium", "High"}, "Graphics");
    S::Place(graphics->gameObject(), control_x, 74, control_w, S::kRowHeight);

    S::Place(S::Label(p, "Sensitivity", S::kFontSize, S::kMuted)->gameObject(), x, 134, label_w, S::kRowHeight);
    engine::ui::Slider* sensitivity = S::Bar(p, 0.5f, 10, false, GlobalOptions::kDefaultSensitivity, "Sensitivity");
    S::Place(sensitivity->gameObject(), control_x, 142, control_w - 64, 28);
    engine::ui::Text* value = S::Label(p, "", S::kFontSize, S::kText, engine::ui::TextAnchor::MiddleRight, "SensitivityValue");
    S::Place(value->gameObject(), x + w - 56, 134, 56, S::kRowHeight);
    value->gameObject().AddComponent<SliderCounter>()->slider = engine::Ref<engine::ui::Slider>(sensitivity);

    engine::ui::Toggle* shadows = S::Switch(p, "Shadows", true, "Shadows");
    S::Place(shadows->gameObject(), x, 200, w / 2, 28);
    engine::ui::Toggle* clouds = S::Switch(p, "Clouds", true, "Clouds");
    S::Place(clouds->gameObject(), x + w / 2, 200, w / 2, 28);

    const float half = (w - 16) / 2;
    engine::ui::Button* default_graphics = S::Button(p, "Default graphics", S::kButton, 16, "DefaultGraphics");
    S::Place(default_graphics->gameObject(), x, 262, half, S::kRowHeight);
    engine::ui::Button* default_controls = S::Button(p, "Default controls", S::kButton, 16, "DefaultControls");
    S::Place(default_controls->gameObject(), x + half + 16, 262, half, S::kRowHeight);

    engine::ui::Text* note = S::Label(p, "Sensitivity, shadows and clouds are kept for the next start.", 14, S::kMuted,
                                      engine::ui::TextAnchor::MiddleLeft, "Note");
    S::Place(note->gameObject(), x, 322, w, 28);

    engine::ui::Button* close = S::Button(p, "Close", S::kPrimary, S::kFontSize, "Close");
    S::Place(close->gameObject(), x + w - 180, 380, 180, S::kRowHeight);

    settings->graphic_drop_down = engine::Ref<engine::ui::Dropdown>(graphics);
    settings->sensitivity_slider = engine::Ref<engine::ui::Slider>(sensitivity);
    settings->shadow_toogle = engine::Ref<engine::ui::Toggle>(shadows);
    settings->clouds_toogle = engine::Ref<engine::ui::Toggle>(clouds);
    engine::Ref<Settings> s(settings);
    graphics->onValueChanged.AddListener([s](int i) { if (s) s->SetGraphic(i); });
    sensitivity->onValueChanged.AddListener([s](float v) { if (s) s->SetSensitivity(v); });
    shadows->onValueChanged.AddListener([s](bool on) { if (s) s->ActiveShadow(on); });
    clouds->onValueChanged.AddListener([s](bool on) { if (s) s->ActiveClouds(on); });
    default_graphics->onClick.AddListener([s] { if (s) s->DefaultGraphicsSettings(); });
    default_controls->onClick.AddListener([s] { if (s) s->DefaultControlSettings(); });
    engine::Ref<engine::GameObject> panel_root(root);
    close->onClick.AddListener([panel_root] { if (panel_root) panel_root->SetActive(false); });
    root->SetActive(false);
    return settings;
}

}  // namespace game
