// The bytes of every message kind, pinned, and the bound of every field that has one. Each pinned
// case sets every field to something other than its default, so a field that the encoder drops,
// moves or widens changes the bytes, and a field that the decoder skips comes back changed when
// the decoded message is encoded again.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>
#include <vector>

#include "net/protocol.h"

namespace net {
namespace {

// Two tables pair messages with their encoding in hex, and two tests use them in opposite
// directions. One encodes the message and compares; the other decodes the hex, encodes the result,
// compares again and then tries every shorter prefix. Comparing hex text means the message types
// need no equality operator, and a mismatch prints the bytes. A third test leaves the tables
// aside: it builds messages at and beyond a limit and asks only whether the decoder takes them.
// The template lets the same helpers serve both directions.
template <typename Message>
struct Case {
    const char* what;
    // Holds the whole variant and not one concrete message, so index() tells which kind the case
    // covers.
    Message message;
    const char* hex;  // the encoded bytes, two digits each
};

// Writes the high four bits first and in lower case, so 0x5e becomes "5e". The pinned strings must
// be lower case too, because they are compared as text.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : bytes) {
        s.push_back(kDigits[b >> 4]);
        s.push_back(kDigits[b & 15]);
    }
    return s;
}

std::vector<std::uint8_t> FromHex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    // Adding 1 to i, instead of subtracting 1 from the size, keeps an empty string from wrapping
    // around. A single digit left at the end is ignored.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        // A pair such as "zz" makes stoi throw, so a typing error of that kind in a pinned string
        // fails the test instead of turning into a byte.
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

// The values are picked so that a change of width or sign shows. Int32 -2 is zigzag coded as 03,
// after its type tag 04. The Int64 value, 2 to the power 40, does not fit 32 bits and takes six
// bytes. The map name has four letters but a length of 5, since lengths count UTF-8 bytes. The
// keys stand in the order in which the pinned bytes hold them.
const ValueMap kMixedMap = {
    {"GameMode", Value::Int32(-2)},
    {"Map", "Fl\xC3\xA4t"},
    {"PvP", true},
    {"Seed", Value::Int64(1LL << 40)},
    {"Team", Value::Byte(7)},
};
// Together with the map above this reaches the value tags 00 to 0d, with false and true having a
// tag each (01 and 02). Floats are little-endian, so 2.5f is 00002040 after tag 06, while the
// double keeps its eight bytes after tag 07. The nested 300 is zigzag coded to 600 and written as
// d804. Array and map sit inside the array so that nesting is pinned as well.
const ValueArray kMixedArray = {
    Value(),
    Value(2.5f),
    Value(-0.125),
    Value(math::Vec3(1, -2, 3)),
    Value(math::Quat(0, 0.5f, 0, 1)),
    Value(Bytes{0, 255}),
    Value(ValueArray{false, "x"}),
    Value(ValueMap{{"k", Value::Int32(300)}}),
};

// The first byte of each string is the message type. Actor numbers are zigzag coded, so 70 becomes
// 140 and is written 8c01, while -3 becomes 05. Object ids are plain varints: 0xFFFFFFFF takes
// five bytes, ffffffff0f. Kinds with optional or flag fields have more than one case: in
// SetRoomFlags 00 means unchanged, 01 false and 02 true, and in CreateRoom bit 0 is visible and
// bit 1 is open.
const std::vector<Case<ClientMessage>>& ClientCases() {
    // Built on the first call and then kept, so the reference handed out stays valid for every
    // test that walks the table.
    static const std::vector<Case<ClientMessage>> cases = {
        {"Hello", Hello{.protocol = 7, .game_version = "Orvik1.2", .region = 3, .nickname = "N\xC3\xAFk"},
         "010700084f7276696b312e3203044ec3af6b00"},
        {"SetNickname", SetNickname{.nickname = "Bob"},
         "0203426f62"},
        {"CreateRoom", CreateRoom{.name = "Room", .max_players = 300, .visible = false, .open = true,
                                  .properties = kMixedMap, .lobby_keys = {"Map", "PvP"}, .password = "pw"},
         "0304526f6f6d2c0102050847616d654d6f64650403034d61700805466cc3a474035076500204536565640580"
         "8080808040045465616d030702034d617003507650027077"},
        {"CreateRoom, visible and closed", CreateRoom{.name = "R", .max_players = 1, .visible = true, .open = false,
                                                     .properties = {}, .lobby_keys = {}, .password = ""},
         "030152010001000000"},
        {"JoinRoom", JoinRoom{.name = "Room", .password = "pw"},
         "0404526f6f6d02707700"},
        {"JoinRoom with a ticket", JoinRoom{.name = "R", .password = "", .ticket = "9.ab"},
         "0401520004392e6162"},
        {"LeaveRoom", LeaveRoom{},
         "05"},
        {"SetProperties", SetProperties{.player = true, .request = 200, .set = kMixedMap,
                                        .add = {{"Kills", Value::Int32(1)}}, .expected = {{"Map", Value()}}},
         "0601c801050847616d654d6f64650403034d61700805466cc3a4740350765002045365656405808080808040"
         "045465616d030701054b696c6c73040201034d617000"},
        {"SetRoomFlags, false and unchanged", SetRoomFlags{.visible = false, .open = std::nullopt},
         "070100"},
        {"SetRoomFlags, unchanged and true", SetRoomFlags{.visible = std::nullopt, .open = true},
         "070002"},
        {"SetMaster", SetMaster{.actor = 70},
         "088c01"},
        {"Kick", Kick{.actor = -3},
         "0905"},
        {"Instantiate", Instantiate{.id = 4097, .path = "Blocks/x1x2x", .position = {1, 2.5f, -3},
                                    .rotation = {0, 0.7071f, 0, 0.7071f}, .group = 9, .room_object = true,
                                    .data = kMixedArray},
         "0a81200c426c6f636b732f78317832780000803f00002040000040c0000000008104353f000000008104353f"
         "09010800060000204007000000000000c0bf090000803f000000c0000040400a000000000000003f00000000"
         "0000803f0b0200ff0c02010801780d01016b04d804"},
        {"Destroy", Destroy{.id = 0xFFFFFFFFu},
         "0bffffffff0f"},
        {"RequestOwnership", RequestOwnership{.id = 8192, .expected_owner = 2},
         "0c804004"},
        {"Call", Call{.id = 4096, .name = "TakeDamage", .target = Target::Player, .target_actor = 5,
                      .args = {Value(10.0f), Value("x")}},
         "0d80200a54616b6544616d616765030a020600002041080178"},
        {"Ping", Ping{.client_time = 1.25},
         "0e000000000000f43f"},
        {"RequestIdBlock", RequestIdBlock{.count = 64},
         "0f40"},
        {"InstantiateMany", InstantiateMany{.creations = {
                                {.id = 4097, .path = "Blocks/x", .position = {1, 0, 0}, .rotation = {0, 0, 0, 1},
                                 .group = 2, .room_object = true, .data = {Value::Int32(3)}},
                                {.id = 4098, .path = "Blocks/y", .rotation = {0, 0, 0, 1}}}},
         "1102812008426c6f636b732f780000803f00000000000000000000000000000000000000000000803f02010104"
         "06822008426c6f636b732f790000000000000000000000000000000000000000000000000000803f000000"},
        {"RequestHold", RequestHold{.id = 8192, .expected_owner = 2},
         "12804004"},
        {"ReleaseHold", ReleaseHold{.id = 8192},
         "138040"},
        {"StreamKeyframe", StreamKeyframe{.sequence = 0x0102, .states = {{4097, 3, {5, 6, 7}}, {4098, 0, {}}}},
         "5e0201" "02" "812003" "03050607" "822000" "00"},
    };
    return cases;
}

// Types here start at 40 for Welcome, above the client's own kinds; the exception is
// StreamKeyframe, which has type 5e in both tables. Near the start of RoomJoined, 06 and 02 are
// actor 3 and master 1 after zigzag coding, the next eight bytes are the double 12.5, and 1000 is
// the player limit of 16 in two little-endian bytes. Its last bytes, 8060, are the id block at
// 12288. Slots are varints, so 300 is ac02 and 0xFFFF is ffff03.
const std::vector<Case<ServerMessage>>& ServerCases() {
    static const std::vector<Case<ServerMessage>> cases = {
        {"Welcome", Welcome{.protocol = 9, .server_version = "orvik-server 1.0"},
         "400900106f7276696b2d73657276657220312e30"},
        {"Bye", Bye{.cause = DisconnectCause::ServerFull},
         "4107"},
        {"LobbyJoined", LobbyJoined{},
         "42"},
        {"RoomList", RoomList{.rooms = {
             {.name = "A", .players = 3, .max_players = 10, .open = false, .has_password = true,
              .properties = {{"Map", "m"}}},
             {.name = "B", .players = 1000, .max_players = 0, .open = true, .has_password = false,
              .properties = {}},
         }},
         "4302014103000a000201034d617008016d0142e80300000100"},
        {"LobbyStats", LobbyStats{.players = 129, .rooms = 5},
         "44810105"},
        {"RoomJoined", RoomJoined{.name = "Room", .actor = 3, .master = 1, .room_time = 12.5, .max_players = 16,
                                  .visible = false, .open = true, .properties = kMixedMap, .lobby_keys = {"Map"},
                                  .players = {{1, "A", {{"Team", Value::Byte(1)}}}, {3, "B", {}}},
                                  .id_block = 3 * kIdBlockSize},
         "4504526f6f6d06020000000000002940100002050847616d654d6f64650403034d61700805466cc3a4740350"
         "765002045365656405808080808040045465616d030701034d61700202014101045465616d03010601420080"
         "60"},
        {"JoinFailed", JoinFailed{.create = true, .reason = JoinError::WrongPassword},
         "460104"},
        {"RoomLeft", RoomLeft{},
         "47"},
        {"PlayerEntered", PlayerEntered{.player = {4, "D\xC3\xBC", {{"Team", Value::Byte(2)}}}},
         "48080344c3bc01045465616d0302"},
        {"PlayerLeft", PlayerLeft{.actor = 4},
         "4908"},
        {"MasterChanged", MasterChanged{.master = 2},
         "4a04"},
        {"NicknameChanged", NicknameChanged{.actor = 2, .nickname = "Neo"},
         "4b04034e656f"},
        {"PropertiesChanged", PropertiesChanged{.player = 2, .sender = -1, .request = 77,
                                                .changed = {{"Map", Value()}, {"PvP", false}}},
         "4c04014d02034d6170000350765001"},
        {"PropertiesRefused", PropertiesRefused{.player = true, .request = 300, .reason = RefusalReason::Conflict},
         "4d01ac0204"},
        {"RoomFlagsChanged", RoomFlagsChanged{.visible = false, .open = true},
         "4e0001"},
        {"ObjectCreated", ObjectCreated{.sender = 2, .id = 8193, .path = "Objects/Barrel", .position = {0, 1, 0},
                                        .rotation = {0, 0, 0, 1}, .group = 1, .owner = 2, .creator = 3,
                                        .room_object = true, .data = kMixedArray,
                                        .streams = {{.component = 1, .slot = 300, .payload = {1, 2, 3}},
                                                    {.component = 0, .slot = 0xFFFF, .payload = {}}}},
         "4f0481400e4f626a656374732f42617272656c000000000000803f0000000000000000000000000000000000"
         "00803f010406010800060000204007000000000000c0bf090000803f000000c0000040400a00000000000000"
         "3f000000000000803f0b0200ff0c02010801780d01016b04d8040201ac020301020300ffff0300"},
        {"ObjectRefused", ObjectRefused{.id = 4096, .reason = RefusalReason::Limit},
         "50802008"},
        {"ObjectDestroyed", ObjectDestroyed{.sender = 1, .id = 4100},
         "51028420"},
        {"OwnerChanged", OwnerChanged{.id = 4096, .owner = 3, .previous = 1, .sender = 3},
         "528020060206"},
        {"OwnershipRefused", OwnershipRefused{.id = 4096, .owner = 7},
         "5380200e"},
        {"CallEvent", CallEvent{.sender = 2, .id = 1, .name = "StartMiniGame", .args = kMixedArray},
         "5404010d53746172744d696e6947616d650800060000204007000000000000c0bf090000803f000000c00000"
         "40400a000000000000003f000000000000803f0b0200ff0c02010801780d01016b04d804"},
        {"Pong", Pong{.client_time = 1.25, .room_time = 1e6},
         "55000000000000f43f0000000080842e41"},
        {"IdBlock", IdBlock{.base = 5 * kIdBlockSize},
         "5680a001"},
        {"StreamSlot", StreamSlot{.slot = 200, .id = 4096},
         "57c8018020"},
        {"Refused", Refused{.message = MessageType::Kick, .reason = RefusalReason::NotAllowed},
         "590901"},
        {"ObjectsCreated", ObjectsCreated{.objects = {
                               {.sender = 1, .id = 4097, .path = "Blocks/x", .rotation = {0, 0, 0, 1}, .owner = 1,
                                .creator = 1, .data = {Value::Int32(3)}},
                               {.sender = 1, .id = 4098, .path = "Blocks/y", .rotation = {0, 0, 0, 1}, .owner = 0,
                                .creator = 1, .room_object = true,
                                .streams = {{.component = 2, .slot = 7, .payload = {9}}}}}},
         "5a0202812008426c6f636b732f780000000000000000000000000000000000000000000000000000803f0002"
         "02000104060002822008426c6f636b732f790000000000000000000000000000000000000000000000000000"
         "803f00000201000102070109"},
        {"Redirect", Redirect{.address = "h:1", .room = "R", .nickname = "N", .ticket = "t", .create = true},
         "5b03683a310152014e017401"},
        {"SnapshotPart", SnapshotPart{.items = 3, .frame_bytes = 300, .data = {1, 2, 3}},
         "5c03ac0203010203"},
        {"HoldChanged", HoldChanged{.id = 4096, .holder = 7},
         "5d80200e"},
        {"StreamKeyframe", StreamKeyframe{.sequence = 0xFFFE, .states = {{8192, 15, {1}}}},
         "5efeff" "01" "8040" "0f" "0101"},
    };
    return cases;
}

// Every alternative of the variant has a case, so a message added later cannot go unpinned.
template <typename Variant>
void ExpectEveryKindPinned(const std::vector<Case<Variant>>& cases) {
    // Collects variant indices, so several cases of the same kind count once.
    std::set<std::size_t> covered;
    for (const auto& c : cases) covered.insert(c.message.index());
    // The bound comes from the variant type itself, so a new alternative lengthens the loop
    // without an edit here. EXPECT lets the loop go on and list every index that lacks a case.
    for (std::size_t i = 0; i < std::variant_size_v<Variant>; ++i) {
        EXPECT_TRUE(covered.contains(i)) << "no pinned case for alternative " << i;
    }
}

// Coverage is checked first, because the comparisons that follow can say nothing about a kind that
// has no case.
TEST(ProtocolBytes, EveryMessageKindHasItsPinnedBytes) {
    ExpectEveryKindPinned(ClientCases());
    ExpectEveryKindPinned(ServerCases());
    for (const auto& c : ClientCases()) EXPECT_EQ(Hex(Encode(c.message)), c.hex) << c.what;
    for (const auto& c : ServerCases()) EXPECT_EQ(Hex(Encode(c.message)), c.hex) << c.what;
}

// The decoder is passed in because the two directions have separate decode functions. An ASSERT
// that fails in here returns from this helper only: the rest of that table is skipped, but the
// caller still runs the other one.
template <typename Variant, typename Decode>
void ExpectRoundTrips(const std::vector<Case<Variant>>& cases, Decode decode) {
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes = FromHex(c.hex);
        const auto decoded = decode(bytes);
        ASSERT_TRUE(decoded.has_value()) << c.what;
        // A decoder that took the bytes for another kind is reported by its index, apart from any
        // difference in the fields.
        EXPECT_EQ(decoded->index(), c.message.index()) << c.what;
        EXPECT_EQ(Hex(Encode(*decoded)), c.hex) << c.what;
        // Any proper prefix is a truncated message and must be refused.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            // The loop starts at length 0, so empty input must be refused as well; for a message
            // of one byte, such as LeaveRoom, that is the only prefix. As a consequence no
            // trailing field may be left out on the wire: JoinRoom without a ticket still has to
            // carry the final 00 for its empty string.
            EXPECT_FALSE(decode(std::span(bytes.data(), n)).has_value()) << c.what << ", first " << n << " bytes";
        }
    }
}

// The lambdas fix the parameter as a span, so the helper can pass either its whole vector or a
// shorter view of it.
TEST(ProtocolBytes, PinnedBytesDecodeToTheSameMessageAndNoPrefixDoes) {
    ExpectRoundTrips(ClientCases(), [](std::span<const std::uint8_t> b) { return DecodeClientMessage(b); });
    ExpectRoundTrips(ServerCases(), [](std::span<const std::uint8_t> b) { return DecodeServerMessage(b); });
}

// Works on its own copy and returns it, which gives the bounds test bytes that no message value
// would encode to. The position must lie inside the message, otherwise at() throws.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

// Picks the decoder from the type byte: values below Welcome, which is 64, go to the client
// decoder and the rest to the server's. CreateRoom with type 3 is thus read as a client message
// and type 87 as a server one. StreamKeyframe exists in both directions but lies above the border,
// so it is tested here only as a server message. Empty input also goes to the server decoder, as
// the first test keeps bytes[0] from being read.
bool Decodes(const std::vector<std::uint8_t>& bytes) {
    const bool from_client = !bytes.empty() && bytes[0] < static_cast<std::uint8_t>(MessageType::Welcome);
    return from_client ? DecodeClientMessage(bytes).has_value() : DecodeServerMessage(bytes).has_value();
}

// Over-long values are handed to Encode as they are, and the verdict comes from Decodes alone.
// Apart from the field under test the messages stay small and valid, so that a refusal points to
// that field.
TEST(ProtocolBytes, EveryFieldBoundHoldsAtItsLimitAndRefusesBeyond) {
    const auto text = [](std::size_t n) { return std::string(n, 'x'); };
    // Every key is the same "k", so the accepted row with 64 keys also shows that the limit counts
    // entries and that repeats are allowed.
    const auto keys = [&](std::size_t n) { return std::vector<std::string>(n, "k"); };
    // The entries keep their default values, so the rows for 1024 and 1025 rooms differ in nothing
    // but the count.
    const auto rooms = [](std::size_t n) { return RoomList{std::vector<RoomListEntry>(n)}; };
    const auto players = [](std::size_t n) {
        RoomJoined m;
        m.players.resize(n);
        return m;
    };
    // Repeats one stream, component 0 in slot 1, n times with a payload of the given size. The row
    // with 16 streams of 512 bytes holds both limits at once, 8192 payload bytes in all.
    const auto streams = [](std::size_t n, std::size_t payload) {
        ObjectCreated m;
        m.streams.assign(n, StreamState{0, 1, Bytes(payload, 0)});
        return m;
    };
    // The parameter type turns a concrete message into the variant for its direction, so each row
    // can name just the message.
    const auto client = [](const ClientMessage& m) { return Encode(m); };
    const auto server = [](const ServerMessage& m) { return Encode(m); };
    struct Bound {
        const char* what;
        // Bytes and not a message, because some rows are patched or written by hand to hold values
        // that the message types cannot express.
        std::vector<std::uint8_t> bytes;
        // A row accepted at the limit and one refused just above it fix the limit exactly. Where
        // only the refusal is listed, the row shows no more than that the limit lies below that
        // size.
        bool accepted;
    };
    // Patched positions count from the type byte. In CreateRoom with the name "R" the type,
    // length, letter and two-byte player limit fill 0 to 4, so the flags are at 5, and the value 4
    // sets a third bit. In the handwritten slots FF FF 03 is 127 + 127 * 128 + 3 * 16384 = 65535,
    // and 80 80 04 is 4 * 16384 = 65536, one too many for 16 bits. The string limit in a call
    // depends on its name: PostMassage may carry 1024 bytes, while SetSingTextRpc is refused at
    // 257.
    const Bound bounds[] = {
        {"game version of 64 bytes", client(Hello{1, text(64), 0, "n"}), true},
        {"game version of 65 bytes", client(Hello{1, text(65), 0, "n"}), false},
        {"nickname of 256 bytes", client(Hello{1, "v", 0, text(256)}), true},
        {"nickname of 257 bytes", client(Hello{1, "v", 0, text(257)}), false},
        {"room name of 65 bytes", client(JoinRoom{text(65), ""}), false},
        {"password of 65 bytes", client(JoinRoom{"R", text(65)}), false},
        {"ticket of 128 bytes", client(JoinRoom{"R", "", text(128)}), true},
        {"ticket of 129 bytes", client(JoinRoom{"R", "", text(129)}), false},
        {"redirect address of 129 bytes", server(Redirect{text(129), "R", "N", "t", false}), false},
        {"64 lobby keys", client(CreateRoom{"R", 0, true, true, {}, keys(64), ""}), true},
        {"65 lobby keys", client(CreateRoom{"R", 0, true, true, {}, keys(65), ""}), false},
        {"lobby key of 65 bytes", client(CreateRoom{"R", 0, true, true, {}, {text(65)}, ""}), false},
        {"room flags with a third bit", Patched(client(CreateRoom{"R", 0, true, true, {}, {}, ""}), 5, 4), false},
        {"room flag 'unchanged' beyond 2", Patched(client(SetRoomFlags{true, true}), 1, 3), false},
        {"path of 128 bytes", client(Instantiate{4096, text(128), {}, {}, 0, false, {}}), true},
        {"path of 129 bytes", client(Instantiate{4096, text(129), {}, {}, 0, false, {}}), false},
        {"call name of 65 bytes", client(Call{1, text(65), Target::All, 0, {}}), false},
        {"last call target", client(Call{1, "c", Target::AllBuffered, 0, {}}), true},
        {"chat line of 1024 bytes", client(Call{1, "PostMassage", Target::Others, 0, {text(1024)}}), true},
        {"chat line of 1025 bytes", client(Call{1, "PostMassage", Target::Others, 0, {text(1025)}}), false},
        {"other call string of 257 bytes", client(Call{1, "SetSingTextRpc", Target::All, 0, {text(257)}}), false},
        {"relayed chat line of 1024 bytes", server(CallEvent{2, 1, "PostMassage", {text(1024)}}), true},
        {"relayed chat line of 1025 bytes", server(CallEvent{2, 1, "PostMassage", {text(1025)}}), false},
        {"call target past the last", Patched(client(Call{1, "c", Target::All, 0, {}}), 4, 5), false},
        {"1024 listed rooms", server(rooms(1024)), true},
        {"1025 listed rooms", server(rooms(1025)), false},
        {"1024 players in a room", server(players(1024)), true},
        {"1025 players in a room", server(players(1025)), false},
        {"16 streams of 512 bytes", server(streams(16, 512)), true},
        {"17 streams", server(streams(17, 1)), false},
        {"stream payload of 512 bytes", server(streams(1, 512)), true},
        {"stream payload of 513 bytes", server(streams(1, 513)), false},
        {"stream slot 65535", {87, 0xFF, 0xFF, 0x03, 0}, true},
        {"stream slot 65536", {87, 0x80, 0x80, 0x04, 0}, false},
        {"keyframe payload of 512 bytes", server(StreamKeyframe{1, {{4096, 0, Bytes(512, 0)}}}), true},
        {"keyframe payload of 513 bytes", server(StreamKeyframe{1, {{4096, 0, Bytes(513, 0)}}}), false},
        {"64 keyframe states of 512 bytes", server(StreamKeyframe{1, std::vector<KeyframeState>(64, {4096, 0, Bytes(512, 0)})}), true},
        {"65 keyframe states", server(StreamKeyframe{1, std::vector<KeyframeState>(65, {4096, 0, {}})}), false},
        {"last disconnect cause", server(Bye{DisconnectCause::EventBacklog}), true},
        {"disconnect cause past the last", {65, static_cast<std::uint8_t>(DisconnectCause::EventBacklog) + 1}, false},
        {"refusal of a type this build does not know", {89, 250, 0}, true},
        {"refusal reason past the last", {89, 1, static_cast<std::uint8_t>(RefusalReason::Limit) + 1}, false},
    };
    // A decoder that is too strict fails here just as one that is too lax, since the result must
    // equal the expected value in both directions. The rows do not depend on each other, and
    // EXPECT runs them all.
    for (const Bound& b : bounds) EXPECT_EQ(Decodes(b.bytes), b.accepted) << b.what;
}

}  // namespace
}  // namespace net
