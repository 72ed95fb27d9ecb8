// The byte level of the wire format: little-endian fixed-width numbers, LEB128 varints, length-
// prefixed text, and the tagged Value encoding. Every read is bounded; a reader that meets bad
// input turns failed() and stays failed, so a decoder checks once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "math/quat.h"
#include "math/vec3.h"
#include "net/value.h"

namespace net {

// Bounds applied while decoding values from outside input.
struct ValueLimits {
    int max_depth = 4;                 // nested arrays/maps
    std::size_t max_elements = 1024;   // elements of all containers of one top-level value
    std::size_t max_string = 256;      // bytes of one string (map keys included)
    std::size_t max_bytes = 1024;      // bytes of one byte array
    bool require_finite = true;        // floats, doubles, vectors and quaternions
};

class WireWriter {
public:
    explicit WireWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void U8(std::uint8_t v) { out_.push_back(v); }
    void U16(std::uint16_t v);
    void U32(std::uint32_t v);
    void F32(float v);
    void F64(double v);
    void Varint(std::uint64_t v);
    void SignedVarint(std::int64_t v);  // zigzag
    void Bool(bool v) { U8(v ? 1 : 0); }
    void String(std::string_view s);    // varint length + bytes
    void Blob(std::span<const std::uint8_t> bytes);  // varint length + bytes
    void Raw(std::span<const std::uint8_t> bytes);
    void Vector3(math::Vec3 v);
    void Quaternion(math::Quat q);
    void Value(const net::Value& value);
    void Map(const ValueMap& map);      // varint count + (key, value) pairs
    void Array(const ValueArray& array);

    std::size_t size() const { return out_.size(); }

private:
    std::vector<std::uint8_t>& out_;
};

class WireReader {
public:
    explicit WireReader(std::span<const std::uint8_t> data, ValueLimits limits = {})
        : data_(data), limits_(limits) {}

    bool failed() const { return failed_; }
    bool at_end() const { return pos_ == data_.size(); }
    std::size_t remaining() const { return data_.size() - pos_; }
    std::size_t position() const { return pos_; }
    const ValueLimits& limits() const { return limits_; }
    // Marks the input bad (a decoder found a value out of its range).
    void Fail() { failed_ = true; }

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    float F32();   // rejects non-finite values when the limits require it
    double F64();
    std::uint64_t Varint();
    std::uint32_t Varint32();  // fails above 2^32 - 1
    std::int64_t SignedVarint();
    std::int32_t SignedVarint32();
    bool Bool();  // fails on anything but 0 or 1
    // Text of at most max_length bytes (limits().max_string when 0) that must be valid UTF-8.
    std::string String(std::size_t max_length = 0);
    Bytes Blob(std::size_t max_length);
    std::span<const std::uint8_t> Raw(std::size_t length);
    math::Vec3 Vector3();
    math::Quat Quaternion();
    net::Value Value();
    ValueMap Map();
    ValueArray Array();
    // An array whose strings may hold up to max_string bytes (the limits' bound when 0).
    ValueArray Array(std::size_t max_string);

private:
    bool Need(std::size_t n);
    net::Value ReadValue(int depth);
    ValueMap ReadMap(int depth);
    ValueArray ReadArray(int depth);
    bool CountElements(std::uint64_t n);

    std::span<const std::uint8_t> data_;
    ValueLimits limits_;
    std::size_t pos_ = 0;
    std::size_t elements_ = 0;
    bool failed_ = false;
};

// Wire tags of the Value encoding (see docs/protocol.md).
enum class ValueTag : std::uint8_t {
    Null = 0,
    False = 1,
    True = 2,
    Byte = 3,
    Int32 = 4,
    Int64 = 5,
    Float = 6,
    Double = 7,
    String = 8,
    Vector3 = 9,
    Quaternion = 10,
    ByteArray = 11,
    Array = 12,
    Map = 13,
};

}  // namespace net
