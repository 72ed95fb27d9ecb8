// The hidden developer menu: tap counting, the access gate, the menu's lines and extensions,
// "Clear data", "Close", "Rate app" and the test overlay's controls.
#include <gtest/gtest.h>

#include "dev_world.h"
#include "engine/device/desktop_device.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui_system.h"
#include "kelmo/audio/audio_controller_base.h"
#include "kelmo/audio/audio_stream_container.h"
#include "kelmo/audio/stream_group.h"
#include "kelmo/developer_menu/in_app_review.h"
#include "kelmo/developer_menu/test_helper.h"
#include "kelmo/services/service_container.h"
#include "kelmo/ui/warning_panel.h"

namespace {

using dev_test::DevWorld;
using Kelmo::HiddenInformation;
using Kelmo::HiddenMenuExtension;
using Kelmo::HiddenMenuExtensions;
using Kelmo::TestHelper;

// Opening the gate takes six taps with no long pause between them. A pause of 1.5 s still
// continues the count, one of 1.7 s starts it again.
TEST(HiddenInformation, SixQuickTapsOpenTheGateAndSlowerOnesCountAgain) {
    struct Case {
        int taps;
        float seconds_between;
        bool opens;
    };
    // Twelve slow taps don't open the gate either, because each one comes too late to continue the
    // count, which never gets near six.
    const Case cases[] = {{5, 0, false}, {6, 0, true}, {6, 1.5f, true}, {6, 1.7f, false}, {12, 1.7f, false}};
    for (const Case& c : cases) {
        DevWorld w;
        for (int i = 0; i < c.taps; ++i) {
            // Waits only between taps. Each tap also takes two frames of its own, so the real gap
            // is slightly longer than the number in the table.
            if (i > 0 && c.seconds_between > 0) w.k.world.Advance(c.seconds_between);
            w.TapHiddenSpot();
        }
        w.Step();
        EXPECT_EQ(w.k.ActiveScene() == "HiddenMenu", c.opens) << c.taps << " taps " << c.seconds_between << " s apart";
        EXPECT_EQ(w.engine().Find("AccessGate") != nullptr, c.opens);
        EXPECT_FALSE(HiddenInformation::isOpened()) << "the menu waits for the code";
    }
}

TEST(HiddenInformation, TheGateTakesOnlyTheConfiguredCodeAndCancelGoesBack) {
    struct Case {
        const char* configured;
        const char* typed;
        bool opens;
    };
    // A null `configured` keeps the default code. The last row shows that a configured code
    // replaces the default instead of being accepted beside it.
    const Case cases[] = {{nullptr, "8523", true}, {nullptr, "1234", false}, {"0042", "0042", true}, {"0042", "8523", false}};
    for (const Case& c : cases) {
        Kelmo::DeveloperMenuSettings settings;
        if (c.configured) settings.access_code = c.configured;
        DevWorld w(settings);
        // OpenMenu types the code and presses "Enter" but doesn't check the outcome, so it serves
        // for wrong codes too.
        w.OpenMenu(c.typed);
        EXPECT_EQ(HiddenInformation::isOpened(), c.opens) << c.typed;
        if (c.opens) {
            EXPECT_EQ(w.engine().Find("AccessGate"), nullptr) << "the gate goes on success";
            ASSERT_TRUE(HiddenInformation::CurrentWindow());
            EXPECT_TRUE(HiddenInformation::CurrentWindow()->IsBuilt());
            // The window remembers the scene the taps came from, so that closing it can lead back
            // there.
            EXPECT_EQ(HiddenInformation::CurrentWindow()->backToSceneName, "Menu");
            continue;
        }
        EXPECT_EQ(w.k.ActiveScene(), "HiddenMenu") << "a wrong code leaves the gate open";
        ASSERT_TRUE(w.Press("Cancel"));
        w.Step();
        EXPECT_EQ(w.k.ActiveScene(), "Menu");
        // Returning builds the menu scene again, hidden spot included, so the menu can be opened
        // once more.
        EXPECT_NE(w.engine().Find("HiddenSpot"), nullptr);
    }
}

TEST(HiddenWindow, UtilityExtensionsFillRowsOfSevenInLandscapeAndFourInPortrait) {
    struct Case {
        int width, height;
        int extensions;
        float list_height;
    };
    // The list is 70 high for its first row plus 70 for each started row of extensions. Nine
    // extensions need two rows of seven in landscape (140) but three rows of four in portrait
    // (210); exactly seven fill one row, and none add nothing.
    const Case cases[] = {{1280, 720, 9, 70 + 140}, {720, 1280, 9, 70 + 210}, {1280, 720, 7, 70 + 70}, {1280, 720, 0, 70}};
    for (const Case& c : cases) {
        DevWorld w({}, c.width, c.height);
        // The framework's own three are replaced by c.extensions of the test's.
        HiddenMenuExtensions::Unregister("Kelmo.KelmoSettings", "AddUnlockProgressToHiddenMenu");
        HiddenMenuExtensions::Unregister("Kelmo.KelmoDebugExtensions", "AddDebugToggleToHiddenMenu");
        HiddenMenuExtensions::Unregister("Kelmo.Audio.AudioControllerBase", "AddMuteMusicToHiddenMenu");
        // The index is the priority as well as the number in the label, so with nine extensions
        // "E8" ranks highest.
        for (int i = 0; i < c.extensions; ++i)
            HiddenMenuExtensions::Register({HiddenMenuExtension::Utility, i, "Test", "Ext" + std::to_string(i),
                                            [i](Kelmo::HiddenMenuCall& call) {
                                                Kelmo::UI::CanvasConstructor::AddButton(*call.parent,
                                                                                        "E" + std::to_string(i), {});
                                            }});
        // Opening comes after the registrations, since the window calls the extensions while it is
        // being built.
        w.OpenMenu();
        auto window = HiddenInformation::CurrentWindow();
        ASSERT_TRUE(window && window->IsBuilt());
        EXPECT_FLOAT_EQ(window->controlListHeight, c.list_height) << c.width << "x" << c.height << " " << c.extensions;
        if (c.extensions > 0) {
            // Highest priority first: the last registered leads the first extension row.
            engine::GameObject* first = w.Control("E" + std::to_string(c.extensions - 1));
            ASSERT_NE(first, nullptr);
            // Index 0 is the first place within its own row; the framework's first row is a
            // separate parent.
            EXPECT_EQ(first->transform().GetSiblingIndex(), 0);
        }
    }
}

// Registers one extension for each kind of place plus a plain onCreateGUI handler, then checks
// both the controls and the heights they add up to.
TEST(HiddenWindow, ExtensionsAddToEveryPlaceAndAFailingOneIsSkipped) {
    DevWorld w;
    std::vector<std::string> calls;
    // A BuildInfo extension gets the text through the call and appends its own line to it.
    HiddenMenuExtensions::Register({HiddenMenuExtension::BuildInfo, 0, "Game.Build", "Branch",
                                    [](Kelmo::HiddenMenuCall& call) { *call.text += "Branch: uisvc\n"; }});
    // The exception must stay within this one extension: it is logged with its target, and the
    // remaining extensions still run.
    HiddenMenuExtensions::Register({HiddenMenuExtension::Utility, 5, "Game.Broken", "Add",
                                    [](Kelmo::HiddenMenuCall&) { throw std::runtime_error("no row"); }});
    // A GUILine extension gets a row of its own as parent, which adds 70 to the list height.
    HiddenMenuExtensions::Register({HiddenMenuExtension::GUILine, 0, "Game.Lines", "Add", [](Kelmo::HiddenMenuCall& call) {
                                        Kelmo::UI::CanvasConstructor::AddButton(*call.parent, "Teleport", {});
                                    }});
    // A GUIBlock extension reports the space it takes through `height`. This counts towards the
    // whole content but not towards controlListHeight.
    HiddenMenuExtensions::Register({HiddenMenuExtension::GUIBlock, 0, "Game.Block", "Add", [](Kelmo::HiddenMenuCall& call) {
                                        call.height += 300;
                                    }});
    HiddenMenuExtensions::Register({HiddenMenuExtension::OnClosed, 0, "Game.Closing", "Save",
                                    [&calls](Kelmo::HiddenMenuCall&) { calls.push_back("closed"); }});
    // The handler is given the list itself and adds its button there, which takes up one more line
    // of 70.
    HiddenInformation::onCreateGUI() += [](engine::ui::RectTransform& list) {
        Kelmo::UI::CanvasConstructor::AddButton(list, "Spawn car", {});
    };
    w.OpenMenu();
    auto window = HiddenInformation::CurrentWindow();
    ASSERT_TRUE(window && window->IsBuilt());
    EXPECT_EQ(w.k.Count(engine::LogLevel::Exception,
                        "Hidden menu attach Utility extension failed. Target: Game.Broken.Add runtime_error - no row"),
              1);
    EXPECT_NE(w.Control("Debug Kelmo"), nullptr) << "the others still run";
    EXPECT_NE(w.Control("Unlock progress"), nullptr);
    EXPECT_NE(w.Control("Teleport"), nullptr);
    EXPECT_NE(w.Control("Spawn car"), nullptr);
    // First row, one row of utilities, one handler line, one GUILine line.
    EXPECT_FLOAT_EQ(window->controlListHeight, 4 * 70);

    const std::string info = window->BuildInformation();
    EXPECT_NE(info.find("org.orvik.sandbox: <b>"), std::string::npos);
    EXPECT_NE(info.find("</b> Prototype: <b>7.9.8</b>\nCore: "), std::string::npos);
    EXPECT_NE(info.find(" GPU: none\n"), std::string::npos) << "headless: no adapter; " << info;
    engine::Transform* content = window->mainContentTran->transform().GetChild(0);
    ASSERT_NE(content, nullptr);
    const auto* text = content->gameObject().GetComponent<engine::ui::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text().find("\nBranch: uisvc"), std::string::npos);
    // The extension's text ends with a line break, but the shown text doesn't, so no empty line is
    // left at the end.
    EXPECT_NE(text->text().back(), '\n');
    // Text takes 30 for each line; there are four, counting the branch line the extension added.
    EXPECT_FLOAT_EQ(text->rectTransform().rect().height, 4 * 30);
    // The scrollable height adds up a margin of 5, the text (120), the control list (280) and the
    // reported block (300), 705 in all.
    EXPECT_FLOAT_EQ(window->mainContentTran->sizeDelta().y, 5 + 4 * 30 + 4 * 70 + 300);

    ASSERT_TRUE(w.Press("Close"));
    w.Step();
    // The OnClosed extension has run exactly once by the time the menu scene is back.
    EXPECT_EQ(calls, (std::vector<std::string>{"closed"}));
    EXPECT_EQ(w.k.ActiveScene(), "Menu");
}

TEST(HiddenWindow, ClearDataRemovesEveryStoredPreference) {
    DevWorld w;
    engine::Prefs& prefs = engine::Prefs::Current();
    prefs.SetString("Nickname", "Tester");
    prefs.SetFloat("Sensivity", 2.5f);
    prefs.SetString("CurrentLanguage", "Russian");
    prefs.SetInt("kelmogroupmutedMUSIC", 1);
    // Saves first, so the button has to remove values already stored and not just pending changes.
    ASSERT_TRUE(prefs.Save());
    w.OpenMenu();
    ASSERT_TRUE(w.Press("Clear data"));
    w.Step();
    // The keys mix strings, a float and an int, so clearing must not depend on a value's type.
    for (const char* key : {"Nickname", "Sensivity", "CurrentLanguage", "kelmogroupmutedMUSIC"})
        EXPECT_FALSE(prefs.HasKey(key)) << key;
    EXPECT_FALSE(prefs.Dirty()) << "written at the next frame";
}

TEST(HiddenWindow, EnableMusicMutesTheMusicGroupForThisRunOnly) {
    DevWorld w;
    w.OpenMenu();
    using Kelmo::Audio::AudioControllerBase;
    // Makes sure the audio groups exist before one is looked up.
    AudioControllerBase::Init();
    Kelmo::Audio::AudioStreamContainer* music = AudioControllerBase::GetGroup(Kelmo::Audio::StreamGroup::MUSIC);
    ASSERT_NE(music, nullptr);
    engine::GameObject* control = w.Control("Enable Music");
    ASSERT_NE(control, nullptr);
    // The toggle is the reverse of the mute flag: on means that music plays, so the first press
    // mutes the group and the second brings it back.
    EXPECT_TRUE(control->GetComponent<engine::ui::Toggle>()->isOn()) << "music plays";
    ASSERT_TRUE(w.Press("Enable Music"));
    EXPECT_TRUE(music->IsMuted());
    EXPECT_FALSE(engine::Prefs::Current().HasKey("kelmogroupmutedMUSIC")) << "not saved";
    ASSERT_TRUE(w.Press("Enable Music"));
    EXPECT_FALSE(music->IsMuted());
}

TEST(WarningPanel, UpdateOnAPhoneOpensTheConfiguredStorePage) {
    // The device must be in place before the world and outlive it; it also records the addresses
    // that would have been opened.
    kelmo_test::DeviceGuard device;
    device->platform = "Android";
    Kelmo::DeveloperMenuSettings settings;
    settings.store_page_url = "https://store.example/orvik";
    DevWorld w(settings);
    Kelmo::UI::WarningPanel* update = Kelmo::UI::WarningPanel::ShowUpdateApplication();
    ASSERT_NE(update, nullptr);
    // Clicks the button object directly, without going through pointer input and layout.
    update->accept_button.Click();
    EXPECT_EQ(device->opened, (std::vector<std::string>{"https://store.example/orvik"}));
    EXPECT_FALSE(update->disposed) << "the prompt stays until the game is updated";
}

TEST(HiddenWindow, TheTestHelperToggleAddsAndRemovesTheOverlay) {
    DevWorld w;
    w.OpenMenu();
    // Looks the component up afresh each time, because a pointer kept from before would not
    // survive its removal.
    auto helper = [] { return Kelmo::ServiceContainer::container()->GetComponent<TestHelper>(); };
    EXPECT_EQ(helper(), nullptr);
    ASSERT_TRUE(w.Press("Test Helper"));
    ASSERT_NE(helper(), nullptr);
    ASSERT_TRUE(w.Press("Test Helper"));
    // Removal is checked one frame later, while the added component was there as soon as the press
    // had finished.
    w.Step();
    EXPECT_EQ(helper(), nullptr);
}

TEST(InAppReview, WithoutTheReviewBridgeTheStorePageOpensThenTheCallbackRuns) {
    std::vector<std::string> opened;
    engine::DesktopDevice::Options o;
    // Records the address and reports success, so no browser is started.
    o.launcher = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    // The current device is global, so the previous one is kept and put back at the end, before
    // `opened`, which the launcher refers to, goes out of scope.
    auto previous = engine::Device::SetCurrent(std::make_unique<engine::DesktopDevice>(o));
    {
        Kelmo::DeveloperMenuSettings settings;
        settings.store_page_url = "https://store.example/orvik";
        DevWorld w(settings);
        int done = 0;
        // With no review bridge the launch fails at once: it logs the exception and shows the
        // waiting panel. The store page opens a frame later, and the callback runs within the next
        // three frames, by which time the panel is gone.
        Kelmo::InAppReview::Launch([&] { ++done; });
        EXPECT_TRUE(Kelmo::UI::WarningPanel::IsShown()) << "please wait";
        EXPECT_EQ(w.k.Count(engine::LogLevel::Exception, "Kelmo SceneLoader ► Launch In-App review failed"), 1);
        EXPECT_TRUE(opened.empty());
        w.Step();
        EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/orvik"}));
        w.Step(3);
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(Kelmo::UI::WarningPanel::IsShown());
    }
    {
        Kelmo::DeveloperMenuSettings settings;
        // In the authoring environment the callback runs during Launch itself, and the address is
        // only logged as a warning.
        settings.authoring_environment = true;
        settings.store_page_url = "https://store.example/orvik";
        DevWorld w(settings);
        int done = 0;
        Kelmo::InAppReview::Launch([&] { ++done; });
        EXPECT_EQ(done, 1);
        EXPECT_EQ(w.k.Count(engine::LogLevel::Warning, "Open URL: https://store.example/orvik"), 1);
        // The one entry is from the first block; this launch opened nothing.
        EXPECT_EQ(opened.size(), 1u);
    }
    engine::Device::SetCurrent(std::move(previous));
}

// An overlay that answers as the test says: which buttons are pressed, where the slider goes.
struct ScriptedOverlay final : engine::ui::DebugOverlay {
    bool Active() const override { return true; }
    void Label(engine::ui::OverlayRect, std::string_view text, float) override { labels.emplace_back(text); }
    bool Button(engine::ui::OverlayRect r, std::string_view label, float) override {
        buttons.emplace_back(label);
        if (label.starts_with("ERRORS")) errors_button = r;
        // Reports a press in every frame while the label matches, so a test that wants a single
        // press must clear `press` after one step.
        return press == label;
    }
    float HorizontalSlider(engine::ui::OverlayRect, float value, float, float) override {
        // Without a scripted value it returns the one it was given, which means the slider wasn't
        // touched.
        return slider ? *slider : value;
    }
    bool ScrollingText(engine::ui::OverlayRect, std::string_view text, float) override {
        scrolling = std::string(text);
        // Returning true tells the caller that the list was closed.
        return close_list;
    }
    bool WantsPointer() const override { return false; }
    void EndFrame(engine::DrawList2D& out) override {
        // Draws nothing and forgets the frame's labels and buttons. `scrolling` is kept, so a test
        // can still read it after the step.
        out.Clear();
        labels.clear();
        buttons.clear();
    }
    std::vector<std::string> labels, buttons;
    std::string press;
    std::optional<float> slider;
    std::string scrolling;
    bool close_list = false;
    engine::ui::OverlayRect errors_button;
};

TEST(TestHelper, TheSliderAtThreeSetsTheTimeScaleToOneAndAHalf) {
    DevWorld w;
    auto owned = std::make_unique<ScriptedOverlay>();
    // The UI system takes ownership below; this plain pointer is only for steering the overlay and
    // is valid as long as the system keeps it.
    ScriptedOverlay* overlay = owned.get();
    engine::ui::UiSystem::Get(w.engine())->SetDebugOverlay(std::move(owned));
    Kelmo::ServiceContainer::AddComponent<TestHelper>();
    int first_changes = 0;
    TestHelper::OnFirstTimeScaleChange() += [&] { ++first_changes; };
    Kelmo::Audio::AudioControllerBase::Init();
    auto follows_time_scale = [] {
        // One group that ignores the time scale is enough for false, so true means that all of
        // them follow it.
        for (auto* group : Kelmo::Audio::AudioControllerBase::GetGroups())
            if (!group->HandleTimeScale()) return false;
        return true;
    };
    w.Step();
    EXPECT_FLOAT_EQ(w.engine().time().Scale(), 1);
    EXPECT_FALSE(follows_time_scale()) << "until the slider moves";
    struct Case {
        float slider;
        float scale;
    };
    // The slider is cut to a whole number and halved: 3.9 becomes 3 and gives 1.5, 0.4 becomes 0
    // and stops time, and 1 gives 0.5.
    for (const Case& c : {Case{3, 1.5f}, Case{3.9f, 1.5f}, Case{6, 3}, Case{0.4f, 0}, Case{1, 0.5f}}) {
        overlay->slider = c.slider;
        w.Step();
        EXPECT_FLOAT_EQ(w.engine().time().Scale(), c.scale) << c.slider;
        EXPECT_TRUE(follows_time_scale()) << "audio follows the time scale from the first move on";
    }
    // The scale changed several times, but the event fires only for the first change.
    EXPECT_EQ(first_changes, 1);
}

TEST(TestHelper, ShowsTheFrameRateAndCollectsTheErrors) {
    DevWorld w;
    auto owned = std::make_unique<ScriptedOverlay>();
    ScriptedOverlay* overlay = owned.get();
    engine::ui::UiSystem::Get(w.engine())->SetDebugOverlay(std::move(owned));
    TestHelper* helper = Kelmo::ServiceContainer::AddComponent<TestHelper>();
    // Runs just over one second, so that a full second of frames has been counted when lastFPS is
    // read.
    w.k.world.Advance(1.1f, 20);  // 20 frames a second: shown in orange
    EXPECT_EQ(helper->lastFPS, 20);
    EXPECT_NE(helper->totalSystemInfo.find("Scene: <b>Menu</b> : 1 sec"), std::string::npos) << helper->totalSystemInfo;
    EXPECT_NE(helper->totalSystemInfo.find("FPS: <color=orange>20</color>"), std::string::npos);

    engine::Log::Warning("ignored");
    engine::Log::Error("Shot at nothing");
    w.Step();
    // Only the error is counted; the warning before it leaves the list alone.
    EXPECT_EQ(helper->errorsCount, 1);
    // The message, at most three lines of its stack, and an empty line.
    EXPECT_TRUE(helper->errorsList.starts_with("-- Shot at nothing\n")) << helper->errorsList;
    EXPECT_TRUE(helper->errorsList.ends_with("\n\n"));
    // Counts the '>' characters as the mark of a stack line.
    EXPECT_LE(std::count(helper->errorsList.begin(), helper->errorsList.end(), '>'), 3);
    // The label carries the current count, so the script has to name it exactly.
    overlay->press = "ERRORS: 1";
    w.Step();
    // Released after one frame, or the scripted overlay would report the button as pressed again
    // in the next step.
    overlay->press.clear();
    EXPECT_TRUE(helper->openErrorsLog);
    EXPECT_FALSE(engine::ui::EventSystem::Current(w.engine())) << "the UI is switched off under the list";
    // The list is drawn from the frame after the press, and it shows exactly the collected text.
    w.Step();
    EXPECT_EQ(overlay->scrolling, helper->errorsList);
    overlay->close_list = true;
    w.Step();
    EXPECT_FALSE(helper->openErrorsLog);
    // Closing the list must bring the event system back, or the game's own UI would stay dead to
    // input.
    EXPECT_TRUE(engine::ui::EventSystem::Current(w.engine()));

    overlay->press = "Hide";
    w.Step();
    // Hiding only folds the overlay away: the component still exists and can be read here.
    EXPECT_FALSE(helper->open);
}

}  // namespace
