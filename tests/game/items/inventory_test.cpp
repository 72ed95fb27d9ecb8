// The hotbar: what a touch on a slot does, stacking and replacing items, eating with its
// threshold, and what the slot widgets show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/items/inventory.h"
#include "game/play_scene/play_scene_interfaces.h"
#include "game/play_scene/player_manager.h"
#include "game/play_scene/skin_manager.h"
#include "game/combat/weapon_manager.h"
#include "game/play_scene/play_world.h"

namespace {

using game::BlockType;
using game::Inventory;
using game::Item;

constexpr int kCreativeMenu = 0, kSword = 101, kScar = 102, kRevolver = 104, kApple = 200, kCar = 400;
constexpr int kDoor = 800, kBrick5 = 1003;

// Records what the hotbar asks of block placement.
class FakeBuild final : public game::IBuildManager {
public:
    std::vector<std::string> calls;
    void StartBuildBlock(int texture, BlockType type) override {
        calls.push_back("block " + std::to_string(texture) + " " + std::string(game::BlockTypeName(type)));
    }
    void StartBuildMechanism(const std::string& block, BlockType type) override {
        calls.push_back("mechanism " + block + " " + std::string(game::BlockTypeName(type)));
    }
    void StopBuild() override { calls.push_back("stop"); }
    engine::MaterialPtr GetBlockMaterial(int) override { return nullptr; }
};

class FakeMenu final : public game::ICreativeMenu {
public:
    int toggles = 0;
    void OpenOrCloseMenu() override { ++toggles; }
};

// The offline play scene with a recording build manager and creative menu.
struct Hotbar : play_test::OfflinePlay {
    Hotbar() {
        // The scene's own placement steps aside for the recording one.
        for (game::IBuildManager* real : gm().gameObject().GetComponents<game::IBuildManager>()) engine().Destroy(real);
        build = gm().gameObject().AddComponent<FakeBuild>();
        menu = inventory().gameObject().AddComponent<FakeMenu>();
        inventory().creative_menu = engine::Ref<game::ICreativeMenu>(menu);
    }
    Inventory& inv() { return inventory(); }
    game::WeaponManager& hand() {
        return *dynamic_cast<game::WeaponManager*>(gm().player_data.weapon_manager.Get());
    }
    game::PlayerManager& health() {
        return *dynamic_cast<game::PlayerManager*>(gm().player_data.player_manager.Get());
    }
    std::vector<std::string> Calls() {
        auto out = build->calls;
        build->calls.clear();
        return out;
    }
    engine::ui::Text& AmountText(int slot) { return *inv().slots.at(slot)->amount_text.Get(); }
    bool AmountShown(int slot) { return AmountText(slot).gameObject().activeSelf(); }
    bool IconShown(int slot) { return inv().slots.at(slot)->item_image->gameObject().activeSelf(); }

    FakeBuild* build = nullptr;
    FakeMenu* menu = nullptr;
};

TEST(Hotbar, StartsEmptyWithTheCreativeMenuInTheEighthSlot) {
    Hotbar h;
    ASSERT_EQ(h.inv().slots.size(), 8u);
    ASSERT_EQ(h.inv().items.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(h.inv().slots[i]->slot_number, i);
        EXPECT_EQ(h.inv().items[i].HasName(), i == 7) << i;
        EXPECT_EQ(h.IconShown(i), i == 7) << i;
    }
    EXPECT_EQ(h.inv().current_slot, 0);
    EXPECT_EQ(h.hand().current_local_hand_object, -1) << "slot 0 used at the start: an empty hand";
}

TEST(Hotbar, TouchingASlotDoesWhatItsItemIsFor) {
    Hotbar h;
    Inventory& inv = h.inv();
    inv.SetItem(1, kRevolver);
    inv.SetItem(2, kScar);
    inv.SetItem(3, kBrick5);
    inv.SetItem(4, kDoor);
    inv.SetItem(5, kCar);
    inv.items[1].ammo_in_clip = 2;  // so that a second touch has something to reload
    h.Calls();

    struct Step {
        const char* what;
        int slot;
        int selected_after;
        int weapon_after;
        bool reload_asked;
        std::vector<std::string> build_calls;
    };
    const Step steps[] = {
        {"a weapon is equipped", 1, 1, 5, false, {}},
        {"the same weapon again reloads and stays", 1, 1, 5, true, {}},
        {"another weapon only equips", 2, 2, 3, true, {}},
        {"a block shows in the hand and starts placement", 3, 3, 0, true, {"block 3 x1x2x"}},
        {"a door after a block: stop, then the door", 4, 4, 0, true, {"stop", "mechanism MechanismDoor Door"}},
        {"a vehicle is only selected", 5, 5, 0, true, {"stop"}},
        {"the creative menu opens without moving the selection", 7, 5, 0, true, {}},
        {"an empty slot selects an empty hand", 6, 6, 0, true, {}},
        {"and again the same", 6, 6, 0, true, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        inv.UseItem(s.slot);
        EXPECT_EQ(inv.current_slot, s.selected_after);
        EXPECT_EQ(h.hand().current_local_weapon, s.weapon_after);
        EXPECT_EQ(h.hand().need_reload, s.reload_asked);
        EXPECT_EQ(h.Calls(), s.build_calls);
    }
    EXPECT_EQ(h.menu->toggles, 1);
    EXPECT_EQ(h.hand().current_local_hand_object, -1);
    inv.UseItem(7);
    EXPECT_EQ(h.menu->toggles, 2) << "a second touch closes it";

    // The outline follows the selection.
    inv.UseItem(2);
    EXPECT_LT(math::Vec3::Distance(inv.current_slot_outline->transform().position(), inv.slots[2]->transform().position()),
              1e-3f);
    inv.UseItem(-1);
    inv.UseItem(8);
    EXPECT_EQ(inv.current_slot, 2) << "no such slot: nothing happens";
}

TEST(Hotbar, APointerGoingDownOnASlotUsesIt) {
    Hotbar h;
    h.inv().SetItem(3, kRevolver);
    h.world.Step();
    // Screen canvases place their objects in screen pixels.
    const math::Vec3 at = h.inv().slots[3]->transform().position();
    h.world.feed().PointerDown(0, {at.x + 10, at.y - 10});
    h.world.Step();

    EXPECT_EQ(h.inv().current_slot, 3);
    EXPECT_EQ(h.hand().current_local_weapon, 5);
    h.world.feed().PointerUp(0, {at.x + 10, at.y - 10});
    h.world.Step();
}

TEST(Hotbar, ShapeButtonsRestartPlacementWithTheSelectedBlocksMaterial) {
    Hotbar h;
    h.inv().SetItem(0, kBrick5);  // the selected slot: used at once, which first stops placing the block it now holds
    EXPECT_EQ(h.Calls(), (std::vector<std::string>{"stop", "block 3 x1x2x"}));
    EXPECT_EQ(h.hand().current_local_hand_object, 0);
    EXPECT_EQ(h.hand().current_local_block, 3);
    h.inv().SetBuildType(BlockType::x4x1x4x);
    EXPECT_EQ(h.Calls(), std::vector<std::string>{"block 3 x4x1x4x"});
    h.inv().ActiveBlockPanel(true);
    EXPECT_TRUE(h.inv().block_panel->activeSelf());
    // Replacing the block in the selected slot stops placement and hides the panel first.
    h.inv().SetItem(0, Item("Sword", kSword, 2, 0, 0, 0, Item::ItemType::Weapon));
    EXPECT_EQ(h.Calls(), std::vector<std::string>{"stop"});
    EXPECT_FALSE(h.inv().block_panel->activeSelf());
    EXPECT_EQ(h.hand().current_local_weapon, 2);
}

// The shape panel opens over whichever slot holds the block, on screen, and leaves every slot
// and the hearts in view: the player still sees what the hotbar holds while choosing a shape.
TEST(Hotbar, TheShapePanelCoversNoSlotNorTheHearts) {
    Hotbar h;
    h.engine().screen().SetSize(1280, 720);
    h.world.Step(2);
    struct Box {
        float x0, y0, x1, y1;
        bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    auto box = [](engine::GameObject& go) {
        math::Vec3 c[4]{};
        go.GetComponent<engine::ui::RectTransform>()->GetWorldCorners(c);
        return Box{c[0].x, c[0].y, c[2].x, c[2].y};
    };
    engine::GameObject* hearts = h.engine().Find("HeartBar");
    ASSERT_NE(hearts, nullptr);
    engine::GameObject& panel = *h.inv().block_panel.Get();
    for (int selected = 0; selected < static_cast<int>(h.inv().slots.size()); ++selected) {
        SCOPED_TRACE("slot " + std::to_string(selected + 1));
        h.inv().current_slot = selected;
        h.inv().ActiveBlockPanel(true);
        h.world.Step(1);
        const Box shown = box(panel);
        EXPECT_TRUE(shown.x0 >= 0 && shown.y0 >= 0 && shown.x1 <= 1280 && shown.y1 <= 720) << "on screen";
        EXPECT_FALSE(shown.Overlaps(box(*hearts))) << "over the hearts";
        for (std::size_t i = 0; i < h.inv().slots.size(); ++i)
            EXPECT_FALSE(shown.Overlaps(box(h.inv().slots[i]->gameObject()))) << "over slot " << i + 1;
        const Box slot = box(h.inv().slots[static_cast<std::size_t>(selected)]->gameObject());
        const float middle = (slot.x0 + slot.x1) / 2;
        EXPECT_TRUE(shown.x0 <= middle && middle <= shown.x1) << "above its slot";
        h.inv().ActiveBlockPanel(false);
    }
}

// A count shows over a dark plate drawn after the icon, so that the icon's own lettering does
// not show through it; the plate comes and goes with the count.
TEST(Hotbar, ACountReadsOverAPlateThatHidesTheIconBehindIt) {
    Hotbar h;
    Inventory& inv = h.inv();
    inv.AddItemAmount(kApple, 3);   // slot 1: a count
    inv.AddWeapon(kRevolver, 6);    // slot 2: clip and spare
    inv.AddItem(kSword);            // slot 3: no count
    const struct {
        int slot;
        bool counted;
    } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot + 1));
        game::Slot& slot = *inv.slots.at(static_cast<std::size_t>(c.slot));
        ASSERT_TRUE(slot.amount_plate);
        engine::GameObject& plate = *slot.amount_plate.Get();
        EXPECT_EQ(plate.activeSelf(), c.counted);
        EXPECT_EQ(h.AmountShown(c.slot), c.counted);
        const int icon = slot.item_image->transform().GetSiblingIndex();
        EXPECT_LT(icon, plate.transform().GetSiblingIndex()) << "drawn over the icon";
        EXPECT_LT(plate.transform().GetSiblingIndex(), h.AmountText(c.slot).transform().GetSiblingIndex()) << "and under the count";
        if (!c.counted) continue;
        h.world.Step(1);
        math::Vec3 p[4]{}, t[4]{};
        plate.GetComponent<engine::ui::RectTransform>()->GetWorldCorners(p);
        h.AmountText(c.slot).gameObject().GetComponent<engine::ui::RectTransform>()->GetWorldCorners(t);
        const engine::ui::TextLayout& laid = h.AmountText(c.slot).layout();
        // The count, right-aligned in its box, lies across the plate.
        EXPECT_GT(laid.width, 0);
        EXPECT_GE(t[2].x - laid.width, p[0].x - 1);
        EXPECT_LE(t[2].x, p[2].x + 1);
        const float middle = (t[0].y + t[2].y) / 2;
        EXPECT_TRUE(p[0].y <= middle && middle <= p[2].y);
    }
}

TEST(Hotbar, StacksConsumablesOnTheSlotThatHoldsTheSameId) {
    Hotbar h;
    Inventory& inv = h.inv();
    inv.AddItemAmount(kApple, 3);
    inv.AddItemAmount(kCar, 10);  // the PvP kit's stack of a vehicle item
    inv.AddItemAmount(kApple, 2);
    EXPECT_EQ(inv.items[0].item_name, "Apple");
    EXPECT_EQ(inv.items[0].item_amount, 5);
    EXPECT_TRUE(inv.items[0].item_consumable);
    EXPECT_EQ(inv.items[1].item_name, "VehicleCar20");
    EXPECT_EQ(inv.items[1].item_amount, 10);
    EXPECT_FALSE(inv.items[2].HasName());
    EXPECT_EQ(h.AmountText(0).text(), "5");
    EXPECT_TRUE(h.AmountShown(0));

    inv.AddWeapon(kRevolver, 6);
    EXPECT_EQ(inv.items[2].item_name, "REVOLVER");
    EXPECT_EQ(h.AmountText(2).text(), "6/6") << "magazine full, six spare";
    inv.AddItem(kSword);
    EXPECT_FALSE(h.AmountShown(3)) << "no count for a sword";
    EXPECT_TRUE(h.IconShown(3));

    // The slots hold copies: the catalogue stays as it was.
    inv.items[2].has_ammo = 0;
    EXPECT_EQ(inv.item_database->FindItem(kRevolver)->has_ammo, 20);

    // Unknown ids change nothing.
    const std::vector<Item> before = inv.items;
    inv.AddItem(9999);
    inv.AddWeapon(9999, 3);
    inv.AddItemAmount(9999, 3);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(inv.items[i].item_name, before[i].item_name);
}

TEST(Hotbar, OnlyAFullHotbarGivesUpItsSecondToLastItem) {
    {
        Hotbar h;
        Inventory& inv = h.inv();
        for (int id = 100; id <= 106; ++id) inv.AddItem(id);  // slots 0..6; slot 7 holds the menu
        inv.AddItem(107);
        EXPECT_EQ(inv.items[6].item_name, "GRENADE") << "replaces RPG";
        EXPECT_EQ(inv.items[7].item_name, "CreativeMenu");
        EXPECT_EQ(inv.items[5].item_name, "SNIPER");
    }
    {
        // With only the last slot free, the item goes there and nothing is lost.
        Hotbar h;
        for (int i = 0; i < 7; ++i) h.inv().SetItem(i, 100 + i);
        h.inv().SetItem(7, Item());
        const std::string second_to_last = h.inv().items[6].item_name;
        h.inv().AddItem(107);
        EXPECT_EQ(h.inv().items[6].item_name, second_to_last);
        EXPECT_EQ(h.inv().items[7].item_name, "GRENADE");
    }
}

TEST(Hotbar, EatingRestoresHealthOneAtATimeAtMostEvery0Point4Seconds) {
    Hotbar h;
    Inventory& inv = h.inv();
    h.world.Advance(1.0f);  // well past the start, so the first bite is never too soon
    inv.AddItemAmount(kApple, 3);
    h.health().hp = 50;

    struct Touch {
        float after;  // seconds since the previous touch
        int amount;   // apples left; 0: the slot is empty
        float hp;
    };
    const Touch touches[] = {
        {0.0f, 2, 60},  // one bite
        {0.2f, 2, 60},  // too soon: ignored
        {0.3f, 1, 70},  // 0.5 s after the first bite
        {0.5f, 0, 80},  // the last apple empties the slot
        {0.5f, 0, 80},  // an empty slot: nothing to eat
    };
    for (const Touch& t : touches) {
        SCOPED_TRACE(t.after);
        if (t.after > 0) h.world.Advance(t.after);
        inv.UseItem(0);
        EXPECT_EQ(inv.items[0].HasName() ? inv.items[0].item_amount : 0, t.amount);
        EXPECT_FLOAT_EQ(h.health().hp, t.hp);
    }
    EXPECT_FALSE(h.IconShown(0));
    EXPECT_EQ(inv.current_slot, 0) << "slot 0 was selected by the empty touch at the end";

    // Food never lifts health above 100, and eating does not select the food's slot.
    inv.AddItemAmount(kApple, 1);
    inv.UseItem(1);  // select another slot first
    h.health().hp = 95;
    h.world.Advance(0.5f);
    inv.UseItem(0);
    EXPECT_FLOAT_EQ(h.health().hp, 100);
    EXPECT_EQ(inv.current_slot, 1);
}

}  // namespace
