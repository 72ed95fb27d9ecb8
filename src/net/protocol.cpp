#include "net/protocol.h"

#include "math/utf8_text.h"
#include "net/wire.h"

namespace net {
namespace {

// Each message has a Put (encode the fields) and a Get (decode them, bounded). Enumerations are
// checked against their last member so that a decoded value is always a named one.

template <typename E>
E GetEnum(WireReader& r, E last) {
    const std::uint8_t v = r.U8();
    if (v > static_cast<std::uint8_t>(last)) r.Fail();
    return static_cast<E>(v);
}

void PutStrings(WireWriter& w, const std::vector<std::string>& list) {
    w.Varint(list.size());
    for (const std::string& s : list) w.String(s);
}

std::vector<std::string> GetStrings(WireReader& r, std::size_t max_count, std::size_t max_bytes) {
    std::vector<std::string> list;
    const std::uint64_t n = r.Varint();
    if (n > max_count || n > r.remaining()) {
        r.Fail();
        return list;
    }
    for (std::uint64_t i = 0; i < n && !r.failed(); ++i) list.push_back(r.String(max_bytes));
    return list;
}

void PutOptionalBool(WireWriter& w, const std::optional<bool>& v) { w.U8(v ? (*v ? 2 : 1) : 0); }

std::optional<bool> GetOptionalBool(WireReader& r) {
    const std::uint8_t v = r.U8();
    if (v > 2) r.Fail();
    if (v == 0) return std::nullopt;
    return v == 2;
}

// ---- client to server ----

void Put(WireWriter& w, const Hello& m) {
    w.U16(m.protocol);
    w.String(m.game_version);
    w.U8(m.region);
    w.String(m.nickname);
}
void Get(WireReader& r, Hello& m) {
    m.protocol = r.U16();
    m.game_version = r.String(kMaxNameBytes);
    m.region = r.U8();
    m.nickname = r.String();
}

void Put(WireWriter& w, const SetNickname& m) { w.String(m.nickname); }
void Get(WireReader& r, SetNickname& m) { m.nickname = r.String(); }

void Put(WireWriter& w, const CreateRoom& m) {
    w.String(m.name);
    w.U16(m.max_players);
    w.U8(static_cast<std::uint8_t>((m.visible ? 1 : 0) | (m.open ? 2 : 0)));
    w.Map(m.properties);
    PutStrings(w, m.lobby_keys);
    w.String(m.password);
}
void Get(WireReader& r, CreateRoom& m) {
    m.name = r.String(kMaxNameBytes);
    m.max_players = r.U16();
    const std::uint8_t flags = r.U8();
    if (flags > 3) r.Fail();
    m.visible = flags & 1;
    m.open = flags & 2;
    m.properties = r.Map();
    m.lobby_keys = GetStrings(r, 64, kMaxNameBytes);
    m.password = r.String(kMaxNameBytes);
}

void Put(WireWriter& w, const JoinRoom& m) {
    w.String(m.name);
    w.String(m.password);
}
void Get(WireReader& r, JoinRoom& m) {
    m.name = r.String(kMaxNameBytes);
    m.password = r.String(kMaxNameBytes);
}

void Put(WireWriter&, const LeaveRoom&) {}
void Get(WireReader&, LeaveRoom&) {}

void Put(WireWriter& w, const SetProperties& m) {
    w.Bool(m.player);
    w.Varint(m.request);
    w.Map(m.set);
    w.Map(m.add);
    w.Map(m.expected);
}
void Get(WireReader& r, SetProperties& m) {
    m.player = r.Bool();
    m.request = r.Varint32();
    m.set = r.Map();
    m.add = r.Map();
    m.expected = r.Map();
}

void Put(WireWriter& w, const SetRoomFlags& m) {
    PutOptionalBool(w, m.visible);
    PutOptionalBool(w, m.open);
}
void Get(WireReader& r, SetRoomFlags& m) {
    m.visible = GetOptionalBool(r);
    m.open = GetOptionalBool(r);
}

void Put(WireWriter& w, const SetMaster& m) { w.SignedVarint(m.actor); }
void Get(WireReader& r, SetMaster& m) { m.actor = r.SignedVarint32(); }

void Put(WireWriter& w, const Kick& m) { w.SignedVarint(m.actor); }
void Get(WireReader& r, Kick& m) { m.actor = r.SignedVarint32(); }

void Put(WireWriter& w, const Instantiate& m) {
    w.Varint(m.id);
    w.String(m.path);
    w.Vector3(m.position);
    w.Quaternion(m.rotation);
    w.U8(m.group);
    w.Bool(m.room_object);
    w.Array(m.data);
}
void Get(WireReader& r, Instantiate& m) {
    m.id = r.Varint32();
    m.path = r.String(kMaxPathBytes);
    m.position = r.Vector3();
    m.rotation = r.Quaternion();
    m.group = r.U8();
    m.room_object = r.Bool();
    m.data = r.Array();
}

void Put(WireWriter& w, const Destroy& m) { w.Varint(m.id); }
void Get(WireReader& r, Destroy& m) { m.id = r.Varint32(); }

void Put(WireWriter& w, const RequestOwnership& m) {
    w.Varint(m.id);
    w.SignedVarint(m.expected_owner);
}
void Get(WireReader& r, RequestOwnership& m) {
    m.id = r.Varint32();
    m.expected_owner = r.SignedVarint32();
}

void Put(WireWriter& w, const Call& m) {
    w.Varint(m.id);
    w.String(m.name);
    w.U8(static_cast<std::uint8_t>(m.target));
    w.SignedVarint(m.target_actor);
    w.Array(m.args);
}
void Get(WireReader& r, Call& m) {
    m.id = r.Varint32();
    m.name = r.String(kMaxCallNameBytes);
    m.target = GetEnum(r, Target::AllBuffered);
    m.target_actor = r.SignedVarint32();
    m.args = r.Array();
}

void Put(WireWriter& w, const Ping& m) { w.F64(m.client_time); }
void Get(WireReader& r, Ping& m) { m.client_time = r.F64(); }

void Put(WireWriter&, const RequestIdBlock&) {}
void Get(WireReader&, RequestIdBlock&) {}

// ---- server to client ----

void Put(WireWriter& w, const Welcome& m) {
    w.U16(m.protocol);
    w.String(m.server_version);
}
void Get(WireReader& r, Welcome& m) {
    m.protocol = r.U16();
    m.server_version = r.String(kMaxNameBytes);
}

void Put(WireWriter& w, const Bye& m) { w.U8(static_cast<std::uint8_t>(m.cause)); }
void Get(WireReader& r, Bye& m) { m.cause = GetEnum(r, DisconnectCause::ServerShutdown); }

void Put(WireWriter&, const LobbyJoined&) {}
void Get(WireReader&, LobbyJoined&) {}

void Put(WireWriter& w, const RoomList& m) {
    w.Varint(m.rooms.size());
    for (const RoomListEntry& e : m.rooms) {
        w.String(e.name);
        w.U16(e.players);
        w.U16(e.max_players);
        w.U8(static_cast<std::uint8_t>((e.open ? 1 : 0) | (e.has_password ? 2 : 0)));
        w.Map(e.properties);
    }
}
void Get(WireReader& r, RoomList& m) {
    const std::uint64_t n = r.Varint();
    if (n > 1024 || n > r.remaining()) {
        r.Fail();
        return;
    }
    m.rooms.resize(static_cast<std::size_t>(n));
    for (RoomListEntry& e : m.rooms) {
        e.name = r.String(kMaxNameBytes);
        e.players = r.U16();
        e.max_players = r.U16();
        const std::uint8_t flags = r.U8();
        if (flags > 3) r.Fail();
        e.open = flags & 1;
        e.has_password = flags & 2;
        e.properties = r.Map();
        if (r.failed()) return;
    }
}

void Put(WireWriter& w, const LobbyStats& m) {
    w.Varint(m.players);
    w.Varint(m.rooms);
}
void Get(WireReader& r, LobbyStats& m) {
    m.players = r.Varint32();
    m.rooms = r.Varint32();
}

void PutPlayer(WireWriter& w, const PlayerInfo& p) {
    w.SignedVarint(p.actor);
    w.String(p.nickname);
    w.Map(p.properties);
}
void GetPlayer(WireReader& r, PlayerInfo& p) {
    p.actor = r.SignedVarint32();
    p.nickname = r.String();
    p.properties = r.Map();
}

void Put(WireWriter& w, const RoomJoined& m) {
    w.String(m.name);
    w.SignedVarint(m.actor);
    w.SignedVarint(m.master);
    w.F64(m.room_time);
    w.U16(m.max_players);
    w.U8(static_cast<std::uint8_t>((m.visible ? 1 : 0) | (m.open ? 2 : 0)));
    w.Map(m.properties);
    PutStrings(w, m.lobby_keys);
    w.Varint(m.players.size());
    for (const PlayerInfo& p : m.players) PutPlayer(w, p);
    w.Varint(m.id_block);
}
void Get(WireReader& r, RoomJoined& m) {
    m.name = r.String(kMaxNameBytes);
    m.actor = r.SignedVarint32();
    m.master = r.SignedVarint32();
    m.room_time = r.F64();
    m.max_players = r.U16();
    const std::uint8_t flags = r.U8();
    if (flags > 3) r.Fail();
    m.visible = flags & 1;
    m.open = flags & 2;
    m.properties = r.Map();
    m.lobby_keys = GetStrings(r, 64, kMaxNameBytes);
    const std::uint64_t n = r.Varint();
    if (n > 1024 || n > r.remaining()) {
        r.Fail();
        return;
    }
    m.players.resize(static_cast<std::size_t>(n));
    for (PlayerInfo& p : m.players) {
        GetPlayer(r, p);
        if (r.failed()) return;
    }
    m.id_block = r.Varint32();
}

void Put(WireWriter& w, const JoinFailed& m) {
    w.Bool(m.create);
    w.U8(static_cast<std::uint8_t>(m.reason));
}
void Get(WireReader& r, JoinFailed& m) {
    m.create = r.Bool();
    m.reason = GetEnum(r, JoinError::NotInLobby);
}

void Put(WireWriter&, const RoomLeft&) {}
void Get(WireReader&, RoomLeft&) {}

void Put(WireWriter& w, const PlayerEntered& m) { PutPlayer(w, m.player); }
void Get(WireReader& r, PlayerEntered& m) { GetPlayer(r, m.player); }

void Put(WireWriter& w, const PlayerLeft& m) { w.SignedVarint(m.actor); }
void Get(WireReader& r, PlayerLeft& m) { m.actor = r.SignedVarint32(); }

void Put(WireWriter& w, const MasterChanged& m) { w.SignedVarint(m.master); }
void Get(WireReader& r, MasterChanged& m) { m.master = r.SignedVarint32(); }

void Put(WireWriter& w, const NicknameChanged& m) {
    w.SignedVarint(m.actor);
    w.String(m.nickname);
}
void Get(WireReader& r, NicknameChanged& m) {
    m.actor = r.SignedVarint32();
    m.nickname = r.String();
}

void Put(WireWriter& w, const PropertiesChanged& m) {
    w.SignedVarint(m.player);
    w.SignedVarint(m.sender);
    w.Varint(m.request);
    w.Map(m.changed);
}
void Get(WireReader& r, PropertiesChanged& m) {
    m.player = r.SignedVarint32();
    m.sender = r.SignedVarint32();
    m.request = r.Varint32();
    m.changed = r.Map();
}

void Put(WireWriter& w, const PropertiesRefused& m) {
    w.Bool(m.player);
    w.Varint(m.request);
    w.U8(static_cast<std::uint8_t>(m.reason));
}
void Get(WireReader& r, PropertiesRefused& m) {
    m.player = r.Bool();
    m.request = r.Varint32();
    m.reason = GetEnum(r, RefusalReason::Limit);
}

void Put(WireWriter& w, const RoomFlagsChanged& m) {
    w.Bool(m.visible);
    w.Bool(m.open);
}
void Get(WireReader& r, RoomFlagsChanged& m) {
    m.visible = r.Bool();
    m.open = r.Bool();
}

void Put(WireWriter& w, const ObjectCreated& m) {
    w.SignedVarint(m.sender);
    w.Varint(m.id);
    w.String(m.path);
    w.Vector3(m.position);
    w.Quaternion(m.rotation);
    w.U8(m.group);
    w.SignedVarint(m.owner);
    w.SignedVarint(m.creator);
    w.Bool(m.room_object);
    w.Array(m.data);
    w.Varint(m.streams.size());
    for (const StreamState& s : m.streams) {
        w.U8(s.component);
        w.Varint(s.slot);
        w.Blob(s.payload);
    }
}
void Get(WireReader& r, ObjectCreated& m) {
    m.sender = r.SignedVarint32();
    m.id = r.Varint32();
    m.path = r.String(kMaxPathBytes);
    m.position = r.Vector3();
    m.rotation = r.Quaternion();
    m.group = r.U8();
    m.owner = r.SignedVarint32();
    m.creator = r.SignedVarint32();
    m.room_object = r.Bool();
    m.data = r.Array();
    const std::uint64_t n = r.Varint();
    if (n > 256 || n > r.remaining()) {
        r.Fail();
        return;
    }
    m.streams.resize(static_cast<std::size_t>(n));
    for (StreamState& s : m.streams) {
        s.component = r.U8();
        const std::uint32_t slot = r.Varint32();
        if (slot > 0xFFFF) r.Fail();
        s.slot = static_cast<std::uint16_t>(slot);
        s.payload = r.Blob(kMaxStreamPayload);
        if (r.failed()) return;
    }
}

void Put(WireWriter& w, const ObjectRefused& m) {
    w.Varint(m.id);
    w.U8(static_cast<std::uint8_t>(m.reason));
}
void Get(WireReader& r, ObjectRefused& m) {
    m.id = r.Varint32();
    m.reason = GetEnum(r, RefusalReason::Limit);
}

void Put(WireWriter& w, const ObjectDestroyed& m) {
    w.SignedVarint(m.sender);
    w.Varint(m.id);
}
void Get(WireReader& r, ObjectDestroyed& m) {
    m.sender = r.SignedVarint32();
    m.id = r.Varint32();
}

void Put(WireWriter& w, const OwnerChanged& m) {
    w.Varint(m.id);
    w.SignedVarint(m.owner);
    w.SignedVarint(m.previous);
    w.SignedVarint(m.sender);
}
void Get(WireReader& r, OwnerChanged& m) {
    m.id = r.Varint32();
    m.owner = r.SignedVarint32();
    m.previous = r.SignedVarint32();
    m.sender = r.SignedVarint32();
}

void Put(WireWriter& w, const OwnershipRefused& m) {
    w.Varint(m.id);
    w.SignedVarint(m.owner);
}
void Get(WireReader& r, OwnershipRefused& m) {
    m.id = r.Varint32();
    m.owner = r.SignedVarint32();
}

void Put(WireWriter& w, const CallEvent& m) {
    w.SignedVarint(m.sender);
    w.Varint(m.id);
    w.String(m.name);
    w.Array(m.args);
}
void Get(WireReader& r, CallEvent& m) {
    m.sender = r.SignedVarint32();
    m.id = r.Varint32();
    m.name = r.String(kMaxCallNameBytes);
    m.args = r.Array();
}

void Put(WireWriter& w, const Pong& m) {
    w.F64(m.client_time);
    w.F64(m.room_time);
}
void Get(WireReader& r, Pong& m) {
    m.client_time = r.F64();
    m.room_time = r.F64();
}

void Put(WireWriter& w, const IdBlock& m) { w.Varint(m.base); }
void Get(WireReader& r, IdBlock& m) { m.base = r.Varint32(); }

void Put(WireWriter& w, const StreamSlot& m) {
    w.Varint(m.slot);
    w.Varint(m.id);
    w.U8(m.component);
}
void Get(WireReader& r, StreamSlot& m) {
    const std::uint32_t slot = r.Varint32();
    if (slot > 0xFFFF) r.Fail();
    m.slot = static_cast<std::uint16_t>(slot);
    m.id = r.Varint32();
    m.component = r.U8();
}

void Put(WireWriter& w, const Refused& m) {
    w.U8(static_cast<std::uint8_t>(m.message));
    w.U8(static_cast<std::uint8_t>(m.reason));
}
void Get(WireReader& r, Refused& m) {
    m.message = static_cast<MessageType>(r.U8());
    m.reason = GetEnum(r, RefusalReason::Limit);
}

template <typename Variant>
void EncodeVariant(const Variant& message, std::vector<std::uint8_t>& out) {
    WireWriter w(out);
    std::visit(
        [&](const auto& m) {
            w.U8(static_cast<std::uint8_t>(m.kType));
            Put(w, m);
        },
        message);
}

// Decodes alternative I of the variant when its type byte matches, recursing over the list.
template <typename Variant, std::size_t I = 0>
bool DecodeAs(MessageType type, WireReader& r, Variant& out) {
    if constexpr (I == std::variant_size_v<Variant>) {
        return false;
    } else {
        using T = std::variant_alternative_t<I, Variant>;
        if (T::kType == type) {
            T m;
            Get(r, m);
            if (r.failed() || !r.at_end()) return false;
            out = std::move(m);
            return true;
        }
        return DecodeAs<Variant, I + 1>(type, r, out);
    }
}

template <typename Variant>
std::optional<Variant> DecodeVariant(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > kMaxReliableMessage) return std::nullopt;
    WireReader r(bytes);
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

MessageType TypeOf(const ClientMessage& message) {
    return std::visit([](const auto& m) { return m.kType; }, message);
}

MessageType TypeOf(const ServerMessage& message) {
    return std::visit([](const auto& m) { return m.kType; }, message);
}

std::string_view MessageTypeName(MessageType type) {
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
    }
    return "Unknown";
}

std::string SanitiseNickname(std::string_view nickname) {
    std::string clean;
    clean.reserve(nickname.size());
    for (char c : nickname) {
        if (c != '<' && c != '>' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean.push_back(c);
    }
    return math::TruncateCodePoints(clean, kMaxNicknameChars);
}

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
