// The first page's bottom bar and region chooser: link buttons from the stored addresses, the
// in-game Guide page, the address shown when no browser starts, and the regions' place names.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/lobby/controls_guide.h"
#include "game/lobby/main_menu.h"
#include "game/lobby/menu_style.h"
#include "game/settings/link_settings.h"
#include "menu_world.h"
#include "support/fake_device.h"

using namespace lobby_test;
using game::LinkSettings;
using testing_support::TestWorld;

namespace {

// The fixture for the tests below. Members are built in declaration order and destroyed in
// reverse, so `device` is in place before `world` exists and outlives it.
struct Menu {
    testing_support::FakeDeviceGuard device;
    TestWorld world;
    // The preferences are emptied first, so a test sees only what `stored` writes, and they are
    // written before the game is added and the menu started. An empty `stored` leaves them
    // cleared.
    explicit Menu(const std::function<void(engine::Prefs&)>& stored = {}) {
        ClearPrefs();
        if (stored) TestWorld::StorePrefs(stored);
        world.engine().AddSubsystem<engine::Network>();
        AddGame(world);
    }
    bool Start() { return StartMenu(world, [&] { world.Step(); }); }
    // Looks a path up below the main menu's own transform and gives null when nothing matches.
    // Hidden objects are found too, which lets a test ask for their activeSelf(). Call it only
    // after Start() has succeeded, as the menu itself is not checked for null.
    engine::GameObject* Object(const std::string& path) {
        engine::Transform* canvas = Find<game::MainMenu>(world)->transform().Find(path);
        return canvas ? &canvas->gameObject() : nullptr;
    }
    // Presses the button directly, without pointer coordinates, so an object drawn over it would
    // not be noticed. A missing or hidden object gives false; an object that is found must carry a
    // Button.
    bool Click(const std::string& path) {
        engine::GameObject* o = Object(path);
        return o && o->activeInHierarchy() && o->GetComponent<engine::ui::Button>()->Click();
    }
};

// A rectangle on the screen, from its world corners.
struct Box {
    float x0, y0, x1, y1;
    // Half a unit of slack on each side absorbs rounding: with o.x0 at 100, an x0 of 99.6 still
    // counts as inside and 99.4 does not.
    bool Inside(const Box& o) const { return x0 >= o.x0 - 0.5f && y0 >= o.y0 - 0.5f && x1 <= o.x1 + 0.5f && y1 <= o.y1 + 0.5f; }
    // Boxes must share more than half a unit on both axes to overlap. Two that merely touch do
    // not: with x1 and o.x0 both 50, the test 50 < 49.5 fails.
    bool Overlaps(const Box& o) const { return x0 < o.x1 - 0.5f && o.x0 < x1 - 0.5f && y0 < o.y1 - 0.5f && o.y0 < y1 - 0.5f; }
};
// Takes corners 0 and 2, which are diagonally opposite, as the lower and upper bounds. This holds
// for rectangles that are not rotated.
Box BoxOf(engine::GameObject& object) {
    math::Vec3 c[4];
    object.GetComponent<engine::ui::RectTransform>()->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

// One case: the addresses to store and the buttons expected. A null address leaves its key
// unwritten, which is a different input from a blank string.
struct Links {
    const char* what;
    const char* developer;
    const char* store;
    const char* community;
    bool developer_shown, store_shown, community_shown;
};

TEST(MenuLinks, AButtonShowsOnlyWithAStoredAddress) {
    const Links cases[] = {
        {"nothing stored", nullptr, nullptr, nullptr, false, false, false},
        {"all stored", "https://a.test/dev", "https://a.test/store", "https://a.test/c", true, true, true},
        {"blank and one", "  ", nullptr, "https://a.test/c", false, false, true},
    };
    for (const Links& c : cases) {
        SCOPED_TRACE(c.what);
        Menu m([&](engine::Prefs& p) {
            if (c.developer) p.SetString(LinkSettings::kDeveloperKey, c.developer);
            if (c.store) p.SetString(LinkSettings::kStoreKey, c.store);
            if (c.community) p.SetString(LinkSettings::kCommunityKey, c.community);
        });
        ASSERT_TRUE(m.Start());
        EXPECT_EQ(m.Object("MainPage/BottomBar/Developer")->activeSelf(), c.developer_shown);
        EXPECT_EQ(m.Object("MainPage/BottomBar/Store")->activeSelf(), c.store_shown);
        EXPECT_EQ(m.Object("MainPage/BottomBar/Community")->activeSelf(), c.community_shown);
        // The shown buttons close up: side by side, the bar centred on the page.
        m.world.Step();
        float right = -1e9f;
        int shown = 0;
        for (engine::Transform* child : m.Object("MainPage/BottomBar")->transform().children()) {
            if (!child->gameObject().activeSelf()) continue;
            const Box r = BoxOf(child->gameObject());
            // The first shown button has no left neighbour, so the post-increment skips the gap
            // check for it. After that, a button ending at 300 needs the next to start within half
            // a unit of 314.
            if (shown++) {
                EXPECT_NEAR(r.x0 - right, 14, 0.5f) << child->gameObject().name();
            }
            right = r.x1;
        }
        // Three buttons show whatever is stored, and each true flag adds one: "blank and one"
        // gives 3 + 0 + 0 + 1 = 4.
        EXPECT_EQ(shown, 3 + c.developer_shown + c.store_shown + c.community_shown);
    }
}

TEST(MenuLinks, WhenNoBrowserStartsTheAddressIsShown) {
    Menu m([](engine::Prefs& p) { p.SetString(LinkSettings::kStoreKey, " https://a.test/store "); });
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(m.Click("MainPage/BottomBar/Store"));
    // The address was stored with a space at each end, and the device must receive it trimmed.
    ASSERT_EQ(m.device->opened, (std::vector<std::string>{"https://a.test/store"}));
    auto* message = m.Object("MainPage/LinkMessage")->GetComponent<engine::ui::Text>();
    EXPECT_EQ(message->text(), "No browser opened. The address: https://a.test/store");
}

TEST(MenuLinks, GuideOpensTheControlsPageInTheGame) {
    Menu m;
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(m.Click("MainPage/BottomBar/Guide"));
    EXPECT_TRUE(m.device->opened.empty()) << "no browser for the guide";
    engine::GameObject* page = m.Object("GuidePanel");
    ASSERT_TRUE(page && page->activeInHierarchy());
    m.world.Step();
    // Every row is on the page and inside its panel, none on another.
    const Box panel = BoxOf(*m.Object("GuidePanel/Panel"));
    std::vector<Box> seen;
    for (const game::ControlHelp& row : game::DesktopControls()) {
        SCOPED_TRACE(row.keys);
        for (const std::string& path : {std::string("GuidePanel/Panel/Rows/Keys ") + row.text_key,
                                       std::string("GuidePanel/Panel/Rows/") + row.text_key}) {
            engine::GameObject* o = m.Object(path);
            ASSERT_NE(o, nullptr) << path;
            const Box r = BoxOf(*o);
            EXPECT_TRUE(r.Inside(panel)) << path;
            // Each box is compared with all those before it, so every pair is tested once,
            // including a row's keys against its own description.
            for (const Box& other : seen) EXPECT_FALSE(r.Overlaps(other)) << path << " overlaps another row";
            seen.push_back(r);
        }
    }
    ASSERT_TRUE(m.Click("GuidePanel/Panel/Close"));
    EXPECT_FALSE(page->activeSelf());
}

TEST(MenuRegions, TheChooserNamesThePlacesAndMarksTheRegionInUse) {
    Menu m([](engine::Prefs& p) { p.SetInt(game::MainMenu::kRegionKey, 8); });
    ASSERT_TRUE(m.Start());
    game::MainMenu* menu = Find<game::MainMenu>(m.world);
    EXPECT_EQ(menu->region_label->text(), "Canada, East (cae)");
    ASSERT_TRUE(m.Click("MainPage/OnlinePanel/Region"));
    auto colour = [&](const char* code) {
        return m.Object(std::string("RegionPanel/Panel/Region ") + code)->GetComponent<engine::ui::Image>()->color();
    };
    auto label = [&](const char* code) {
        return m.Object(std::string("RegionPanel/Panel/Region ") + code)->GetComponentInChildren<engine::ui::Text>()->text();
    };
    EXPECT_EQ(label("rue"), "Russia, East (rue)");
    EXPECT_EQ(colour("cae"), game::MenuStyle::kPrimary);
    EXPECT_EQ(colour("eu"), game::MenuStyle::kButton);
    ASSERT_TRUE(m.Click("RegionPanel/Panel/Region kr"));
    EXPECT_EQ(menu->region_label->text(), "South Korea (kr)");
    // The chooser is opened again before the colours are read, so they are checked as a player
    // would next see them.
    ASSERT_TRUE(m.Click("MainPage/OnlinePanel/Region"));
    EXPECT_EQ(colour("kr"), game::MenuStyle::kPrimary);
    EXPECT_EQ(colour("cae"), game::MenuStyle::kButton) << "only the region in use is marked";
}

}  // namespace
