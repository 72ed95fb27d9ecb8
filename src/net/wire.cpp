/*
 * Turns typed values into bytes and back. The writer appends to a vector its caller owns and
 * checks no limits; the reader walks a span with pos_ and asks Need before it touches the data.
 * The two sides mirror one another, so a change to one encoding needs the same change in the
 * other. Nested values recurse through ReadValue, ReadArray and ReadMap, which share the depth
 * bound, the elements_ budget and the failed_ flag. After a failure the results are only fillers,
 * so a caller must check failed() before using them.
 */
#include "net/wire.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "math/utf8_text.h"

namespace net {

static_assert(std::endian::native == std::endian::little, "the wire format is little-endian");

void WireWriter::U16(std::uint16_t v) {
    out_.push_back(static_cast<std::uint8_t>(v));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void WireWriter::U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void WireWriter::F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }

void WireWriter::F64(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// Seven bits per byte, lowest group first; the high bit says that another byte follows. 300 goes
// out as 0xAC 0x02: the low seven bits 0x2C with the high bit set, then 300 >> 7 = 2. Zero still
// takes one byte.
void WireWriter::Varint(std::uint64_t v) {
    while (v >= 0x80) {
        out_.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out_.push_back(static_cast<std::uint8_t>(v));
}

void WireWriter::SignedVarint(std::int64_t v) {
    // v >> 63 is all ones for a negative number and zero otherwise, so small magnitudes of either
    // sign stay short: 0, -1, 1, -2 become 0, 1, 2, 3. The left shift is done unsigned, so the top
    // bit simply drops out.
    Varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

// The length counts bytes, not code points. Neither length nor UTF-8 is checked here, but
// WireReader::String refuses text that breaks its rules, so the caller must keep to them.
void WireWriter::String(std::string_view s) {
    Varint(s.size());
    out_.insert(out_.end(), s.begin(), s.end());
}

void WireWriter::Blob(std::span<const std::uint8_t> bytes) {
    Varint(bytes.size());
    Raw(bytes);
}

void WireWriter::Raw(std::span<const std::uint8_t> bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

void WireWriter::Vector3(math::Vec3 v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
}

void WireWriter::Quaternion(math::Quat q) {
    F32(q.x);
    F32(q.y);
    F32(q.z);
    F32(q.w);
}

void WireWriter::Map(const ValueMap& map) {
    Varint(map.size());
    // A ValueMap iterates in key order, so equal maps give equal bytes.
    for (const auto& [key, value] : map) {
        String(key);
        Value(value);
    }
}

void WireWriter::Array(const ValueArray& array) {
    Varint(array.size());
    for (const net::Value& v : array) Value(v);
}

// The tag is chosen by name because ValueType and ValueTag number the types differently: a bool
// has two tags and no payload, which shifts the rest, so Byte is 2 as a type but 3 on the wire.
void WireWriter::Value(const net::Value& value) {
    switch (value.type()) {
        case ValueType::Null: U8(static_cast<std::uint8_t>(ValueTag::Null)); return;
        case ValueType::Bool:
            U8(static_cast<std::uint8_t>(value.AsBool() ? ValueTag::True : ValueTag::False));
            return;
        case ValueType::Byte:
            U8(static_cast<std::uint8_t>(ValueTag::Byte));
            U8(value.AsByte());
            return;
        case ValueType::Int32:
            U8(static_cast<std::uint8_t>(ValueTag::Int32));
            SignedVarint(value.AsInt32());
            return;
        case ValueType::Int64:
            U8(static_cast<std::uint8_t>(ValueTag::Int64));
            SignedVarint(value.AsInt64());
            return;
        case ValueType::Float:
            U8(static_cast<std::uint8_t>(ValueTag::Float));
            F32(value.AsFloat());
            return;
        case ValueType::Double:
            U8(static_cast<std::uint8_t>(ValueTag::Double));
            F64(value.AsDouble());
            return;
        case ValueType::String:
            U8(static_cast<std::uint8_t>(ValueTag::String));
            String(*value.get_if<std::string>());
            return;
        case ValueType::Vector3:
            U8(static_cast<std::uint8_t>(ValueTag::Vector3));
            Vector3(value.AsVector3());
            return;
        case ValueType::Quaternion:
            U8(static_cast<std::uint8_t>(ValueTag::Quaternion));
            Quaternion(value.AsQuaternion());
            return;
        case ValueType::ByteArray:
            U8(static_cast<std::uint8_t>(ValueTag::ByteArray));
            Blob(*value.get_if<Bytes>());
            return;
        case ValueType::Array:
            U8(static_cast<std::uint8_t>(ValueTag::Array));
            Array(*value.get_if<ValueArray>());
            return;
        case ValueType::Map:
            U8(static_cast<std::uint8_t>(ValueTag::Map));
            Map(*value.get_if<ValueMap>());
            return;
    }
}

bool WireReader::Need(std::size_t n) {
    // pos_ never passes the end, so the subtraction cannot wrap, whereas pos_ + n could for a huge
    // n. An earlier failure also refuses, which is what makes later reads return fillers without
    // moving pos_.
    if (failed_ || data_.size() - pos_ < n) {
        failed_ = true;
        return false;
    }
    return true;
}

std::uint8_t WireReader::U8() {
    if (!Need(1)) return 0;
    return data_[pos_++];
}

std::uint16_t WireReader::U16() {
    if (!Need(2)) return 0;
    const std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

std::uint32_t WireReader::U32() {
    if (!Need(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
}

float WireReader::F32() {
    const float v = std::bit_cast<float>(U32());
    // When U32 ran out of input, v is 0 and failed_ is already set, so the return below covers
    // both kinds of failure.
    if (limits_.require_finite && !std::isfinite(v)) failed_ = true;
    return failed_ ? 0.0f : v;
}

double WireReader::F64() {
    if (!Need(8)) return 0;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 8;
    const double v = std::bit_cast<double>(bits);
    if (limits_.require_finite && !std::isfinite(v)) failed_ = true;
    return failed_ ? 0.0 : v;
}

std::uint64_t WireReader::Varint() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        const std::uint8_t byte = U8();
        if (failed_) return 0;
        // The tenth byte lands at shift 63, where only one bit is left, so it may be 0 or 1. A set
        // continuation bit makes it larger than 1 too, so no eleventh byte is read.
        if (shift == 63 && byte > 1) break;  // would overflow 64 bits
        v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return v;
    }
    failed_ = true;
    return 0;
}

std::uint32_t WireReader::Varint32() {
    const std::uint64_t v = Varint();
    if (v > 0xFFFFFFFFull) {
        failed_ = true;
        return 0;
    }
    return static_cast<std::uint32_t>(v);
}

std::int64_t WireReader::SignedVarint() {
    const std::uint64_t v = Varint();
    // Undoes the zigzag: ~(v & 1) + 1 is 0 for even v and all ones for odd v. 3 gives 1 ^ all ones
    // = -2.
    return static_cast<std::int64_t>((v >> 1) ^ (~(v & 1) + 1));
}

// Int32 and Int64 share one varint form and differ only in their tag, so the range has to be
// checked after decoding.
std::int32_t WireReader::SignedVarint32() {
    const std::int64_t v = SignedVarint();
    if (v < INT32_MIN || v > INT32_MAX) {
        failed_ = true;
        return 0;
    }
    return static_cast<std::int32_t>(v);
}

bool WireReader::Bool() {
    const std::uint8_t v = U8();
    if (v > 1) failed_ = true;
    return v == 1;
}

std::string WireReader::String(std::size_t max_length) {
    if (max_length == 0) max_length = limits_.max_string;
    const std::uint64_t n = Varint();
    // n is compared as 64 bits before it is narrowed to size_t, so a huge length cannot shrink
    // into an acceptable one.
    if (failed_ || n > max_length || !Need(static_cast<std::size_t>(n))) {
        failed_ = true;
        return {};
    }
    std::string s(reinterpret_cast<const char*>(data_.data() + pos_), static_cast<std::size_t>(n));
    pos_ += static_cast<std::size_t>(n);
    if (!math::IsValidUtf8(s)) {
        failed_ = true;
        return {};
    }
    return s;
}

// Here a max_length of 0 means that only an empty blob passes; it does not select a default as it
// does in String.
Bytes WireReader::Blob(std::size_t max_length) {
    const std::uint64_t n = Varint();
    if (failed_ || n > max_length || !Need(static_cast<std::size_t>(n))) {
        failed_ = true;
        return {};
    }
    Bytes b(data_.begin() + static_cast<std::ptrdiff_t>(pos_),
            data_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
    pos_ += static_cast<std::size_t>(n);
    return b;
}

// Returns a view into the input rather than a copy, so it is valid only as long as the caller's
// buffer. A failure gives an empty span, which looks the same as a read of length 0.
std::span<const std::uint8_t> WireReader::Raw(std::size_t length) {
    if (!Need(length)) return {};
    auto s = data_.subspan(pos_, length);
    pos_ += length;
    return s;
}

math::Vec3 WireReader::Vector3() {
    math::Vec3 v;
    v.x = F32();
    v.y = F32();
    v.z = F32();
    return v;
}

math::Quat WireReader::Quaternion() {
    math::Quat q;
    q.x = F32();
    q.y = F32();
    q.z = F32();
    q.w = F32();
    return q;
}

// Charges n elements to the budget that the containers of one top-level value share. With a limit
// of 1024, an outer array of 1000 leaves 24 for everything nested in it. Testing n alone first
// keeps elements_ + n from wrapping.
bool WireReader::CountElements(std::uint64_t n) {
    // Each element takes at least one byte, so a count beyond the remaining input is a lie.
    if (n > limits_.max_elements || elements_ + n > limits_.max_elements || n > remaining()) {
        failed_ = true;
        return false;
    }
    elements_ += static_cast<std::size_t>(n);
    return true;
}

net::Value WireReader::Value() {
    elements_ = 0;
    return ReadValue(0);
}

ValueMap WireReader::Map() {
    elements_ = 0;
    // Starts at depth 1 because the map is itself a container; ReadValue(0) reaches the same depth
    // when it meets a Map tag. With max_depth 4, a fifth nested level fails.
    return ReadMap(1);
}

ValueArray WireReader::Array() {
    elements_ = 0;
    return ReadArray(1);
}

ValueArray WireReader::Array(std::size_t max_string) {
    const std::size_t saved = limits_.max_string;
    // String() reads its default bound from limits_, so changing it for the duration of the call
    // reaches strings and map keys at any depth. The old bound is put back for later reads.
    if (max_string != 0) limits_.max_string = max_string;
    ValueArray array = Array();
    limits_.max_string = saved;
    return array;
}

ValueMap WireReader::ReadMap(int depth) {
    ValueMap map;
    if (depth > limits_.max_depth) {
        failed_ = true;
        return map;
    }
    const std::uint64_t n = Varint();
    if (failed_ || !CountElements(n)) return map;
    for (std::uint64_t i = 0; i < n && !failed_; ++i) {
        std::string key = String();
        net::Value v = ReadValue(depth);
        if (failed_) break;
        if (!map.emplace(std::move(key), std::move(v)).second) failed_ = true;  // duplicate key
    }
    // A partly read map is never handed out: a failure in any entry empties it.
    if (failed_) map.clear();
    return map;
}

ValueArray WireReader::ReadArray(int depth) {
    ValueArray array;
    if (depth > limits_.max_depth) {
        failed_ = true;
        return array;
    }
    const std::uint64_t n = Varint();
    if (failed_ || !CountElements(n)) return array;
    // Reserving is bounded because CountElements has already held n to the element limit and to
    // the bytes that remain.
    array.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t i = 0; i < n && !failed_; ++i) array.push_back(ReadValue(depth));
    if (failed_) array.clear();
    return array;
}

// depth is the number of containers around this value, and only the Array and Map cases raise it.
// The overloaded Value constructors keep the exact width, since U8 yields a Byte and
// SignedVarint32 an Int32.
net::Value WireReader::ReadValue(int depth) {
    const auto tag = static_cast<ValueTag>(U8());
    if (failed_) return {};
    switch (tag) {
        case ValueTag::Null: return {};
        case ValueTag::False: return false;
        case ValueTag::True: return true;
        case ValueTag::Byte: return U8();
        case ValueTag::Int32: return SignedVarint32();
        case ValueTag::Int64: return SignedVarint();
        case ValueTag::Float: return F32();
        case ValueTag::Double: return F64();
        case ValueTag::String: return String();
        case ValueTag::Vector3: return Vector3();
        case ValueTag::Quaternion: return Quaternion();
        case ValueTag::ByteArray: return Blob(limits_.max_bytes);
        case ValueTag::Array: return ReadArray(depth + 1);
        case ValueTag::Map: return ReadMap(depth + 1);
    }
    // Reached only for a tag outside the enum, since the cases above all return.
    failed_ = true;
    return {};
}

}  // namespace net
