// The creative menu in a room of two clients: the room's "BuildMode" picks the pages and the
// gravity gun on every client, and a non-master's spawn requests reach the master.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/network/network_view.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/items/creative_menu.h"
#include "game/items/creative_slot.h"
#include "game/items/find_object.h"
#include "game/play_scene/play_world.h"

namespace {

using game::CreativeMenu;
using Mode = game::RoomProperties::GameMode;

// Indices into CreativeMenu::categories, also passed to ActiveCategory, so they must follow the
// menu's own order.
constexpr int kWeapons = 1, kHome = 5;

// Inventory::Instance depends on the engine in scope, so the lookup runs as client i. The returned
// reference is used outside that scope for reading; calls that act on the menu go through As
// again.
CreativeMenu& MenuOf(play_test::RoomPlay& w, int i) {
    return *w.As(i, [] { return game::Inventory::Instance.Get()->GetComponent<CreativeMenu>(); });
}

int Slots(CreativeMenu& m, int category) { return m.categories[static_cast<std::size_t>(category)].content->transform().childCount(); }

// Gives an empty string while the tab has no slot, so the comparison with a name fails instead of
// reading child -1.
std::string LastSlotName(CreativeMenu& m, int category) {
    engine::Transform& content = m.categories[static_cast<std::size_t>(category)].content->transform();
    if (content.childCount() == 0) return {};
    return content.GetChild(content.childCount() - 1)->gameObject().GetComponent<game::CreativeSlot>()->label->text();
}

// A null pointer leaves the property out altogether, which is a different case from a stored 0. It
// is erased first so that nothing set by RoomOf remains.
net::RoomOptions WithBuildMode(Mode mode, const net::Value* build_mode) {
    net::RoomOptions o = play_test::RoomOf(mode);
    o.properties.erase("BuildMode");
    if (build_mode) o.properties["BuildMode"] = *build_mode;
    return o;
}

// The mode is read from the room, so both clients must agree without any local setting. A missing
// BuildMode behaves like 0 but leaves a warning in the log.
TEST(CreativeMenuRoom, BuildModeDecidesPagesAndTheGravityGunOnEveryClient) {
    struct Case {
        const char* what;
        bool has_build_mode;
        int build_mode;
        bool gravity_gun;
    };
    const Case kCases[] = {
        {"BuildMode 1", true, 1, true},
        {"BuildMode 0", true, 0, false},
        {"no BuildMode", false, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        play_test::RoomPlay w(2);
        const net::Value value = net::Value::Int32(c.build_mode);
        ASSERT_TRUE(w.Enter(WithBuildMode(Mode::Creative_Free, c.has_build_mode ? &value : nullptr)));
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE("client " + std::to_string(i));
            CreativeMenu& m = MenuOf(w, i);
            w.As(i, [&] { m.OpenOrCloseMenu(); });
            EXPECT_TRUE(m.IsOpen());
            EXPECT_EQ(m.block_page->activeSelf(), !c.gravity_gun);
            EXPECT_EQ(m.object_page->activeSelf(), c.gravity_gun);
            EXPECT_EQ(m.page_buttons->activeSelf(), !c.gravity_gun);
            // Gravity-gun mode opens on "Objects Home"; blocks mode online makes nothing by itself.
            EXPECT_EQ(m.categories[kHome].generate_finish, c.gravity_gun);
            EXPECT_EQ(m.categories[kHome].root->activeSelf(), c.gravity_gun);
            EXPECT_FALSE(m.categories[0].generate_finish);
            // Asked for on both clients before any frame runs, so the shared steps below fill the
            // two weapon tabs together.
            w.As(i, [&] { m.ActiveCategory(kWeapons); });
        }
        w.h.Step(60);
        for (int i = 0; i < 2; ++i) {
            CreativeMenu& m = MenuOf(w, i);
            // The gravity gun is the ninth weapon and comes last; in blocks mode the tab ends
            // after eight.
            EXPECT_EQ(Slots(m, kWeapons), c.gravity_gun ? 9 : 8) << "client " << i;
            EXPECT_EQ(LastSlotName(m, kWeapons) == "GravityGun", c.gravity_gun) << "client " << i;
            // Blocks mode can switch to the object page.
            if (!c.gravity_gun) {
                w.As(i, [&] { m.page_buttons->transform().GetChild(1)->gameObject().GetComponent<engine::ui::Button>()->Click(); });
                EXPECT_TRUE(m.object_page->activeSelf());
                EXPECT_FALSE(m.block_page->activeSelf());
            }
        }
        // The pages look the same for 0 and for a missing value, so the warning is what tells
        // these two cases apart.
        EXPECT_EQ(w.h.world(0).CountLogs(engine::LogLevel::Warning, "BuildMode") > 0, !c.has_build_mode);
    }
}

// Client 1 asks and the results are counted in the master's world, so the requests must have
// crossed the network.
TEST(CreativeMenuRoom, TheMasterMakesANonMastersObjectAsARoomObjectAtItsPlace) {
    play_test::RoomPlay w(2);
    ASSERT_TRUE(w.Enter(play_test::RoomOf(Mode::Creative_Free)));
    CreativeMenu& m = MenuOf(w, 1);
    // Taken before the click, as the place the new object is measured against.
    const math::Vec3 requester = w.As(1, [&] { return w.gm(1).player->transform().position(); });
    w.As(1, [&] {
        m.OpenOrCloseMenu();
        // The barrel is found by name, so the test doesn't depend on its id; the break keeps it to
        // one request.
        for (const game::Item& item : game::Inventory::Instance->item_database->items)
            if (item.item_name == "Barrel") {
                m.ClickItem(item);
                break;
            }
        m.ClickItem(*m.GetItem(400));
    });
    w.h.Step(60);
    int found = 0;
    w.h.world(0).engine().ForEachObject([&](engine::GameObject& go) {
        if (go.name() != "Barrel(Clone)") return;
        ++found;
        auto* view = go.GetComponent<engine::NetworkView>();
        // A failed ASSERT leaves just this lambda, for this one object; the walk over the others
        // goes on.
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->IsRoomObject());
        EXPECT_LT((go.transform().position() - requester).Length(), 6.0f);
    });
    EXPECT_EQ(found, 1);
    // The vehicle, asked of the master too, is a room object there.
    EXPECT_EQ(play_test::CountNamed(w.h.world(0).engine(), MenuOf(w, 1).GetItem(400)->item_name + "(Clone)"), 1);

    // The vehicle tab's side panel counts the room's vehicles against its limit.
    w.As(1, [&] { m.ActiveCategory(3); });
    // The panel is read on client 1, so the vehicle made by the master must have reached the
    // client that asked for it.
    w.h.Step(2);
    engine::GameObject* side = game::FindObject::Find(m.menu.Get(), "Vehicles Side Panel");
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->GetComponentInChildren<engine::ui::Text>()->text(), "Vehicles: 1 / 25");
}

}  // namespace
