// The one table: calls match by name and exact argument types (overloads included), property
// keys by table and type, resource paths by exact name or prefix.
#include <gtest/gtest.h>

#include "net/orvik_schema.h"

namespace net {
namespace {

TEST(Schema, CallsMatchByNameAndExactArgumentTypes) {
    const Schema& s = OrvikSchema();
    struct Case {
        const char* name;
        ValueArray args;
        bool matches;
    };
    // Arguments convert implicitly to Value, so the spelling of a literal picks the type under
    // test: 10.0f is a float, 10.0 a double, and "Bob" a string. Value::Int32 and Value::Byte name
    // the integer width outright, because FinishGame takes Byte(2) and refuses Int32(2) although
    // the number is the same.
    const Case cases[] = {
        {"TakeDamage", {10.0f, "Bob"}, true},  // players and vehicles
        {"TakeDamage", {10.0f}, true},         // blocks and mechanisms
        {"TakeDamage", {Value::Int32(10)}, false},
        {"TakeDamage", {10.0, "Bob"}, false},  // double is not float
        {"TakeDamage", {}, false},
        {"FinishGame", {Value::Byte(2)}, true},
        {"FinishGame", {Value::Int32(2)}, false},
        {"SpawnBuildingMaster", {"x1x2x", math::Vec3{}, math::Quat{}, false, Value::Int32(4)}, true},
        {"SpawnBuildingMaster", {"x1x2x", math::Vec3{}, math::Quat{}, false}, false},
        {"StartMiniGame", {}, true},
        {"NoSuchCall", {}, false},
        {"takedamage", {10.0f}, false},
    };
    // EXPECT lets the remaining rows run after a mismatch, so one run shows which rows broke.
    for (const Case& c : cases) EXPECT_EQ(s.MatchesCall(c.name, c.args), c.matches) << c.name;
}

TEST(Schema, PropertiesByTableAndType) {
    const Schema& s = OrvikSchema();
    using T = Schema::Table;
    // StartTime is accepted as an int32 or as a float, but a string holding the same digit is
    // refused.
    EXPECT_TRUE(s.AcceptsProperty(T::Room, "StartTime", Value::Int32(5)));
    EXPECT_TRUE(s.AcceptsProperty(T::Room, "StartTime", 5.0f));
    EXPECT_FALSE(s.AcceptsProperty(T::Room, "StartTime", "5"));
    EXPECT_TRUE(s.AcceptsProperty(T::Player, "Team", Value::Byte(1)));
    EXPECT_FALSE(s.AcceptsProperty(T::Player, "Team", Value::Int32(1)));
    EXPECT_FALSE(s.AcceptsProperty(T::Room, "Team", Value::Byte(1)));  // a player key
    EXPECT_TRUE(s.AcceptsProperty(T::Room, "Map", Value()));            // null removes
    EXPECT_FALSE(s.AcceptsProperty(T::Room, "Unknown", Value()));
    // Adding is narrower than setting: a counter takes a step, even a negative one, while the
    // string key Map and the bool PvP refuse it.
    EXPECT_TRUE(s.AcceptsAdd(T::Room, "VehiclesCount", Value::Int32(-1)));
    EXPECT_FALSE(s.AcceptsAdd(T::Room, "Map", "x"));
    EXPECT_FALSE(s.AcceptsAdd(T::Room, "PvP", true));
    EXPECT_EQ(s.PasswordKey(), "Password");
}

TEST(Schema, ResourcePathsAndWhatChangesHands) {
    const Schema& s = OrvikSchema();
    struct Case {
        const char* path;
        bool accepted;
        bool transferable;
    };
    // MyPlayer matches exactly, so MyPlayer2 fails, while a prefix such as Objects/ needs
    // something after the slash. Accepted does not imply transferable: of these rows only
    // Objects/Barrel and Vehicles/Car1 are both.
    const Case cases[] = {
        {"MyPlayer", true, false},       {"MyPlayer2", false, false},     {"Blocks/x1x2x", true, false},
        {"Mechanism/MechanismDoor", true, false}, {"Objects/Barrel", true, true}, {"Vehicles/Car1", true, true},
        {"Objects/", false, false},      {"Particle/BlockParticle", false, false}, {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.AcceptsObjectPath(c.path), c.accepted) << c.path;
        EXPECT_EQ(s.IsTransferable(c.path), c.transferable) << c.path;
    }
}

}  // namespace
}  // namespace net
