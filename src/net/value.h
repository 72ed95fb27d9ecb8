// Value: one typed datum of the wire format (properties, remote-call arguments, creation data).
// The set of types is closed: what the game sends is exactly what the receiver gets back, down to
// the width of an integer, so a handler that expects an int32 never receives a byte.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "math/quat.h"
#include "math/vec3.h"

namespace net {

enum class ValueType : std::uint8_t {
    Null,
    Bool,
    Byte,
    Int32,
    Int64,
    Float,
    Double,
    String,
    Vector3,
    Quaternion,
    ByteArray,
    Array,
    Map,
};

std::string_view ValueTypeName(ValueType type);

class Value;
using ValueArray = std::vector<Value>;
using ValueMap = std::map<std::string, Value, std::less<>>;
using Bytes = std::vector<std::uint8_t>;

class Value {
public:
    Value() = default;  // null
    Value(std::nullptr_t) {}
    Value(bool v) : data_(v) {}
    Value(std::uint8_t v) : data_(v) {}
    Value(std::int32_t v) : data_(v) {}
    Value(std::int64_t v) : data_(v) {}
    Value(float v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(std::string_view v) : data_(std::string(v)) {}
    Value(math::Vec3 v) : data_(v) {}
    Value(math::Quat v) : data_(v) {}
    Value(Bytes v) : data_(std::move(v)) {}
    Value(ValueArray v) : data_(std::move(v)) {}
    Value(ValueMap v) : data_(std::move(v)) {}

    // Named constructors where the C++ type alone would be ambiguous to a reader.
    static Value Byte(std::uint8_t v) { return Value(v); }
    static Value Int32(std::int32_t v) { return Value(v); }
    static Value Int64(std::int64_t v) { return Value(v); }

    ValueType type() const { return static_cast<ValueType>(data_.index()); }
    bool is_null() const { return type() == ValueType::Null; }

    // Pointer to the stored value when it has exactly that type, else null.
    template <typename T>
    const T* get_if() const { return std::get_if<T>(&data_); }
    template <typename T>
    T* get_if() { return std::get_if<T>(&data_); }

    // The stored value when it has that type, else the fallback (no conversions between types).
    bool AsBool(bool fallback = false) const { return Or<bool>(fallback); }
    std::uint8_t AsByte(std::uint8_t fallback = 0) const { return Or<std::uint8_t>(fallback); }
    std::int32_t AsInt32(std::int32_t fallback = 0) const { return Or<std::int32_t>(fallback); }
    std::int64_t AsInt64(std::int64_t fallback = 0) const { return Or<std::int64_t>(fallback); }
    float AsFloat(float fallback = 0) const { return Or<float>(fallback); }
    double AsDouble(double fallback = 0) const { return Or<double>(fallback); }
    std::string AsString(std::string fallback = {}) const {
        const std::string* s = get_if<std::string>();
        return s ? *s : fallback;
    }
    math::Vec3 AsVector3(math::Vec3 fallback = {}) const { return Or<math::Vec3>(fallback); }
    math::Quat AsQuaternion(math::Quat fallback = {}) const { return Or<math::Quat>(fallback); }

    // Exact equality: same type and same contents (floats compare bitwise-equal values, so
    // 0.0 == -0.0 but NaN never occurs on the wire).
    friend bool operator==(const Value& a, const Value& b);
    friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }

private:
    template <typename T>
    T Or(T fallback) const {
        const T* p = get_if<T>();
        return p ? *p : fallback;
    }

    std::variant<std::monostate, bool, std::uint8_t, std::int32_t, std::int64_t, float, double,
                 std::string, math::Vec3, math::Quat, Bytes, ValueArray, ValueMap>
        data_;
};

// Adds delta to current in place (an absent/null current takes the delta). Integers wrap like
// the game's own arithmetic; false, and current unchanged, when the types differ, are not
// numeric, or a float sum overflows.
bool AddInPlace(Value& current, const Value& delta);

// Short readable form for logs and test failures: 3, 2.5f, "text", (1, 2, 3), [..], {k: v}.
std::string ToString(const Value& value);
std::string ToString(const ValueMap& map);

}  // namespace net
