// FieldWriter and FieldReader: the two sides of one message description. A message lists its
// fields once, in wire order, as calls on an archive (see protocol.cpp):
//
//     void Fields(auto& a, Of<Hello> auto& m) { a.U16(m.protocol); a.String(m.game_version, 64); ... }
//
// With a FieldWriter the calls append the fields; with a FieldReader the same calls read them
// back, each one bounded, so the encoder and the decoder of a message cannot disagree. A reader
// that meets bad input turns failed() (through its WireReader) and stays failed.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "net/wire.h"

namespace net {

// Matches the message type T and its const form, so that one description serves both archives.
template <typename M, typename T>
concept Of = std::same_as<std::remove_const_t<M>, T>;

class FieldWriter {
public:
    explicit FieldWriter(WireWriter& w) : w_(w) {}

    void U8(std::uint8_t v) { w_.U8(v); }
    void U16(std::uint16_t v) { w_.U16(v); }
    void Bool(bool v) { w_.Bool(v); }
    void F64(double v) { w_.F64(v); }
    void Varint(std::uint32_t v) { w_.Varint(v); }
    void Varint16(std::uint16_t v) { w_.Varint(v); }
    void SignedVarint(std::int32_t v) { w_.SignedVarint(v); }
    void String(const std::string& s, std::size_t /*max_bytes*/ = 0) { w_.String(s); }
    void Blob(const Bytes& b, std::size_t /*max_bytes*/) { w_.Blob(b); }
    void Vector3(math::Vec3 v) { w_.Vector3(v); }
    void Quaternion(math::Quat q) { w_.Quaternion(q); }
    void Map(const ValueMap& map) { w_.Map(map); }
    void Array(const ValueArray& array) { w_.Array(array); }
    void Array(const ValueArray& array, std::size_t /*max_string*/) { w_.Array(array); }

    template <typename E>
    void Enum(E e, E /*last*/) { w_.U8(static_cast<std::uint8_t>(e)); }
    template <typename E>
    void OpenEnum(E e) { w_.U8(static_cast<std::uint8_t>(e)); }
    void Flags(bool bit0, bool bit1) { w_.U8(static_cast<std::uint8_t>((bit0 ? 1 : 0) | (bit1 ? 2 : 0))); }
    void OptionalBool(const std::optional<bool>& v) { w_.U8(v ? (*v ? 2 : 1) : 0); }

    template <typename T, typename Each>
    void List(const std::vector<T>& list, std::size_t /*max_count*/, Each each) {
        w_.Varint(list.size());
        for (const T& element : list) each(*this, element);
    }

private:
    WireWriter& w_;
};

class FieldReader {
public:
    explicit FieldReader(WireReader& r) : r_(r) {}

    bool failed() const { return r_.failed(); }

    void U8(std::uint8_t& v) { v = r_.U8(); }
    void U16(std::uint16_t& v) { v = r_.U16(); }
    void Bool(bool& v) { v = r_.Bool(); }
    void F64(double& v) { v = r_.F64(); }
    void Varint(std::uint32_t& v) { v = r_.Varint32(); }
    // A varint that must fit 16 bits (stream slots).
    void Varint16(std::uint16_t& v) {
        const std::uint32_t wide = r_.Varint32();
        if (wide > 0xFFFF) r_.Fail();
        v = static_cast<std::uint16_t>(wide);
    }
    void SignedVarint(std::int32_t& v) { v = r_.SignedVarint32(); }
    // At most max_bytes of UTF-8; 0 stands for the general string bound of the reader's limits.
    void String(std::string& s, std::size_t max_bytes = 0) { s = r_.String(max_bytes); }
    void Blob(Bytes& b, std::size_t max_bytes) { b = r_.Blob(max_bytes); }
    void Vector3(math::Vec3& v) { v = r_.Vector3(); }
    void Quaternion(math::Quat& q) { q = r_.Quaternion(); }
    void Map(ValueMap& map) { map = r_.Map(); }
    void Array(ValueArray& array) { array = r_.Array(); }
    void Array(ValueArray& array, std::size_t max_string) { array = r_.Array(max_string); }

    // An enumeration byte that must name a member up to last.
    template <typename E>
    void Enum(E& e, E last) {
        const std::uint8_t v = r_.U8();
        if (v > static_cast<std::uint8_t>(last)) r_.Fail();
        e = static_cast<E>(v);
    }
    // An enumeration byte taken as it is: it may name a member this build does not know.
    template <typename E>
    void OpenEnum(E& e) { e = static_cast<E>(r_.U8()); }
    // Two booleans in one byte (bit 0 and bit 1); any other bit set is malformed.
    void Flags(bool& bit0, bool& bit1) {
        const std::uint8_t v = r_.U8();
        if (v > 3) r_.Fail();
        bit0 = v & 1;
        bit1 = v & 2;
    }
    // 0 absent, 1 false, 2 true.
    void OptionalBool(std::optional<bool>& v) {
        const std::uint8_t b = r_.U8();
        if (b > 2) r_.Fail();
        v = b == 0 ? std::nullopt : std::optional<bool>(b == 2);
    }

    // A varint count of at most max_count, then the elements. Every element takes at least one
    // byte, so a count beyond the bytes left is refused before anything is allocated.
    template <typename T, typename Each>
    void List(std::vector<T>& list, std::size_t max_count, Each each) {
        const std::uint64_t n = r_.Varint();
        if (n > max_count || n > r_.remaining()) {
            r_.Fail();
            return;
        }
        list.resize(static_cast<std::size_t>(n));
        for (T& element : list) {
            each(*this, element);
            if (r_.failed()) return;
        }
    }

private:
    WireReader& r_;
};

}  // namespace net
