// The language widgets on a real widget tree: labels, the language button, toggles and the sliding
// panel follow the current language, and a menu and a HUD built from the shipped table's keys
// read Russian after a switch at run time.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "kelmo/localization/lang_button.h"
#include "kelmo/localization/lang_toggle.h"
#include "kelmo/localization/language_text_key.h"
#include "kelmo/localization/sliding_panel.h"
#include "localization_world.h"

namespace {

using namespace l10n_test;
namespace ui = engine::ui;
using Kelmo::Localization::LangButton;
using Kelmo::Localization::LangToggle;
using Kelmo::Localization::LanguageText;
using Kelmo::Localization::LanguageTextKey;
using Kelmo::Localization::SlidingPanel;

// The game as it starts, with a canvas in the menu scene.
struct WidgetWorld {
    // The UiSystem goes in through the hook that LocalizationWorld runs while it is being built,
    // so it exists before start-up begins. The canvas comes after Start() because only then is
    // "Menu" the active scene.
    explicit WidgetWorld(std::vector<std::string> available = {"English", "Russian"})
        : w(GameSettings(std::move(available)), [](engine::Engine& e) { e.AddSubsystem<ui::UiSystem>(); }) {
        EXPECT_TRUE(w.Start());
        canvas = ui::CreateCanvas(w.k.engine(), "Canvas", {800, 600});
    }
    engine::Transform& root() { return canvas->transform(); }

    // Adds T to an object that is inactive while `set` fills in T's fields, so that T starts with
    // them as a component placed by the scene designer does.
    template <class T>
    T* Place(engine::GameObject& go, const std::function<void(T&)>& set = {}) {
        // Remembering the earlier state keeps an object that was already inactive inactive
        // afterwards. The fields must be set before the last SetActive, since reactivation is what
        // lets the new component start with them.
        const bool was_active = go.activeSelf();
        go.SetActive(false);
        T* c = go.AddComponent<T>();
        if (set) set(*c);
        go.SetActive(was_active);
        return c;
    }
    // A label with an authored text and a key.
    ui::Text* Label(const std::string& authored, const std::string& key, engine::Transform* parent = nullptr) {
        // Without a parent the label goes straight under the canvas. The authored text is in place
        // before the key component is added, so a key with no entry has something to leave
        // standing.
        ui::Text* text = ui::CreateText(parent ? *parent : root(), authored);
        Place<LanguageTextKey>(text->gameObject(), [&](LanguageTextKey& k) { k.text_key = key; });
        return text;
    }
    // The language is set while the toggle is inactive, so LangToggle already knows it when it
    // wakes and can hide itself or switch on accordingly.
    LangToggle* Toggle(engine::Transform& parent, Language lang) {
        ui::Toggle* toggle = ui::CreateToggle(parent, Languages::Name(lang));
        return Place<LangToggle>(toggle->gameObject(), [lang](LangToggle& t) { t.lang = lang; });
    }
    // A sprite with nothing but a name, which is what LangButton matches against language names.
    // Tests compare the shared pointers, so each call gives a distinct flag even for an equal
    // name.
    static std::shared_ptr<ui::Sprite> Flag(const std::string& name) {
        auto s = std::make_shared<ui::Sprite>();
        s->name = name;
        return s;
    }

    // Declared before the world because members are built in order and destroyed in reverse: the
    // fake device and the emptied preferences are there before start-up picks a language, and
    // outlive the world.
    DeviceGuard device;
    LocalizationWorld w;
    ui::Canvas* canvas = nullptr;
};

// Three labels cover the cases: a key in the table, a key that is not there, and a LanguageText
// whose fields are left at their defaults. Each is checked at start and after a switch, and the
// first also while inactive and after being destroyed.
TEST(LanguageWidgets, LabelsFollowTheLanguageWhileActiveAndKeepTheirTextForMissingKeys) {
    WidgetWorld ww;
    ui::Text* play = ww.Label("PLAY", "play_btn");
    ui::Text* authored = ww.Label("Built by hand", "no_such_key");
    ui::Text* old = ui::CreateText(ww.root(), "");
    // No field is filled in, so the "Play" expected below comes from the component's own default.
    ww.Place<LanguageText>(old->gameObject());
    EXPECT_EQ(play->text(), "Play");
    EXPECT_EQ(authored->text(), "Built by hand");
    EXPECT_EQ(old->text(), "Play");

    play->gameObject().SetActive(false);
    // The switch happens while the first label is inactive, so that label must still show the old
    // language until it is activated again.
    Languages::SetLanguage(Language::Russian);
    EXPECT_EQ(authored->text(), "Built by hand");
    EXPECT_EQ(old->text(), "Играть");
    EXPECT_EQ(play->text(), "Play") << "an inactive label does not listen";
    play->gameObject().SetActive(true);
    EXPECT_EQ(play->text(), "Играть") << "it refreshes when it becomes active";

    Languages::SetLanguage(Language::English);
    EXPECT_EQ(play->text(), "Play");
    engine::Engine& e = ww.w.k.engine();
    e.Destroy(&play->gameObject());
    // One frame passes between the destroy and the next switch, so the label is gone by the time
    // listeners are called.
    ww.w.k.world.Step();
    Languages::SetLanguage(Language::Russian);  // a destroyed label is no longer called
    // Problems() counts every Localization message above Info, so this also shows that the label
    // with the missing key stayed quiet through all the switches.
    EXPECT_EQ(ww.w.Problems(), 0);
}

// Covers how the button indexes its flags by sprite name, how it follows a language switch, and
// what its two lookups return for languages without a flag or without a caption of their own.
TEST(LanguageWidgets, TheLanguageButtonShowsTheFlagAndCaptionOfTheCurrentLanguage) {
    WidgetWorld ww;
    auto english = WidgetWorld::Flag("english"), russian = WidgetWorld::Flag("Russian");
    engine::GameObject* go = ui::CreateUiObject(ww.w.k.engine(), "LanguageButton", &ww.root());
    ui::Text* caption = ui::CreateText(ww.root(), "");
    LangButton* button = ww.Place<LangButton>(*go, [&](LangButton& b) {
        // The four entries are a name in lower case, a name that is no language, an empty slot and
        // a plain match. Only the first and last may end up in the icon map.
        b.lang_array = {english, WidgetWorld::Flag("Klingon"), nullptr, russian};
        b.language_text = caption;
    });
    EXPECT_EQ(ww.w.Count(engine::LogLevel::Error, "Kelmo Localization ► Icon Key should be language name, but is: Klingon"), 1);
    // The map holds positions in lang_array, not a running count of accepted flags: the two
    // skipped entries still take up 1 and 2, so Russian is 3.
    EXPECT_EQ(button->lang_icons, (std::map<Language, int>{{Language::English, 0}, {Language::Russian, 3}}));
    EXPECT_EQ(button->GetButtonImage()->sprite(), english);
    EXPECT_EQ(caption->text(), "Language: English");

    Languages::SetLanguage(Language::Russian);
    EXPECT_EQ(button->GetButtonImage()->sprite(), russian);
    EXPECT_EQ(caption->text(), "Язык: Русский");

    // German is a real language but has no sprite in the array, so the lookup gives null and logs
    // one error that names it.
    EXPECT_EQ(button->GetLangSprite(Language::German), nullptr);
    EXPECT_EQ(ww.w.Count(engine::LogLevel::Error, "Language icon not found for name: German"), 1);
    // The caption depends only on the language passed in, not on the current one or the offered
    // list. Ukrainian has its own wording, while Swedish gets the English word and the English
    // language name.
    EXPECT_EQ(LangButton::GetLangText(Language::Ukrainian), "Мова: Українська");
    EXPECT_EQ(LangButton::GetLangText(Language::Swedish), "Language: Swedish");
}

TEST(LanguageWidgets, TheLanguageSettingsAreHiddenWhenThereIsNothingToChoose) {
    // Each round builds and tears down a whole world, because the available languages are fixed
    // when the settings are handed over. One language must hide the settings object and two must
    // leave it shown.
    for (const auto& available : {std::vector<std::string>{"English"}, std::vector<std::string>{"English", "Russian"}}) {
        WidgetWorld ww(available);
        engine::GameObject* settings = ui::CreateUiObject(ww.w.k.engine(), "LanguageSettings", &ww.root());
        engine::GameObject* go = ui::CreateUiObject(ww.w.k.engine(), "LanguageButton", &settings->transform());
        // The button sits inside the object it hides, so hiding the settings takes the button out
        // of view as well.
        ww.Place<LangButton>(*go, [&](LangButton& b) { b.parentSettings = settings; });
        EXPECT_EQ(settings->activeSelf(), available.size() > 1);
    }
}

TEST(LanguageWidgets, TogglesSetTheirLanguageWhenSwitchedOnOnly) {
    WidgetWorld ww;
    engine::GameObject* list = ui::CreateUiObject(ww.w.k.engine(), "Languages", &ww.root());
    // The group permits having no toggle on, so switching Russian off below does not force another
    // toggle on, which would change the language by itself.
    list->AddComponent<ui::ToggleGroup>()->allowSwitchOff = true;
    LangToggle* english = ww.Toggle(list->transform(), Language::English);
    LangToggle* russian = ww.Toggle(list->transform(), Language::Russian);
    // This world offers only English and Russian, so the French toggle is the one that has to hide
    // itself.
    LangToggle* french = ww.Toggle(list->transform(), Language::French);
    EXPECT_FALSE(french->gameObject().activeSelf()) << "French is not offered";
    EXPECT_TRUE(english->GetComponent<ui::Toggle>()->isOn()) << "the current language's toggle starts on";
    EXPECT_FALSE(russian->GetComponent<ui::Toggle>()->isOn());

    russian->GetComponent<ui::Toggle>()->SetIsOn(true);
    EXPECT_EQ(Languages::GetLanguage(), Language::Russian);
    // If the off event also set a language, or fell back to the main one, the check that follows
    // would no longer find Russian.
    russian->GetComponent<ui::Toggle>()->SetIsOn(false);
    EXPECT_EQ(Languages::GetLanguage(), Language::Russian) << "switching off changes nothing";
}

// SpawnAllToggles is called directly on a button given flags, a parent and a template. The test
// then checks the children it leaves behind: their number, order, names, flags, group and on
// state.
TEST(LanguageWidgets, SpawnAllTogglesMakesOneToggleWithItsFlagPerLanguage) {
    WidgetWorld ww;
    engine::Engine& e = ww.w.k.engine();
    e.resources().RegisterTemplate("Other/LangToggle", [](engine::Engine& en) {
        engine::GameObject* root = ui::CreateUiObject(en, "LangToggle");
        ui::Toggle* toggle = ui::CreateToggle(root->transform(), "");
        // LangToggle sits on a child of the template's root, not on the root itself, which is why
        // the copies are searched with GetComponentInChildren below. Its language is left unset
        // here, for the spawning code to fill in.
        toggle->gameObject().AddComponent<LangToggle>();
        return root;
    });
    engine::GameObject* list = ui::CreateUiObject(e, "Languages", &ww.root());
    ui::ToggleGroup* group = list->AddComponent<ui::ToggleGroup>();
    // A leftover child that spawning must clear; if it stayed, the count below would be 3.
    ui::CreateUiObject(e, "Old entry", &list->transform());
    auto english = WidgetWorld::Flag("English"), russian = WidgetWorld::Flag("russian");
    LangButton* button = ww.Place<LangButton>(*ui::CreateUiObject(e, "LanguageButton", &ww.root()), [&](LangButton& b) {
        // The flags are given in the opposite order to the languages and one is in lower case, so
        // a toggle gets the right flag only if it is matched by name and not by position.
        b.lang_array = {russian, english};
        b.toggles_parrent = list->GetComponent<ui::RectTransform>();
        b.toggle_template = e.resources().LoadTemplate("Other/LangToggle");
    });
    button->SpawnAllToggles();

    // An ASSERT, because the loop below reads children 0 and 1 and must not run with fewer.
    ASSERT_EQ(list->transform().childCount(), 2) << "the old entry is gone";
    const Language order[] = {Language::English, Language::Russian};
    const std::shared_ptr<ui::Sprite> flags[] = {english, russian};
    for (int i = 0; i < 2; ++i) {
        engine::GameObject& copy = list->transform().GetChild(i)->gameObject();
        EXPECT_EQ(copy.name(), Languages::Name(order[i]));
        LangToggle* lt = copy.GetComponentInChildren<LangToggle>();
        ASSERT_NE(lt, nullptr);
        EXPECT_EQ(lt->lang, order[i]);
        ui::Toggle* toggle = lt->GetComponent<ui::Toggle>();
        EXPECT_EQ(toggle->group(), group);
        // The flag is expected on the toggle's target graphic, and the pointer comparison shows it
        // is the very sprite from lang_array.
        EXPECT_EQ(dynamic_cast<ui::Image*>(toggle->targetGraphic.Get())->sprite(), flags[i]);
        EXPECT_EQ(toggle->isOn(), order[i] == Language::English) << "made with its language set";
    }
}

// A panel of 200 x 120 holding a vertical list of three language toggles in a scroll view.
struct PanelWorld : WidgetWorld {
    // All three languages are offered so that no toggle hides itself. Their order gives the
    // indexes 0, 1 and 2 that the scroll positions are worked out from.
    PanelWorld() : WidgetWorld({"English", "German", "Russian"}) {
        engine::GameObject* go = ui::CreateUiObject(w.k.engine(), "LanguagePanel", &root());
        // The height matters to the tests: with a slide direction of (0, 1) the open panel is
        // expected at y = 120.
        go->GetComponent<ui::RectTransform>()->SetSizeDelta({200, 120});
        // The content is 300 high in a view of 100, so there is something to scroll and a
        // normalized position has a visible effect.
        scroll = ui::CreateScrollView(go->transform(), {200, 100}, 300);
        for (Language l : {Language::English, Language::German, Language::Russian}) Toggle(scroll->content->transform(), l);
        arrow = ui::CreateUiObject(w.k.engine(), "Arrow", &go->transform())->GetComponent<ui::RectTransform>();
        panel = Place<SlidingPanel>(*go, [this](SlidingPanel& p) {
            p.Rotator = arrow;
            p.slide_direction = {0, 1};
        });
        // A frame runs before the test body, so the panel has started and collected its toggles
        // when the test looks at children.
        w.k.world.Step();
    }
    ui::ScrollRect* scroll = nullptr;
    ui::RectTransform* arrow = nullptr;
    SlidingPanel* panel = nullptr;
};

// Opens the panel, reverses it in the middle of closing, then closes it fully, checking flags,
// slide offset, arrow angle and scroll position along the way.
TEST(LanguageWidgets, TheSlidingPanelOpensScrolledToTheCurrentLanguageAndClosesAgain) {
    PanelWorld pw;
    SlidingPanel& p = *pw.panel;
    ASSERT_EQ(p.children.size(), 3u);
    EXPECT_FALSE(p.sliderShown);
    Languages::SetLanguage(Language::Russian);  // the third toggle
    // Starts at the top, the opposite end from Russian, so reaching 0 after opening can only come
    // from ShowMenu.
    pw.scroll->SetVerticalNormalizedPosition(1);

    p.ShowMenu();
    EXPECT_TRUE(p.sliderShown);
    EXPECT_TRUE(p.isMoving);
    pw.w.k.world.Step();
    EXPECT_NEAR(pw.scroll->verticalNormalizedPosition(), 0.0f, 1e-4f) << "1 - 2 / 2, at the next frame";
    // 0.6 seconds is long enough for a full slide to finish, as isMoving turning false confirms.
    pw.w.k.world.Advance(0.6f);
    EXPECT_FALSE(p.isMoving);
    EXPECT_NEAR(p.Slider->anchoredPosition().y, 120.0f, 1e-3f);
    EXPECT_NEAR(pw.arrow->transform().localEulerAngles().z, 180.0f, 1e-2f);

    p.ShowMenu();
    // 0.1 seconds leaves the closing slide unfinished, so the next ShowMenu arrives while the
    // panel is between its two ends.
    pw.w.k.world.Advance(0.1f);
    p.ShowMenu();  // turned back while moving: opens again from where it is
    EXPECT_TRUE(p.sliderShown);
    pw.w.k.world.Advance(0.6f);
    EXPECT_NEAR(p.Slider->anchoredPosition().y, 120.0f, 1e-3f);
    p.ShowMenu();
    pw.w.k.world.Advance(0.6f);
    EXPECT_NEAR(p.Slider->anchoredPosition().y, 0.0f, 1e-3f);
    // A closed arrow may read just above 0 or just below 360. Adding 1 before the modulo brings
    // both near 1: 359.995 becomes 360.995 and then 0.995, which is within the tolerance, whereas
    // a plain comparison with 0 would fail.
    EXPECT_NEAR(std::fmod(pw.arrow->transform().localEulerAngles().z + 1.0f, 360.0f), 1.0f, 1e-2f);

    // The middle one of three toggles: 1 - 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(p.GetScrollPos(1), 0.5f);
}

TEST(LanguageWidgets, APanelWithoutAScrollViewStillSlides) {
    WidgetWorld ww;
    engine::GameObject* go = ui::CreateUiObject(ww.w.k.engine(), "LanguagePanel", &ww.root());
    go->GetComponent<ui::RectTransform>()->SetSizeDelta({100, 50});
    // With nothing to scroll and no arrow to turn, only the slide is left. The direction (0, -1)
    // and the height of 50 give the -50 checked at the end.
    SlidingPanel* p = ww.Place<SlidingPanel>(*go, [](SlidingPanel& sp) { sp.slide_direction = {0, -1}; });
    ww.w.k.world.Step();
    // The missing scroll view is reported once, as a warning, when the panel starts.
    EXPECT_EQ(ww.w.Count(engine::LogLevel::Warning, "Kelmo Localization ► SlidingPanel have no ScrollRect in childrens"), 1);
    p->ShowMenu();
    ww.w.k.world.Advance(0.6f);
    EXPECT_NEAR(p->Slider->anchoredPosition().y, -50.0f, 1e-3f);
}

// What the player reads in the menu and the HUD, built from the shipped table's keys.
TEST(LanguageWidgets, TheMenuAndTheHudReadRussianAfterASwitchAtRunTime) {
    WidgetWorld ww;
    struct Line {
        const char* key;
        const char* english;
        const char* russian;
    };
    // The texts must match the shipped tables exactly, including the space before the exclamation
    // mark, so rewording an entry there means changing it here too.
    const Line lines[] = {
        {"menu_single_player", "Single player", "Одиночная игра"},
        {"menu_multiplayer", "Multiplayer", "Мультиплеер"},
        {"menu_settings", "Settings", "Настройки"},
        {"lobby_create_server", "Create server", "Создать сервер"},
        {"hud_respawn", "Respawn", "Возродиться"},
        {"hud_you_died", "You died", "Вы погибли"},
        {"chat_send", "Send", "Отправить"},
        {"warning_not_your_object", "Not your object !", "Это не ваш объект !"},
    };
    std::vector<ui::Text*> labels;
    // The authored "?" matches none of the expected texts, so a label that failed to find its key
    // would show up in the first comparison.
    for (const Line& l : lines) labels.push_back(ww.Label("?", l.key));
    for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i]->text(), lines[i].english);
    Languages::SetLanguage(Language::Russian);
    // labels and lines share their index, since one label was pushed for each line in order.
    for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i]->text(), lines[i].russian);
    EXPECT_EQ(ww.w.Problems(), 0);
}

}  // namespace
