/*
 * Turns transport events into sessions, lobby lists and room calls, and carries the answers back.
 * OnReceived charges the rate budgets, decodes a message and passes it to a Handle overload; room
 * messages go on to the session's Room, which replies through Send, SendDatagram and SendSnapshot.
 * Update does the timed work: silence checks, lobby pushes, snapshot pieces and stream relays. A
 * session goes from hello to lobby to room and back, and Close undoes whatever it holds at that
 * point. Sending only marks a connection that falls too far behind; ReapClosed closes it later,
 * because closing changes the sessions and rooms being looped over.
 */
#include "net/server_core.h"

#include <algorithm>

#include "math/random.h"
#include "net/log.h"
#include "net/stream_batch.h"

namespace net {

namespace {

// Unacknowledged bytes to a joiner below which the next snapshot piece goes out: enough to keep
// a fast link busy, far below the backlog rule, which the snapshot is not counted against.
constexpr std::size_t kSnapshotWindow = 256 * 1024;

// A blank nickname would show as a body without a name tag: such players get a name as the
// game's menu makes one.
std::string NicknameOrGenerated(std::string_view wanted) {
    std::string name = SanitiseNickname(wanted);
    // The test runs on the sanitised name and is also true for an empty string, so a name that
    // sanitising leaves empty or all spaces is replaced too.
    if (name.find_first_not_of(' ') == std::string::npos)
        name = "Player" + std::to_string(math::DefaultRandom().RangeInclusive(0, 9999));
    return name;
}

}  // namespace
ServerCore::ServerCore(ServerTransport& transport, const Clock& clock, const Schema& schema,
                       ServerLimits limits)
    : transport_(transport), clock_(clock), schema_(schema), limits_(limits), started_at_(clock.Now()) {}

ServerCore::~ServerCore() = default;

// The pointer is good only until that session is closed, since Close erases the entry. Loops that
// may close sessions therefore collect ids first and look each one up again.
ServerCore::Session* ServerCore::Find(ConnectionId connection) {
    auto it = sessions_.find(connection);
    return it == sessions_.end() ? nullptr : &it->second;
}

void ServerCore::OnConnected(ConnectionId connection) {
    const double now = clock_.Now();
    // With a limit of 100, the connection that arrives while 100 sessions exist is refused. It
    // gets no session, so a later disconnect event for it finds nothing to undo.
    if (sessions_.size() >= limits_.max_clients) {
        Logf(LogLevel::Info, "connection {} refused: server full ({} clients)", connection,
             sessions_.size());
        transport_.Send(connection, Channel::Reliable, Encode(Bye{DisconnectCause::ServerFull}));
        transport_.Close(connection);
        return;
    }
    Session& s = sessions_[connection];
    s.connection = connection;
    s.address = transport_.AddressOf(connection);
    // Both times start at now; left at zero, the first check in Update could judge the new session
    // silent at once.
    s.last_receive = s.last_datagram_sent = now;
    s.messages = TokenBucket(limits_.messages_per_second, limits_.message_burst);
    s.bytes = TokenBucket(limits_.bytes_per_second, limits_.byte_burst);
    s.creation_bytes = TokenBucket(limits_.creation_bytes_per_second, limits_.creation_byte_burst);
    // Two log lines a second with a burst of five. The refusal counters still count what the log
    // leaves out.
    s.refusal_log = TokenBucket(2, 5);
    Logf(LogLevel::Info, "connection {} opened ({} connected)", connection, sessions_.size());
}

void ServerCore::OnDisconnected(ConnectionId connection) {
    Session* s = Find(connection);
    if (!s) return;
    Logf(LogLevel::Info, "connection {} ({}) disconnected", connection, s->nickname);
    // The cause None makes Close skip the goodbye and the transport's close, because the
    // connection is already gone.
    Close(*s, DisconnectCause::None);
}

void ServerCore::OnReceived(ConnectionId connection, Channel channel,
                            std::span<const std::uint8_t> bytes) {
    Session* session = Find(connection);
    // A closing session already waits in to_close_, so whatever it still sends is ignored.
    if (!session || session->closing) return;
    Session& s = *session;
    const double now = clock_.Now();
    s.last_receive = now;
    ++stats_.messages_received;
    stats_.bytes_received += bytes.size();
    // Creations pay by their bytes from their own budget, so that a map load fits in one go.
    const bool creation = channel == Channel::Reliable && !bytes.empty() &&
                          (bytes[0] == static_cast<std::uint8_t>(MessageType::Instantiate) ||
                           bytes[0] == static_cast<std::uint8_t>(MessageType::InstantiateMany));
    TokenBucket& byte_budget = creation ? s.creation_bytes : s.bytes;
    // Charged before decoding, so malformed messages cost budget as well. A creation still pays
    // one from the message budget, and when that budget is empty the byte budget is left
    // untouched. The verdict is used further down, because a refusal has to name the request.
    const bool within_budget = s.messages.Take(now, 1) && byte_budget.Take(now, static_cast<double>(bytes.size()));

    if (channel == Channel::Reliable && bytes.size() > kMaxReliableMessage) {
        // The client library never sends one; ENet would stall the channel on anything larger.
        Logf(LogLevel::Info, "connection {} ({}) sent a {} byte message, over the {} byte limit",
             connection, s.nickname, bytes.size(), kMaxReliableMessage);
        ++stats_.malformed;
        Close(s, DisconnectCause::BadMessages);
        // Closing takes the player out of its room, and what the room then sends can push other
        // members over their backlog. Each return from here on reaps for that reason, and s must
        // not be used after Close.
        ReapClosed();
        return;
    }
    // Datagrams are stream states only. Over budget or outside a room they are dropped without an
    // answer.
    if (channel == Channel::Unreliable) {
        if (!within_budget) {
            ++stats_.rate_limited;
        } else if (s.state == State::InRoom) {
            HandleStreams(s, bytes);
        }
        ReapClosed();
        return;
    }

    std::optional<ClientMessage> message = DecodeClientMessage(bytes);
    if (!message) {
        BadMessage(s, fmt::format("malformed message ({} bytes, type {})", bytes.size(),
                                  bytes.empty() ? -1 : bytes[0]));
        ReapClosed();
        return;
    }
    if (!within_budget) {
        ++stats_.rate_limited;
        // Writers that keep a pending local copy learn that theirs was dropped.
        if (const auto* p = std::get_if<SetProperties>(&*message)) {
            SendMessage(s, PropertiesRefused{p->player, p->request, RefusalReason::RateLimited});
        } else if (const auto* i = std::get_if<Instantiate>(&*message)) {
            SendMessage(s, ObjectRefused{i->id, RefusalReason::RateLimited});
        } else if (const auto* many = std::get_if<InstantiateMany>(&*message)) {
            // One refusal per creation: a batch of three over the limit gets three answers, each
            // with its own id.
            for (const Instantiate& c : many->creations) SendMessage(s, ObjectRefused{c.id, RefusalReason::RateLimited});
        } else {
            // Requests whose sender waits for an answer get one, so that none hangs.
            const MessageType type = TypeOf(*message);
            if (type == MessageType::JoinRoom || type == MessageType::CreateRoom ||
                type == MessageType::LeaveRoom || type == MessageType::RequestIdBlock) {
                SendMessage(s, Refused{type, RefusalReason::RateLimited});
            }
        }
        Refusal(connection, fmt::format("{} over the rate limit", MessageTypeName(TypeOf(*message))));
        ReapClosed();
        return;
    }
    // Hello sets the version, region and lobby of the session, so nothing else is handled before
    // it. An early message counts towards the malformed limit.
    if (s.state == State::AwaitingHello && !std::holds_alternative<Hello>(*message)) {
        BadMessage(s, fmt::format("{} before hello", MessageTypeName(TypeOf(*message))));
        ReapClosed();
        return;
    }
    // The room works with the time it was last given, so it has to be set before the handler runs.
    if (s.room) s.room->SetNow(now);
    std::visit([&](const auto& m) { Handle(s, m); }, *message);
    // s may be gone here (a refused hello closes its own session).
    ReapClosed();
}

void ServerCore::Update() {
    const double now = clock_.Now();
    // Timed-out ids are collected first and closed after the loop, since Close erases from the
    // sessions_ map being walked.
    std::vector<ConnectionId> silent;
    // Silence is measured in seconds; a few checks a second are plenty with thousands of sessions.
    if (now - last_timeout_check_ >= 0.1) {
        last_timeout_check_ = now;
        // While reading lags, a client's messages may still wait unread, so its silence proves
        // nothing. Heartbeats go out all the same.
        const bool judge = now >= silence_grace_until_;
        static const std::vector<std::uint8_t> heartbeat = EncodeHeartbeat(true, 0);
        for (auto& [id, s] : sessions_) {
            if (s.closing) continue;
            if (judge && now - s.last_receive > limits_.session_timeout) silent.push_back(id);
            // SendDatagram renews this time, so only connections without recent datagrams get a
            // heartbeat. A joiner whose stream datagrams are withheld during its snapshot is among
            // them.
            if (now - s.last_datagram_sent >= limits_.heartbeat_interval) {
                s.last_datagram_sent = now;
                transport_.Send(s.connection, Channel::Unreliable, heartbeat);
                ++stats_.heartbeats_sent;
                stats_.bytes_sent += heartbeat.size();
            }
        }
    }
    for (ConnectionId id : silent) {
        if (Session* s = Find(id)) {
            Logf(LogLevel::Info, "connection {} ({}) timed out", id, s->nickname);
            Close(*s, DisconnectCause::Timeout);
        }
    }

    bool lobbies_pushed = false;
    const bool shedding = overloaded();
    // Under load, pushes are at least two seconds apart: an interval of 0.5 becomes 2, while one
    // of 5 stays 5.
    const double lobby_interval = shedding ? std::max(2.0, limits_.lobby_push_interval) : limits_.lobby_push_interval;
    for (auto& [key, lobby] : lobbies_) {
        // A lobby that is not yet due keeps its dirty flag, so the change goes out with the next
        // due push, and several changes share one list.
        if (!lobby.dirty || now - lobby.last_push < lobby_interval) continue;
        lobby.dirty = false;
        lobby.last_push = now;
        lobbies_pushed = true;
        // Built and encoded once for all members. Sending can only mark a session for closing, so
        // lobby.members does not change under the loop.
        const EncodedRoomList list = BuildRoomList(lobby);
        for (ConnectionId id : lobby.members) {
            if (Session* s = Find(id)) SendRoomList(*s, list);
        }
    }
    // Runs after the pushes, so lobbies that it marks dirty for a new directory generation are
    // pushed in a later Update.
    SyncDirectory(lobbies_pushed);

    // Comes before the stream flush, so that a joiner whose snapshot ends now can already receive
    // the datagrams of this flush.
    PumpSnapshots();

    // Under load, at most twenty flushes a second. With longer gaps, more states are replaced by
    // newer ones before they are relayed.
    const double flush_interval = shedding ? std::max(0.05, limits_.stream_flush_interval) : limits_.stream_flush_interval;
    if (!streaming_rooms_.empty() && now - last_flush_ >= flush_interval) {
        last_flush_ = now;
        for (Room* room : streaming_rooms_) {
            // The room's counter is a running total, so only the growth during this flush is added
            // to the statistics.
            const std::uint64_t before = room->stream_entries_relayed();
            room->FlushStreams(now);
            stats_.stream_entries_relayed += room->stream_entries_relayed() - before;
        }
        // HandleStreams puts a room back as soon as it has entries to relay again.
        streaming_rooms_.clear();
    }
    ReapClosed();
}

// Each late service suspends the silence check for a second, and from the third in a row on it
// also extends the overload period by a quarter second from now. A service on time resets the
// count but lets both deadlines run out by themselves.
void ServerCore::SetReadingBehind(bool behind) {
    if (!behind) {
        behind_in_a_row_ = 0;
        return;
    }
    silence_grace_until_ = clock_.Now() + 1.0;
    ++stats_.overloaded_services;
    // One late service is a scheduling hiccup; three in a row is load that stays.
    if (++behind_in_a_row_ >= 3) overloaded_until_ = clock_.Now() + 0.25;
}

void ServerCore::Shutdown() {
    std::vector<ConnectionId> ids;
    for (const auto& [id, s] : sessions_) ids.push_back(id);
    for (ConnectionId id : ids) {
        if (Session* s = Find(id)) Close(*s, DisconnectCause::ServerShutdown);
    }
}

// ---- sending ----

void ServerCore::Send(ConnectionId connection, std::span<const std::uint8_t> message) {
    if (Session* s = Find(connection); s && s->snapshot) {
        // Behind the snapshot, in order. What waits there is the live traffic the backlog rule
        // is about.
        Session::Snapshot& snap = *s->snapshot;
        // The span belongs to the caller, so the message is copied to outlive this call.
        snap.deferred.emplace_back(message.begin(), message.end());
        snap.deferred_bytes += message.size();
        // Only the waiting messages are counted, not the snapshot itself. The closing flag keeps a
        // connection from being queued for closing twice.
        if (snap.deferred_bytes > limits_.max_reliable_backlog && !s->closing) {
            s->closing = true;
            to_close_.push_back(connection);
        }
        return;
    }
    transport_.Send(connection, Channel::Reliable, message);
    ++stats_.messages_sent;
    stats_.bytes_sent += message.size();
    // Measured after sending, so the message that crosses the limit has still been handed to the
    // transport.
    if (transport_.ReliableBacklog(connection) > limits_.max_reliable_backlog) {
        Session* s = Find(connection);
        if (s && !s->closing) {
            s->closing = true;  // closed after the current event, outside any room loop
            to_close_.push_back(connection);
        }
    }
}

void ServerCore::SendDatagram(ConnectionId connection, std::span<const std::uint8_t> datagram) {
    Session* s = Find(connection);
    // Nothing is lost by dropping it: when the snapshot ends, PumpSnapshot asks the room for the
    // states that changed meanwhile.
    if (s && s->snapshot) return;  // its objects are not there yet
    if (s) s->last_datagram_sent = clock_.Now();
    transport_.Send(connection, Channel::Unreliable, datagram);
    ++stats_.datagrams_sent;
    stats_.bytes_sent += datagram.size();
}

// Only stores the frame. From here on Send defers this connection's messages, and PumpSnapshot
// sends the pieces. The start time marks the point from which the joiner misses stream states.
void ServerCore::SendSnapshot(ConnectionId connection, Bytes frame, std::uint32_t items) {
    Session* s = Find(connection);
    if (!s) return;
    s->snapshot = std::make_unique<Session::Snapshot>();
    s->snapshot->frame = std::move(frame);
    s->snapshot->items = items;
    s->snapshot->started_at = clock_.Now();
    snapshotting_.insert(connection);
}

void ServerCore::PumpSnapshots() {
    if (snapshotting_.empty()) return;
    // A copy, because PumpSnapshot erases from the set when a snapshot is complete.
    const std::vector<ConnectionId> ids(snapshotting_.begin(), snapshotting_.end());
    for (ConnectionId id : ids) {
        Session* s = Find(id);
        if (s && s->snapshot && !s->closing) PumpSnapshot(*s);
    }
}

void ServerCore::PumpSnapshot(Session& s) {
    Session::Snapshot& snap = *s.snapshot;
    const auto frame_bytes = static_cast<std::uint32_t>(snap.frame.size());
    // The backlog is tested before each piece, so it can pass the window by about one piece. On a
    // slow link the loop ends early and the next Update resumes at snap.sent.
    while (snap.sent < snap.frame.size() && transport_.ReliableBacklog(s.connection) < kSnapshotWindow) {
        const std::size_t n = std::min(kMaxSnapshotPiece, snap.frame.size() - snap.sent);
        SnapshotPart part;
        part.items = snap.items;
        part.frame_bytes = frame_bytes;
        const auto begin = snap.frame.begin() + static_cast<std::ptrdiff_t>(snap.sent);
        part.data.assign(begin, begin + static_cast<std::ptrdiff_t>(n));
        const Bytes bytes = Encode(part);
        // Goes to the transport directly, since Send would queue the piece behind the very
        // snapshot it belongs to.
        transport_.Send(s.connection, Channel::Reliable, bytes);
        ++stats_.messages_sent;
        stats_.bytes_sent += bytes.size();
        snap.sent += n;
    }
    if (snap.sent < snap.frame.size()) return;
    // The snapshot leaves the session before the waiting messages go out; otherwise Send would
    // defer them again. The local pointer keeps them alive during the loop.
    const std::unique_ptr<Session::Snapshot> done = std::move(s.snapshot);
    snapshotting_.erase(s.connection);
    for (const Bytes& message : done->deferred) Send(s.connection, message);
    // Follows the deferred messages, because those may create the objects that these stream states
    // belong to.
    if (s.room) s.room->SendStreamsSince(s.actor, done->started_at);
}

void ServerCore::SendMessage(Session& session, const ServerMessage& message) {
    Send(session.connection, Encode(message));
}

// Counts and logs only; the answer to the client, where there is one, is sent by the caller.
void ServerCore::Refusal(ConnectionId connection, std::string_view what) {
    ++stats_.refused;
    Session* s = Find(connection);
    if (s && s->refusal_log.Take(clock_.Now(), 1)) {
        Logf(LogLevel::Info, "refused from connection {} ({}): {}", connection, s->nickname, what);
    }
}

void ServerCore::BadMessage(Session& s, std::string_view what) {
    ++stats_.malformed;
    ++s.bad_messages;
    if (s.refusal_log.Take(clock_.Now(), 1)) {
        Logf(LogLevel::Info, "dropped from connection {} ({}): {}", s.connection, s.nickname, what);
    }
    // With a limit of 10, the eleventh bad message closes the session. The reference s is then
    // gone, so callers must return without touching it.
    if (s.bad_messages > limits_.max_bad_messages) {
        Logf(LogLevel::Info, "connection {} closed after {} malformed messages", s.connection,
             s.bad_messages);
        Close(s, DisconnectCause::BadMessages);
    }
}

void ServerCore::Close(Session& s, DisconnectCause cause) {
    // Copied because s is destroyed by the erase at the end, which takes this id.
    const ConnectionId connection = s.connection;
    if (cause != DisconnectCause::None) {
        // Bypasses Send, so the goodbye does not wait behind an unfinished snapshot.
        transport_.Send(connection, Channel::Reliable, Encode(Bye{cause}));
        if (cause == DisconnectCause::Timeout) {
            transport_.CloseSilent(connection);
        } else {
            transport_.Close(connection);
        }
        if (cause != DisconnectCause::ServerShutdown) {
            Logf(LogLevel::Info, "connection {} ({}) closed: {}", connection, s.nickname,
                 DisconnectCauseName(cause));
        }
    }
    // Must precede the lobby part: leaving may delete the room, and the test for an unused lobby
    // below needs the final room list. When the last player of a lobby closes from inside its own
    // room, the room goes first and then the lobby.
    if (s.room) ExitRoom(s);
    snapshotting_.erase(connection);
    if (s.lobby) {
        LeaveLobbyList(s);
        Lobby& lobby = *s.lobby;
        // The count covers players in rooms too, so it drops here and not when somebody enters a
        // room.
        --lobby.players;
        lobby.dirty = true;
        if (lobby.players == 0 && lobby.rooms.empty()) {
            lobbies_.erase({lobby.game_version, lobby.region});
            // An erased lobby can no longer be pushed, so this flag is what gets its disappearance
            // published.
            publish_pending_ = true;
        }
    }
    sessions_.erase(connection);
}

void ServerCore::ReapClosed() {
    // Loops until empty because a Close can mark further sessions while it tells a room about the
    // leaver. Ids whose session is already gone are skipped.
    while (!to_close_.empty()) {
        const ConnectionId id = to_close_.back();
        to_close_.pop_back();
        if (Session* s = Find(id)) {
            Logf(LogLevel::Info, "connection {} ({}) cannot keep up with its reliable traffic", id,
                 s->nickname);
            Close(*s, DisconnectCause::Backlog);
        }
    }
}

// ---- lobby ----

ServerCore::EncodedRoomList ServerCore::BuildRoomList(const Lobby& lobby) {
    RoomList list;
    std::size_t size = 0;
    for (const auto& room : lobby.rooms) {
        if (!room->visible()) continue;
        RoomListEntry e = room->ListEntry();
        // Stay well inside one reliable message; the statistics still count every room.
        size += Encode(RoomList{{e}}).size();
        // The size already includes the entry that did not fit, so after a break on size the loop
        // over the other processes' rooms stops at its first new name as well.
        if (size > kMaxReliableMessage - 4096 || list.rooms.size() >= 1024) break;
        list.rooms.push_back(std::move(e));
    }
    // The other processes' rooms follow this one's, within the same bound.
    DirectoryLobby others = directory_->Others(lobby.game_version, lobby.region);
    for (DirectoryRoom& room : others.rooms) {
        // A name that exists here wins over the same name reported by another process, so clients
        // never see it twice from this merge.
        if (lobby.by_name.count(room.entry.name)) continue;
        size += Encode(RoomList{{room.entry}}).size();
        if (size > kMaxReliableMessage - 4096 || list.rooms.size() >= 1024) break;
        list.rooms.push_back(std::move(room.entry));
    }
    // The totals include hidden rooms and those cut from the list: 3 rooms here and 2 elsewhere
    // report 5, however many were listed.
    return {Encode(list), Encode(LobbyStats{lobby.players + others.players,
                                            static_cast<std::uint32_t>(lobby.rooms.size()) + others.room_count})};
}

void ServerCore::SendRoomList(Session& s, const EncodedRoomList& list) {
    Send(s.connection, list.list);
    Send(s.connection, list.stats);
}

void ServerCore::SyncDirectory(bool lobbies_pushed) {
    const std::uint64_t generation = directory_->Generation();
    if (generation != directory_generation_) {
        directory_generation_ = generation;
        // Only marks the lobbies; each is pushed when its own interval allows.
        for (auto& [key, lobby] : lobbies_) lobby.dirty = true;
    }
    if (!lobbies_pushed && !publish_pending_) return;
    publish_pending_ = false;
    // Gathers all lobbies, not just the changed ones, because Publish replaces everything
    // published before.
    std::vector<LobbyListing> listings;
    for (const auto& [key, lobby] : lobbies_) {
        LobbyListing l{lobby.game_version, lobby.region, lobby.players,
                       static_cast<std::uint32_t>(lobby.rooms.size()), {}};
        for (const auto& room : lobby.rooms) {
            if (room->visible()) l.rooms.push_back(room->ListEntry());
        }
        listings.push_back(std::move(l));
    }
    directory_->Publish(std::move(listings), sessions_.size(), room_count_);
}

bool ServerCore::RedirectCreate(Session& s, const CreateRoom& m) {
    // False means that the caller carries on here. That is also the answer when no other process
    // has space, and the caller's own limits then decide.
    if (room_count_ < limits_.max_rooms && sessions_.size() < limits_.max_clients) return false;
    std::optional<std::string> elsewhere = directory_->LeastLoaded();
    if (!elsewhere) return false;
    Logf(LogLevel::Info, "create room \"{}\" by {} sent to {}: this process is full", m.name, s.nickname,
         *elsewhere);
    SendMessage(s, Redirect{*elsewhere, m.name, s.nickname, {}, true});
    return true;
}

// Used after the hello and after leaving a room. The newcomer gets a freshly built list at once
// instead of waiting for the next push.
void ServerCore::EnterLobby(Session& s) {
    s.state = State::InLobby;
    s.lobby->members.push_back(s.connection);
    SendMessage(s, LobbyJoined{});
    SendRoomList(s, BuildRoomList(*s.lobby));
}

void ServerCore::LeaveLobbyList(Session& s) {
    auto& members = s.lobby->members;
    members.erase(std::remove(members.begin(), members.end(), s.connection), members.end());
}

void ServerCore::Handle(Session& s, const Hello& m) {
    if (s.state != State::AwaitingHello) return BadMessage(s, "second hello");
    if (m.protocol != kProtocolVersion) {
        Logf(LogLevel::Info, "connection {} refused: protocol {} (server speaks {})", s.connection,
             m.protocol, kProtocolVersion);
        // The session has no lobby yet, so Close skips the lobby bookkeeping. It destroys s, hence
        // the immediate return.
        return Close(s, DisconnectCause::ProtocolMismatch);
    }
    s.game_version = m.game_version;
    s.region = m.region;
    s.nickname = NicknameOrGenerated(m.nickname);
    s.install_id = m.install_id;
    // The first visitor of a version and region creates the lobby. The session keeps a pointer to
    // the entry, which Close erases only when no players and no rooms are left.
    Lobby& lobby = lobbies_[{m.game_version, m.region}];
    lobby.game_version = m.game_version;
    lobby.region = m.region;
    ++lobby.players;
    lobby.dirty = true;
    s.lobby = &lobby;
    SendMessage(s, Welcome{kProtocolVersion, server_version_});
    Logf(LogLevel::Info, "connection {} ({}) entered the lobby of \"{}\" region {}", s.connection,
         s.nickname, m.game_version, m.region);
    EnterLobby(s);
}

void ServerCore::Handle(Session& s, const SetNickname& m) {
    // The session's copy is the name used for the next join and for tickets; the current room is
    // told separately.
    s.nickname = NicknameOrGenerated(m.nickname);
    if (s.room) s.room->OnNickname(s.actor, s.nickname);
}

void ServerCore::Handle(Session& s, const CreateRoom& m) {
    auto fail = [&](JoinError reason) {
        Refusal(s.connection, fmt::format("create room \"{}\": {}", m.name, JoinErrorName(reason)));
        SendMessage(s, JoinFailed{true, reason});
    };
    if (s.state != State::InLobby) return fail(JoinError::NotInLobby);
    Lobby& lobby = *s.lobby;
    // Tried before the limits below, so that a full process sends the creator elsewhere instead of
    // refusing.
    if (RedirectCreate(s, m)) return;
    if (room_count_ >= limits_.max_rooms) return fail(JoinError::RoomLimit);
    // Zero switches this limit off, and likewise the one per address.
    if (limits_.max_rooms_per_lobby > 0 && lobby.rooms.size() >= limits_.max_rooms_per_lobby) return fail(JoinError::RoomLimit);
    if (limits_.max_rooms_per_address > 0 && rooms_by_address_[s.address] >= limits_.max_rooms_per_address) {
        return fail(JoinError::RoomLimit);
    }

    Room::Options options;
    options.name = m.name;
    // Runs only when no name was asked for. If the counter stands at 4 and "Room 4" is taken, the
    // room becomes "Room 5".
    while (options.name.empty() || (m.name.empty() && lobby.by_name.count(options.name))) {
        options.name = fmt::format("Room {}", lobby.next_room_number++);
    }
    if (lobby.by_name.count(options.name)) return fail(JoinError::NameTaken);
    options.max_players = std::min(m.max_players, limits_.max_players_per_room);
    options.visible = m.visible;
    options.open = m.open;
    options.password = m.password;
    options.creator_install = s.install_id;
    const std::string& password_key = schema_.PasswordKey();
    for (const auto& [key, value] : m.properties) {
        if (!password_key.empty() && key == password_key) {
            // The game's tables carry the password as a property; it stays on the server.
            if (options.password.empty()) options.password = value.AsString();
            continue;
        }
        // Null means removal, which AcceptsProperty allows, but a new room has nothing to remove.
        // A single bad property refuses the whole creation.
        if (value.is_null() || !schema_.AcceptsProperty(Schema::Table::Room, key, value)) {
            return fail(JoinError::InvalidRequest);
        }
        options.properties.emplace(key, value);
    }
    for (const std::string& key : m.lobby_keys) {
        // The password key is skipped without an error, so the lobby list never carries it.
        if (key == password_key) continue;
        if (!schema_.HasProperty(Schema::Table::Room, key)) return fail(JoinError::InvalidRequest);
        options.lobby_keys.push_back(key);
    }

    // The name must be free in every process of the directory; a generated one tries the next.
    for (int attempt = 0; !directory_->ClaimName(lobby.game_version, lobby.region, options.name); ++attempt) {
        if (!m.name.empty() || attempt >= 16) return fail(JoinError::NameTaken);
        do {
            options.name = fmt::format("Room {}", lobby.next_room_number++);
        } while (lobby.by_name.count(options.name));
    }
    auto room = std::make_unique<Room>(std::move(options), clock_.Now(), schema_, limits_,
                                       static_cast<RoomOutbox&>(*this));
    Room& created = *room;
    // The name index holds a plain pointer while lobby.rooms owns the room, so DeleteRoomIfEmpty
    // must remove both.
    lobby.by_name[created.name()] = &created;
    lobby.rooms.push_back(std::move(room));
    ++room_count_;
    // The room counts against its creator's address until it is deleted, even if the creator
    // leaves earlier.
    room_address_[&created] = s.address;
    ++rooms_by_address_[s.address];
    lobby.dirty = true;
    publish_pending_ = true;  // other processes list a new room without waiting for this lobby's push
    Logf(LogLevel::Info, "room \"{}\" created by {} ({} rooms)", created.name(), s.nickname, room_count_);
    // The creator skips the tests of a join, so it enters its own room even when that is closed or
    // has a password.
    EnterRoom(s, created);
}

void ServerCore::Handle(Session& s, const JoinRoom& m) {
    auto fail = [&](JoinError reason) {
        Refusal(s.connection, fmt::format("join room \"{}\": {}", m.name, JoinErrorName(reason)));
        SendMessage(s, JoinFailed{false, reason});
    };
    if (s.state != State::InLobby) return fail(JoinError::NotInLobby);
    Lobby& lobby = *s.lobby;
    auto it = lobby.by_name.find(m.name);
    if (it == lobby.by_name.end()) {
        for (const DirectoryRoom& elsewhere : directory_->Others(lobby.game_version, lobby.region).rooms) {
            if (elsewhere.entry.name != m.name) continue;
            Logf(LogLevel::Info, "{} sent to {} for room \"{}\"", s.nickname, elsewhere.address, m.name);
            // The ticket is bound to this nickname, and the hosting process checks it against its
            // own session's name, so the client has to arrive there under the name sent along.
            return SendMessage(s, Redirect{elsewhere.address, m.name, s.nickname,
                                           directory_->IssueTicket(lobby.game_version, lobby.region, m.name, s.nickname),
                                           false});
        }
        return fail(JoinError::NotFound);
    }
    Room& room = *it->second;
    // A ticket vouches for a redirect only; the password below is checked all the same.
    if (!m.ticket.empty() &&
        !directory_->CheckTicket(m.ticket, lobby.game_version, lobby.region, m.name, s.nickname)) {
        return fail(JoinError::BadTicket);
    }
    // The order decides the reason reported: a room both closed and full answers Closed, and the
    // password is tested last.
    if (!room.open()) return fail(JoinError::Closed);
    if (room.full()) return fail(JoinError::Full);
    if (!room.PasswordMatches(m.password)) return fail(JoinError::WrongPassword);
    EnterRoom(s, room);
}

void ServerCore::EnterRoom(Session& s, Room& room) {
    // Stops lobby pushes to this session while it plays; it still counts among the lobby's
    // players.
    LeaveLobbyList(s);
    s.state = State::InRoom;
    s.room = &room;
    room.SetNow(clock_.Now());
    // During Join the room already calls back into Send and SendSnapshot for this session, so its
    // state and room are set beforehand.
    s.actor = room.Join(s.connection, s.nickname, s.install_id);
    // Has to follow the assignment of s.actor: a small snapshot can finish right here, and its end
    // asks the room for that actor's missed streams.
    if (s.snapshot) PumpSnapshot(s);
    s.lobby->dirty = true;
    // The lobby is marked dirty anyway, so the room's own flag is cleared to keep the next event
    // from marking it again.
    room.TakeListingChanged();
    Logf(LogLevel::Info, "{} joined room \"{}\" as actor {}", s.nickname, room.name(), s.actor);
}

void ServerCore::ExitRoom(Session& s) {
    // The rest of the snapshot, and what waited behind it, is of the room being left.
    s.snapshot.reset();
    snapshotting_.erase(s.connection);
    Room* room = s.room;
    room->SetNow(clock_.Now());
    room->Leave(s.actor);
    Logf(LogLevel::Info, "{} (actor {}) left room \"{}\"", s.nickname, s.actor, room->name());
    s.room = nullptr;
    s.actor = 0;
    s.lobby->dirty = true;
    room->TakeListingChanged();
    // Comes last because it may destroy the room, which the lines above still use.
    DeleteRoomIfEmpty(*s.lobby, room);
}

void ServerCore::DeleteRoomIfEmpty(Lobby& lobby, Room* room) {
    if (!room->empty()) return;
    Logf(LogLevel::Info, "room \"{}\" closed: empty", room->name());
    // The set holds plain pointers, and the next flush would otherwise call into a destroyed room.
    streaming_rooms_.erase(room);
    directory_->ReleaseName(lobby.game_version, lobby.region, room->name());
    if (auto owner = room_address_.find(room); owner != room_address_.end()) {
        // The entry goes when its count falls from 1 to 0, so addresses without rooms do not pile
        // up.
        if (--rooms_by_address_[owner->second] == 0) rooms_by_address_.erase(owner->second);
        room_address_.erase(owner);
    }
    lobby.by_name.erase(room->name());
    // This destroys the room, so each use of its name has to come before it.
    lobby.rooms.erase(std::remove_if(lobby.rooms.begin(), lobby.rooms.end(),
                                     [&](const std::unique_ptr<Room>& r) { return r.get() == room; }),
                      lobby.rooms.end());
    --room_count_;
    lobby.dirty = true;
    publish_pending_ = true;
}

void ServerCore::Handle(Session& s, const net::LeaveRoom&) {
    if (!s.room) return;
    ExitRoom(s);
    // Sent before EnterLobby, so the client learns that it left the room before it gets
    // LobbyJoined and the list.
    SendMessage(s, RoomLeft{});
    EnterLobby(s);
}

// ---- room messages ----

bool ServerCore::RequireRoom(Session& s, MessageType type) {
    // On false the client has already been answered, so the handler simply returns.
    if (s.room) return true;
    Refusal(s.connection, fmt::format("{} outside a room", MessageTypeName(type)));
    SendMessage(s, Refused{type, RefusalReason::NotInRoom});
    return false;
}

void ServerCore::AfterRoomEvent(Session& s) {
    // TakeListingChanged clears the flag as it reads it, so one change marks the lobby once.
    if (s.room && s.room->TakeListingChanged()) s.lobby->dirty = true;
}

void ServerCore::Handle(Session& s, const SetProperties& m) {
    if (!s.room) {
        Refusal(s.connection, "properties outside a room");
        // Has its own answer instead of RequireRoom, because the sender matches it to its pending
        // change by the request number.
        return SendMessage(s, PropertiesRefused{m.player, m.request, RefusalReason::NotInRoom});
    }
    s.room->OnSetProperties(s.actor, m);
    AfterRoomEvent(s);
}

void ServerCore::Handle(Session& s, const SetRoomFlags& m) {
    if (!RequireRoom(s, m.kType)) return;
    s.room->OnSetRoomFlags(s.actor, m);
    AfterRoomEvent(s);
}

void ServerCore::Handle(Session& s, const SetMaster& m) {
    if (!RequireRoom(s, m.kType)) return;
    s.room->OnSetMaster(s.actor, m);
}

void ServerCore::Handle(Session& s, const Kick& m) {
    if (!RequireRoom(s, m.kType)) return;
    // The room only decides whether the kick is allowed. Closing the target's session is what
    // removes the player, through ExitRoom.
    std::optional<ConnectionId> target = s.room->OnKick(s.actor, m);
    if (!target) return;
    if (Session* victim = Find(*target)) {
        Logf(LogLevel::Info, "{} (master of \"{}\") kicked actor {} ({})", s.nickname,
             s.room->name(), m.actor, victim->nickname);
        Close(*victim, DisconnectCause::Kicked);
    }
}

void ServerCore::Handle(Session& s, const Instantiate& m) {
    if (!s.room) {
        Refusal(s.connection, "instantiate outside a room");
        // Names the object, so that the client can tell which of its creations was refused.
        return SendMessage(s, ObjectRefused{m.id, RefusalReason::NotInRoom});
    }
    s.room->OnInstantiate(s.actor, m);
}

void ServerCore::Handle(Session& s, const Destroy& m) {
    if (s.room) s.room->OnDestroy(s.actor, m);
}

void ServerCore::Handle(Session& s, const RequestOwnership& m) {
    if (!RequireRoom(s, m.kType)) return;
    s.room->OnRequestOwnership(s.actor, m);
}

void ServerCore::Handle(Session& s, const RequestHold& m) {
    if (!RequireRoom(s, m.kType)) return;
    s.room->OnRequestHold(s.actor, m);
}

void ServerCore::Handle(Session& s, const ReleaseHold& m) {
    if (s.room) s.room->OnReleaseHold(s.actor, m);
}

void ServerCore::Handle(Session& s, const StreamKeyframe& m) {
    if (s.room) s.room->OnKeyframe(s.actor, m);  // like a stream datagram, dropped outside a room
}

void ServerCore::Handle(Session& s, const Call& m) {
    if (s.room) s.room->OnCall(s.actor, m);  // calls outside a room are dropped quietly
}

void ServerCore::Handle(Session& s, const Ping& m) {
    // Inside a room the time runs from the room's creation, outside from the start of this core.
    // With a start at 40, a room made at 100 and now at 130, the pong says 30 in the room and 90
    // in the lobby.
    const double now = clock_.Now();
    // Straight out, also past a snapshot: the client takes pongs out of order, and the time
    // estimate wants them prompt.
    const Bytes pong = Encode(Pong{m.client_time, s.room ? s.room->Time(now) : now - started_at_});
    transport_.Send(s.connection, Channel::Reliable, pong);
    ++stats_.messages_sent;
    stats_.bytes_sent += pong.size();
}

void ServerCore::Handle(Session& s, const RequestIdBlock& m) {
    if (!RequireRoom(s, m.kType)) return;
    s.room->OnRequestIdBlock(s.actor, m.count);
}

void ServerCore::Handle(Session& s, const InstantiateMany& m) {
    if (!s.room) {
        Refusal(s.connection, "instantiate outside a room");
        for (const Instantiate& c : m.creations) SendMessage(s, ObjectRefused{c.id, RefusalReason::NotInRoom});
        return;
    }
    s.room->OnInstantiateMany(s.actor, m);
}

void ServerCore::HandleStreams(Session& s, std::span<const std::uint8_t> datagram) {
    std::optional<StreamBatch> batch = DecodeStreamBatch(datagram);
    // A datagram marked as coming from the server is as wrong here as one that cannot be decoded;
    // both count towards the malformed limit and may close the session.
    if (!batch || batch->from_server) return BadMessage(s, "malformed stream datagram");
    s.room->SetNow(clock_.Now());
    const std::uint64_t shed_before = s.room->stream_entries_shed();
    // A copy on purpose: the room's counters change during OnStreams, and a reference would make
    // each difference zero. With 500 received before and 512 after, 12 are added.
    const Room::StreamIntake intake_before = s.room->stream_intake();
    s.room->OnStreams(s.actor, *batch);
    const std::uint64_t shed = s.room->stream_entries_shed() - shed_before;
    const Room::StreamIntake& intake = s.room->stream_intake();
    stats_.stream_entries_received += intake.received - intake_before.received;
    stats_.stream_entries_refused += intake.refused - intake_before.refused;
    stats_.stream_entries_stale += intake.stale - intake_before.stale;
    stats_.stream_entries_shed += shed;
    if (overloaded()) stats_.stream_entries_shed_overloaded += shed;
    // A set, so a room that receives many datagrams between two flushes is still flushed once.
    if (s.room->HasStreamsToRelay()) streaming_rooms_.insert(s.room);
}

}  // namespace net
