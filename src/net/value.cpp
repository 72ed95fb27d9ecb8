/*
 * Compares, adds and prints Value objects by switching on their type. That type is the index of
 * the variant, so ValueType and the variant's list must keep the same order, and a new type needs
 * its cases here. Types are not converted: a mismatch makes two values unequal, and an addition to
 * a non-null value fails. Arrays and maps are handled by recursion, with the two ToString
 * overloads calling each other.
 */
#include "net/value.h"

#include <fmt/format.h>

#include <cmath>

namespace net {

std::string_view ValueTypeName(ValueType type) {
    switch (type) {
        case ValueType::Null: return "null";
        case ValueType::Bool: return "bool";
        case ValueType::Byte: return "byte";
        case ValueType::Int32: return "int32";
        case ValueType::Int64: return "int64";
        case ValueType::Float: return "float";
        case ValueType::Double: return "double";
        case ValueType::String: return "string";
        case ValueType::Vector3: return "vector3";
        case ValueType::Quaternion: return "quaternion";
        case ValueType::ByteArray: return "bytes";
        case ValueType::Array: return "array";
        case ValueType::Map: return "map";
    }
    // Reached for a number outside the enum. Without a default label the compiler can warn when a
    // new type has no case.
    return "?";
}

bool operator==(const Value& a, const Value& b) {
    // Once the types are equal, the get_if pointers below are not null. Int32 3 and Int64 3 are
    // unequal.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case ValueType::Vector3: {
            const math::Vec3 &x = *a.get_if<math::Vec3>(), &y = *b.get_if<math::Vec3>();
            return x.x == y.x && x.y == y.y && x.z == y.z;
        }
        case ValueType::Quaternion: {
            const math::Quat &x = *a.get_if<math::Quat>(), &y = *b.get_if<math::Quat>();
            return x.x == y.x && x.y == y.y && x.z == y.z && x.w == y.w;
        }
        case ValueType::Null: return true;
        case ValueType::Bool: return *a.get_if<bool>() == *b.get_if<bool>();
        case ValueType::Byte: return *a.get_if<std::uint8_t>() == *b.get_if<std::uint8_t>();
        case ValueType::Int32: return *a.get_if<std::int32_t>() == *b.get_if<std::int32_t>();
        case ValueType::Int64: return *a.get_if<std::int64_t>() == *b.get_if<std::int64_t>();
        case ValueType::Float: return *a.get_if<float>() == *b.get_if<float>();
        case ValueType::Double: return *a.get_if<double>() == *b.get_if<double>();
        case ValueType::String: return *a.get_if<std::string>() == *b.get_if<std::string>();
        case ValueType::ByteArray: return *a.get_if<Bytes>() == *b.get_if<Bytes>();
        // The vector and map comparisons call this operator again for their elements. Maps are
        // held in key order, so the order of insertion does not matter.
        case ValueType::Array: return *a.get_if<ValueArray>() == *b.get_if<ValueArray>();
        case ValueType::Map: return *a.get_if<ValueMap>() == *b.get_if<ValueMap>();
    }
    return false;
}

bool AddInPlace(Value& current, const Value& delta) {
    if (current.is_null()) {
        // A missing number starts as the delta and takes its type; null plus a string, or null
        // plus null, is refused and stays null.
        switch (delta.type()) {
            case ValueType::Byte:
            case ValueType::Int32:
            case ValueType::Int64:
            case ValueType::Float:
            case ValueType::Double: current = delta; return true;
            default: return false;
        }
    }
    if (current.type() != delta.type()) return false;
    switch (delta.type()) {
        case ValueType::Byte:
            // The sum is an int, so the cast does two jobs: it wraps 250 + 10 to 4, and it selects
            // the uint8_t constructor, without which current would turn into an Int32.
            current = static_cast<std::uint8_t>(current.AsByte() + delta.AsByte());
            return true;
        case ValueType::Int32:
            // Signed overflow is undefined, so the addition runs on unsigned numbers: 2147483647 +
            // 1 becomes -2147483648.
            current = static_cast<std::int32_t>(static_cast<std::uint32_t>(current.AsInt32()) +
                                                static_cast<std::uint32_t>(delta.AsInt32()));
            return true;
        case ValueType::Int64:
            current = static_cast<std::int64_t>(static_cast<std::uint64_t>(current.AsInt64()) +
                                                static_cast<std::uint64_t>(delta.AsInt64()));
            return true;
        case ValueType::Float: {
            // The sum is tested before it is stored, so a refused addition leaves current as it
            // was.
            const float sum = current.AsFloat() + delta.AsFloat();
            if (!std::isfinite(sum)) return false;
            current = sum;
            return true;
        }
        case ValueType::Double: {
            const double sum = current.AsDouble() + delta.AsDouble();
            if (!std::isfinite(sum)) return false;
            current = sum;
            return true;
        }
        default: return false;
    }
}

std::string ToString(const ValueMap& map) {
    std::string out = "{";
    bool first = true;
    // Keys come out sorted and unquoted, as in {hp: 100, name: "Bo"}; an empty map gives {}.
    for (const auto& [key, value] : map) {
        if (!first) out += ", ";
        first = false;
        out += key;
        out += ": ";
        out += ToString(value);
    }
    return out + "}";
}

// Suffixes tell apart types that hold the same number: Byte 7 prints as 7b, Int32 7 as 7 and Int64
// 7 as 7L. String contents are quoted but not escaped, so the result is for reading, not for
// parsing back.
std::string ToString(const Value& value) {
    switch (value.type()) {
        case ValueType::Null: return "null";
        case ValueType::Bool: return value.AsBool() ? "true" : "false";
        case ValueType::Byte: return fmt::format("{}b", value.AsByte());
        case ValueType::Int32: return fmt::format("{}", value.AsInt32());
        case ValueType::Int64: return fmt::format("{}L", value.AsInt64());
        case ValueType::Float: return fmt::format("{}f", value.AsFloat());
        case ValueType::Double: return fmt::format("{}", value.AsDouble());
        case ValueType::String: return fmt::format("\"{}\"", *value.get_if<std::string>());
        case ValueType::Vector3: {
            const math::Vec3 v = value.AsVector3();
            return fmt::format("({}, {}, {})", v.x, v.y, v.z);
        }
        case ValueType::Quaternion: {
            const math::Quat q = value.AsQuaternion();
            return fmt::format("({}, {}, {}, {})", q.x, q.y, q.z, q.w);
        }
        case ValueType::ByteArray: return fmt::format("bytes[{}]", value.get_if<Bytes>()->size());
        case ValueType::Array: {
            std::string out = "[";
            bool first = true;
            for (const Value& v : *value.get_if<ValueArray>()) {
                if (!first) out += ", ";
                first = false;
                out += ToString(v);
            }
            return out + "]";
        }
        // Picks the map overload. Were that not declared, the map would convert to a Value and
        // come back to this case without end.
        case ValueType::Map: return ToString(*value.get_if<ValueMap>());
    }
    return "?";
}

}  // namespace net
