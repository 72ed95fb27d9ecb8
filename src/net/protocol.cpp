/*
 * Turns protocol messages into bytes and back. Each message type has one Fields overload that
 * names its fields in wire order; given a FieldWriter it encodes, given a FieldReader it decodes,
 * so the two directions cannot drift apart. On the wire a message is a type byte followed by its
 * fields. Decoding picks the variant alternative with that type and accepts it only if the fields
 * use up the whole input. The remaining functions name enum values, measure creation data and
 * clean nicknames.
 */
#include "net/protocol.h"

#include "math/utf8_text.h"
#include "net/field_archive.h"
#include "net/wire.h"

namespace net {
namespace {

// One description per message: its fields in wire order (docs/protocol.md), with the bounds the
// reader applies. FieldWriter encodes from it and FieldReader decodes with it.

constexpr std::size_t kMaxLobbyKeys = 64;
constexpr std::size_t kMaxListedRooms = 1024;
constexpr std::size_t kMaxListedPlayers = 1024;
// Follows the component limit, so raising that one also widens the stream list in ObjectCreated.
constexpr std::size_t kMaxStreamsPerObject = kMaxStreamComponents;

// Shared by CreateRoom and RoomJoined, so that a key list accepted in one fits the other. The
// parameters are plain auto& because the message is const when encoding and writable when
// decoding.
void LobbyKeys(auto& a, auto& keys) {
    a.List(keys, kMaxLobbyKeys, [](auto& a, auto& key) { a.String(key, kMaxNameBytes); });
}

// ---- client to server ----

void Fields(auto& a, Of<Hello> auto& m) {
    // The protocol number comes first, directly behind the type byte; Welcome puts its own in the
    // same place. A Hello with a different set of fields is still refused as a whole, since
    // DecodeAs wants the input used up exactly.
    a.U16(m.protocol);
    a.String(m.game_version, kMaxNameBytes);
    a.U8(m.region);
    a.String(m.nickname);
    a.String(m.install_id, kMaxNameBytes);
}

void Fields(auto& a, Of<SetNickname> auto& m) { a.String(m.nickname); }

void Fields(auto& a, Of<CreateRoom> auto& m) {
    a.String(m.name, kMaxNameBytes);
    a.U16(m.max_players);
    // The order of the arguments is part of the format, just like the order of the lines.
    a.Flags(m.visible, m.open);
    a.Map(m.properties);
    LobbyKeys(a, m.lobby_keys);
    a.String(m.password, kMaxNameBytes);
}

void Fields(auto& a, Of<JoinRoom> auto& m) {
    a.String(m.name, kMaxNameBytes);
    a.String(m.password, kMaxNameBytes);
    // Has the same bound as the ticket in Redirect, so one that fits there can be passed on here
    // unchanged.
    a.String(m.ticket, kMaxTicketBytes);
}

// An empty body still needs its overload, because encoding and decoding call Fields for whichever
// alternative they handle. The whole message is then its type byte.
void Fields(auto&, Of<LeaveRoom> auto&) {}

// The three maps are listed without conditions, so an empty one still takes its place on the wire
// and the reader needs no hint about which are present.
void Fields(auto& a, Of<SetProperties> auto& m) {
    a.Bool(m.player);
    a.Varint(m.request);
    a.Map(m.set);
    a.Map(m.add);
    a.Map(m.expected);
}

void Fields(auto& a, Of<SetRoomFlags> auto& m) {
    // Either flag may be left out here, whereas RoomFlagsChanged has a plain value for both.
    a.OptionalBool(m.visible);
    a.OptionalBool(m.open);
}

// Actor numbers are signed varints and object ids are unsigned ones in all these messages. A new
// field should keep to that, as the bytes do not say which kind they are.
void Fields(auto& a, Of<SetMaster> auto& m) { a.SignedVarint(m.actor); }

void Fields(auto& a, Of<Kick> auto& m) { a.SignedVarint(m.actor); }

void Fields(auto& a, Of<Instantiate> auto& m) {
    a.Varint(m.id);
    a.String(m.path, kMaxPathBytes);
    a.Vector3(m.position);
    a.Quaternion(m.rotation);
    a.U8(m.group);
    a.Bool(m.room_object);
    a.Array(m.data);
}

void Fields(auto& a, Of<Destroy> auto& m) { a.Varint(m.id); }

void Fields(auto& a, Of<RequestOwnership> auto& m) {
    a.Varint(m.id);
    a.SignedVarint(m.expected_owner);
}

void Fields(auto& a, Of<RequestHold> auto& m) {
    a.Varint(m.id);
    a.SignedVarint(m.expected_owner);
}

void Fields(auto& a, Of<ReleaseHold> auto& m) { a.Varint(m.id); }

void Fields(auto& a, Of<HoldChanged> auto& m) {
    a.Varint(m.id);
    a.SignedVarint(m.holder);
}

void Fields(auto& a, Of<Call> auto& m) {
    a.Varint(m.id);
    a.String(m.name, kMaxCallNameBytes);
    // The second argument is the last value the reader accepts. A target added after AllBuffered
    // has to take its place here, or the reader refuses it.
    a.Enum(m.target, Target::AllBuffered);
    a.SignedVarint(m.target_actor);
    // The limit for string arguments depends on the call's name, so the name has to stand above
    // this line: when decoding, it has only just been read. Moving the arguments up would look up
    // the limit of an empty name.
    a.Array(m.args, CallArgumentStringBound(m.name));
}

void Fields(auto& a, Of<Ping> auto& m) { a.F64(m.client_time); }

void Fields(auto& a, Of<RequestIdBlock> auto& m) { a.Varint16(m.count); }

void Fields(auto& a, Of<InstantiateMany> auto& m) {
    // Each creation is written by the Instantiate overload, so a batch holds the same fields as
    // the single message but no type byte for each entry. A field added to Instantiate changes
    // this message too.
    a.List(m.creations, kMaxBatchedObjects, [](auto& a, auto& c) { Fields(a, c); });
}

// ---- server to client ----

void Fields(auto& a, Of<Welcome> auto& m) {
    a.U16(m.protocol);
    a.String(m.server_version, kMaxNameBytes);
}

// EventBacklog is the highest cause accepted, so a cause added behind it must be named here as
// well.
void Fields(auto& a, Of<Bye> auto& m) { a.Enum(m.cause, DisconnectCause::EventBacklog); }

void Fields(auto&, Of<LobbyJoined> auto&) {}

// An entry is a part of RoomList and not a message of its own, so it has no type byte.
void Fields(auto& a, Of<RoomListEntry> auto& e) {
    a.String(e.name, kMaxNameBytes);
    a.U16(e.players);
    a.U16(e.max_players);
    a.Flags(e.open, e.has_password);
    a.Map(e.properties);
}

void Fields(auto& a, Of<RoomList> auto& m) {
    // The overload for the entry has to be declared above this one. Inside the unnamed namespace
    // the nested call finds only what was declared before it, which also applies to the other
    // lists of parts.
    a.List(m.rooms, kMaxListedRooms, [](auto& a, auto& e) { Fields(a, e); });
}

void Fields(auto& a, Of<LobbyStats> auto& m) {
    a.Varint(m.players);
    a.Varint(m.rooms);
}

// Used both for the player list in RoomJoined and for PlayerEntered, so a client reads the same
// fields for a player who was already there and for one who comes later.
void Fields(auto& a, Of<PlayerInfo> auto& p) {
    a.SignedVarint(p.actor);
    a.String(p.nickname);
    a.Map(p.properties);
}

void Fields(auto& a, Of<RoomJoined> auto& m) {
    a.String(m.name, kMaxNameBytes);
    a.SignedVarint(m.actor);
    a.SignedVarint(m.master);
    a.F64(m.room_time);
    a.U16(m.max_players);
    a.Flags(m.visible, m.open);
    a.Map(m.properties);
    LobbyKeys(a, m.lobby_keys);
    // Rooms and players have separate limits although both are 1024 now; changing one does not
    // touch the other.
    a.List(m.players, kMaxListedPlayers, [](auto& a, auto& p) { Fields(a, p); });
    a.Varint(m.id_block);
}

void Fields(auto& a, Of<JoinFailed> auto& m) {
    a.Bool(m.create);
    // The bound takes in Timeout as the last value of JoinError, so a reason added after it must
    // be named here.
    a.Enum(m.reason, JoinError::Timeout);
}

void Fields(auto&, Of<RoomLeft> auto&) {}

void Fields(auto& a, Of<PlayerEntered> auto& m) { Fields(a, m.player); }

void Fields(auto& a, Of<PlayerLeft> auto& m) { a.SignedVarint(m.actor); }

void Fields(auto& a, Of<MasterChanged> auto& m) { a.SignedVarint(m.master); }

void Fields(auto& a, Of<NicknameChanged> auto& m) {
    a.SignedVarint(m.actor);
    a.String(m.nickname);
}

void Fields(auto& a, Of<PropertiesChanged> auto& m) {
    a.SignedVarint(m.player);
    a.SignedVarint(m.sender);
    a.Varint(m.request);
    a.Map(m.changed);
}

void Fields(auto& a, Of<PropertiesRefused> auto& m) {
    a.Bool(m.player);
    a.Varint(m.request);
    // The same bound stands in ObjectRefused and Refused. A new last reason has to be entered in
    // all three, or one of them stops decoding when it carries that reason.
    a.Enum(m.reason, RefusalReason::Limit);
}

void Fields(auto& a, Of<RoomFlagsChanged> auto& m) {
    a.Bool(m.visible);
    a.Bool(m.open);
}

// Names only the component, since the object is known from the ObjectCreated message around it.
// KeyframeState has the object's id as well, because its list can mix objects.
void Fields(auto& a, Of<StreamState> auto& s) {
    a.U8(s.component);
    a.Varint16(s.slot);
    a.Blob(s.payload, kMaxStreamPayload);
}

void Fields(auto& a, Of<ObjectCreated> auto& m) {
    a.SignedVarint(m.sender);
    a.Varint(m.id);
    a.String(m.path, kMaxPathBytes);
    a.Vector3(m.position);
    a.Quaternion(m.rotation);
    a.U8(m.group);
    a.SignedVarint(m.owner);
    a.SignedVarint(m.creator);
    a.Bool(m.room_object);
    a.Array(m.data);
    a.List(m.streams, kMaxStreamsPerObject, [](auto& a, auto& s) { Fields(a, s); });
}

void Fields(auto& a, Of<ObjectRefused> auto& m) {
    a.Varint(m.id);
    a.Enum(m.reason, RefusalReason::Limit);
}

void Fields(auto& a, Of<ObjectDestroyed> auto& m) {
    a.SignedVarint(m.sender);
    a.Varint(m.id);
}

void Fields(auto& a, Of<OwnerChanged> auto& m) {
    a.Varint(m.id);
    a.SignedVarint(m.owner);
    a.SignedVarint(m.previous);
    a.SignedVarint(m.sender);
}

void Fields(auto& a, Of<OwnershipRefused> auto& m) {
    a.Varint(m.id);
    a.SignedVarint(m.owner);
}

void Fields(auto& a, Of<CallEvent> auto& m) {
    a.SignedVarint(m.sender);
    a.Varint(m.id);
    a.String(m.name, kMaxCallNameBytes);
    // Uses the same limit by name as Call, so arguments that were accepted from the sender also
    // fit on the way out. Here too the name must come first.
    a.Array(m.args, CallArgumentStringBound(m.name));
}

void Fields(auto& a, Of<Pong> auto& m) {
    a.F64(m.client_time);
    a.F64(m.room_time);
}

void Fields(auto& a, Of<IdBlock> auto& m) { a.Varint(m.base); }

void Fields(auto& a, Of<StreamSlot> auto& m) {
    a.Varint16(m.slot);
    a.Varint(m.id);
}

void Fields(auto& a, Of<KeyframeState> auto& s) {
    a.Varint(s.id);
    a.U8(s.component);
    // The same payload limit as in StreamState, so a state that fits in one message fits in the
    // other.
    a.Blob(s.payload, kMaxStreamPayload);
}

void Fields(auto& a, Of<StreamKeyframe> auto& m) {
    a.U16(m.sequence);
    a.List(m.states, kMaxKeyframeStates, [](auto& a, auto& s) { Fields(a, s); });
}

void Fields(auto& a, Of<ObjectsCreated> auto& m) {
    // Each object is encoded by the ObjectCreated overload, including its own stream list, so the
    // per-object limits apply inside the batch too.
    a.List(m.objects, kMaxBatchedObjects, [](auto& a, auto& o) { Fields(a, o); });
}

void Fields(auto& a, Of<SnapshotPart> auto& m) {
    a.Varint(m.items);
    a.Varint(m.frame_bytes);
    a.Blob(m.data, kMaxSnapshotPiece);
}

// The request type is echoed as it came: a refusal may name a type this build does not know.
void Fields(auto& a, Of<Refused> auto& m) {
    a.OpenEnum(m.message);
    // Only the reason is held to a known range; with a closed enum for the type above, a refusal
    // of an unknown request could not be decoded.
    a.Enum(m.reason, RefusalReason::Limit);
}

void Fields(auto& a, Of<Redirect> auto& m) {
    a.String(m.address, kMaxAddressBytes);
    a.String(m.room, kMaxNameBytes);
    a.String(m.nickname);
    a.String(m.ticket, kMaxTicketBytes);
    // Travels with the room name, nickname and ticket, so one message holds what the client needs
    // to ask again elsewhere, including whether to create the room or join it.
    a.Bool(m.create);
}

// The visit picks the Fields overload at compile time, so a message added to the variant without
// one fails to build instead of going out empty.
template <typename Variant>
void EncodeVariant(const Variant& message, std::vector<std::uint8_t>& out) {
    WireWriter w(out);
    FieldWriter fields(w);
    std::visit(
        [&](const auto& m) {
            // The type goes in front because DecodeVariant must know it before it can tell which
            // fields follow.
            w.U8(static_cast<std::uint8_t>(m.kType));
            Fields(fields, m);
        },
        message);
}

// Decodes alternative I of the variant when its type byte matches, recursing over the list.
template <typename Variant, std::size_t I = 0>
bool DecodeAs(MessageType type, WireReader& r, Variant& out) {
    if constexpr (I == std::variant_size_v<Variant>) {
        // The end of the list: no alternative of this variant has the type, so the message is
        // refused.
        return false;
    } else {
        using T = std::variant_alternative_t<I, Variant>;
        // Once the type matches, the answer is final; if the fields then fail, the later
        // alternatives are not tried.
        if (T::kType == type) {
            T m;
            FieldReader fields(r);
            Fields(fields, m);
            // Failure is tested once after all the fields, as the reader remembers it. Leftover
            // bytes also count as malformed, so a field appended to a message makes it unreadable
            // to a peer without that field: both ends have to change together.
            if (r.failed() || !r.at_end()) return false;
            // Reached only by a complete message, so a failed decode leaves out as it was.
            out = std::move(m);
            return true;
        }
        return DecodeAs<Variant, I + 1>(type, r, out);
    }
}

template <typename Variant>
std::optional<Variant> DecodeVariant(std::span<const std::uint8_t> bytes) {
    // Both tests come before any parsing: the type byte needs at least one byte, and an oversized
    // message is dropped before memory is spent on its fields. A message of exactly
    // kMaxReliableMessage bytes passes.
    if (bytes.empty() || bytes.size() > kMaxReliableMessage) return std::nullopt;
    WireReader r(bytes);
    // The cast accepts any byte; a value without a matching message runs through DecodeAs and ends
    // there.
    const auto type = static_cast<MessageType>(r.U8());
    Variant out;
    if (!DecodeAs(type, r, out)) return std::nullopt;
    return out;
}

}  // namespace

void EncodeClientMessage(const ClientMessage& message, std::vector<std::uint8_t>& out) {
    EncodeVariant(message, out);
}

void EncodeServerMessage(const ServerMessage& message, std::vector<std::uint8_t>& out) {
    EncodeVariant(message, out);
}

// The argument's type picks the direction. A single message struct may convert to either variant,
// so a caller passes the variant it means.
std::vector<std::uint8_t> Encode(const ClientMessage& message) {
    std::vector<std::uint8_t> out;
    EncodeClientMessage(message, out);
    return out;
}

std::vector<std::uint8_t> Encode(const ServerMessage& message) {
    std::vector<std::uint8_t> out;
    EncodeServerMessage(message, out);
    return out;
}

std::optional<ClientMessage> DecodeClientMessage(std::span<const std::uint8_t> bytes) {
    return DecodeVariant<ClientMessage>(bytes);
}

std::optional<ServerMessage> DecodeServerMessage(std::span<const std::uint8_t> bytes) {
    return DecodeVariant<ServerMessage>(bytes);
}

// Reads the constant of the alternative held, the same value that encoding writes as the first
// byte, without encoding anything.
MessageType TypeOf(const ClientMessage& message) {
    return std::visit([](const auto& m) { return m.kType; }, message);
}

MessageType TypeOf(const ServerMessage& message) {
    return std::visit([](const auto& m) { return m.kType; }, message);
}

std::string_view MessageTypeName(MessageType type) {
    // There is no default case, so that a compiler can warn when a new message type has no name
    // here.
    switch (type) {
        case MessageType::Hello: return "Hello";
        case MessageType::SetNickname: return "SetNickname";
        case MessageType::CreateRoom: return "CreateRoom";
        case MessageType::JoinRoom: return "JoinRoom";
        case MessageType::LeaveRoom: return "LeaveRoom";
        case MessageType::SetProperties: return "SetProperties";
        case MessageType::SetRoomFlags: return "SetRoomFlags";
        case MessageType::SetMaster: return "SetMaster";
        case MessageType::Kick: return "Kick";
        case MessageType::Instantiate: return "Instantiate";
        case MessageType::Destroy: return "Destroy";
        case MessageType::RequestOwnership: return "RequestOwnership";
        case MessageType::Call: return "Call";
        case MessageType::Ping: return "Ping";
        case MessageType::RequestIdBlock: return "RequestIdBlock";
        case MessageType::ClientStreams: return "ClientStreams";
        case MessageType::InstantiateMany: return "InstantiateMany";
        case MessageType::RequestHold: return "RequestHold";
        case MessageType::ReleaseHold: return "ReleaseHold";
        case MessageType::Welcome: return "Welcome";
        case MessageType::Bye: return "Bye";
        case MessageType::LobbyJoined: return "LobbyJoined";
        case MessageType::RoomList: return "RoomList";
        case MessageType::LobbyStats: return "LobbyStats";
        case MessageType::RoomJoined: return "RoomJoined";
        case MessageType::JoinFailed: return "JoinFailed";
        case MessageType::RoomLeft: return "RoomLeft";
        case MessageType::PlayerEntered: return "PlayerEntered";
        case MessageType::PlayerLeft: return "PlayerLeft";
        case MessageType::MasterChanged: return "MasterChanged";
        case MessageType::NicknameChanged: return "NicknameChanged";
        case MessageType::PropertiesChanged: return "PropertiesChanged";
        case MessageType::PropertiesRefused: return "PropertiesRefused";
        case MessageType::RoomFlagsChanged: return "RoomFlagsChanged";
        case MessageType::ObjectCreated: return "ObjectCreated";
        case MessageType::ObjectRefused: return "ObjectRefused";
        case MessageType::ObjectDestroyed: return "ObjectDestroyed";
        case MessageType::OwnerChanged: return "OwnerChanged";
        case MessageType::OwnershipRefused: return "OwnershipRefused";
        case MessageType::CallEvent: return "CallEvent";
        case MessageType::Pong: return "Pong";
        case MessageType::IdBlock: return "IdBlock";
        case MessageType::StreamSlot: return "StreamSlot";
        case MessageType::ServerStreams: return "ServerStreams";
        case MessageType::Refused: return "Refused";
        case MessageType::ObjectsCreated: return "ObjectsCreated";
        case MessageType::Redirect: return "Redirect";
        case MessageType::SnapshotPart: return "SnapshotPart";
        case MessageType::HoldChanged: return "HoldChanged";
        case MessageType::StreamKeyframe: return "StreamKeyframe";
    }
    // Reached by values that are no enumerator, which happens when a type was cast from a received
    // byte, as in Refused.
    return "Unknown";
}

// Measures by encoding into a scratch buffer, so the result follows the wire format without a
// second set of size rules. Each call does the full encoding, which matters if it is used in a
// loop.
std::size_t CreationDataBytes(const ValueArray& data) {
    std::vector<std::uint8_t> bytes;
    WireWriter w(bytes);
    w.Array(data);
    return bytes.size();
}

namespace {

// Code points that change how the text around them shows: C0 and C1 controls and the
// bidirectional marks, embeddings, overrides and isolates.
bool HiddenInNickname(char32_t c) {
    // Tab and newline fall under the first test, while the ordinary space, 0x20, is kept.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

// Works on decoded code points, so a character of several bytes is kept or dropped whole. The
// result can be empty, when nothing but removed characters came in, and the caller has to expect
// that.
std::string SanitiseNickname(std::string_view nickname) {
    std::string clean;
    clean.reserve(nickname.size());
    for (char32_t c : math::DecodeUtf8(nickname)) {
        // Only the brackets themselves go, not the text between them: "<b>Ann" becomes "bAnn".
        if (c != '<' && c != '>' && !HiddenInNickname(c)) math::AppendUtf8(clean, c);
    }
    // Cut after the removal, so that dropped characters do not use up the length allowed.
    return math::TruncateCodePoints(clean, kMaxNicknameChars);
}

// The views in this and the following name functions point to string literals, so they stay valid
// without an owner.
std::string_view JoinErrorName(JoinError e) {
    switch (e) {
        case JoinError::None: return "none";
        case JoinError::NotFound: return "not found";
        case JoinError::Full: return "full";
        case JoinError::Closed: return "closed";
        case JoinError::WrongPassword: return "wrong password";
        case JoinError::NameTaken: return "name taken";
        case JoinError::RoomLimit: return "room limit";
        case JoinError::InvalidRequest: return "invalid request";
        case JoinError::NotInLobby: return "not in lobby";
        case JoinError::BadTicket: return "bad ticket";
        case JoinError::Timeout: return "no answer";
    }
    return "?";
}

std::string_view DisconnectCauseName(DisconnectCause c) {
    switch (c) {
        case DisconnectCause::None: return "none";
        case DisconnectCause::ClientRequest: return "client request";
        case DisconnectCause::ConnectFailed: return "connect failed";
        case DisconnectCause::ConnectionLost: return "connection lost";
        case DisconnectCause::Timeout: return "timeout";
        case DisconnectCause::Kicked: return "kicked";
        case DisconnectCause::ProtocolMismatch: return "protocol mismatch";
        case DisconnectCause::ServerFull: return "server full";
        case DisconnectCause::BadMessages: return "bad messages";
        case DisconnectCause::Backlog: return "backlog";
        case DisconnectCause::ServerShutdown: return "server shutdown";
        // Worded differently from Backlog above, so that the two causes can be told apart in a
        // log.
        case DisconnectCause::EventBacklog: return "too many held events";
    }
    return "?";
}

std::string_view RefusalReasonName(RefusalReason r) {
    switch (r) {
        case RefusalReason::None: return "none";
        case RefusalReason::NotAllowed: return "not allowed";
        case RefusalReason::InvalidKey: return "invalid key";
        case RefusalReason::InvalidValue: return "invalid value";
        case RefusalReason::Conflict: return "conflict";
        case RefusalReason::RateLimited: return "rate limited";
        case RefusalReason::NotInRoom: return "not in room";
        case RefusalReason::UnknownObject: return "unknown object";
        case RefusalReason::Limit: return "limit";
    }
    return "?";
}

// Gives the enumerators' own spelling, unlike the phrases used for errors and causes.
std::string_view TargetName(Target t) {
    switch (t) {
        case Target::All: return "All";
        case Target::Others: return "Others";
        case Target::MasterClient: return "MasterClient";
        case Target::Player: return "Player";
        case Target::AllBuffered: return "AllBuffered";
    }
    return "?";
}

}  // namespace net
