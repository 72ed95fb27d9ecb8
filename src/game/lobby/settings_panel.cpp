/*
 * Builds the whole settings dialog in code and returns its Settings component, with the dialog
 * hidden. Widgets are created and placed row by row under one root, which holds the cover, the
 * panel and the component. Only after that does Settings get references to the four controls it
 * works with, and the listeners that pass changes on to it are attached last. The language and
 * mute toggles bypass Settings: each carries a component of its own that is told its role before
 * it starts.
 */
#include "game/lobby/settings_panel.h"

#include <iterator>
#include <utility>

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
#include "game/settings/global_options.h"
#include "game/settings/settings.h"
#include "kelmo/audio/audio_toggle.h"
#include "kelmo/localization/lang_toggle.h"
#include "kelmo/localization/languages.h"

namespace game {

// The caller shows the dialog by activating the object of the returned component. That object
// belongs to the scene under the given parent, so the pointer is good only as long as the object
// exists.
Settings* BuildSettingsPanel(engine::Transform& parent) {
    using S = MenuStyle;
    engine::Engine& engine = parent.gameObject().engine();

    // A dim cover behind the panel keeps clicks off the page below.
    engine::GameObject* root = engine::ui::CreateUiObject(engine, "SettingsPanel", &parent);
    S::Stretch(*root);
    engine::ui::Image* cover = engine::ui::CreateImage(root->transform(), {0, 0, 0, 0.55f}, {100, 100}, "Cover");
    S::Stretch(cover->gameObject());
    engine::ui::Image* panel = S::Panel(root->transform(), "Panel", S::kDialog);
    S::Center(panel->gameObject(), 560, 558, 25);  // grown downwards: the rows above keep their places
    engine::Transform& p = panel->transform();

    auto* settings = root->AddComponent<Settings>();
    // Rows are placed by hand. Labels take the first 190 units and controls the rest, so control_x
    // + control_w equals x + w, the right edge inside the padding. The vertical positions are
    // fixed numbers: a new row means moving every row below it and growing the panel's height of
    // 558.
    const float x = S::kPadding, w = 560 - 2 * S::kPadding, label_w = 190, control_x = x + label_w,
                control_w = w - label_w;

    S::Place(S::Localize(S::Heading(p, "Settings"), "settings_title")->gameObject(), x, 18, w, 36);

    S::Place(S::Localize(S::Label(p, "Graphics", S::kFontSize, S::kMuted), "settings_graphics")->gameObject(), x, 74, label_w, S::kRowHeight);
    // The list index is what SetGraphic receives: 0 for Low, 1 for Medium, 2 for High. The text
    // keys below must stay in the same order, or a translated option would select another level.
    engine::ui::Dropdown* graphics = S::Choice(p, {"Low", "Medium", "High"}, "Graphics");
    S::Place(graphics->gameObject(), control_x, 74, control_w, S::kRowHeight);
    S::LocalizeOptions(*graphics, {"settings_quality_low", "settings_quality_medium", "settings_quality_high"});

    S::Place(S::Localize(S::Label(p, "Sensitivity", S::kFontSize, S::kMuted), "settings_sensitivity")->gameObject(), x, 134, label_w, S::kRowHeight);
    engine::ui::Slider* sensitivity = S::Bar(p, 0.5f, 10, false, GlobalOptions::kDefaultSensitivity, "Sensitivity");
    // The slider ends 64 units before the right edge and the number takes the last 56, which
    // leaves a gap of 8 between them.
    S::Place(sensitivity->gameObject(), control_x, 142, control_w - 64, 28);
    engine::ui::Text* value = S::Label(p, "", S::kFontSize, S::kText, engine::ui::TextAnchor::MiddleRight, "SensitivityValue");
    S::Place(value->gameObject(), x + w - 56, 134, 56, S::kRowHeight);
    // The counter sits on the text's object and is pointed at the slider, so the number needs no
    // listener here.
    value->gameObject().AddComponent<SliderCounter>()->slider = engine::Ref<engine::ui::Slider>(sensitivity);

    engine::ui::Toggle* shadows = S::Switch(p, "Shadows", false, "Shadows");
    S::Place(shadows->gameObject(), x, 200, w / 2, 28);
    S::LocalizeLabel(shadows->gameObject(), "settings_shadows");
    engine::ui::Toggle* clouds = S::Switch(p, "Clouds", true, "Clouds");
    S::Place(clouds->gameObject(), x + w / 2, 200, w / 2, 28);
    S::LocalizeLabel(clouds->gameObject(), "settings_clouds");

    // Two buttons with a gap of 16 fill the row exactly: half + 16 + half is w.
    const float half = (w - 16) / 2;
    engine::ui::Button* default_graphics = S::Button(p, "Default graphics", S::kButton, 16, "DefaultGraphics");
    S::Place(default_graphics->gameObject(), x, 262, half, S::kRowHeight);
    engine::ui::Button* default_controls = S::Button(p, "Default controls", S::kButton, 16, "DefaultControls");
    S::Place(default_controls->gameObject(), x + half + 16, 262, half, S::kRowHeight);
    S::LocalizeLabel(default_graphics->gameObject(), "settings_default_graphics");
    S::LocalizeLabel(default_controls->gameObject(), "settings_default_controls");

    // The language: one toggle per language, each written in its own language (so not
    // localized), switching the whole game at once.
    S::Place(S::Localize(S::Label(p, "Language", S::kFontSize, S::kMuted), "settings_language")->gameObject(), x, 322,
             label_w, S::kRowHeight);
    engine::GameObject* languages = engine::ui::CreateUiObject(engine, "Languages", &p);
    S::Place(*languages, control_x, 330, control_w, 28);
    // Both toggles join this one group, which ties them together as a single choice.
    auto* group = languages->AddComponent<engine::ui::ToggleGroup>();
    const std::pair<Kelmo::Localization::Language, const char*> choices[] = {
        {Kelmo::Localization::Language::English, "English"}, {Kelmo::Localization::Language::Russian, "Русский"}};
    for (std::size_t i = 0; i < std::size(choices); ++i) {
        engine::ui::Toggle* toggle = S::Switch(languages->transform(), choices[i].second, false,
                                               Kelmo::Localization::Languages::Name(choices[i].first));
        // Each toggle takes half the control column: the first starts at 0, the second at
        // control_w / 2. A third would start at control_w, outside the row, so another language
        // needs a new division here.
        S::Place(toggle->gameObject(), static_cast<float>(i) * control_w / 2, 0, control_w / 2, 28);
        toggle->SetGroup(group);
        // The language is set while the toggle is inactive: LangToggle reads it when it starts.
        toggle->gameObject().SetActive(false);
        toggle->gameObject().AddComponent<Kelmo::Localization::LangToggle>()->lang = choices[i].first;
        toggle->gameObject().SetActive(true);
    }

    // Sound switches of the audio framework: on means silenced. Sounds is the saved master
    // volume; music mutes the music group for this run.
    const std::pair<Kelmo::Audio::AudioToggle::Toggles, const char*> mutes[] = {
        {Kelmo::Audio::AudioToggle::Toggles::Sounds, "settings_mute_sounds"},
        {Kelmo::Audio::AudioToggle::Toggles::Music, "settings_mute_music"}};
    for (std::size_t i = 0; i < std::size(mutes); ++i) {
        // The index picks the default text and object name, while the table gives the kind and
        // text key. Reordering the table without changing these conditions would put the wrong
        // label on a switch.
        engine::ui::Toggle* toggle = S::Switch(p, i == 0 ? "Mute sounds" : "Mute music", false, i == 0 ? "MuteSounds" : "MuteMusic");
        S::Place(toggle->gameObject(), x + static_cast<float>(i) * w / 2, 386, w / 2, 28);
        S::LocalizeLabel(toggle->gameObject(), mutes[i].second);
        // The same order as for the languages: the kind is set while the object is inactive, so
        // AudioToggle does not start with a kind that is not yet chosen.
        toggle->gameObject().SetActive(false);
        toggle->gameObject().AddComponent<Kelmo::Audio::AudioToggle>()->ToggleType = mutes[i].first;
        toggle->gameObject().SetActive(true);
    }

    engine::ui::Text* note = S::Label(p, "Sensitivity, shadows and clouds are kept for the next start.", 14, S::kMuted,
                                      engine::ui::TextAnchor::MiddleLeft, "Note");
    S::Place(note->gameObject(), x, 428, w, 28);
    S::Localize(note, "settings_note");

    engine::ui::Button* close = S::Button(p, "Close", S::kPrimary, S::kFontSize, "Close");
    // Placed from the right: 180 wide and starting 180 before the edge, it lines up with the
    // controls above.
    S::Place(close->gameObject(), x + w - 180, 486, 180, S::kRowHeight);
    S::LocalizeLabel(close->gameObject(), "dialog_close");

    // Settings reaches the controls through these references, so they are set before any listener
    // can call into it.
    settings->graphic_drop_down = engine::Ref<engine::ui::Dropdown>(graphics);
    settings->sensitivity_slider = engine::Ref<engine::ui::Slider>(sensitivity);
    settings->shadow_toogle = engine::Ref<engine::ui::Toggle>(shadows);
    settings->clouds_toogle = engine::Ref<engine::ui::Toggle>(clouds);
    // The listeners hold a Ref and test it at each call, so a control that fires after the
    // component is gone does nothing.
    engine::Ref<Settings> s(settings);
    graphics->onValueChanged.AddListener([s](int i) { if (s) s->SetGraphic(i); });
    sensitivity->onValueChanged.AddListener([s](float v) { if (s) s->SetSensitivity(v); });
    shadows->onValueChanged.AddListener([s](bool on) { if (s) s->ActiveShadow(on); });
    clouds->onValueChanged.AddListener([s](bool on) { if (s) s->ActiveClouds(on); });
    default_graphics->onClick.AddListener([s] { if (s) s->DefaultGraphicsSettings(); });
    default_controls->onClick.AddListener([s] { if (s) s->DefaultControlSettings(); });
    engine::Ref<engine::GameObject> panel_root(root);
    // Closing only hides the root, and with it the cover and the panel. Nothing is destroyed, so
    // the same dialog can be shown again with its controls as they were left.
    close->onClick.AddListener([panel_root] { if (panel_root) panel_root->SetActive(false); });
    // Hidden last, once everything is wired, so the lobby starts without the dialog on top.
    root->SetActive(false);
    return settings;
}

}  // namespace game
