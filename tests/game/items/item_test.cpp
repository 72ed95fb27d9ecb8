/*
 * Checks the plain item value and the block type names, with no engine running. Each item
 * constructor is called with distinct arguments, its own fields are compared, and a shared helper
 * confirms that the remaining defaults are untouched. The block type tests convert values to names
 * and back.
 */
#include <gtest/gtest.h>

#include "game/items/block_type.h"
#include "game/items/item.h"

using game::BlockType;
using game::Item;
using Type = Item::ItemType;

namespace {

// These four values are the same whichever constructor ran, so a new constructor should pass this
// helper as well.
void ExpectConstructorDefaults(const Item& item) {
    EXPECT_EQ(item.item_amount, 1);
    EXPECT_FLOAT_EQ(item.use_threshold, 0.4f);
    EXPECT_FALSE(item.item_consumable);
    EXPECT_EQ(item.timerdclick, 0.0);
}

TEST(Item, DefaultIsAnEmptySlot) {
    const Item empty;
    EXPECT_FALSE(empty.HasName());
    EXPECT_EQ(empty.item_id, 0);
    EXPECT_EQ(empty.item_icon, nullptr);
    EXPECT_FALSE(empty.gunshot);
    // One sum covers five counters that should all be zero.
    EXPECT_EQ(empty.clip_size + empty.ammo_in_clip + empty.has_ammo + empty.block_texture + empty.health_add, 0);
    ExpectConstructorDefaults(empty);
}

TEST(Item, EveryConstructorSetsOnlyWhatItNames) {
    const Item weapon("SCAR1", 102, 3, 1, 20, 60, Type::Weapon);
    EXPECT_EQ(weapon.item_type, Type::Weapon);
    EXPECT_EQ(weapon.weapon_number, 3);
    EXPECT_TRUE(weapon.gunshot);
    EXPECT_EQ(weapon.clip_size, 20);
    EXPECT_EQ(weapon.ammo_in_clip, 20);  // a full magazine
    EXPECT_EQ(weapon.has_ammo, 60);
    ExpectConstructorDefaults(weapon);

    const Item block("wood1", 1006, Type::Block, 6);
    EXPECT_EQ(block.block_texture, 6);
    EXPECT_EQ(block.block_type, BlockType::x1x2x);
    EXPECT_EQ(block.hand_object, 0);
    ExpectConstructorDefaults(block);

    const Item door("MechanismDoor", 800, Type::Mechanism, BlockType::Door, 1, 1);
    EXPECT_EQ(door.block_type, BlockType::Door);
    EXPECT_EQ(door.hand_object, 1);
    EXPECT_EQ(door.block_texture, 1);
    ExpectConstructorDefaults(door);

    // The type of the third argument picks the constructor: a number makes food with that much
    // health, while an Item::ItemType, as for the vehicle below, makes an item of that type.
    const Item food("Apple", 200, 10);
    EXPECT_EQ(food.item_type, Type::Food);
    EXPECT_EQ(food.health_add, 10);
    ExpectConstructorDefaults(food);

    const Item other("VehicleCar3", 300, Type::Vehicle);
    EXPECT_EQ(other.item_type, Type::Vehicle);
    EXPECT_EQ(other.item_name, "VehicleCar3");
    EXPECT_EQ(other.weapon_number + other.block_texture + other.health_add, 0);
    ExpectConstructorDefaults(other);
}

TEST(Item, AWeaponThatDoesNotShootIgnoresItsAmmunition) {
    // The fourth argument, 0, says that the weapon does not shoot, so the 30 and 60 after it are
    // dropped and all three ammunition fields stay 0.
    const Item pick("PickAxe", 100, 1, 0, 30, 60, Type::Weapon);
    EXPECT_FALSE(pick.gunshot);
    EXPECT_EQ(pick.clip_size, 0);
    EXPECT_EQ(pick.ammo_in_clip, 0);
    EXPECT_EQ(pick.has_ammo, 0);
    EXPECT_EQ(pick.weapon_number, 1);
}

TEST(Item, HasNoIconWithoutARunningEngine) {
    EXPECT_EQ(Item("Sword", 101, 2, 0, 0, 0, Type::Weapon).item_icon, nullptr);
}

TEST(BlockType, NamesRoundTripAndNothingElseParses) {
    // Runs over the values from 0 up to kBlockTypeCount, so a type added within the count but
    // without a matching name in both directions fails here.
    for (int v = 0; v < game::kBlockTypeCount; ++v) {
        const auto type = static_cast<BlockType>(v);
        EXPECT_EQ(game::BlockTypeFromName(game::BlockTypeName(type)), type) << v;
    }
    EXPECT_EQ(game::BlockTypeName(BlockType::x4x1x2x), "x4x1x2x");
    EXPECT_EQ(game::BlockTypeName(BlockType::Sign), "Sign");
    // A value without a name gives an empty string, and the empty string parses to no type, so
    // such a value cannot come back through its name. Parsing also minds the case: "door" is not
    // "Door".
    EXPECT_EQ(game::BlockTypeName(static_cast<BlockType>(10)), "");
    EXPECT_EQ(game::BlockTypeFromName("door"), std::nullopt);
    EXPECT_EQ(game::BlockTypeFromName(""), std::nullopt);
}

}  // namespace
