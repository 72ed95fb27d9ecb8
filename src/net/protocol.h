// The messages of the room protocol and their encoding (docs/protocol.md describes the bytes).
// Channel 0 carries these messages reliably and in order; channel 1 carries stream batches
// (stream_batch.h). Each message is one type byte followed by its fields; a decoder accepts a
// message only when every field is in range and no byte is left over. protocol.cpp lists each
// message's fields once, in wire order; the same list drives its encoder and its decoder.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "math/quat.h"
#include "math/vec3.h"
#include "net/value.h"

namespace net {

// Bumped on any change of the bytes; a hello with another version is refused.
inline constexpr std::uint16_t kProtocolVersion = 6;

inline constexpr std::size_t kMaxReliableMessage = 64 * 1024;
inline constexpr std::size_t kMaxDatagram = 1200;

// Text bounds beyond the general 256 bytes of a string.
inline constexpr std::size_t kMaxNameBytes = 64;       // room names, game versions, passwords
inline constexpr std::size_t kMaxNicknameChars = 24;   // code points, after sanitising
inline constexpr std::size_t kMaxPathBytes = 128;      // resource paths
inline constexpr std::size_t kMaxCallNameBytes = 64;
inline constexpr std::size_t kMaxTicketBytes = 128;     // join tickets (room_directory.h)
inline constexpr std::size_t kMaxAddressBytes = 128;    // "HOST:PORT" of a server process
// The one call whose string arguments may be longer than the usual bound: a formatted chat line
// (a 200-character message, a 24-character nickname and a colour code).
inline constexpr std::string_view kLongTextCall = "PostMassage";
inline constexpr std::size_t kMaxLongTextBytes = 1024;
// The string bound for the arguments of call `name` (0: the usual one).
constexpr std::size_t CallArgumentStringBound(std::string_view name) {
    return name == kLongTextCall ? kMaxLongTextBytes : 0;
}
inline constexpr std::size_t kMaxStreamPayload = 512;  // one stream entry
// Stream component numbers of one object run from 0 to kMaxStreamComponents - 1 (a 16-bit set).
inline constexpr std::size_t kMaxStreamComponents = 16;
// Encoded creation data of one object. Bounded well below a message so that every form the
// server relays an object in (ObjectCreated with 16 stream states, an entry of ObjectsCreated)
// still fits kMaxReliableMessage.
inline constexpr std::size_t kMaxCreationData = 32 * 1024;
// Creations in one InstantiateMany and objects in one ObjectsCreated.
inline constexpr std::size_t kMaxBatchedObjects = 4096;
// Compressed bytes of the late-join snapshot in one SnapshotPart.
inline constexpr std::size_t kMaxSnapshotPiece = 60 * 1024;
// Id blocks one RequestIdBlock may ask for.
inline constexpr std::uint16_t kMaxIdBlocksPerRequest = 64;

enum class Channel : std::uint8_t { Reliable = 0, Unreliable = 1 };

// Actor numbers start at 1 in every room and are never reused there. 0 stands for "nobody":
// the room as owner of room objects, a free vehicle seat in the game's tables.
using ActorId = std::int32_t;
using ObjectId = std::uint32_t;

// Object ids come in blocks of kIdBlockSize that the server grants to each actor; block 0 holds
// the scene objects that every room has (the game manager, the chat, the player list).
inline constexpr ObjectId kIdBlockSize = 4096;
inline bool IsSceneObjectId(ObjectId id) { return id != 0 && id < kIdBlockSize; }

enum class Target : std::uint8_t {
    All,           // everybody; the sender runs its own copy at once
    Others,        // everybody but the sender
    MasterClient,  // the current master client
    Player,        // one given actor
    AllBuffered,   // like All, and replayed to later joiners while the object lives
};

enum class JoinError : std::uint8_t {
    None,
    NotFound,
    Full,
    Closed,
    WrongPassword,
    NameTaken,
    RoomLimit,
    InvalidRequest,
    NotInLobby,
    BadTicket,  // a redirected join whose ticket is forged, expired or for another room
    Timeout,  // the client library gave up waiting for an answer (never sent by the server)
};

enum class DisconnectCause : std::uint8_t {
    None,
    ClientRequest,     // this client disconnected
    ConnectFailed,     // the server never answered
    ConnectionLost,    // the transport dropped the link
    Timeout,           // 10 s without a word
    Kicked,            // the master client closed this connection
    ProtocolMismatch,  // hello with another protocol version
    ServerFull,
    BadMessages,       // too many malformed messages
    Backlog,           // the client could not keep up with its reliable traffic
    ServerShutdown,
    // The game held room events (while loading) past the client library's bound; the client
    // leaves rather than fall ever further behind. Decided by the client, never sent.
    EventBacklog,
};

enum class RefusalReason : std::uint8_t {
    None,
    NotAllowed,     // not the owner / not the master / not the player's own table
    InvalidKey,     // property key or call unknown to the schema
    InvalidValue,   // wrong type or out of range
    Conflict,       // compare-and-set expectation not met
    RateLimited,
    NotInRoom,
    UnknownObject,
    Limit,          // a room or server limit is reached
};

// Nicknames reach every player's screen: control characters (C0 and C1), bidirectional
// controls, '<' and '>' are removed and the rest is cut to kMaxNicknameChars code points. The
// server applies this to every nickname; a room then makes it unique among its players.
std::string SanitiseNickname(std::string_view nickname);

std::string_view JoinErrorName(JoinError e);
std::string_view DisconnectCauseName(DisconnectCause c);
std::string_view RefusalReasonName(RefusalReason r);
std::string_view TargetName(Target t);

enum class MessageType : std::uint8_t {
    // client to server
    Hello = 1,
    SetNickname = 2,
    CreateRoom = 3,
    JoinRoom = 4,
    LeaveRoom = 5,
    SetProperties = 6,
    SetRoomFlags = 7,
    SetMaster = 8,
    Kick = 9,
    Instantiate = 10,
    Destroy = 11,
    RequestOwnership = 12,
    Call = 13,
    Ping = 14,
    RequestIdBlock = 15,
    ClientStreams = 16,  // channel 1
    InstantiateMany = 17,
    RequestHold = 18,
    ReleaseHold = 19,
    // server to client
    Welcome = 64,
    Bye = 65,
    LobbyJoined = 66,
    RoomList = 67,
    LobbyStats = 68,
    RoomJoined = 69,
    JoinFailed = 70,
    RoomLeft = 71,
    PlayerEntered = 72,
    PlayerLeft = 73,
    MasterChanged = 74,
    NicknameChanged = 75,
    PropertiesChanged = 76,
    PropertiesRefused = 77,
    RoomFlagsChanged = 78,
    ObjectCreated = 79,
    ObjectRefused = 80,
    ObjectDestroyed = 81,
    OwnerChanged = 82,
    OwnershipRefused = 83,
    CallEvent = 84,
    Pong = 85,
    IdBlock = 86,
    StreamSlot = 87,
    ServerStreams = 88,  // channel 1
    Refused = 89,
    ObjectsCreated = 90,
    Redirect = 91,
    SnapshotPart = 92,
    HoldChanged = 93,
    // both ways
    StreamKeyframe = 94,
};

// ---- client to server ----

struct Hello {
    static constexpr MessageType kType = MessageType::Hello;
    std::uint16_t protocol = kProtocolVersion;
    std::string game_version;
    std::uint8_t region = 0;
    std::string nickname;
    // A random value made once per install. The server keeps it for the connection only (to tell
    // a room's creator after a rejoin) and never relays or logs it.
    std::string install_id;
};

struct SetNickname {
    static constexpr MessageType kType = MessageType::SetNickname;
    std::string nickname;
};

struct CreateRoom {
    static constexpr MessageType kType = MessageType::CreateRoom;
    std::string name;
    std::uint16_t max_players = 0;  // 0: no limit
    bool visible = true;
    bool open = true;
    ValueMap properties;
    std::vector<std::string> lobby_keys;  // properties shown in the lobby's room list
    std::string password;                 // "" for none; compared by the server, never listed
};

struct JoinRoom {
    static constexpr MessageType kType = MessageType::JoinRoom;
    std::string name;
    std::string password;
    std::string ticket;  // from a Redirect; "" for a direct join
};

struct LeaveRoom {
    static constexpr MessageType kType = MessageType::LeaveRoom;
};

// Merge into the room's table or the sender's own player table. set: given keys replace, null
// removes. add: numeric keys grow by the given amount on the server (atomic counters). expected:
// when not empty, every listed key must hold that value (null: absent) or nothing is applied.
struct SetProperties {
    static constexpr MessageType kType = MessageType::SetProperties;
    bool player = false;
    std::uint32_t request = 0;  // echoed back so the sender can match its pending write
    ValueMap set;
    ValueMap add;
    ValueMap expected;
};

struct SetRoomFlags {
    static constexpr MessageType kType = MessageType::SetRoomFlags;
    std::optional<bool> visible;
    std::optional<bool> open;
};

struct SetMaster {
    static constexpr MessageType kType = MessageType::SetMaster;
    ActorId actor = 0;
};

struct Kick {
    static constexpr MessageType kType = MessageType::Kick;
    ActorId actor = 0;
};

struct Instantiate {
    static constexpr MessageType kType = MessageType::Instantiate;
    ObjectId id = 0;
    std::string path;
    math::Vec3 position;
    math::Quat rotation;
    std::uint8_t group = 0;
    bool room_object = false;
    ValueArray data;
};

struct Destroy {
    static constexpr MessageType kType = MessageType::Destroy;
    ObjectId id = 0;
};

struct RequestOwnership {
    static constexpr MessageType kType = MessageType::RequestOwnership;
    ObjectId id = 0;
    ActorId expected_owner = 0;
};

struct Call {
    static constexpr MessageType kType = MessageType::Call;
    ObjectId id = 0;
    std::string name;
    Target target = Target::All;
    ActorId target_actor = 0;  // Target::Player only
    ValueArray args;
};

struct Ping {
    static constexpr MessageType kType = MessageType::Ping;
    double client_time = 0;
};

// Asks for count more blocks at once (a map load needs many); each granted block comes as one
// IdBlock. The server grants fewer when the sender already holds its share of unused ids.
struct RequestIdBlock {
    static constexpr MessageType kType = MessageType::RequestIdBlock;
    std::uint16_t count = 1;
};

// Many creations in one message, each as in Instantiate: a map load sends thousands per frame.
struct InstantiateMany {
    static constexpr MessageType kType = MessageType::InstantiateMany;
    std::vector<Instantiate> creations;
};

// The hold form of an ownership request (a gravity gun's grab): granted only when it names the
// current owner and nobody holds the object; it makes the sender owner and holder in one step.
// While an object is held every other ownership or hold request is refused (OwnershipRefused).
struct RequestHold {
    static constexpr MessageType kType = MessageType::RequestHold;
    ObjectId id = 0;
    ActorId expected_owner = 0;
};

// Ends the sender's hold of an object (ignored from anyone else).
struct ReleaseHold {
    static constexpr MessageType kType = MessageType::ReleaseHold;
    ObjectId id = 0;
};

// The last states of streams that went quiet, once, on the reliable channel: the unreliable
// entries that carried them may have been lost. From a client, sequence is that of its last
// stream datagram that carried the entries; the server stores the states and relays them to
// every member but the sender, with sequence set to the last stream datagram it sent that
// member. A receiver applies a state unless it already applied an entry of a later datagram for
// the stream, and drops the stream's entries of datagrams not later than it.
struct KeyframeState {
    ObjectId id = 0;
    std::uint8_t component = 0;  // below kMaxStreamComponents
    Bytes payload;
};

inline constexpr std::size_t kMaxKeyframeStates = 64;  // in one StreamKeyframe; well within a message

struct StreamKeyframe {
    static constexpr MessageType kType = MessageType::StreamKeyframe;
    std::uint16_t sequence = 0;
    std::vector<KeyframeState> states;
};

using ClientMessage =
    std::variant<Hello, SetNickname, CreateRoom, JoinRoom, LeaveRoom, SetProperties, SetRoomFlags,
                 SetMaster, Kick, Instantiate, Destroy, RequestOwnership, Call, Ping, RequestIdBlock,
                 InstantiateMany, RequestHold, ReleaseHold, StreamKeyframe>;

// ---- server to client ----

struct Welcome {
    static constexpr MessageType kType = MessageType::Welcome;
    std::uint16_t protocol = kProtocolVersion;
    std::string server_version;
};

struct Bye {
    static constexpr MessageType kType = MessageType::Bye;
    DisconnectCause cause = DisconnectCause::None;
};

struct LobbyJoined {
    static constexpr MessageType kType = MessageType::LobbyJoined;
};

struct RoomListEntry {
    std::string name;
    std::uint16_t players = 0;
    std::uint16_t max_players = 0;
    bool open = true;
    bool has_password = false;
    ValueMap properties;  // the lobby-listed keys only
};

struct RoomList {
    static constexpr MessageType kType = MessageType::RoomList;
    std::vector<RoomListEntry> rooms;
};

struct LobbyStats {
    static constexpr MessageType kType = MessageType::LobbyStats;
    std::uint32_t players = 0;  // connected with this game version and region
    std::uint32_t rooms = 0;
};

struct PlayerInfo {
    ActorId actor = 0;
    std::string nickname;
    ValueMap properties;
};

struct RoomJoined {
    static constexpr MessageType kType = MessageType::RoomJoined;
    std::string name;
    ActorId actor = 0;
    ActorId master = 0;
    double room_time = 0;
    std::uint16_t max_players = 0;
    bool visible = true;
    bool open = true;
    ValueMap properties;
    std::vector<std::string> lobby_keys;
    std::vector<PlayerInfo> players;  // in actor order, the joiner included
    ObjectId id_block = 0;            // first id of the joiner's first block
};

struct JoinFailed {
    static constexpr MessageType kType = MessageType::JoinFailed;
    bool create = false;
    JoinError reason = JoinError::None;
};

struct RoomLeft {
    static constexpr MessageType kType = MessageType::RoomLeft;
};

struct PlayerEntered {
    static constexpr MessageType kType = MessageType::PlayerEntered;
    PlayerInfo player;
};

struct PlayerLeft {
    static constexpr MessageType kType = MessageType::PlayerLeft;
    ActorId actor = 0;
};

struct MasterChanged {
    static constexpr MessageType kType = MessageType::MasterChanged;
    ActorId master = 0;
};

struct NicknameChanged {
    static constexpr MessageType kType = MessageType::NicknameChanged;
    ActorId actor = 0;
    std::string nickname;
};

struct PropertiesChanged {
    static constexpr MessageType kType = MessageType::PropertiesChanged;
    ActorId player = 0;  // 0: the room's table
    ActorId sender = 0;
    std::uint32_t request = 0;
    ValueMap changed;    // resulting values; null for removed keys
};

struct PropertiesRefused {
    static constexpr MessageType kType = MessageType::PropertiesRefused;
    bool player = false;
    std::uint32_t request = 0;
    RefusalReason reason = RefusalReason::None;
};

struct RoomFlagsChanged {
    static constexpr MessageType kType = MessageType::RoomFlagsChanged;
    bool visible = true;
    bool open = true;
};

struct StreamState {
    std::uint8_t component = 0;
    std::uint16_t slot = 0;  // the object's slot: every stream of an object has the same
    Bytes payload;
};

struct ObjectCreated {
    static constexpr MessageType kType = MessageType::ObjectCreated;
    ActorId sender = 0;
    ObjectId id = 0;
    std::string path;
    math::Vec3 position;
    math::Quat rotation;
    std::uint8_t group = 0;
    ActorId owner = 0;    // 0: the room
    ActorId creator = 0;
    bool room_object = false;
    ValueArray data;
    std::vector<StreamState> streams;  // last known state, for late joiners
};

struct ObjectRefused {
    static constexpr MessageType kType = MessageType::ObjectRefused;
    ObjectId id = 0;
    RefusalReason reason = RefusalReason::None;
};

struct ObjectDestroyed {
    static constexpr MessageType kType = MessageType::ObjectDestroyed;
    ActorId sender = 0;  // 0: the server (the creator left)
    ObjectId id = 0;
};

struct OwnerChanged {
    static constexpr MessageType kType = MessageType::OwnerChanged;
    ObjectId id = 0;
    ActorId owner = 0;
    ActorId previous = 0;
    ActorId sender = 0;  // the requester, or 0 for a fall-back after a leave
};

struct OwnershipRefused {
    static constexpr MessageType kType = MessageType::OwnershipRefused;
    ObjectId id = 0;
    ActorId owner = 0;  // the owner at the time of the request
};

struct CallEvent {
    static constexpr MessageType kType = MessageType::CallEvent;
    ActorId sender = 0;
    ObjectId id = 0;
    std::string name;
    ValueArray args;
};

struct Pong {
    static constexpr MessageType kType = MessageType::Pong;
    double client_time = 0;
    double room_time = 0;  // seconds since the room was created; server uptime outside rooms
};

struct IdBlock {
    static constexpr MessageType kType = MessageType::IdBlock;
    ObjectId base = 0;
};

// The slot that names an object's streams in stream datagrams from now on.
struct StreamSlot {
    static constexpr MessageType kType = MessageType::StreamSlot;
    std::uint16_t slot = 0;
    ObjectId id = 0;
};

struct Refused {
    static constexpr MessageType kType = MessageType::Refused;
    MessageType message = MessageType::Hello;
    RefusalReason reason = RefusalReason::None;
};

// Several ObjectCreated in one message, in creation order: the relay of an InstantiateMany.
struct ObjectsCreated {
    static constexpr MessageType kType = MessageType::ObjectsCreated;
    std::vector<ObjectCreated> objects;
};

// The room asked for lives on another server process of the directory (or, with create, this
// one is full and that one takes the new room). The client connects to address with nickname,
// and sends its JoinRoom again with the ticket (or its CreateRoom again). The hosting process
// still checks the password; the ticket only vouches for room, nickname and a short expiry.
struct Redirect {
    static constexpr MessageType kType = MessageType::Redirect;
    std::string address;  // HOST:PORT
    std::string room;
    std::string nickname;
    std::string ticket;
    bool create = false;
};

// One piece of a late joiner's snapshot (snapshot.h): after RoomJoined, the pieces of one zstd
// frame follow in order, and every room event after the join follows the last piece.
struct SnapshotPart {
    static constexpr MessageType kType = MessageType::SnapshotPart;
    std::uint32_t items = 0;        // messages in the whole frame, for progress
    std::uint32_t frame_bytes = 0;  // compressed size of the whole frame
    Bytes data;                     // the next piece, at most kMaxSnapshotPiece bytes
};

// Who holds an object now (0: nobody): after a granted hold, a release, or the holder's leave.
struct HoldChanged {
    static constexpr MessageType kType = MessageType::HoldChanged;
    ObjectId id = 0;
    ActorId holder = 0;
};

using ServerMessage =
    std::variant<Welcome, Bye, LobbyJoined, RoomList, LobbyStats, RoomJoined, JoinFailed,
                 RoomLeft, PlayerEntered, PlayerLeft, MasterChanged, NicknameChanged,
                 PropertiesChanged, PropertiesRefused, RoomFlagsChanged, ObjectCreated,
                 ObjectRefused, ObjectDestroyed, OwnerChanged, OwnershipRefused, CallEvent, Pong,
                 IdBlock, StreamSlot, Refused, ObjectsCreated, Redirect, SnapshotPart, HoldChanged,
                 StreamKeyframe>;

// Encoding: appends the type byte and the fields.
void EncodeClientMessage(const ClientMessage& message, std::vector<std::uint8_t>& out);
void EncodeServerMessage(const ServerMessage& message, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> Encode(const ClientMessage& message);
std::vector<std::uint8_t> Encode(const ServerMessage& message);

// The encoded size of the creation data of an Instantiate (the bytes kMaxCreationData bounds).
std::size_t CreationDataBytes(const ValueArray& data);

// Decoding of one reliable message; nullopt for anything malformed, oversized or unknown.
std::optional<ClientMessage> DecodeClientMessage(std::span<const std::uint8_t> bytes);
std::optional<ServerMessage> DecodeServerMessage(std::span<const std::uint8_t> bytes);

MessageType TypeOf(const ClientMessage& message);
MessageType TypeOf(const ServerMessage& message);
std::string_view MessageTypeName(MessageType type);

}  // namespace net
