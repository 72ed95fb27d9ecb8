// The wire format: every value type survives a round trip bit for bit, and every decoder bound
// refuses input just past it while accepting input at it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "net/protocol.h"
#include "math/utf8_text.h"
#include "net/wire.h"

namespace net {
namespace {

// Writes the value into an empty buffer, tag byte first, so the tests can count its bytes or pass
// them straight to DecodeValue.
std::vector<std::uint8_t> EncodeValue(const Value& v) {
    std::vector<std::uint8_t> out;
    WireWriter(out).Value(v);
    return out;
}

// Succeeds only if the reader met no error and used up the input. Without the at_end() check, the
// bytes {0, 0} would pass: the first 0 is already a complete value and the second would go
// unnoticed. An empty optional stands for every kind of refusal, so callers can't tell which bound
// was hit.
std::optional<Value> DecodeValue(const std::vector<std::uint8_t>& bytes, ValueLimits limits = {}) {
    WireReader r(bytes, limits);
    Value v = r.Value();
    if (r.failed() || !r.at_end()) return std::nullopt;
    return v;
}

// Wraps the integer 1 in `depth` single-element arrays: Nested(2) is [[1]] and Nested(0) is the
// bare 1. The depth therefore counts containers, not the integer inside them.
Value Nested(int depth) {
    Value v = 1;
    for (int i = 0; i < depth; ++i) v = ValueArray{v};
    return v;
}

TEST(WireValues, EveryTypeRoundTripsExactly) {
    const Value cases[] = {
        Value(),
        Value(true),
        Value(false),
        Value::Byte(255),
        Value::Int32(0),
        Value::Int32(-1),
        Value::Int32(std::numeric_limits<std::int32_t>::min()),
        Value::Int32(std::numeric_limits<std::int32_t>::max()),
        Value::Int64(std::numeric_limits<std::int64_t>::min()),
        Value::Int64(std::numeric_limits<std::int64_t>::max()),
        Value(1.5f),
        Value(-0.0f),
        Value(1e300),
        Value("Player123"),
        Value(""),
        Value("\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"),  // Cyrillic
        Value(math::Vec3(1, -2, 3.25f)),
        Value(math::Quat(0, 0.7071f, 0, 0.7071f)),
        Value(Bytes{0, 1, 2, 255}),
        Value(ValueArray{1, "a", ValueArray{true}}),
        Value(ValueMap{{"GameMode", 2}, {"PvP", true}, {"Map", "Flat"}}),
    };
    // ASSERT stops before an empty optional is dereferenced. The type is compared separately, so
    // the test does not rely on == to tell an Int32 from an Int64 of the same number.
    for (const Value& v : cases) {
        const auto decoded = DecodeValue(EncodeValue(v));
        ASSERT_TRUE(decoded.has_value()) << ToString(v);
        EXPECT_EQ(*decoded, v) << ToString(v);
        EXPECT_EQ(decoded->type(), v.type());
    }
}

TEST(WireValues, SmallIntegersAreCompact) {
    EXPECT_EQ(EncodeValue(Value::Int32(5)).size(), 2u);  // tag + one varint byte
    EXPECT_EQ(EncodeValue(Value(true)).size(), 1u);
    // One varint byte has seven payload bits, enough for -64 to 63 when shared between the signs.
    // This is the lowest value that fits, and it shows that small negatives are not sign-extended
    // into long varints.
    EXPECT_EQ(EncodeValue(Value::Int32(-64)).size(), 2u);
}

TEST(WireValues, DecoderBoundsHoldAtTheLimitAndRefuseBeyond) {
    struct Case {
        const char* what;
        Value value;
        bool accepted;
    };
    // These rows rely on the default ValueLimits, so changing a default means changing the pairs
    // on either side of it. The element budget is shared by the whole value: two arrays of 600 are
    // each under 1024 but together exceed it. Non-finite numbers are refused at any depth,
    // including as a vector component.
    const Case cases[] = {
        {"nesting 4", Nested(4), true},
        {"nesting 5", Nested(5), false},
        {"1024 elements", Value(ValueArray(1024, Value(0))), true},
        {"1025 elements", Value(ValueArray(1025, Value(0))), false},
        {"elements counted over all containers",
         Value(ValueArray{Value(ValueArray(600, Value(0))), Value(ValueArray(600, Value(0)))}), false},
        {"string of 256 bytes", Value(std::string(256, 'x')), true},
        {"string of 257 bytes", Value(std::string(257, 'x')), false},
        {"map key of 257 bytes", Value(ValueMap{{std::string(257, 'k'), 1}}), false},
        {"bytes of 1024", Value(Bytes(1024, 7)), true},
        {"bytes of 1025", Value(Bytes(1025, 7)), false},
        {"NaN float", Value(std::nanf("")), false},
        {"infinite double", Value(std::numeric_limits<double>::infinity()), false},
        {"NaN inside a vector", Value(math::Vec3(0, std::nanf(""), 0)), false},
        {"NaN deep in a map", Value(ValueMap{{"a", ValueArray{Value(std::nanf(""))}}}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeValue(EncodeValue(c.value)).has_value(), c.accepted) << c.what;
    }
}

TEST(WireValues, MalformedBytesAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Each row is written by hand because the encoder would not produce such input. The first byte
    // is the tag; strings, arrays and maps follow it with a length or count. The string row
    // announces 10 bytes but supplies one, and the array row announces 65535 elements (127 +
    // 127*128 + 3*16384) with nothing behind them, so a count has to be checked against the input
    // that remains.
    const Case cases[] = {
        {"empty", {}},
        {"unknown tag", {200}},
        {"truncated int32", {4, 0x80}},
        {"int32 out of range", {4, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"varint longer than 10 bytes", {5, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}},
        {"string longer than the input", {8, 10, 'a'}},
        {"invalid UTF-8", {8, 2, 0xC3, 0x28}},
        {"overlong UTF-8 slash", {8, 2, 0xC0, 0xAF}},
        {"UTF-8 surrogate", {8, 3, 0xED, 0xA0, 0x80}},
        {"array count larger than the input", {12, 0xFF, 0xFF, 0x03}},
        {"duplicate map key", {13, 2, 1, 'a', 0, 1, 'a', 0}},
        {"trailing byte", {0, 0}},
        {"truncated float", {6, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_FALSE(DecodeValue(c.bytes).has_value()) << c.what;
}

TEST(Utf8, ValidityAndCutting) {
    EXPECT_TRUE(math::IsValidUtf8("plain"));
    EXPECT_TRUE(math::IsValidUtf8("\xF0\x9F\x98\x80"));  // U+1F600
    EXPECT_FALSE(math::IsValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
    EXPECT_FALSE(math::IsValidUtf8("\x80"));
    // The literal is split before "c" because a hex escape takes every hex digit that follows, and
    // c is one. The string is four bytes but three code points.
    EXPECT_EQ(math::CountCodePoints("a\xD0\xB1" "c"), 3u);
    // The limit counts code points, not bytes: two of the three two-byte letters remain, four
    // bytes in all, and no letter is cut in half.
    EXPECT_EQ(math::TruncateCodePoints("\xD0\xB1\xD0\xB1\xD0\xB1", 2), "\xD0\xB1\xD0\xB1");
}

TEST(WireMessages, RoundTripKeepsEveryField) {
    Instantiate m;
    m.id = 4097;
    m.path = "Blocks/x1x2x";
    m.position = {1, 2, 3};
    m.rotation = {0, 0, 0, 1};
    m.group = 3;
    m.room_object = true;
    m.data = {Value::Int32(12)};
    // Encode and decode go through the message variant, so std::get below also checks the type: it
    // throws if another alternative came back.
    const auto decoded = DecodeClientMessage(Encode(m));
    ASSERT_TRUE(decoded.has_value());
    const auto& back = std::get<Instantiate>(*decoded);
    EXPECT_EQ(back.id, m.id);
    EXPECT_EQ(back.path, m.path);
    EXPECT_EQ(back.position.z, 3);
    EXPECT_EQ(back.group, 3);
    EXPECT_TRUE(back.room_object);
    EXPECT_EQ(back.data, m.data);

    RoomJoined j;
    j.name = "Room";
    j.actor = 3;
    j.master = 1;
    j.room_time = 12.5;
    j.players = {{1, "A", {{"Team", Value::Byte(1)}}}, {3, "B", {}}};
    j.id_block = 3 * kIdBlockSize;
    const auto joined = DecodeServerMessage(Encode(j));
    ASSERT_TRUE(joined.has_value());
    const auto& jb = std::get<RoomJoined>(*joined);
    EXPECT_EQ(jb.players.size(), 2u);
    EXPECT_EQ(jb.players[0].properties.at("Team"), Value::Byte(1));
    EXPECT_EQ(jb.room_time, 12.5);
}

TEST(WireMessages, DecodersRefuseWhatIsOutOfRange) {
    // A message of the other direction, an unknown type, a trailing byte, a bad enumeration,
    // a NaN position, an oversized message.
    std::vector<std::uint8_t> trailing = Encode(ClientMessage(Ping{1.0}));
    // The Ping in front is complete, so the extra byte is the only thing wrong with it.
    trailing.push_back(0);
    std::vector<std::uint8_t> bad_target = Encode(ClientMessage(Call{1, "UseRpc", Target::All, 0, {}}));
    // The sum is index 9, just past the last letter of the name. It holds while the id fits in one
    // byte and the name has six letters; changing either moves the target, and the test would
    // corrupt another field.
    bad_target[1 + 1 + 1 + 6] = 9;  // type, id, name length, "UseRpc", target
    Instantiate nan_object;
    nan_object.id = 4096;
    nan_object.path = "Objects/Barrel";
    nan_object.position = {0, std::nanf(""), 0};
    // One byte over the limit, with a known type in front so that it is not refused as an unknown
    // message.
    std::vector<std::uint8_t> oversized(kMaxReliableMessage + 1, 0);
    oversized[0] = static_cast<std::uint8_t>(MessageType::Ping);

    EXPECT_FALSE(DecodeClientMessage(Encode(ServerMessage(Pong{1, 2}))).has_value());
    EXPECT_FALSE(DecodeClientMessage(std::vector<std::uint8_t>{250}).has_value());
    EXPECT_FALSE(DecodeClientMessage(trailing).has_value());
    EXPECT_FALSE(DecodeClientMessage(bad_target).has_value());
    EXPECT_FALSE(DecodeClientMessage(Encode(nan_object)).has_value());
    EXPECT_FALSE(DecodeClientMessage(oversized).has_value());
}

TEST(Nicknames, AreSanitised) {
    // Only the angle brackets go; the letters and the slash between them stay, so markup turns
    // into plain text.
    EXPECT_EQ(SanitiseNickname("<b>Bob</b>"), "bBob/b");
    EXPECT_EQ(SanitiseNickname(std::string(30, 'x')), std::string(24, 'x'));
    // A control character is removed, not replaced by a space.
    EXPECT_EQ(SanitiseNickname("tab\there"), "tabhere");
}

}  // namespace
}  // namespace net
