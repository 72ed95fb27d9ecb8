// The player's settings: what the panel shows, what it changes, and that the choices are there
// again after a restart (a new engine reading the same preference file).
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/render/light.h"
#include "engine/render/null_device.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"
#include "game/lobby/settings_panel.h"
#include "game/settings/global_options.h"
#include "game/settings/quality_settings_menu.h"
#include "game/settings/settings.h"
#include "game/settings/shadow_helper.h"
#include "kelmo/bootstrap.h"
#include "net/orvik_schema.h"
#include "support/net_world_harness.h"
#include "support/test_world.h"

using game::GlobalOptions;
using game::Settings;
using testing_support::TestWorld;

namespace {

// One run of the game: an engine with a renderer and the framework (which saves the preferences
// at the next frame after a write), a scene with a sun carrying a ShadowHelper and the settings
// panel.
struct GameRun {
    // Declared first because scope is built from its engine. Members are destroyed in reverse
    // order, so the scope ends before the engine goes away.
    TestWorld world;
    // The run's engine is current for the test's own presses on the panel.
    engine::Engine::Scope scope{world.engine()};
    // This and sun are null until the scene's builder fills them in during world.Start, at the end
    // of the constructor.
    Settings* settings = nullptr;
    engine::Light* sun = nullptr;

    // Sets up the run in order: a renderer on a null device, the UI, the framework, then the
    // scene. scene_shadows is what the sun has before stored choices act on it, and start_preset
    // is the quality level the renderer begins with.
    explicit GameRun(engine::LightShadows scene_shadows = engine::LightShadows::Soft, int start_preset = 3) {
        engine::Log::SetConsoleOutput(false);
        engine::RenderSystemOptions options;
        options.quality_level = start_preset;
        world.engine().AddSubsystem<engine::RenderSystem>(std::make_unique<engine::NullDevice>(), options);
        world.engine().AddSubsystem<engine::ui::UiSystem>();
        Kelmo::BootstrapOptions kelmo;
        kelmo.settings_file.clear();
        kelmo.register_framework_scenes = false;
        Kelmo::Bootstrap(world.engine(), kelmo);
        // The builder is kept by the world and writes to this object's members, so a GameRun must
        // stay where it was built. scene_shadows is copied because it is a constructor parameter
        // and would dangle if the builder ran again later.
        world.RegisterScene("Scene", [&, scene_shadows](engine::Engine& e, engine::Scene&) {
            engine::GameObject* light = e.CreateGameObject("Sun");
            sun = light->AddComponent<engine::Light>();
            // Set before the ShadowHelper is added, so the helper finds the scene's own value
            // whenever it first looks at the light.
            sun->shadows = scene_shadows;
            light->AddComponent<game::ShadowHelper>();
            engine::GameObject* canvas = e.CreateGameObject("Canvas");
            settings = game::BuildSettingsPanel(canvas->transform());
        });
        world.Start("Scene");
    }
    // Opens the panel as its button does, and lets it show its values.
    void Open() {
        settings->gameObject().SetActive(true);
        // The widgets show the stored values after a step, so tests read them after this call.
        world.Step();
    }
    // The preset in force in this run's engine. It can differ from what the drop-down suggests:
    // preset 3 is shown as choice 0.
    int Preset() { return Settings::Quality(world.engine())->level(); }
};

// Every run is a new engine: it reads the store from its file and starts its options afresh.
struct SettingsTest : ::testing::Test {
    // Clears the store before each test, not between the runs inside one, so a second GameRun in
    // the same test sees what the first one saved.
    void SetUp() override { TestWorld::ClearStoredPrefs(); }
};

// Both mappings fall back to 0: presets 1, 3 and 4 have no choice of their own, and choices 3 and
// -1 are out of range. The round trip therefore holds for presets 0, 2 and 5 alone; preset 3
// becomes choice 0, which would come back as preset 0.
TEST(SettingsChoices, ThreeChoicesMapOntoPresetsZeroTwoAndFive) {
    const std::pair<int, int> preset_to_choice[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 0}, {5, 2}};
    for (auto [preset, choice] : preset_to_choice) EXPECT_EQ(Settings::ChoiceOfPreset(preset), choice) << preset;
    const std::pair<int, int> choice_to_preset[] = {{0, 0}, {1, 2}, {2, 5}, {3, 0}, {-1, 0}};
    for (auto [choice, preset] : choice_to_preset) EXPECT_EQ(Settings::PresetOfChoice(choice), preset) << choice;
}

// Nothing is stored, so the shadow toggle has to follow the scene's sun, and the other widgets
// show their defaults.
TEST_F(SettingsTest, AFirstRunShowsTheDefaults) {
    {
        // In its own block, so that this engine and its scope are gone before the next run begins.
        GameRun dark(engine::LightShadows::None, 3);
        dark.Open();
        EXPECT_FALSE(dark.settings->shadow_toogle->isOn()) << "a scene without shadows";
    }
    GameRun run(engine::LightShadows::Hard, 3);
    run.Open();
    EXPECT_TRUE(run.settings->shadow_toogle->isOn()) << "a scene with shadows";
    EXPECT_FLOAT_EQ(run.settings->sensitivity_slider->value(), 2.0f);
    EXPECT_TRUE(run.settings->clouds_toogle->isOn());
    EXPECT_EQ(run.settings->graphic_drop_down->value(), 0) << "preset 3 has no choice of its own";
    EXPECT_EQ(run.Preset(), 3) << "showing the panel switches nothing";
    EXPECT_EQ(run.sun->shadows, engine::LightShadows::Hard) << "the scene's own shadows";
    // Showing a default must not store it. The key is spelled this way in the store.
    EXPECT_FALSE(run.world.engine().prefs().HasKey("Sensivity"));
    EXPECT_EQ(run.settings->gameObject().transform().Find("Panel/SensitivityValue")->gameObject()
                  .GetComponent<engine::ui::Text>()->text(), "2");
}

// Two runs share one preference file. The first changes the widgets and steps once; the second
// starts with a new engine and must find the same choices.
TEST_F(SettingsTest, ChoicesAreKeptAcrossARestart) {
    {
        GameRun run(engine::LightShadows::Soft);
        run.Open();
        run.settings->sensitivity_slider->SetValue(3.5f);
        run.settings->shadow_toogle->SetIsOn(false);
        run.settings->clouds_toogle->SetIsOn(false);
        EXPECT_EQ(run.sun->shadows, engine::LightShadows::None) << "the toggle switches the sun at once";
        run.world.Step();  // the framework saves the preferences at the next frame
    }
    GameRun run(engine::LightShadows::Soft);
    // Read before the panel is opened, so the value can come from the store but not from the
    // slider.
    EXPECT_FLOAT_EQ(GlobalOptions::GetSensetive(), 3.5f) << "the cameras read the stored value";
    run.Open();
    EXPECT_FLOAT_EQ(run.settings->sensitivity_slider->value(), 3.5f);
    EXPECT_FALSE(run.settings->shadow_toogle->isOn());
    EXPECT_FALSE(run.settings->clouds_toogle->isOn());
    EXPECT_EQ(run.sun->shadows, engine::LightShadows::Soft) << "off only keeps the scene's own shadows after a restart";
    EXPECT_EQ(run.settings->gameObject().transform().Find("Panel/SensitivityValue")->gameObject()
                  .GetComponent<engine::ui::Text>()->text(), "3.5");
}

// The panel stays closed here: the stored 1 has to reach the sun while the scene starts, lifting
// it from None to Soft.
TEST_F(SettingsTest, StoredShadowsOnSoftenTheSunOfTheNextRun) {
    TestWorld::StorePrefs([](engine::Prefs& p) { p.SetInt("Shadow", 1); });
    GameRun run(engine::LightShadows::None);
    EXPECT_EQ(run.sun->shadows, engine::LightShadows::Soft);
}

// The scene's sun has no shadows, so Soft after the reset can come from the reset alone. Every
// value is first moved off its default, which makes each reset visible.
TEST_F(SettingsTest, TheGraphicsChoiceSwitchesThePresetAndTheResetsGoThroughTheWidgets) {
    GameRun run(engine::LightShadows::None, 3);
    run.Open();
    run.settings->graphic_drop_down->SetValue(2);
    EXPECT_EQ(run.Preset(), 5);
    run.settings->shadow_toogle->SetIsOn(false);
    run.settings->clouds_toogle->SetIsOn(false);
    run.settings->sensitivity_slider->SetValue(7);

    run.settings->DefaultGraphicsSettings();
    // The graphics default is preset 2, not the preset 3 this run started with.
    EXPECT_EQ(run.Preset(), 2);
    engine::Prefs& prefs = run.world.engine().prefs();
    EXPECT_EQ(prefs.GetInt("Shadow"), 1);
    EXPECT_EQ(prefs.GetInt("Clouds_test"), 1);
    EXPECT_EQ(run.sun->shadows, engine::LightShadows::Soft);
    run.settings->DefaultControlSettings();
    EXPECT_FLOAT_EQ(GlobalOptions::GetSensetive(), 2.0f);
    EXPECT_FALSE(prefs.HasKey("QualitySettingsLevel")) << "the panel does not store the preset";
}

TEST_F(SettingsTest, TheQualityChooserStoresItsLevelAndPutsItBackOnTheNextRun) {
    // Adds the component while the object is off, so that switching it on happens with the chooser
    // already in place, as when a menu is shown.
    auto chooser_in = [](GameRun& run) {
        engine::GameObject* go = run.world.engine().CreateGameObject("Quality");
        go->SetActive(false);
        auto* chooser = go->AddComponent<game::QualitySettingsMenu>();
        go->SetActive(true);
        return chooser;
    };
    {
        GameRun run(engine::LightShadows::None, 3);
        game::QualitySettingsMenu* chooser = chooser_in(run);
        // The highest level rather than the number of levels: they run from 0 to 5.
        EXPECT_EQ(chooser->levelCount, 5);
        EXPECT_EQ(chooser->targetLevel, 3);
        // Four steps up from 3 would give 7, so this runs past the top and shows that the target
        // is held at 5.
        for (int i = 0; i < 4; ++i) chooser->IncreaseLevel();
        EXPECT_EQ(chooser->targetLevel, 5) << "stops at the top preset";
        EXPECT_EQ(run.Preset(), 3) << "the preset follows when the chooser hides";
        chooser->gameObject().SetActive(false);
        EXPECT_EQ(run.Preset(), 5);
        chooser->gameObject().SetActive(true);
        // Seven steps down from 5 go two past the bottom, and the target stays at 0.
        for (int i = 0; i < 7; ++i) chooser->DecreseLevel();
        EXPECT_EQ(chooser->targetLevel, 0);
        // Level 1 is set without hiding the chooser afterwards, so the step below must save it
        // while the chooser is still showing.
        chooser->SetLevel(1);
        run.world.Step();
    }
    // This run starts at preset 3 again, so a level of 1 can come from the store alone.
    GameRun run(engine::LightShadows::None, 3);
    chooser_in(run);
    EXPECT_EQ(run.Preset(), 1);
    EXPECT_EQ(Settings::Quality(run.world.engine())->expensive().shadow_map_size,
              engine::QualitySettings::Presets()[3].shadow_map_size)
        << "the costly parts wait until the chooser hides";
}

// The preference is stored before the harness creates its engine, because an engine reads the file
// when it starts. The values 48 and 2000 differ, so each result shows which source was used.
TEST_F(SettingsTest, TheMapTextureIsTheStoredOneOfflineAndTheRoomsOnline) {
    TestWorld::StorePrefs([](engine::Prefs& p) { p.SetInt("MapTexture", 48); });
    testing_support::NetHarness h(1, net::OrvikSchema());
    {
        // GlobalOptions answers for the current engine, so a scope is needed around each read.
        engine::Engine::Scope scope(h.world(0).engine());
        EXPECT_EQ(GlobalOptions::GetTextureMap(), 48) << "not connected";
    }
    ASSERT_TRUE(h.Connect(0));
    net::RoomOptions room;
    room.properties = {{"MapTexture", net::Value::Int32(2000)}};
    ASSERT_TRUE(h.CreateRoom(0, "r", room));
    engine::Engine::Scope scope(h.world(0).engine());
    EXPECT_EQ(GlobalOptions::GetTextureMap(), 2000);
}

}  // namespace
