// The creative menu: opening by mode, lazy filling of the tabs, what a button does, and its
// small companions (button groups, page switching, shape buttons, the spinning mark, lookups).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/building/build_manager.h"
#include "game/items/build_type_button.h"
#include "game/items/button_group.h"
#include "game/items/category_change.h"
#include "game/items/creative_menu.h"
#include "game/items/creative_slot.h"
#include "game/items/find_object.h"
#include "game/items/item_database.h"
#include "game/items/rotate_icon.h"
#include "game/play_scene/play_world.h"

namespace {

using game::BlockType;
using game::CreativeMenu;
using game::Item;

// Indices into the menu's categories, in the order the menu keeps them. The tests compare them
// with loop counters over the whole list, so a reordered menu needs these changed too.
constexpr int kBlocks = 0, kWeapons = 1, kDecor = 2, kVehicles = 3, kOther = 4, kHome = 5, kAnimals = 8;
// Ids from the item database. The block ids run on from kBrick in button order: the fourth block
// button is expected to hold kBrick + 3.
constexpr int kApple = 200, kDoor = 800, kBrick = 1000, kSword = 101;

// The offline play scene with its real creative menu.
struct Menu : play_test::OfflinePlay {
    // Offline the stored map texture picks the mode. In these tests 5 stands for blocks mode and
    // 1000 for gravity-gun mode.
    explicit Menu(int map_texture = 5) : OfflinePlay(map_texture) {}
    CreativeMenu& menu() { return *inventory().GetComponent<CreativeMenu>(); }
    engine::GameObject& panel() { return *menu().menu.Get(); }
    // at() throws on a number past the end, so a wrong category fails loudly instead of reading
    // beyond the list.
    CreativeMenu::Category& category(int n) { return menu().categories.at(static_cast<std::size_t>(n)); }
    int Slots(int n) { return category(n).content->transform().childCount(); }
    bool RootShown(int n) { return category(n).root->activeSelf(); }
    // A missing object reads as hidden. A true result therefore proves that the object exists,
    // while a false one does not.
    bool Shown(const char* name) {
        engine::GameObject* go = game::FindObject::Find(&panel(), name);
        return go && go->activeSelf();
    }
    // Frames a little longer than the button interval, so that each frame makes one button.
    void Frames(int n) { world.Step(n, CreativeMenu::kSlotInterval + 0.0005f); }
    // Runs every pending fill to its end.
    void Fill() { world.Advance(3.0f); }
    // The id must have an entry, since GetItem gives null for an unknown one and the result is
    // dereferenced unchecked.
    void Click(int id) { menu().ClickItem(*menu().GetItem(id)); }
};

// ---- opening -----------------------------------------------------------------------------------

TEST(CreativeMenuOpen, OfflineOpensByMapTexture) {
    // Each opening toggles the menu, so an odd count leaves it open. Closing it does not touch the
    // tabs: after two openings the menu is shut, yet the root of its category still counts as
    // shown. The flag behind `made` is set when a fill starts, not when it ends.
    struct Case {
        int map_texture;
        int openings;
        bool open;
        int made;   // the category whose buttons are being made
        int shown;  // the category root on show
    };
    const Case kCases[] = {
        {5, 1, true, kBlocks, kBlocks},
        {5, 2, false, kBlocks, kBlocks},
        {5, 3, true, kBlocks, kBlocks},
        {1000, 1, true, kHome, kHome},
        {1000, 2, false, kHome, kHome},
        {1000, 3, true, kHome, kHome},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE("MapTexture " + std::to_string(c.map_texture) + ", openings " + std::to_string(c.openings));
        Menu m(c.map_texture);
        // All openings happen with no frame between them, so the single button found afterwards
        // was made by the call itself and not by a later frame.
        for (int i = 0; i < c.openings; ++i) m.menu().OpenOrCloseMenu();
        EXPECT_EQ(m.menu().IsOpen(), c.open);
        for (int n = 0; n < static_cast<int>(m.menu().categories.size()); ++n) {
            EXPECT_EQ(m.category(n).generate_finish, n == c.made) << "category " << n;
            EXPECT_EQ(m.RootShown(n), n == c.shown) << "category " << n;
        }
        // Later openings make nothing more: one routine, one button per frame.
        EXPECT_EQ(m.Slots(c.made), 1);
        m.Fill();
        // The count of a finished tab. Whichever state the menu is in, one of the next two toggles
        // opens it again, and that opening must not add a second set of buttons.
        const int full = m.Slots(c.made);
        m.menu().OpenOrCloseMenu();
        m.menu().OpenOrCloseMenu();
        m.Fill();
        EXPECT_EQ(m.Slots(c.made), full);
    }
}

// Gravity-gun mode also hides the page buttons, so the player has no way from there to the block
// page.
TEST(CreativeMenuOpen, GravityGunModeShowsOnlyTheObjectPage) {
    struct Case {
        int map_texture;
        bool block_page, object_page, page_buttons;
    };
    const Case kCases[] = {{5, true, false, true}, {1000, false, true, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE("MapTexture " + std::to_string(c.map_texture));
        Menu m(c.map_texture);
        m.menu().OpenOrCloseMenu();
        EXPECT_EQ(m.menu().block_page->activeSelf(), c.block_page);
        EXPECT_EQ(m.menu().object_page->activeSelf(), c.object_page);
        EXPECT_EQ(m.menu().page_buttons->activeSelf(), c.page_buttons);
    }
}

// The number is stored as a string here. It is not converted to 1000: the menu falls back to
// blocks mode and logs a warning.
TEST(CreativeMenuOpen, AStoredMapTextureOfAnotherTypeIsBlocksMode) {
    Menu m;
    m.engine().prefs().SetString("MapTexture", "1000");
    m.menu().OpenOrCloseMenu();
    EXPECT_TRUE(m.category(kBlocks).generate_finish);
    EXPECT_FALSE(m.category(kHome).generate_finish);
    EXPECT_GE(m.world.CountLogs(engine::LogLevel::Warning, "MapTexture"), 1);
}

// ---- filling a tab -----------------------------------------------------------------------------

TEST(CreativeMenuGenerate, MakesOneButtonPerIntervalAndMarksTheCategoryAtOnce) {
    Menu m;
    m.menu().ActiveCategory(kAnimals);  // ten ids, all with an entry
    EXPECT_TRUE(m.category(kAnimals).generate_finish);
    EXPECT_EQ(m.Slots(kAnimals), 1);
    // The request made the first button and each of these 8 frames adds one, so 1 + 8 = 9. The
    // next frame makes the tenth and last, and five more change nothing.
    m.Frames(8);
    EXPECT_EQ(m.Slots(kAnimals), 9);
    m.Frames(1);
    EXPECT_EQ(m.Slots(kAnimals), 10);
    m.Frames(5);
    EXPECT_EQ(m.Slots(kAnimals), 10);

    // A second request while a fill runs starts no second routine.
    m.menu().ActiveCategory(kDecor);
    m.menu().ActiveCategory(kDecor);
    m.Fill();
    // Two fills side by side would have left 64 buttons.
    EXPECT_EQ(m.Slots(kDecor), 32);
}

TEST(CreativeMenuGenerate, TheGravityGunIsOfferedOnlyInItsMode) {
    for (int texture : {5, 1000}) {
        Menu m(texture);
        m.menu().ActiveCategory(kWeapons);
        m.Fill();
        // An ASSERT, because the child index below is taken from this count.
        ASSERT_EQ(m.Slots(kWeapons), texture == 1000 ? 9 : 8) << "MapTexture " << texture;
        auto* last = m.category(kWeapons).content->transform().GetChild(m.Slots(kWeapons) - 1);
        auto* label = last->gameObject().GetComponent<game::CreativeSlot>()->label.Get();
        // Compared both ways: in gravity-gun mode the last button must be the gun, and in blocks
        // mode it must be some other weapon.
        EXPECT_EQ(label->text() == "GravityGun", texture == 1000) << label->text();
    }
}

TEST(CreativeMenuGenerate, IdsWithoutAnEntryMakeNoButtonAndTakeNoTime) {
    Menu m;
    // Vehicles span 300..708 with wide gaps; "Other" skips the vehicles inside its range.
    m.menu().ActiveCategory(kVehicles);
    // The first vehicle is made at once and 27 frames add 27 more, which gives 28. The range holds
    // 409 ids, so if ids without an entry used up a frame each, far fewer buttons would be there
    // by now.
    m.Frames(27);
    EXPECT_EQ(m.Slots(kVehicles), 28);
    m.menu().ActiveCategory(kOther);
    m.Fill();
    ASSERT_EQ(m.Slots(kOther), 3);
    std::vector<std::string> names;
    // The children stand in the order they were made, so this checks the order of the ids as well
    // as which of them have an entry.
    for (engine::Transform* t : m.category(kOther).content->transform().children())
        names.push_back(t->gameObject().GetComponent<game::CreativeSlot>()->label->text());
    EXPECT_EQ(names, (std::vector<std::string>{"Apple", "MechanismDoor", "MechanismSign"}));
}

// The fill must not outlive the menu component that runs it. The decor tab has 32 buttons, so
// after three frames most of them are still to come.
TEST(CreativeMenuGenerate, StopsWithItsMenu) {
    Menu m;
    m.menu().ActiveCategory(kDecor);
    m.Frames(3);
    // Kept as a plain pointer because the category can't be reached through the menu once that is
    // destroyed. Just the component goes; its content object stays and can still be counted.
    engine::GameObject* content = m.category(kDecor).content.Get();
    const int made = content->transform().childCount();
    m.engine().Destroy(&m.menu());
    m.Fill();
    EXPECT_EQ(content->transform().childCount(), made);
}

// ---- tabs and side panels ----------------------------------------------------------------------

TEST(CreativeMenuCategory, SidePanelFollowsTheRootName) {
    // Which side panel belongs to each tab. Weapons and "Other" have none, so a panel left over
    // from the tab before would show up there.
    struct Case {
        int category;
        bool objects, vehicles, blocks;
    };
    const Case kCases[] = {
        {kBlocks, false, false, true}, {kDecor, false, false, true}, {kVehicles, false, true, false},
        {kOther, false, false, false}, {kWeapons, false, false, false}, {kHome, true, false, false},
        {kAnimals, true, false, false},
    };
    // One menu serves all the cases, so each switch must also hide the root and the side panel of
    // the case before it.
    Menu m;
    m.menu().OpenOrCloseMenu();
    for (const Case& c : kCases) {
        m.menu().ActiveCategory(c.category);
        SCOPED_TRACE(m.category(c.category).root->name());
        EXPECT_EQ(m.Shown("Objects Side Panel"), c.objects);
        EXPECT_EQ(m.Shown("Vehicles Side Panel"), c.vehicles);
        EXPECT_EQ(m.Shown("Blocks Side Panel"), c.blocks);
        for (int n = 0; n < static_cast<int>(m.menu().categories.size()); ++n) EXPECT_EQ(m.RootShown(n), n == c.category);
    }
}

TEST(CreativeMenuCategory, PageButtonsSwitchTheTabPages) {
    Menu m;
    m.menu().OpenOrCloseMenu();
    // The component that switches pages sits on the parent of the page buttons. It is called
    // directly here, with 0 for the block page and 1 for the object page.
    auto* change = m.menu().page_buttons->transform().parent()->gameObject().GetComponent<game::CategoryChange>();
    ASSERT_NE(change, nullptr);
    change->ChangeCategory(1);
    EXPECT_FALSE(m.menu().block_page->activeSelf());
    EXPECT_TRUE(m.menu().object_page->activeSelf());
    change->ChangeCategory(0);
    EXPECT_TRUE(m.menu().block_page->activeSelf());
    EXPECT_FALSE(m.menu().object_page->activeSelf());
}

// A page button opens its page on the tab highlighted there, so the grid below always belongs to
// the highlighted tab: after "Other" on the block page, the object page shows "Objects Home"
// (its first object tab), and going back shows "Other" again.
TEST(CreativeMenuCategory, APageOpensOnItsHighlightedTab) {
    Menu m;
    m.menu().OpenOrCloseMenu();
    m.Frames(2);
    // The nth button below the parent in hierarchy order, which for a page is the order of its
    // tabs. The index is not checked, so n must be within the page's button count.
    auto button = [&](engine::GameObject& parent, int n) { return parent.GetComponentsInChildren<engine::ui::Button>()[static_cast<std::size_t>(n)]; };
    ASSERT_TRUE(button(*m.menu().block_page, 4)->Click());  // "Other"
    m.Frames(2);
    ASSERT_TRUE(m.RootShown(4));
    ASSERT_TRUE(button(*m.menu().page_buttons, 1)->Click());  // the object page
    m.Frames(2);
    // Category 5 is expected although nobody clicked its tab: it is the one highlighted when the
    // object page opens for the first time.
    for (int n = 0; n < static_cast<int>(m.menu().categories.size()); ++n) EXPECT_EQ(m.RootShown(n), n == 5) << n;
    ASSERT_TRUE(button(*m.menu().page_buttons, 0)->Click());  // back to the block page
    m.Frames(2);
    for (int n = 0; n < static_cast<int>(m.menu().categories.size()); ++n) EXPECT_EQ(m.RootShown(n), n == 4) << n;
}

// ---- what a button does ------------------------------------------------------------------------

TEST(CreativeMenuClick, ActsByTheItemsType) {
    // One menu goes through the item types in turn, so the later steps work on the inventory the
    // earlier ones left behind.
    Menu m;
    // Gives the barrel something to be made from. It must be registered before the click that asks
    // for it.
    m.engine().resources().RegisterTemplate("Objects/Barrel", [](engine::Engine& e) { return e.CreateGameObject("Barrel"); });
    m.menu().OpenOrCloseMenu();
    game::Inventory& inv = m.inventory();

    // Vehicles go to the vehicle manager, which makes one in front of the player.
    m.Click(400);
    // Counted without running a frame: the vehicle has to exist when the click returns.
    EXPECT_EQ(play_test::CountNamed(m.engine(), m.menu().GetItem(400)->item_name + "(Clone)"), 1);

    // Objects: two clicks within the throttle give one object, a later one another.
    const int barrel = [&] {
        for (const Item& i : inv.item_database->items)
            if (i.item_name == "Barrel") return i.item_id;
        return -1;
    }();
    // The lookup gives -1 when no barrel is listed, and the test must stop here, as Click would
    // then dereference a null item.
    ASSERT_GE(barrel, 0);
    m.Click(barrel);
    m.world.Advance(0.5f);
    // Half a second after the first click, so still within the throttle: this one is dropped, not
    // queued, and the count below stays at 1.
    m.Click(barrel);
    m.world.Step(2);
    EXPECT_EQ(play_test::CountNamed(m.engine(), "Barrel(Clone)"), 1);
    // Brings the next click to more than 1.5 seconds after the one that counted and more than 1
    // second after the one that was dropped.
    m.world.Advance(1.0f);
    m.Click(barrel);
    m.world.Step(2);
    EXPECT_EQ(play_test::CountNamed(m.engine(), "Barrel(Clone)"), 2);

    // Food adds one to an existing stack.
    inv.AddItemAmount(kApple, 3);
    m.Click(kApple);
    int apples = 0;
    // Summed over all slots, so the check holds wherever the stack lies: 3 + 1 = 4.
    for (const Item& i : inv.items) apples += i.item_id == kApple ? i.item_amount : 0;
    EXPECT_EQ(apples, 4);

    // Weapons, blocks and doors go into the selected slot, which is used at once.
    inv.UseItem(2);
    m.Click(kSword);
    EXPECT_EQ(inv.items[2].item_id, kSword);
    // The slot is used as well as filled: the sword must already be in the player's hand without a
    // separate UseItem.
    EXPECT_EQ(m.gm().player_data.weapon_manager->CurrentLocalWeapon(), m.menu().GetItem(kSword)->weapon_number);
    m.Click(kBrick);
    EXPECT_EQ(inv.items[2].item_id, kBrick);
    EXPECT_TRUE(inv.block_panel->activeSelf());
    m.Click(kDoor);
    EXPECT_EQ(inv.items[2].item_id, kDoor);
    // A door goes through the build manager like a block, so choosing it must also switch the
    // shape to Door.
    EXPECT_EQ(game::BuildManager::Instance->block_type, BlockType::Door);
    // The catalogue's entry is not the slot's: changing one leaves the other.
    inv.items[2].item_amount = 7;
    EXPECT_EQ(m.menu().GetItem(kDoor)->item_amount, 1);

    // None of these clicks closes the menu, unlike a shape button, which does.
    EXPECT_TRUE(m.menu().IsOpen());
}

TEST(CreativeMenuClick, ButtonsMadeByTheFillCallClickItem) {
    Menu m;
    m.menu().OpenOrCloseMenu();
    m.Fill();
    // Selects slot 1, where the clicked block is expected to land.
    m.inventory().UseItem(1);
    // The fourth button made, so it holds the fourth block, kBrick + 3 = 1003. The click goes
    // through the real button, which proves that the fill has wired it to ClickItem with its own
    // item.
    auto* slot = m.category(kBlocks).content->transform().GetChild(3)->gameObject().GetComponent<game::CreativeSlot>();
    ASSERT_TRUE(slot->button->Click());
    EXPECT_EQ(m.inventory().items[1].item_id, kBrick + 3);
    EXPECT_TRUE(m.menu().IsOpen());
}

TEST(CreativeMenuClick, GetItemGivesTheFirstEntryOrNone) {
    Menu m;
    EXPECT_EQ(m.menu().GetItem(2618)->item_name, "Ramp_GiantLanding");
    // 999 has no entry, and null is the answer for that, so callers with an unsure id must check
    // the result.
    EXPECT_EQ(m.menu().GetItem(999), nullptr);
}

// ---- shape buttons -----------------------------------------------------------------------------

TEST(BuildTypeButton, ChangesTheShapeOfABlockAndClosesTheMenu) {
    // A shape applies just to a block. With the sword in hand the shape stays x1x2x, though the
    // menu closes all the same.
    struct Case {
        int selected_item;
        BlockType expected;
    };
    const Case kCases[] = {{kBrick, BlockType::x4x2x}, {kSword, BlockType::x1x2x}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.selected_item);
        Menu m;
        m.inventory().SetItem(0, c.selected_item);
        m.menu().OpenOrCloseMenu();
        m.world.Step(1);
        auto* shape = game::FindObject::Find(&m.panel(), "Shapex4x2x");
        ASSERT_NE(shape, nullptr);
        shape->GetComponent<game::BuildTypeButton>()->SelectType();
        EXPECT_EQ(game::BuildManager::Instance->block_type, c.expected);
        EXPECT_FALSE(m.menu().IsOpen());
    }
}

TEST(BuildTypeButton, EachShapesNameSitsBesideItsPictureInsideTheButton) {
    Menu m;
    m.menu().OpenOrCloseMenu();
    m.world.Step(1);
    // The block types are taken by number, 0 to 7, and each must have a button called "Shape" plus
    // its type name. A type added past 7 is not covered until this bound grows.
    for (int t = 0; t < 8; ++t) {
        const std::string shape(game::BlockTypeName(static_cast<BlockType>(t)));
        SCOPED_TRACE(shape);
        engine::GameObject* button = game::FindObject::Find(&m.panel(), "Shape" + shape);
        ASSERT_NE(button, nullptr);
        engine::GameObject* icon = game::FindObject::Find(button, "ShapeIcon");
        auto* label = button->GetComponentInChildren<engine::ui::Text>(true);
        ASSERT_TRUE(icon && label);
        // b holds the corners of the button and p those of the picture. Corner 0 gives the left
        // edge and corner 2 the right one.
        math::Vec3 b[4], p[4];
        button->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(b);
        icon->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(p);
        EXPECT_GE(p[0].x, b[0].x) << "the picture inside the button";
        const engine::ui::TextLayout& laid = label->layout();
        // Without this check an empty text would pass: left would stay at 1e9 and right at -1e9,
        // and both comparisons at the end would hold.
        ASSERT_FALSE(laid.quads.empty());
        EXPECT_EQ(laid.line_count, 1) << "the name on one line";
        // The extent of the drawn letters, not of the label's rectangle, which may be wider than
        // its text or overflowed by it. The letters are moved to world space because the corners
        // are given there.
        float left = 1e9f, right = -1e9f;
        for (const auto& q : laid.quads) {
            left = std::min(left, label->transform().TransformPoint({q.x0, q.y0, 0}).x);
            right = std::max(right, label->transform().TransformPoint({q.x1, q.y0, 0}).x);
        }
        // At least one unit of space is asked for on both sides, so a name that just touches the
        // picture or the edge fails.
        EXPECT_GE(left, p[2].x + 1) << "the name clear of the picture";
        EXPECT_LE(right, b[2].x - 1) << "the name inside the button";
    }
}

// ---- companions --------------------------------------------------------------------------------

// A canvas with three labelled buttons under one parent.
struct Buttons : testing_support::TestWorld {
    // The scene is built inside Start, by a callback that fills `group` and `buttons` through this
    // object. Both are therefore empty until Start has run, and the UI system must be added before
    // it.
    Buttons() {
        engine::Log::SetConsoleOutput(false);
        engine().AddSubsystem<engine::ui::UiSystem>();
        RegisterScene("S", [this](engine::Engine& e, engine::Scene&) {
            auto* canvas = engine::ui::CreateCanvas(e, "Canvas");
            group = engine::ui::CreateUiObject(e, "Group", &canvas->transform());
            for (int i = 0; i < 3; ++i) {
                buttons.push_back(engine::ui::CreateButton(group->transform(), "B" + std::to_string(i)));
                // Each button gets its own shade of red and each label its own shade of green, so
                // a restored colour shows whose it is: button 2 must return to 0.2 red and its
                // label to 0.2 green.
                buttons.back()->image()->SetColor({0.1f * static_cast<float>(i), 0, 0, 1});
                Label(i)->SetColor({0, 0.1f * static_cast<float>(i), 0, 1});
            }
        });
        EXPECT_TRUE(Start("S"));
    }
    engine::ui::Text* Label(int i) { return buttons[i]->gameObject().GetComponentInChildren<engine::ui::Text>(true); }
    math::Color ButtonColor(int i) { return buttons[i]->image()->color(); }
    engine::GameObject* group = nullptr;
    std::vector<engine::ui::Button*> buttons;
};

// The group has to remember every button's own colour before it paints the highlight, or the
// button that was selected first could not get its colour back. Without with_text the labels keep
// their colours throughout.
TEST(ButtonGroup, HighlightsOneAndRestoresTheOthersColours) {
    for (bool with_text : {false, true}) {
        SCOPED_TRACE(with_text ? "with text" : "buttons only");
        Buttons w;
        engine::Engine::Scope scope(w.engine());
        auto* group = w.group->AddComponent<game::ButtonGroup>();
        // Set before the first step, so that the group starts with these values.
        group->with_text = with_text;
        group->selected = 7;  // clamped to the last button
        w.Step(1);
        const math::Color select = group->select_button_color, select_text = group->select_text_color;
        EXPECT_EQ(group->selected, 2);
        EXPECT_EQ(w.ButtonColor(2), select);
        EXPECT_EQ(w.Label(2)->color() == select_text, with_text);

        ASSERT_TRUE(w.buttons[0]->Click());
        EXPECT_EQ(group->selected, 0);
        EXPECT_EQ(w.ButtonColor(0), select);
        // Button 2 was highlighted from the start, so its old colour can come just from what the
        // group saved beforehand.
        EXPECT_EQ(w.ButtonColor(2), (math::Color{0.2f, 0, 0, 1}));
        EXPECT_EQ(w.Label(2)->color(), (math::Color{0, 0.2f, 0, 1}));
        EXPECT_EQ(w.Label(0)->color() == select_text, with_text);
    }
}

// A selection of -1 means none and must not be clamped up to button 0, although a number that is
// too large is clamped down to the last button.
TEST(ButtonGroup, NoneSelectedHighlightsNothingUntilAClick) {
    Buttons w;
    engine::Engine::Scope scope(w.engine());
    auto* group = w.group->AddComponent<game::ButtonGroup>();
    group->selected = -1;
    w.Step(1);
    for (int i = 0; i < 3; ++i) EXPECT_NE(w.ButtonColor(i), group->select_button_color);
    group->ClickButton(1);
    EXPECT_EQ(w.ButtonColor(1), group->select_button_color);
    EXPECT_EQ(w.ButtonColor(0), (math::Color{0, 0, 0, 1}));
}

// Thirty frames of a sixtieth make half a second, so the icon turns by -50 degrees, which reads as
// 310 because angles are given from 0 to 360.
TEST(RotateIcon, TurnsBackAHundredDegreesASecond) {
    Buttons w;
    engine::Engine::Scope scope(w.engine());
    w.buttons[0]->gameObject().AddComponent<game::RotateIcon>();
    w.Step(30, 1.0f / 60.0f);
    const float z = w.buttons[0]->transform().eulerAngles().z;
    EXPECT_NEAR(z, 360.0f - 50.0f, 0.5f);
}

// The search starts with the given object itself, so "Group" finds its own parent argument, but it
// does not climb: "Canvas" lies above and is not found. A null start gives null.
TEST(FindObject, SearchesTheWholeHierarchyInOrder) {
    Buttons w;
    engine::Engine::Scope scope(w.engine());
    engine::GameObject* parent = w.group;
    // Two "Text" labels: the first button's comes first; inactive objects count.
    w.buttons[0]->gameObject().SetActive(false);
    engine::GameObject* found = game::FindObject::Find(parent, "Text");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->transform().parent(), &w.buttons[0]->transform());
    EXPECT_EQ(game::FindObject::Find(parent, "Group"), parent);
    EXPECT_EQ(game::FindObject::Find(parent, "Canvas"), nullptr);
    EXPECT_EQ(game::FindObject::Find(nullptr, "Group"), nullptr);
}

// ---- icons -------------------------------------------------------------------------------------

TEST(CreativeMenuIcons, EveryEntryHasAnIconOfItsOwn) {
    Menu m;
    const auto& items = m.inventory().item_database->items;
    // The exact size of the catalogue, to be changed together with the item database.
    EXPECT_EQ(items.size(), 388u);
    std::map<std::vector<std::uint8_t>, std::string> seen;  // pixels -> the first name showing them
    for (const Item& i : items) {
        // An ASSERT, as the icon is dereferenced right below.
        ASSERT_NE(i.item_icon, nullptr) << i.item_name;
        EXPECT_FALSE(i.item_icon->Empty()) << i.item_name;
        // emplace keeps the first name when the same pixels turn up again. Entries that share a
        // name may share a picture; two different names with equal pixels fail. The key is the
        // pixel bytes alone, so the size of the picture plays no part in the comparison.
        auto [it, fresh] = seen.emplace(i.item_icon->rgba, i.item_name);
        EXPECT_TRUE(fresh || it->second == i.item_name) << i.item_name << " looks like " << it->second;
    }
}

}  // namespace
