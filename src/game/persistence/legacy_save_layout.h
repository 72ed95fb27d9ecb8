// What the legacy save's reader and writer share: the record kinds of the published binary
// serialization layout that the SaveData graph uses, and the five classes with their member
// tables. Internal to the two.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game::legacy_save {

// Record kinds of the format that this graph uses.
enum Record : std::uint8_t {
    kHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kObjectString = 6,
    kBinaryArray = 7,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
};
enum BinaryType : std::uint8_t { kPrimitive = 0, kString = 1, kSystemClass = 3, kClass = 4 };
enum Primitive : std::uint8_t { kBoolean = 1, kInt32 = 8, kSingle = 11 };

inline constexpr std::int32_t kLibraryId = 2;  // the game's library in the files written
inline constexpr std::string_view kOuter = "SaveManagerOld+";

// The five classes; the lists are identified by their item class.
enum class Cls { SaveData, BlockData, VehicleData, MechanismData, Vector3, ListBlock, ListVehicle, ListMechanism };
inline constexpr std::array<std::string_view, 3> kRecordNames = {"BlockData", "VehicleData", "MechanismData"};

inline std::string Inner(Cls record) { return std::string(kOuter) + std::string(kRecordNames[static_cast<int>(record) - 1]); }
inline std::string ListName(Cls record, std::string_view library) {
    return "System.Collections.Generic.List`1[[" + Inner(record) + ", " + std::string(library) + "]]";
}

struct MemberType {
    std::uint8_t binary = 0;
    std::uint8_t primitive = 0;  // kPrimitive
    std::string class_name;      // kSystemClass, kClass
};
struct Member {
    std::string name;
    MemberType type;
};

// The members each class must have, exactly, in order (class names without library).
inline std::vector<Member> Table(Cls c) {
    const MemberType str{kString, 0, {}};
    const MemberType vec{kClass, 0, std::string(kOuter) + "SerializableVector3"};
    const MemberType f32{kPrimitive, kSingle, {}};
    const MemberType i32{kPrimitive, kInt32, {}};
    switch (c) {
        case Cls::SaveData:
            return {{"blocks_data", {kSystemClass, 0, ListName(Cls::BlockData, {})}},
                    {"vehicles_data", {kSystemClass, 0, ListName(Cls::VehicleData, {})}},
                    {"mechanism_data", {kSystemClass, 0, ListName(Cls::MechanismData, {})}}};
        case Cls::BlockData:
        case Cls::VehicleData: return {{"name", str}, {"position", vec}, {"rotation", vec}};
        case Cls::MechanismData: return {{"name", str}, {"position", vec}, {"rotation", vec}, {"active", {kPrimitive, kBoolean, {}}}};
        case Cls::Vector3: return {{"x", f32}, {"y", f32}, {"z", f32}};
        case Cls::ListBlock: return {{"_items", {kClass, 0, Inner(Cls::BlockData) + "[]"}}, {"_size", i32}, {"_version", i32}};
        case Cls::ListVehicle: return {{"_items", {kClass, 0, Inner(Cls::VehicleData) + "[]"}}, {"_size", i32}, {"_version", i32}};
        case Cls::ListMechanism: return {{"_items", {kClass, 0, Inner(Cls::MechanismData) + "[]"}}, {"_size", i32}, {"_version", i32}};
    }
    return {};
}

inline Cls ListOf(Cls record) {
    return record == Cls::BlockData ? Cls::ListBlock : record == Cls::VehicleData ? Cls::ListVehicle : Cls::ListMechanism;
}

}  // namespace game::legacy_save
