// Stream payloads and channel-1 datagrams: quantised transforms stay close, datagrams stay
// within their size and split when full, and a malformed datagram is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "net/stream_batch.h"
#include "net/stream_codec.h"

namespace net {
namespace {

// The rotation angle between two orientations, in degrees. q and -q are the same rotation, hence
// the absolute value of the dot product; min keeps rounding from pushing it above 1, where acos
// gives NaN.
float Angle(math::Quat a, math::Quat b) {
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2 * std::acos(std::min(1.0f, dot)) * 57.29578f;
}

// The axis may have any length but zero, as it is divided by its length. Half the angle goes into
// the quaternion: 90 degrees about y gives about {0, 0.707, 0, 0.707}.
math::Quat AxisAngle(math::Vec3 axis, float degrees) {
    const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    const float h = degrees / 57.29578f / 2;
    const float s = std::sin(h) / len;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

TEST(StreamCodec, FixedSequenceReadsBackInOrder) {
    StreamWriter w;
    w.Bool(true);
    w.Int32(-7);
    w.Int32(123456);
    w.Float(0.333f);
    w.String("sign text");
    w.Byte(2);
    StreamReader r(w.bytes());
    EXPECT_TRUE(r.Bool());
    EXPECT_EQ(r.Int32(), -7);
    EXPECT_EQ(r.Int32(), 123456);
    EXPECT_EQ(r.Float(), 0.333f);
    EXPECT_EQ(r.String(), "sign text");
    EXPECT_EQ(r.Byte(), 2);
    // Asked before the extra read below: using up the payload exactly is not a failure, reading
    // past it is.
    EXPECT_TRUE(r.at_end());
    EXPECT_FALSE(r.failed());
    r.Bool();  // past the end
    EXPECT_TRUE(r.failed());
}

TEST(StreamCodec, QuantisedTransformsStayClose) {
    const math::Quat rotations[] = {
        math::Quat::Identity(),       AxisAngle({0, 1, 0}, 90),     AxisAngle({0, 1, 0}, -179),
        AxisAngle({1, 1, 0}, 33),     AxisAngle({0.2f, -1, 0.5f}, 271), {0.5f, -0.5f, 0.5f, -0.5f},
    };
    // Among the rotations are one with all four components of equal size and one beyond 180
    // degrees. The result may come back with its sign flipped, which Angle ignores.
    for (const math::Quat& q : rotations) {
        StreamWriter w;
        w.Rotation(q);
        ASSERT_EQ(w.size(), 4u);
        StreamReader r(w.bytes());
        EXPECT_LT(Angle(q, r.Rotation()), 0.25f);
    }
    // Six bytes give 16 bits an axis. Over -1024 to 1024 that is a step of about 1/32, so rounding
    // is off by about 1/64 at most.
    const math::Vec3 positions[] = {{0, 0, 0}, {12.3f, 1.01f, -400.7f}, {-1023.9f, 1023.9f, 0.01f}};
    for (const math::Vec3& p : positions) {
        StreamWriter w;
        w.Position(p);
        ASSERT_EQ(w.size(), 6u);
        StreamReader r(w.bytes());
        const math::Vec3 back = r.Position();
        EXPECT_NEAR(back.x, p.x, 1.0 / 64);
        EXPECT_NEAR(back.y, p.y, 1.0 / 64);
        EXPECT_NEAR(back.z, p.z, 1.0 / 64);
    }
    StreamWriter w;
    w.Heading(-90);
    w.Position({5000, 0, std::nanf("")});  // clamped, and a NaN becomes 0
    StreamReader r(w.bytes());
    EXPECT_NEAR(r.Heading(), 270, 0.01);
    const math::Vec3 clamped = r.Position();
    EXPECT_NEAR(clamped.x, 1024, 0.05);
    EXPECT_EQ(clamped.z, 0);
}

TEST(StreamBatches, PackSplitAndDecode) {
    std::vector<std::uint8_t> payload(100, 7);
    std::vector<StreamEntry> entries;
    // 30 payloads of 100 bytes exceed two datagrams, so at least three are needed. Even entries
    // are keyed by id and odd ones go by slot; the id is 4096 plus the slot, which lets the
    // decoded pair be checked. The entries point at one shared payload, which must outlive them.
    for (int i = 0; i < 30; ++i) {
        StreamEntry e;
        e.slot = static_cast<std::uint16_t>(i);
        e.id = 4096 + i;
        e.component = 1;
        e.full_key = i % 2 == 0;
        e.payload = payload;
        entries.push_back(e);
    }
    std::uint16_t sequence = 65534;  // wraps while sending
    std::vector<std::vector<std::uint8_t>> datagrams;
    EncodeStreamBatches(true, sequence, entries, [&](std::span<const std::uint8_t> d) {
        datagrams.emplace_back(d.begin(), d.end());
    });
    ASSERT_GE(datagrams.size(), 3u);
    std::size_t decoded = 0;
    // One before the first number sent, so that the first datagram is checked as well. The numbers
    // run 65534, 65535, 0, and SequenceNewer has to take the 0 as later.
    std::uint16_t previous = 65533;
    for (const auto& d : datagrams) {
        EXPECT_LE(d.size(), kMaxDatagram);
        auto batch = DecodeStreamBatch(d);
        ASSERT_TRUE(batch.has_value());
        EXPECT_TRUE(batch->from_server);
        EXPECT_TRUE(SequenceNewer(batch->sequence, previous));
        previous = batch->sequence;
        for (const StreamEntry& e : batch->entries) {
            EXPECT_EQ(e.payload.size(), 100u);
            if (e.full_key) {
                EXPECT_EQ(e.id, 4096u + e.slot);
            }
        }
        decoded += batch->entries.size();
    }
    EXPECT_EQ(decoded, entries.size());

    std::vector<std::uint8_t> broken = datagrams[0];
    broken.resize(broken.size() - 1);
    EXPECT_FALSE(DecodeStreamBatch(broken).has_value());
    std::vector<std::uint8_t> too_big(kMaxDatagram + 1, 0);
    // Gives the oversized datagram a valid type, so that the type is not what gets it refused.
    too_big[0] = static_cast<std::uint8_t>(MessageType::ClientStreams);
    EXPECT_FALSE(DecodeStreamBatch(too_big).has_value());
}

std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

// Takes two digits a byte; an odd digit at the end is ignored, and a pair without hex digits makes
// stoi throw.
std::vector<std::uint8_t> FromHex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

std::vector<std::vector<std::uint8_t>> Encoded(bool from_server, std::uint16_t sequence, std::span<const StreamEntry> entries) {
    std::vector<std::vector<std::uint8_t>> out;
    EncodeStreamBatches(from_server, sequence, entries, [&](std::span<const std::uint8_t> d) { out.emplace_back(d.begin(), d.end()); });
    return out;
}

// Leaves id and full_key at their defaults, which makes it an entry by slot. The payload is a
// view: the bytes must outlive the entry.
StreamEntry Slotted(std::uint16_t slot, std::uint8_t component, std::span<const std::uint8_t> payload) {
    StreamEntry e;
    e.slot = slot;
    e.component = component;
    e.payload = payload;
    return e;
}

StreamEntry Keyed(ObjectId id, std::uint16_t slot, std::uint8_t component, std::span<const std::uint8_t> payload) {
    StreamEntry e = Slotted(slot, component, payload);
    e.id = id;
    e.full_key = true;
    return e;
}

// The streams of one object share one header: its slot with the component set in the low two
// bits (components 0 and 1) or a mask after it, then each component's length and payload.
TEST(StreamBatches, OneHeaderPerObjectPinnedBytes) {
    const std::uint8_t a[] = {0xAA};
    const std::uint8_t b[] = {2, 3};
    const std::uint8_t c[] = {4};
    struct Case {
        const char* what;
        bool from_server;
        std::vector<StreamEntry> entries;
        const char* hex;
    };
    // The sequence 0x0102 goes out low byte first, as 0201. Slot 5 gives 5 * 4 + 1 = 0x15 with
    // component 0, + 3 = 0x17 with both 0 and 1, and + 0 = 0x14 when a mask follows; components 1
    // and 4 make the mask 2 + 16 = 0x12. Slot 64 gives 257, more than the 127 that fit one varint
    // byte.
    const Case cases[] = {
        {"a prop: component 0 alone", false, {Slotted(5, 0, a)}, "100201" "00" "15" "01aa"},
        {"a player: components 0 and 1", false, {Slotted(5, 1, b), Slotted(5, 0, a)}, "100201" "00" "17" "01aa" "020203"},
        {"component 1 alone", true, {Slotted(5, 1, b)}, "580201" "00" "16" "020203"},
        {"other components: a mask follows", false, {Slotted(5, 4, c), Slotted(5, 1, b)}, "100201" "00" "14" "12" "020203" "0104"},
        {"a slot of two bytes", false, {Slotted(64, 0, a)}, "100201" "00" "8102" "01aa"},
        {"the last entry of a component wins", false, {Slotted(5, 0, c), Slotted(5, 0, a)}, "100201" "00" "15" "01aa"},
        {"entries of one object grouped wherever they are listed", false,
         {Slotted(5, 1, b), Slotted(6, 0, c), Slotted(5, 0, a)}, "100201" "00" "17" "01aa" "020203" "19" "0104"},
        {"keyed from the server: slot, id, mask", true, {Keyed(4097, 40, 0, a), Keyed(4097, 40, 1, b)},
         "580201" "01" "28" "8120" "03" "01aa" "020203"},
        {"keyed from a client: id, mask", false, {Keyed(4097, 0, 2, c)}, "100201" "01" "8120" "04" "0104"},
        {"keyed objects come first", false, {Slotted(5, 0, a), Keyed(4097, 0, 0, c)}, "100201" "01" "8120" "01" "0104" "15" "01aa"},
        {"component 16 is not sent", false, {Slotted(5, 16, a)}, ""},
    };
    for (const Case& k : cases) {
        const auto datagrams = Encoded(k.from_server, 0x0102, k.entries);
        if (*k.hex == 0) {
            EXPECT_TRUE(datagrams.empty()) << k.what;
            continue;
        }
        ASSERT_EQ(datagrams.size(), 1u) << k.what;
        EXPECT_EQ(Hex(datagrams[0]), k.hex) << k.what;
        const auto batch = DecodeStreamBatch(datagrams[0]);
        ASSERT_TRUE(batch.has_value()) << k.what;
        // Decoded per component, the latest payload of each stream comes back.
        std::map<std::pair<std::uint64_t, int>, std::string> sent, got;
        // A later entry of the same stream overwrites an earlier one, which is the rule the
        // encoder follows. The key holds id and slot, so an entry has to come back with both; the
        // client's keyed form carries no slot, and its rows therefore use slot 0.
        for (const StreamEntry& e : k.entries) sent[{std::uint64_t{e.id} << 16 | e.slot, e.component}] = Hex(e.payload);
        for (const StreamEntry& e : batch->entries) got[{std::uint64_t{e.id} << 16 | e.slot, e.component}] = Hex(e.payload);
        EXPECT_EQ(got, sent) << k.what;
    }
}

TEST(StreamBatches, MalformedDatagramsAreRefused) {
    struct Case {
        const char* what;
        const char* hex;
        bool accepted;
    };
    // Two hex digits make a byte, so these are payloads of 512 and 513 bytes, the largest accepted
    // and one more. Their datagrams are far below kMaxDatagram, so the payload length alone
    // decides.
    const std::string big(2 * 512, 'e');
    const std::string too_big(2 * 513, 'e');
    const Case cases[] = {
        {"well formed", "10000000" "15" "01aa", true},
        {"a heartbeat", "100000" "00", true},
        {"an empty component set", "10000000" "14" "00", false},
        {"a component past 15", "10000000" "14" "808004" "01aa", false},
        {"slot 65535", "10000000" "fdff0f" "01aa", true},
        {"slot 65536", "10000000" "818010" "01aa", false},
        {"a payload cut short", "10000000" "15" "02aa", false},
        {"a component of the set missing", "10000000" "17" "01aa", false},
        {"more keyed objects than bytes", "10000009" "8120" "01" "01aa", false},
        {"keyed with an empty set", "10000001" "8120" "00", false},
        {"a type of channel 0", "11000000" "15" "01aa", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeStreamBatch(FromHex(c.hex)).has_value(), c.accepted) << c.what;
    }
    EXPECT_TRUE(DecodeStreamBatch(FromHex("10000000" "15" "8004" + big)).has_value());
    EXPECT_FALSE(DecodeStreamBatch(FromHex("10000000" "15" "8104" + too_big)).has_value());
}

TEST(StreamBatches, AnObjectStaysInOneDatagramUnlessItFillsMoreThanOne) {
    // A prop costs 1 + 1 + 100 bytes, for head, length and payload; 11 of them and the 4 bytes in
    // front make 1126. The player shares one head: 1 + 2 * (1 + 40) = 83.
    const std::vector<std::uint8_t> prop(100, 1), part(40, 2), big(100, 3);
    std::vector<StreamEntry> entries;
    for (std::uint16_t slot = 0; slot < 11; ++slot) entries.push_back(Slotted(slot, 0, prop));
    // 11 props fill 1126 bytes: the player's 83 bytes go to the next datagram, whole.
    entries.push_back(Slotted(20, 0, part));
    entries.push_back(Slotted(20, 1, part));
    // 16 components of 100 bytes fill more than a datagram: this one is split.
    for (std::uint8_t component = 0; component < 16; ++component) entries.push_back(Slotted(30, component, big));
    const auto datagrams = Encoded(false, 0, entries);
    // The props, then the player with the first part of slot 30, then the rest of slot 30.
    ASSERT_EQ(datagrams.size(), 3u);
    std::map<std::uint16_t, std::vector<std::size_t>> datagrams_of;  // slot -> datagram per entry
    std::size_t decoded = 0;
    for (std::size_t i = 0; i < datagrams.size(); ++i) {
        EXPECT_LE(datagrams[i].size(), kMaxDatagram);
        const auto batch = DecodeStreamBatch(datagrams[i]);
        ASSERT_TRUE(batch.has_value());
        for (const StreamEntry& e : batch->entries) datagrams_of[e.slot].push_back(i);
        decoded += batch->entries.size();
    }
    EXPECT_EQ(decoded, entries.size());
    EXPECT_EQ(datagrams_of[20], (std::vector<std::size_t>{1, 1}));
    EXPECT_EQ(datagrams_of[30].size(), 16u);
    // The object that has to be split starts in the room left after the player instead of a new
    // datagram.
    EXPECT_EQ(datagrams_of[30].front(), 1u);
    EXPECT_EQ(datagrams_of[30].back(), 2u);
}

TEST(StreamBatches, OneGroupingServesEveryReceiverLessItsOwnStreams) {
    const std::vector<std::uint8_t> a(8, 0xa), b(3, 0xb), c(5, 0xc);
    // Senders 1 and 2 own slots 1 and 2; slot 3 changed hands within the flush, so its two
    // components came from different senders.
    const std::vector<StreamEntry> entries = {Slotted(1, 0, a), Slotted(2, 0, b), Slotted(1, 1, b),
                                              Slotted(3, 0, c), Slotted(3, 1, a)};
    // Runs parallel to `entries`: senders[i] sent entries[i]. Leaving out sender 1 keeps slot 2
    // and component 1 of slot 3, two entries; leaving out sender 2 keeps three.
    const std::vector<std::uint32_t> senders = {1, 2, 1, 1, 2};
    const StreamBatchEncoder encoder(entries, senders);
    struct Case {
        const char* what;
        std::optional<std::uint32_t> excluded;
    };
    const Case cases[] = {{"nobody left out", std::nullopt}, {"sender 1", 1}, {"sender 2", 2}, {"a sender with nothing", 9}};
    for (const Case& k : cases) {
        std::vector<StreamEntry> expected;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // An empty optional differs from every number, so with nobody excluded all five
            // entries are expected.
            if (senders[i] != k.excluded) expected.push_back(entries[i]);
        }
        // Exactly the entries of the others, each once.
        std::vector<std::vector<std::uint8_t>> got;
        std::uint16_t sequence = 7;
        const std::size_t packed = encoder.Encode(true, sequence, k.excluded,
                                                  [&](std::span<const std::uint8_t> d) { got.emplace_back(d.begin(), d.end()); });
        EXPECT_EQ(packed, expected.size()) << k.what;
        // What is left fits one datagram in each case, so the number moves from 7 to 8.
        EXPECT_EQ(sequence, 8) << k.what;
        // Multisets, so that an entry packed twice is noticed.
        std::multiset<std::pair<std::uint16_t, std::uint8_t>> want, have;
        for (const StreamEntry& e : expected) want.insert({e.slot, e.component});
        for (const auto& d : got) {
            const auto batch = DecodeStreamBatch(d);
            ASSERT_TRUE(batch.has_value()) << k.what;
            for (const StreamEntry& e : batch->entries) have.insert({e.slot, e.component});
        }
        EXPECT_EQ(have, want) << k.what;
    }
}

TEST(StreamBatches, SequencesWidenAcrossWrapAround) {
    struct Case {
        std::uint16_t sequence;
        std::int64_t newest;
        std::int64_t widened;
    };
    // The result has the same low 16 bits as the sequence and is the candidate nearest to
    // `newest`. For 2 against 65534 the choice is between 2 and 65538, and 65538 is just 4 away;
    // 40000 against 0 is more than 32768 ahead, so it becomes -25536.
    const Case cases[] = {
        {5, 0, 5},
        {65535, 0, -1},              // just before the first one
        {2, 65534, 65538},           // past the wrap
        {65534, 65538, 65534},       // a late one from before the wrap
        {10, 10 + 3 * 65536, 10 + 3 * 65536},
        {static_cast<std::uint16_t>(40000), 0, 40000 - 65536},  // more than half behind reads as older
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WidenSequence(c.sequence, c.newest), c.widened) << c.sequence << " against " << c.newest;
    }
}

TEST(StreamBatches, MovingObjectCostsTenBytesPerEntry) {
    // One moving character: position and heading, 8 bytes, behind a one-byte head and length.
    StreamWriter w;
    w.Position({10, 1, 10});
    w.Heading(45);
    std::vector<StreamEntry> entries(9);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Slots 0 to 8 keep the head within one byte: 8 * 4 + 1 = 33. The component stays at its
        // default, which needs no mask.
        entries[i].slot = static_cast<std::uint16_t>(i);
        entries[i].payload = w.bytes();
    }
    std::uint16_t sequence = 0;
    std::size_t size = 0;
    EncodeStreamBatches(true, sequence, entries, [&](std::span<const std::uint8_t> d) { size = d.size(); });
    // Three bytes of type and sequence, one for the count of keyed objects, then nine entries of 1
    // + 1 + 8 bytes: 94 in all.
    EXPECT_EQ(size, 3 + 1 + 9 * 10u);
}

}  // namespace
}  // namespace net
