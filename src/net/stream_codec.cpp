/*
 * Writes typed values into a byte buffer and reads them back, with multi-byte numbers stored low
 * byte first. Each write method has a read method that undoes it, so a change to one side's layout
 * needs the same change on the other. The reader funnels its reads through one bounds check and a
 * failure flag that is never reset. Callers can thus read a whole sequence and test for failure
 * once at the end.
 */
#include "net/stream_codec.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "math/utf8_text.h"

namespace net {
namespace {

constexpr float kPositionStep = 1.0f / 32.0f;
// In a unit quaternion two squares add up to at most 1, so the second largest component cannot
// pass this value.
constexpr float kRotationRange = 0.70710678f;  // no other component exceeds 1/sqrt(2)
constexpr std::uint32_t kRotationMax = 1023;   // 10 bits per component

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

float Component(const math::Quat& q, int i) { return i == 0 ? q.x : i == 1 ? q.y : i == 2 ? q.z : q.w; }

}  // namespace

void StreamWriter::Int32(std::int32_t v) {
    // Folds the sign into the lowest bit: 3 becomes 6 and -3 becomes 5. The casts keep the shift
    // in unsigned arithmetic.
    auto z = (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31);
    while (z >= 0x80) {
        bytes_.push_back(static_cast<std::uint8_t>(z | 0x80));
        z >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(z));
}

// Writes the bits unchecked, so a NaN or infinity goes out and makes the reader fail.
void StreamWriter::Float(float v) { PutU32(bytes_, std::bit_cast<std::uint32_t>(v)); }

void StreamWriter::Vector3(math::Vec3 v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
}

void StreamWriter::Quaternion(math::Quat q) {
    Float(q.x);
    Float(q.y);
    Float(q.z);
    Float(q.w);
}

void StreamWriter::String(std::string_view s) {
    // Cut at a code point boundary so that the reader's UTF-8 check holds.
    std::string cut(s.substr(0, 255));
    while (!cut.empty() && !math::IsValidUtf8(cut)) cut.pop_back();
    bytes_.push_back(static_cast<std::uint8_t>(cut.size()));
    bytes_.insert(bytes_.end(), cut.begin(), cut.end());
}

void StreamWriter::Position(math::Vec3 v) {
    for (float c : {v.x, v.y, v.z}) {
        // Clamping must come before the cast, as converting an out-of-range float to an integer is
        // undefined. A value of 1.5 is stored as 48, and a non-finite one as 0.
        const float steps = std::isfinite(c) ? std::clamp(std::round(c / kPositionStep), -32768.0f, 32767.0f) : 0.0f;
        PutU16(bytes_, static_cast<std::uint16_t>(static_cast<std::int16_t>(steps)));
    }
}

// The top two bits name the dropped component, and the other three follow in ascending order with
// ten bits each. Zero maps to 511.5 and rounds to 512, so the identity reads back with x, y and z
// near 0.0007 rather than exactly 0.
void StreamWriter::Rotation(math::Quat q) {
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A zero or non-finite quaternion has no direction to normalise, so it is sent as the
    // identity.
    if (!std::isfinite(length) || length < 1e-6f) q = math::Quat::Identity();
    else q = {q.x / length, q.y / length, q.z / length, q.w / length};
    int largest = 0;
    for (int i = 1; i < 4; ++i) {
        if (std::fabs(Component(q, i)) > std::fabs(Component(q, largest))) largest = i;
    }
    // q and -q are the same rotation: make the dropped component positive.
    const float sign = Component(q, largest) < 0 ? -1.0f : 1.0f;
    std::uint32_t packed = static_cast<std::uint32_t>(largest);
    for (int i = 0; i < 4; ++i) {
        if (i == largest) continue;
        const float c = std::clamp(sign * Component(q, i) / kRotationRange, -1.0f, 1.0f);
        packed = (packed << 10) | static_cast<std::uint32_t>(std::lround((c + 1) * 0.5f * kRotationMax));
    }
    PutU32(bytes_, packed);
}

void StreamWriter::Heading(float degrees) {
    if (!std::isfinite(degrees)) degrees = 0;
    float turns = degrees / 360.0f;
    // Brings any angle into one turn: -90 degrees is -0.25 turns, becomes 0.75 and is stored as
    // 49152.
    turns -= std::floor(turns);
    // An angle just below a full turn can round up to 65536, which the mask wraps to 0.
    PutU16(bytes_, static_cast<std::uint16_t>(std::lround(turns * 65536.0f) & 0xFFFF));
}

void StreamWriter::Fraction(float v) {
    // Infinities become 0 like NaN and are not clamped to the ends. A value of 0.5 gives 63.5, is
    // stored as 64 and reads back as about 0.504.
    const float steps = std::isfinite(v) ? std::round(std::clamp(v, -1.0f, 1.0f) * 127.0f) : 0.0f;
    bytes_.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(steps)));
}

// Every read passes here before touching the bytes. pos_ never exceeds the size, so the
// subtraction cannot wrap.
bool StreamReader::Need(std::size_t n) {
    if (failed_ || bytes_.size() - pos_ < n) {
        failed_ = true;
        return false;
    }
    return true;
}

std::uint16_t StreamReader::U16() {
    if (!Need(2)) return 0;
    const auto v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

std::uint32_t StreamReader::U32() {
    if (!Need(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
}

bool StreamReader::Bool() {
    const std::uint8_t v = Byte();
    if (v > 1) failed_ = true;
    return !failed_ && v == 1;
}

std::uint8_t StreamReader::Byte() {
    if (!Need(1)) return 0;
    return bytes_[pos_++];
}

// Accepts at most five bytes, enough for 32 bits; a fifth byte that still asks for more fails the
// reader.
std::int32_t StreamReader::Int32() {
    std::uint32_t z = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        const std::uint8_t b = Byte();
        if (failed_) return 0;
        z |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        // The second operand is all ones when the lowest bit is set and zero otherwise. For 5 this
        // is 2 with every bit flipped, which is -3.
        if ((b & 0x80) == 0) return static_cast<std::int32_t>((z >> 1) ^ (~(z & 1) + 1));
    }
    failed_ = true;
    return 0;
}

float StreamReader::Float() {
    const float v = std::bit_cast<float>(U32());
    if (!std::isfinite(v)) failed_ = true;
    return failed_ ? 0.0f : v;
}

math::Vec3 StreamReader::Vector3() {
    math::Vec3 v;
    v.x = Float();
    v.y = Float();
    v.z = Float();
    return failed_ ? math::Vec3() : v;
}

math::Quat StreamReader::Quaternion() {
    math::Quat q;
    q.x = Float();
    q.y = Float();
    q.z = Float();
    q.w = Float();
    return failed_ ? math::Quat() : q;
}

std::string StreamReader::String() {
    const std::uint8_t n = Byte();
    // If the length byte itself was missing, n is 0 but the failure flag still makes this return
    // empty.
    if (!Need(n)) return {};
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    if (!math::IsValidUtf8(s)) {
        failed_ = true;
        return {};
    }
    return s;
}

math::Vec3 StreamReader::Position() {
    math::Vec3 v;
    v.x = static_cast<float>(static_cast<std::int16_t>(U16())) * kPositionStep;
    v.y = static_cast<float>(static_cast<std::int16_t>(U16())) * kPositionStep;
    v.z = static_cast<float>(static_cast<std::int16_t>(U16())) * kPositionStep;
    return failed_ ? math::Vec3() : v;
}

math::Quat StreamReader::Rotation() {
    std::uint32_t packed = U32();
    if (failed_) return {};
    float c[4] = {0, 0, 0, 0};
    const int largest = static_cast<int>(packed >> 30);
    float sum = 0;
    // Runs downwards because the last component packed sits in the lowest ten bits.
    for (int i = 3; i >= 0; --i) {
        if (i == largest) continue;
        const float v = (static_cast<float>(packed & kRotationMax) / kRotationMax * 2 - 1) * kRotationRange;
        packed >>= 10;
        c[i] = v;
        sum += v * v;
    }
    // Arbitrary bits can hold three components at their limit, with squares adding up to 1.5.
    // Without the lower bound the root would then be NaN.
    c[largest] = std::sqrt(std::max(0.0f, 1 - sum));
    return {c[0], c[1], c[2], c[3]};
}

float StreamReader::Fraction() {
    const auto steps = static_cast<std::int8_t>(Byte());
    return std::max(-1.0f, static_cast<float>(steps) / 127.0f);
}

// 49152 reads as 270 degrees. The largest stored value, 65535, stays just under 360.
float StreamReader::Heading() { return static_cast<float>(U16()) / 65536.0f * 360.0f; }

}  // namespace net
