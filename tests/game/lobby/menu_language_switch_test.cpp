// The menu as the client builds it, with the shipped text tables: a language switch relabels its
// labels, drop-downs and counters while keeping what the player chose, and switching back brings
// the menu's own English texts again; the version is the developer menu's hidden spot. The play
// scene's top bar and creative menu follow the language too.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/dropdown.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/button.h"
#include "game/game_registration.h"
#include "game/items/creative_menu.h"
#include "game/lobby/main_menu.h"
#include "game/settings/settings.h"
#include "kelmo/bootstrap.h"
#include "kelmo/developer_menu/hidden_information.h"
#include "kelmo/localization/init_localization.h"
#include "kelmo/localization/languages.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "menu_world.h"

namespace {

using Kelmo::Localization::Language;
using Kelmo::Localization::Languages;
using testing_support::TestWorld;

// The game as the client sets it up, text tables included.
void AddLocalizedGame(TestWorld& world) {
    engine::Log::SetConsoleOutput(false);
    engine::Engine& e = world.engine();
    e.AddSubsystem<engine::RenderSystem>(std::make_unique<engine::NullDevice>());
    e.AddSubsystem<engine::ui::UiSystem>();
    game::RegisterGame(e);
    Kelmo::BootstrapOptions options;
    options.settings_file.clear();
    // Fills options.settings, so it has to come before Bootstrap receives the options.
    Kelmo::Localization::InitLocalization::UseShippedTables(options.settings);
    Kelmo::Bootstrap(e, options);
    Kelmo::Localization::InitLocalization::Register(e);
}

// Returns the first text on the object at the path or below it, so a path may name a button whose
// label is a child. A missing object or text gives a message with the path, which then shows up in
// the failed comparison instead of a crash.
std::string TextAt(engine::Transform& root, const std::string& path) {
    engine::Transform* t = root.Find(path);
    if (!t) return "<no " + path + ">";
    auto* text = t->gameObject().GetComponentInChildren<engine::ui::Text>(true);
    return text ? text->text() : "<no text at " + path + ">";
}

// One label to check: its path below the menu's canvas and the text expected in each language.
struct Label {
    const char* path;
    const char* english;
    const char* russian;
};
const Label kLabels[] = {
    {"Subtitle", "Build, ride and play together", "Стройте, катайтесь и играйте вместе"},
    {"MainPage/OnlinePanel/Heading", "Play online", "Игра по сети"},
    {"MainPage/BottomBar/Quit", "Quit", "Выход"},
    {"MainPage/BottomBar/Settings", "Settings", "Настройки"},
    {"SettingsPanel/Panel/Heading", "Settings", "Настройки"},
    {"SettingsPanel/Panel/Close", "Close", "Закрыть"},
    {"LobbyPanel/CreatePanel/Create", "Create server", "Создать сервер"},
    {"LobbyPanel/PasswordPanel/Panel/Join", "Join", "Войти"},
};

TEST(MenuLanguageSwitch, RelabelsTheMenuKeepsTheChoicesAndComesBackToTheMenusEnglish) {
    lobby_test::ClearPrefs();
    TestWorld world;
    engine::Engine::Scope scope(world.engine());  // for the test's own calls into the framework
    AddLocalizedGame(world);
    ASSERT_TRUE(lobby_test::StartMenu(world, [&] { world.Step(); }));
    auto* menu = lobby_test::Find<game::MainMenu>(world);
    auto* settings = lobby_test::Find<game::Settings>(world);
    ASSERT_TRUE(menu && settings && settings->graphic_drop_down);
    engine::Transform& canvas = menu->transform();
    engine::ui::Dropdown& graphics = *settings->graphic_drop_down;
    graphics.SetValue(2);

    // Hidden panels take the language when they are shown, as labels follow it only while active.
    const char* panels[] = {"SettingsPanel", "LobbyPanel", "LobbyPanel/PasswordPanel"};
    const Language languages[] = {Language::English, Language::Russian, Language::English};
    for (Language lang : languages) {
        for (const char* p : panels) canvas.Find(p)->gameObject().SetActive(false);
        Languages::SetLanguage(lang);
        world.Step(5);
        for (const char* p : panels) canvas.Find(p)->gameObject().SetActive(true);
        const bool ru = lang == Language::Russian;
        for (const Label& l : kLabels) EXPECT_EQ(TextAt(canvas, l.path), ru ? l.russian : l.english) << l.path;
        EXPECT_EQ(graphics.options[0].text, ru ? "Низкое" : "Low");
        EXPECT_EQ(graphics.value(), 2) << "the choice is kept";
        EXPECT_EQ(graphics.captionText->text(), ru ? "Высокое" : "High");
    }
}

// Characters that draw something: one quad each in the layout when the whole text shows.
std::size_t Glyphs(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80 && c != ' ' && c != '\n';
    return n;
}

// Every label of the first page, the settings and the guide shows its whole text inside its
// rectangle in either language: no word cut off at a wrap, no line wider than its box.
TEST(MenuLanguageSwitch, EveryLabelReadsWholeInEitherLanguage) {
    lobby_test::ClearPrefs();
    TestWorld world;
    engine::Engine::Scope scope(world.engine());
    // The client's window: glyphs are measured at the pixel size they are drawn at.
    world.engine().screen().SetSize(1280, 720);
    AddLocalizedGame(world);
    ASSERT_TRUE(lobby_test::StartMenu(world, [&] { world.Step(); }));
    engine::Transform& canvas = lobby_test::Find<game::MainMenu>(world)->transform();
    const char* pages[] = {"MainPage", "SettingsPanel", "GuidePanel", "LobbyPanel"};
    for (Language lang : {Language::English, Language::Russian}) {
        Languages::SetLanguage(lang);
        for (const char* page : pages) {
            SCOPED_TRACE(std::string(page) + (lang == Language::Russian ? " in Russian" : " in English"));
            for (const char* p : pages) canvas.Find(p)->gameObject().SetActive(std::string(p) == page || std::string(p) == "MainPage");
            world.Step(3);
            int checked = 0;
            for (auto* text : canvas.Find(page)->gameObject().GetComponentsInChildren<engine::ui::Text>(false)) {
                const std::string& s = text->text();
                if (s.empty() || s.find('<') != std::string::npos) continue;
                const engine::ui::TextLayout& laid = text->layout();
                const float box = text->gameObject().GetComponent<engine::ui::RectTransform>()->rect().width;
                EXPECT_EQ(laid.quads.size(), Glyphs(s)) << '"' << s << "\" is cut off";
                if (text->horizontalOverflow() == engine::ui::HorizontalWrapMode::Wrap)
                    EXPECT_LE(laid.width, box + 1) << '"' << s << "\" is wider than its box";
                ++checked;
            }
            EXPECT_GT(checked, 0);
        }
    }
}

TEST(MenuLanguageSwitch, ThePlaySceneTopBarAndCreativeTabsReadRussianAndFit) {
    lobby_test::ClearPrefs();
    TestWorld world;
    engine::Engine::Scope scope(world.engine());
    world.engine().screen().SetSize(1280, 720);
    world.engine().AddSubsystem<engine::PhysicsWorld>();
    AddLocalizedGame(world);
    ASSERT_TRUE(lobby_test::StartMenu(world, [&] { world.Step(); }));
    Languages::SetLanguage(Language::Russian);
    Kelmo::SceneManagement::SceneLoaderBase::SwitchToScene("CreativeMap", -1);
    ASSERT_TRUE(lobby_test::StepUntil([&] { world.Step(); }, [&] {
        return lobby_test::ActiveScene(world) == "CreativeMap" && lobby_test::Find<game::CreativeMenu>(world);
    }));
    world.Step(2);
    game::CreativeMenu* menu = lobby_test::Find<game::CreativeMenu>(world);
    ASSERT_NE(menu, nullptr);
    menu->OpenOrCloseMenu();
    world.Step(2);
    struct Case {
        const char* object;
        const char* russian;
    };
    const Case cases[] = {
        {"ExitButton", "Выход"},      {"PlayersButton", "Игроки"},  {"BlocksPage", "Блоки"},
        {"ObjectsPage", "Объекты"},   {"Vehicles", "Транспорт"},    {"Blocks Decor", "Декор"},
        {"Objects Medieval", "Средневековье"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        engine::GameObject* found = nullptr;
        world.engine().ForEachObject([&](engine::GameObject& go) {
            if (!found && go.name() == c.object && go.GetComponent<engine::ui::Button>()) found = &go;
        });
        ASSERT_NE(found, nullptr);
        // A tab of the page not on show takes the language when its page is shown.
        if (!found->activeInHierarchy()) found->transform().parent()->gameObject().SetActive(true);
        auto* text = found->GetComponentInChildren<engine::ui::Text>(true);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), c.russian);
        const engine::ui::TextLayout& laid = text->layout();
        EXPECT_EQ(laid.quads.size(), Glyphs(c.russian)) << "the whole word";
        EXPECT_EQ(laid.line_count, 1) << "on one line";
        EXPECT_LE(laid.width, found->GetComponent<engine::ui::RectTransform>()->rect().width) << "inside its button";
    }
    // The side panels' hints, each read while its panel shows.
    const Case hints[] = {
        {"Blocks Side Panel", "Форма блока"},
        {"Vehicles Side Panel", "Транспорт появляется перед вами.\nВ комнате их число ограничено."},
        {"Objects Side Panel", "Объекты появляются перед вами.\nВозьмите гравипушку (Оружие), чтобы носить и складывать их."},
    };
    for (const Case& c : hints) {
        SCOPED_TRACE(c.object);
        engine::GameObject* panel = nullptr;
        world.engine().ForEachObject([&](engine::GameObject& go) {
            if (!panel && go.name() == c.object) panel = &go;
        });
        ASSERT_NE(panel, nullptr);
        panel->SetActive(true);
        world.Step(2);
        engine::Transform* hint = panel->transform().Find("Hint");
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->gameObject().GetComponent<engine::ui::Text>()->text(), c.russian);
    }
}

TEST(MenuLanguageSwitch, TheVersionLabelIsTheHiddenSpot) {
    lobby_test::ClearPrefs();
    TestWorld world;
    AddLocalizedGame(world);
    ASSERT_TRUE(lobby_test::StartMenu(world, [&] { world.Step(); }));
    engine::Transform* version = lobby_test::Find<game::MainMenu>(world)->transform().Find("Version");
    ASSERT_NE(version, nullptr);
    // The component has to sit on the same object as the label, whose text is the target for the
    // taps.
    EXPECT_NE(version->gameObject().GetComponent<Kelmo::HiddenInformation>(), nullptr);
    EXPECT_TRUE(version->gameObject().GetComponent<engine::ui::Text>()->raycastTarget()) << "it takes the taps";
}

}  // namespace
