// StreamWriter and StreamReader: the payload of one state stream, a fixed sequence of values
// that the owner writes and every other client reads back in the same order. There are no
// tags (both ends know the sequence), so a stream costs only its values; positions, rotations
// and headings can be sent quantised for moving objects.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "math/quat.h"
#include "math/vec3.h"

namespace net {

class StreamWriter {
public:
    void Bool(bool v) { bytes_.push_back(v ? 1 : 0); }
    void Byte(std::uint8_t v) { bytes_.push_back(v); }
    void Int32(std::int32_t v);   // zigzag varint: small numbers take one byte
    void Float(float v);
    void Vector3(math::Vec3 v);
    void Quaternion(math::Quat q);
    void String(std::string_view s);  // at most 255 bytes are kept

    // Quantised forms. Position: three 16-bit numbers in steps of 1/32 unit, clamped to
    // +-1024 units. Rotation: the "smallest three" components in 32 bits (about 0.1 degrees).
    // Heading: an angle in degrees in 16 bits. Fraction: a value in [-1, 1] in one byte, in
    // steps of 1/127 (clamped; NaN as 0), for levels such as a look pitch or a throttle.
    void Position(math::Vec3 v);
    void Rotation(math::Quat q);
    void Heading(float degrees);
    void Fraction(float v);

    std::span<const std::uint8_t> bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    void Clear() { bytes_.clear(); }

private:
    std::vector<std::uint8_t> bytes_;
};

class StreamReader {
public:
    explicit StreamReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Reading past the end or a malformed value turns the reader failed; reads then return
    // defaults (false, 0, zero vector, identity).
    bool failed() const { return failed_; }
    bool at_end() const { return pos_ == bytes_.size(); }

    bool Bool();
    std::uint8_t Byte();
    std::int32_t Int32();
    float Float();   // non-finite values read as failed
    math::Vec3 Vector3();
    math::Quat Quaternion();
    std::string String();
    math::Vec3 Position();
    math::Quat Rotation();
    float Heading();  // degrees in [0, 360)
    float Fraction();  // in [-1, 1]; the byte -128 reads as -1

private:
    bool Need(std::size_t n);
    std::uint16_t U16();
    std::uint32_t U32();

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace net
