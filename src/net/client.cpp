/*
 * Runs the client's side of a networked session: connecting, the lobby, one room at a time, and an
 * offline mode that plays the same room calls without a server. Service() is the heartbeat: it
 * runs deferred callbacks, polls the transport, applies queued reliable messages through the On()
 * overloads, then stream datagrams, then timeouts, pings and outgoing data. Requests mostly check
 * their arguments, send a message and return, and the answer arrives later through the listener.
 * Property writes, new objects and destroyed ones show locally at once, and a refused write or
 * creation is taken back when the server says so. Reliable messages carry what must arrive in
 * order, while stream states go unreliably and are followed by a reliable keyframe once they fall
 * quiet.
 */
#include "net/client.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "net/log.h"
#include "net/stream_batch.h"

namespace net {
namespace {

constexpr double kConnectTimeout = 10.0;  // as long as a remote transport's own connect
// Before hosting here instead: a server on this machine answers within milliseconds.
constexpr double kLocalConnectTimeout = 5.0;
// Counted from the last event received on either channel, and applied once the state has moved
// past Connecting.
constexpr double kSilenceTimeout = 10.0;
// Unreliable, so that the server hears us while lost reliable packets wait for retransmission.
constexpr double kHeartbeatInterval = 0.5;
constexpr double kPingInterval = 1.0;
constexpr double kFastPingInterval = 0.2;  // the first few, to find the room's clock quickly
constexpr int kFastPings = 5;
// When the queue is full the oldest datagram makes room, since later stream states replace earlier
// ones anyway.
constexpr std::size_t kMaxQueuedDatagrams = 256;
// Longer than any rate-limited retry; the answer to a join comes before its snapshot.
constexpr double kJoinTimeout = 15.0;

bool Finite(math::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(math::Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

Client::Client(const Clock& clock, const Schema& schema) : clock_(clock), schema_(schema) {}

// Says goodbye on the link but tells no listener: a callback queued here would capture a client
// that no longer exists when it runs.
Client::~Client() {
    if (transport_) {
        transport_->Disconnect();
        transport_->Flush();
    }
}

// ---- connection ----

math::Result<void> Client::Connect(std::unique_ptr<ClientTransport> transport, std::string game_version,
                       Region region) {
    // Returns before any link exists: it stores the transport and starts the clocks. The Hello
    // goes out when Service handles the transport's Connected event, and the state stays
    // Connecting until the server's LobbyJoined.
    if (offline_) return math::Error{"offline mode is on"};
    if (state_ != State::Disconnected) return math::Error{"already connected"};
    if (!transport) return math::Error{"no transport"};
    transport_ = std::move(transport);
    game_version_ = std::move(game_version);
    region_ = region;
    state_ = State::Connecting;
    connect_started_ = last_receive_ = LinkNow();
    // A cause left from an earlier session would make the next Service end this one at once.
    bye_cause_ = DisconnectCause::None;
    queue_.clear();
    datagrams_.clear();
    return {};
}

void Client::Disconnect() {
    // Offline there is no link to drop, so the client falls back to the lobby and remains usable;
    // going to Disconnected takes SetOfflineMode(false).
    if (offline_) {
        if (state_ == State::InRoom) ResetRoom();
        state_ = State::InLobby;
        Later([this] {
            if (listener_) listener_->OnDisconnected(DisconnectCause::ClientRequest);
        });
        return;
    }
    if (!transport_ && state_ == State::Disconnected) return;
    if (transport_) {
        transport_->Disconnect();
        transport_->Flush();
        transport_.reset();
    }
    connect_fallback_ = nullptr;
    redirecting_ = false;
    state_ = State::Disconnected;
    ResetRoom();
    queue_.clear();
    datagrams_.clear();
    // The callback is handed to Later instead of being made inside this call, so the caller is not
    // re-entered by its own listener. The listener is checked when the lambda runs, as it may have
    // been removed by then.
    Later([this] {
        if (listener_) listener_->OnDisconnected(DisconnectCause::ClientRequest);
    });
}

math::Result<void> Client::SetOfflineMode(bool offline) {
    if (offline == offline_) return {};
    // Going offline needs a closed session, so no transport is left behind that Service would
    // still poll. Leaving offline mode is allowed from inside a room, which is cleared first.
    if (!offline_ && state_ != State::Disconnected) return math::Error{"disconnect before going offline"};
    if (offline_) ResetRoom();
    offline_ = offline;
    state_ = offline ? State::InLobby : State::Disconnected;
    return {};
}

// Ends the session from the inside: unlike Disconnect, it calls the listener directly. That call
// comes last, when the state is already Disconnected and the queues are empty, so a listener may
// call Connect from it. Callers must expect transport_ to have changed when this returns.
void Client::LostConnection(DisconnectCause cause) {
    if (transport_) transport_.reset();
    redirecting_ = false;
    connect_fallback_ = nullptr;
    state_ = State::Disconnected;
    ResetRoom();
    queue_.clear();
    datagrams_.clear();
    Logf(LogLevel::Info, "disconnected: {}", DisconnectCauseName(cause));
    if (listener_) listener_->OnDisconnected(cause);
}

// Waiting creations go first, so a message about a new object cannot overtake the creation itself,
// for instance an Instantiate followed at once by a Destroy. FlushCreations writes to the
// transport directly, because calling Send from there would recurse.
void Client::Send(const ClientMessage& message) {
    FlushCreations();
    if (transport_) transport_->Send(Channel::Reliable, Encode(message));
}

// Sends the objects created since the last flush: a single one as a plain Instantiate, several
// packed into InstantiateMany messages bounded by size and count. Without a transport the waiting
// creations are dropped.
void Client::FlushCreations() {
    if (outgoing_creations_.empty()) return;
    std::vector<net::Instantiate> creations = std::move(outgoing_creations_);
    outgoing_creations_.clear();
    if (!transport_) return;
    if (creations.size() == 1) {
        transport_->Send(Channel::Reliable, Encode(ClientMessage(std::move(creations.front()))));
        return;
    }
    InstantiateMany batch;
    std::size_t size = 8;  // type and count
    auto send = [&] {
        if (batch.creations.empty()) return;
        transport_->Send(Channel::Reliable, Encode(ClientMessage(std::move(batch))));
        // The batch was moved from just above; clearing it puts it back in a known empty state for
        // the next round.
        batch.creations.clear();
        size = 8;
    };
    for (net::Instantiate& c : creations) {
        const std::size_t bytes = Encode(ClientMessage(c)).size();
        // The batch goes out before the creation that would push it past a limit. A creation too
        // big to share finds the batch empty, where send() does nothing, and so travels in a batch
        // of its own.
        if (size + bytes > kMaxReliableMessage || batch.creations.size() == kMaxBatchedObjects) send();
        size += bytes;
        batch.creations.push_back(std::move(c));
    }
    send();
}

void Client::RequestIdBlocks(std::size_t blocks) {
    // Splits a large request into messages of at most kMaxIdBlocksPerRequest blocks.
    // blocks_requested_ counts what is still owed, and On(IdBlock) takes one off for each block
    // that arrives.
    while (blocks > 0) {
        const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(blocks, kMaxIdBlocksPerRequest));
        Send(RequestIdBlock{n});
        blocks_requested_ += n;
        blocks -= n;
    }
}

math::Result<void> Client::SendChecked(const ClientMessage& message, bool send) {
    // Encodes the message and runs it through the same decoder that bounds incoming client
    // messages. With send false this is a pure check, used for creations that are queued instead
    // of sent, for offline property writes and for calls that run here alone.
    std::vector<std::uint8_t> bytes = Encode(message);
    // The server drops what it cannot decode within its bounds (and counts it against the
    // sender), so refuse such a message here with a clear reason instead.
    if (!DecodeClientMessage(bytes)) {
        return math::Error{fmt::format("{} does not fit the wire limits (size, text, nesting, elements, "
                                 "finite numbers)", MessageTypeName(TypeOf(message)))};
    }
    if (send && transport_) {
        // The same ordering rule as in Send: creations leave before a message that may refer to
        // them.
        FlushCreations();
        transport_->Send(Channel::Reliable, bytes);
    }
    return {};
}

void Client::Service() {
    // Two clocks are in use. Timeouts, retries and heartbeats follow LinkNow(), while pings carry
    // clock_.Now(), the clock that room time is worked out against.
    const double now = clock_.Now();
    const double link_now = LinkNow();
    while (!local_events_.empty()) {
        // The event is moved out and popped before it is called, because the call may change the
        // queue it came from.
        auto event = std::move(local_events_.front());
        local_events_.pop_front();
        event();
    }
    if (transport_) {
        events_.clear();
        transport_->Poll(events_);
        for (TransportEvent& e : events_) {
            // Handling an event can end the session and drop the transport; the rest of this poll
            // then belongs to a link that is gone.
            if (!transport_) break;
            HandleEvent(e);
        }
    }
    ProcessQueue();
    // A Bye is the server's last word: once what came before it is handled, the session ends,
    // without waiting for the transport's disconnect (a server frees a silent peer's link at once).
    if (transport_ && bye_cause_ != DisconnectCause::None) {
        LostConnection(bye_cause_);
        return;
    }
    // Stream states wait while the snapshot's objects are not all there.
    if (!held_ && !snapshot_reader_) {
        // Comes after ProcessQueue, so creations and slot numbers from this pass are in place
        // first: a state for an unknown object or slot is dropped, not kept.
        while (!datagrams_.empty()) {
            std::vector<std::uint8_t> d = std::move(datagrams_.front());
            datagrams_.pop_front();
            ApplyDatagram(d);
        }
    }
    if (transport_) {
        // With a fallback waiting, the first attempt gets 5 s instead of 10 s. The fallback is
        // taken out as it is used, so it is tried once, and the restarted clock gives it the full
        // 10 s.
        if (state_ == State::Connecting && link_now - connect_started_ > (connect_fallback_ ? kLocalConnectTimeout : kConnectTimeout)) {
            if (connect_fallback_) {
                auto retry = std::exchange(connect_fallback_, nullptr);
                transport_ = retry();
                connect_started_ = last_receive_ = LinkNow();
                if (!transport_) LostConnection(DisconnectCause::ConnectFailed);
            } else {
                LostConnection(DisconnectCause::ConnectFailed);
            }
        } else if (state_ != State::Connecting && link_now - last_receive_ > kSilenceTimeout) {
            LostConnection(DisconnectCause::Timeout);
        } else if (state_ != State::Connecting && (link_now >= next_ping_ || now >= next_game_ping_)) {
            // The ping carries our own clock reading, which On(Pong) gets back as client_time and
            // compares with the clock at arrival. Either clock reaching its deadline triggers a
            // ping, so one that stands still does not stop them.
            Send(Ping{now});
            ++pings_sent_;
            // Counting from zero, pings 1 to 4 each schedule the next one 0.2 s later and the
            // fifth schedules 1 s, so the first five go out within about 0.8 s.
            const double interval = pings_sent_ < kFastPings ? kFastPingInterval : kPingInterval;
            next_ping_ = link_now + interval;
            next_game_ping_ = now + interval;
        }
        // Stream datagrams also set last_datagram_sent_, so a heartbeat goes out only after half a
        // second without one. It takes its number from the same counter as the stream batches.
        if (transport_ && state_ != State::Connecting && link_now - last_datagram_sent_ >= kHeartbeatInterval) {
            last_datagram_sent_ = link_now;
            transport_->Send(Channel::Unreliable, EncodeHeartbeat(false, stream_sequence_++));
        }
    }
    if (state_ == State::Joining && join_deadline_ > 0 && link_now > join_deadline_) {
        // No answer: fail clearly, and leave the room should the server still put us in.
        Logf(LogLevel::Warning, "no answer to the room request in {} s", kJoinTimeout);
        const bool create = room_request_ && std::holds_alternative<net::CreateRoom>(*room_request_);
        join_deadline_ = 0;
        retry_room_request_at_ = 0;
        // Makes On(RoomJoined) ignore an answer that still comes, until the RoomLeft that follows
        // clears the flag. The next CreateRoom or JoinRoom clears it too.
        join_abandoned_ = true;
        state_ = State::InLobby;
        Send(net::LeaveRoom{});
        if (listener_) listener_->OnJoinFailed(create ? JoinOperation::Create : JoinOperation::Join, JoinError::Timeout);
    }
    if (retry_room_request_at_ > 0 && link_now >= retry_room_request_at_) {
        // The time is cleared before sending, so one refusal causes one retry. The state is
        // checked again because the request may have ended in the meantime; while leaving,
        // room_request_ holds the LeaveRoom.
        retry_room_request_at_ = 0;
        if (room_request_ && (state_ == State::Joining || state_ == State::Leaving)) Send(*room_request_);
    }
    // The last chance for this pass: creations that no other message pushed out leave here, ahead
    // of the stream states, and then the transport is flushed once for everything.
    FlushCreations();
    FlushStreams();
    if (transport_) transport_->Flush();
}

// Sorts one transport event: link changes act at once, datagrams and reliable messages are queued
// for later in the same Service. Pong and Bye skip the queue.
void Client::HandleEvent(TransportEvent& event) {
    const double now = LinkNow();
    switch (event.kind) {
        case TransportEvent::Kind::Connected:
            if (state_ == State::Connecting) {
                // The link is up, so from here a failure is a real one and no longer a reason to
                // try the fallback.
                connect_fallback_ = nullptr;
                Send(Hello{kProtocolVersion, game_version_, static_cast<std::uint8_t>(region_), nickname_, install_id_});
            }
            return;
        case TransportEvent::Kind::Disconnected:
            // A refused first attempt moves on to the fallback at once, without waiting for the
            // connect timeout.
            if (state_ == State::Connecting && connect_fallback_) {
                auto retry = std::exchange(connect_fallback_, nullptr);
                transport_ = retry();
                connect_started_ = last_receive_ = now;
                if (!transport_) LostConnection(DisconnectCause::ConnectFailed);
                return;
            }
            // The server's own reason wins when a Bye came first. Otherwise a link that was still
            // connecting counts as a failed connect, and one that was established as a lost
            // connection.
            LostConnection(bye_cause_ != DisconnectCause::None ? bye_cause_
                           : state_ == State::Connecting       ? DisconnectCause::ConnectFailed
                                                               : DisconnectCause::ConnectionLost);
            return;
        case TransportEvent::Kind::Received: break;
    }
    last_receive_ = now;
    if (event.channel == Channel::Unreliable) {
        if (datagrams_.size() >= kMaxQueuedDatagrams) datagrams_.pop_front();
        datagrams_.push_back(std::move(event.bytes));
        return;
    }
    std::optional<ServerMessage> message = DecodeServerMessage(event.bytes);
    if (!message) {
        Logf(LogLevel::Warning, "dropped a malformed message from the server ({} bytes)", event.bytes.size());
        return;
    }
    // Answered on arrival because waiting in a held queue would look like network delay and spoil
    // the clock sample.
    if (auto* pong = std::get_if<Pong>(&*message)) return On(*pong);
    if (auto* bye = std::get_if<Bye>(&*message)) return On(*bye);
    if (held_) {
        // While events are held nothing drains the queue, so both its length and its bytes are
        // bounded; passing either limit ends the session instead of letting memory grow.
        held_bytes_ += event.bytes.size();
        if (queue_.size() >= max_held_events_ || held_bytes_ > max_held_bytes_) {
            Logf(LogLevel::Warning, "{} room events ({} bytes) held while loading: leaving", queue_.size(),
                 held_bytes_);
            return LostConnection(DisconnectCause::EventBacklog);
        }
    }
    queue_.push_back(std::move(*message));
}

// Applies what has been received, in order, until the queue is empty, a hold begins or the
// transport goes. The loop tests the last two on each round because a handler can cause either.
// Snapshot entries come before the next queued message, so each SnapshotPart is worked off before
// the following one is read.
void Client::ProcessQueue() {
    using WallClock = std::chrono::steady_clock;
    const WallClock::time_point start = WallClock::now();
    const auto budget = std::chrono::duration<double>(apply_budget_);
    std::size_t applied = 0;
    while (!held_ && transport_) {
        if (!snapshot_items_.empty()) {
            // The snapshot's objects go first: every event in the queue came after them.
            if (apply_budget_ > 0 && ++applied % 64 == 0 && WallClock::now() - start > budget) break;
            // Moved out before it is applied: the handler may end the session, which empties this
            // very container.
            const Bytes item = std::move(snapshot_items_.front());
            snapshot_items_.pop_front();
            ++snapshot_items_applied_;
            std::optional<ServerMessage> m = DecodeServerMessage(item);
            if (auto* entered = m ? std::get_if<PlayerEntered>(&*m) : nullptr) {
                On(*entered, false);  // was in the room already: nobody new to announce
            } else if (m && !std::holds_alternative<SnapshotPart>(*m) && !std::holds_alternative<RoomJoined>(*m)) {
                // A SnapshotPart or RoomJoined inside a snapshot is refused below, since applying
                // it would restart or reset the snapshot that is being read.
                Apply(*m);
            } else {
                Logf(LogLevel::Warning, "dropped a malformed snapshot entry ({} bytes)", item.size());
            }
            EndSnapshotIfDone();
            continue;
        }
        if (queue_.empty()) break;
        ServerMessage m = std::move(queue_.front());
        // Popped before it is applied, because a redirect or a lost connection clears the queue
        // from inside the handler.
        queue_.pop_front();
        Apply(m);
    }
    // The byte count goes back to zero only with an empty queue, so after a partly applied backlog
    // it still counts messages already handled.
    if (queue_.empty()) held_bytes_ = 0;
}

void Client::On(SnapshotPart& m) {
    // Parts for a room we are not in, or have given up on, are ignored.
    if (state_ != State::InRoom || join_abandoned_) return;
    if (!snapshot_reader_) {
        snapshot_reader_ = std::make_unique<SnapshotReader>();
        // The first part fixes the announced totals; later parts only add data and are measured
        // against them.
        snapshot_items_total_ = m.items;
        snapshot_items_applied_ = 0;
        snapshot_bytes_total_ = m.frame_bytes;
        snapshot_bytes_received_ = 0;
    }
    snapshot_bytes_received_ += m.data.size();
    std::vector<Bytes> items;
    // Three ways to be corrupt: the reader rejects the data, more bytes came than announced, or
    // the announced bytes are all here and the reader still expects more.
    if (!snapshot_reader_->Feed(m.data, items) || snapshot_bytes_received_ > snapshot_bytes_total_ ||
        (snapshot_bytes_received_ == snapshot_bytes_total_ && !snapshot_reader_->finished())) {
        Logf(LogLevel::Warning, "the room's snapshot is corrupt ({} of {} bytes)", snapshot_bytes_received_,
             snapshot_bytes_total_);
        return LostConnection(DisconnectCause::ConnectionLost);
    }
    // Counts entries applied, waiting and just read. With 100 announced, 60 applied and 30
    // waiting, 10 more are accepted and an 11th ends the session.
    if (snapshot_items_applied_ + snapshot_items_.size() + items.size() > snapshot_items_total_) {
        Logf(LogLevel::Warning, "the room's snapshot holds more than the {} entries it announced", snapshot_items_total_);
        return LostConnection(DisconnectCause::ConnectionLost);
    }
    for (Bytes& item : items) snapshot_items_.push_back(std::move(item));
    // Needed here too, as the last part may bring no entry of its own, and then ProcessQueue would
    // not get to the check.
    EndSnapshotIfDone();
}

void Client::EndSnapshotIfDone() {
    // Both halves matter: entries can run out between two parts, and the last bytes can arrive
    // with entries still waiting. Dropping the reader is what lets Service apply stream datagrams
    // again.
    if (snapshot_reader_ && snapshot_items_.empty() && snapshot_bytes_received_ == snapshot_bytes_total_) {
        snapshot_reader_.reset();
    }
}

void Client::ResetSnapshot() {
    snapshot_reader_.reset();
    snapshot_items_.clear();
    snapshot_items_total_ = snapshot_items_applied_ = 0;
    snapshot_bytes_total_ = snapshot_bytes_received_ = 0;
}

std::optional<double> Client::SnapshotProgress() const {
    // No value means no snapshot is in progress; 50 of 200 entries applied gives 0.25. An
    // announced total of zero counts as complete, which also avoids the division.
    if (!snapshot_reader_) return std::nullopt;
    if (snapshot_items_total_ == 0) return 1.0;
    return std::min(1.0, static_cast<double>(snapshot_items_applied_) / snapshot_items_total_);
}

void Client::Apply(ServerMessage& message) {
    // Overload resolution picks the On() for the message's type, so a new kind of server message
    // does not compile until it has one.
    std::visit([this](auto& m) { On(m); }, message);
}

// ---- what the server says ----

void Client::On(Welcome& m) {
    if (m.protocol != kProtocolVersion) LostConnection(DisconnectCause::ProtocolMismatch);
}

// Only noted here. Service closes the session after ProcessQueue, so messages that came before the
// Bye are still applied.
void Client::On(Bye& m) { bye_cause_ = m.cause; }

void Client::On(LobbyJoined&) {
    // Reached after connecting, after leaving a room and after following a redirect; in the last
    // case the stored room request is sent again instead of telling the listener.
    state_ = State::InLobby;
    if (redirecting_ && room_request_) {
        // The game asked for one join: it hears of its outcome, not of the second lobby.
        redirecting_ = false;
        state_ = State::Joining;
        room_request_sent_ = clock_.Now();
        Send(*room_request_);
        return;
    }
    redirecting_ = false;
    if (listener_) listener_->OnJoinedLobby();
}

void Client::On(Redirect& m) {
    auto* join = room_request_ ? std::get_if<net::JoinRoom>(&*room_request_) : nullptr;
    auto* create = room_request_ ? std::get_if<net::CreateRoom>(&*room_request_) : nullptr;
    // A redirect counts only while a request is open and when it is of the kind we made; anything
    // else ends as a failed join below.
    const bool expected = state_ == State::Joining && (m.create ? create != nullptr : join != nullptr);
    std::unique_ptr<ClientTransport> transport;
    // The counter moves only when there is a connector to use, and CreateRoom and JoinRoom reset
    // it, so servers that keep pointing at each other cannot hold one request for ever.
    if (expected && redirect_connector_ && ++redirects_ <= kMaxRedirects) transport = redirect_connector_(m.address);
    if (!transport) {
        Logf(LogLevel::Info, "redirect to {} for room \"{}\" not followed", m.address, m.room);
        state_ = State::InLobby;
        if (listener_) listener_->OnJoinFailed(m.create ? JoinOperation::Create : JoinOperation::Join,
                                               JoinError::NotFound);
        return;
    }
    // Changes the stored request itself, so the copy that On(LobbyJoined) sends to the next server
    // carries the ticket.
    if (join) join->ticket = m.ticket;
    // The ticket names the nickname this server gave us; the next one must see the same.
    nickname_ = m.nickname;
    Logf(LogLevel::Info, "room \"{}\" is at {}: connecting there", m.room, m.address);
    // The old link is closed only now that the new transport exists; a redirect that fails above
    // leaves it in use.
    transport_->Disconnect();
    transport_->Flush();
    transport_ = std::move(transport);
    connect_fallback_ = nullptr;
    redirecting_ = true;
    state_ = State::Connecting;
    connect_started_ = last_receive_ = LinkNow();
    bye_cause_ = DisconnectCause::None;
    pings_sent_ = 0;
    // Whatever is still queued came from the old server and must not be applied to the new
    // session.
    queue_.clear();
    datagrams_.clear();
}

void Client::On(net::RoomList& m) {
    room_list_.clear();
    for (RoomListEntry& e : m.rooms) {
        room_list_.push_back({std::move(e.name), e.players, e.max_players, e.open, e.has_password,
                              std::move(e.properties)});
    }
    if (listener_) listener_->OnRoomListUpdated(room_list_);
}

void Client::On(LobbyStats& m) {
    statistics_.players = static_cast<int>(m.players);
    statistics_.rooms = static_cast<int>(m.rooms);
    if (listener_) listener_->OnLobbyStatisticsUpdated(statistics_);
}

void Client::On(RoomJoined& m) {
    if (join_abandoned_) return;  // a LeaveRoom is on its way
    join_deadline_ = 0;
    // Clears the previous room before the new one is filled in. It leaves queue_ alone, which
    // matters because this runs from ProcessQueue and the room's snapshot may already be waiting
    // there.
    ResetRoom();
    state_ = State::InRoom;
    room_name_ = m.name;
    actor_ = m.actor;
    master_ = m.master;
    max_players_ = m.max_players;
    room_visible_ = m.visible;
    room_open_ = m.open;
    room_confirmed_ = std::move(m.properties);
    for (PlayerInfo& p : m.players) {
        // The confirmed table takes its copy first, since the next line moves the properties out
        // of the message.
        player_confirmed_[p.actor] = p.properties;
        players_.push_back({p.actor, p.nickname, std::move(p.properties), p.actor == actor_});
    }
    // The join brings the first block of ids, so objects can be created without asking: next_id_
    // is the next to hand out and block_end_ is one past the last.
    next_id_ = m.id_block;
    block_end_ = m.id_block + kIdBlockSize;
    // The room's time was read about half a round trip ago: 100.0 with a round trip of 0.08 s
    // starts the clock at 100.04. Later pongs refine it.
    time_.Seed(m.room_time + time_.round_trip() / 2, clock_.Now());
    RebuildViews();
    if (listener_) listener_->OnJoinedRoom();
}

void Client::On(JoinFailed& m) {
    join_deadline_ = 0;
    if (join_abandoned_) return;  // reported already
    state_ = State::InLobby;
    if (listener_) listener_->OnJoinFailed(m.create ? JoinOperation::Create : JoinOperation::Join, m.reason);
}

void Client::On(RoomLeft&) {
    // Reads and clears the flag in one step, so this answers the abandoned join alone and a later
    // RoomLeft is reported as usual.
    if (std::exchange(join_abandoned_, false)) return;  // the room we gave up on
    ResetRoom();
    state_ = State::Leaving;  // the lobby follows
    if (listener_) listener_->OnLeftRoom();
}

void Client::On(PlayerEntered& m, bool announce) {
    // A player already known is ignored, so the same entry seen twice gives neither a second
    // record nor a second callback.
    if (FindPlayer(m.player.actor)) return;
    player_confirmed_[m.player.actor] = m.player.properties;
    Player p{m.player.actor, m.player.nickname, m.player.properties, false};
    // Keeps players_ in ascending actor order, which the binary search relies on: actor 4 joining
    // 1, 3 and 7 goes in before 7.
    auto at = std::lower_bound(players_.begin(), players_.end(), p.actor,
                               [](const Player& a, ActorId b) { return a.actor < b; });
    const ActorId actor = p.actor;
    players_.insert(at, std::move(p));
    RebuildViews();
    // Looked up again because p was moved into the vector, and inserting may have moved the other
    // elements.
    if (listener_ && announce) listener_->OnPlayerEntered(*FindPlayer(actor));
}

void Client::On(PlayerLeft& m) {
    auto it = std::find_if(players_.begin(), players_.end(), [&](const Player& p) { return p.actor == m.actor; });
    if (it == players_.end()) return;
    // Kept aside so the listener still gets the player's name and properties, although lookups no
    // longer find them.
    Player gone = std::move(*it);
    players_.erase(it);
    player_confirmed_.erase(m.actor);
    if (listener_) listener_->OnPlayerLeft(gone);
}

void Client::On(MasterChanged& m) {
    master_ = m.master;
    if (const Player* p = FindPlayer(master_); p && listener_) listener_->OnMasterSwitched(*p);
}

void Client::On(NicknameChanged& m) {
    Player* p = MutablePlayer(m.actor);
    if (!p) return;
    p->nickname = m.nickname;
    if (m.actor == actor_) nickname_ = m.nickname;
    if (listener_) listener_->OnPlayerNicknameChanged(*p);
}

void Client::On(PropertiesChanged& m) { ConfirmProperties(m); }

void Client::On(PropertiesRefused& m) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const PendingWrite& w) { return w.request == m.request; });
    // Dropping the write and rebuilding rolls the view back: with 5 confirmed and 9 pending the
    // game saw 9, and now sees 5 again.
    if (it != pending_.end()) pending_.erase(it);
    RebuildViews();
    if (LogEnabled(LogLevel::Warning)) {
        refused_write_log_.Write(LinkNow(), LogLevel::Warning,
                                 fmt::format("the server refused a {} property write: {}", m.player ? "player" : "room",
                                             RefusalReasonName(m.reason)));
    }
    if (listener_) listener_->OnPropertiesRefused(m.player, m.reason);
}

void Client::On(RoomFlagsChanged& m) {
    room_visible_ = m.visible;
    room_open_ = m.open;
}

void Client::On(ObjectCreated& m) {
    NetworkObject o{m.id, m.path, m.position, m.rotation, m.group, m.owner, m.creator, m.room_object, std::move(m.data)};
    // Assigning replaces the entry that Instantiate made for our own object with the server's
    // version of it.
    objects_[m.id] = o;
    if (listener_) listener_->OnObjectCreated(o);
    // The listener hears of the object first, so it has something to apply these starting states
    // to. They carry no sequence and leave the ordering record untouched, so any later datagram is
    // accepted.
    for (const StreamState& s : m.streams) {
        slots_[s.slot] = m.id;
        DeliverStream(m.id, s.component, s.payload, 0, Sequenced::No);
    }
}

void Client::On(ObjectRefused& m) {
    // Takes back the entry that Instantiate made before the server had agreed.
    objects_.erase(m.id);
    if (LogEnabled(LogLevel::Warning)) {
        refused_object_log_.Write(LinkNow(), LogLevel::Warning,
                                  fmt::format("the server refused object {}: {}", m.id, RefusalReasonName(m.reason)));
    }
    if (listener_) listener_->OnInstantiateRefused(m.id, m.reason);
}

void Client::On(ObjectDestroyed& m) {
    // Must come before the early return: Destroy has already removed our own object from objects_
    // but leaves its holder entry. The return then also spares the listener a second notice of it.
    holders_.erase(m.id);
    if (!objects_.erase(m.id)) return;
    std::erase_if(stream_received_, [&](const auto& e) { return e.first.first == m.id; });
    std::erase_if(outgoing_streams_, [&](const auto& e) { return e.first.first == m.id; });
    std::erase_if(streaming_, [&](const auto& e) { return e.first.first == m.id; });
    own_slots_.erase(m.id);
    if (listener_) listener_->OnObjectDestroyed(m.id, m.sender);
}

void Client::On(OwnerChanged& m) {
    auto it = objects_.find(m.id);
    if (it == objects_.end()) return;
    it->second.owner = m.owner;
    if (listener_) listener_->OnOwnerChanged(it->second, m.previous);
}

void Client::On(HoldChanged& m) {
    if (m.holder == 0 || !objects_.count(m.id)) holders_.erase(m.id);
    else holders_[m.id] = m.holder;
}

math::Result<void> Client::RequestHold(ObjectId id) {
    auto it = objects_.find(id);
    if (it == objects_.end()) return math::Error{"no such object"};
    if (!schema_.IsTransferable(it->second.path)) return math::Error{fmt::format("\"{}\" does not change hands", it->second.path)};
    // Offline nobody can object, so the hold is granted at once along with ownership. Online
    // holders_ changes when HoldChanged arrives, and the request names the owner as we know it.
    if (offline_) {
        if (auto status = RequestOwnership(id); !status) return status;
        holders_[id] = actor_;
        return {};
    }
    Send(net::RequestHold{id, it->second.owner});
    return {};
}

math::Result<void> Client::ReleaseHold(ObjectId id) {
    auto it = holders_.find(id);
    // Releasing what we do not hold succeeds without doing anything, so callers need not check
    // first.
    if (it == holders_.end() || it->second != actor_) return {};
    if (offline_) holders_.erase(it);
    else Send(net::ReleaseHold{id});
    return {};
}

ActorId Client::Holder(ObjectId id) const {
    auto it = holders_.find(id);
    return it == holders_.end() ? 0 : it->second;
}

void Client::On(OwnershipRefused& m) {
    if (listener_) listener_->OnOwnershipRefused(m.id, m.owner);
}

void Client::On(CallEvent& m) {
    // Scene objects need no entry in objects_, so their ids pass without a lookup.
    if (!IsSceneObjectId(m.id) && !objects_.count(m.id)) return;  // gone: dropped quietly
    RemoteCall call{m.id, std::move(m.name), std::move(m.args), m.sender};
    if (listener_) listener_->OnRemoteCall(call);
}

void Client::On(Pong& m) {
    // Counts only pings sent after the room was asked for: with a request at 20.0, the answer to a
    // ping from 19.9 is skipped and one from 20.1 is used.
    if ((state_ == State::InRoom || state_ == State::Joining) && m.client_time > room_request_sent_) {
        time_.AddSample(m.client_time, m.room_time, clock_.Now());
    }
}

void Client::On(IdBlock& m) {
    id_blocks_.push_back(m.base);
    // The test keeps the count from wrapping below zero when a block arrives after On(Refused) has
    // already cleared it.
    if (blocks_requested_ > 0) --blocks_requested_;
}

void Client::On(ObjectsCreated& m) {
    for (ObjectCreated& o : m.objects) On(o);
}

void Client::On(StreamSlot& m) {
    slots_[m.slot] = m.id;
    // A slot stands for one object, so an object of ours that used this number before loses it;
    // otherwise its states would go out under the new object's slot.
    std::erase_if(own_slots_, [&](const auto& e) { return e.second == m.slot; });
    own_slots_[m.id] = m.slot;
}

void Client::On(StreamKeyframe& m) {
    const std::int64_t sequence = WidenSequence(m.sequence, datagram_newest_);
    for (const KeyframeState& s : m.states) {
        if (s.component < kMaxStreamComponents) DeliverStream(s.id, s.component, s.payload, sequence, Sequenced::Keyframe);
    }
}

void Client::On(Refused& m) {
    // The server grants what it can and then says no to the rest.
    if (m.message == MessageType::RequestIdBlock) blocks_requested_ = 0;
    // A room request the server had no budget for is sent again shortly; the state stays.
    const bool joining = state_ == State::Joining &&
                         (m.message == MessageType::JoinRoom || m.message == MessageType::CreateRoom);
    const bool leaving = state_ == State::Leaving && m.message == MessageType::LeaveRoom;
    if (m.reason == RefusalReason::RateLimited && (joining || leaving) && room_request_) {
        // Service sends the stored request again at this time. join_deadline_ is not moved, so a
        // join that keeps being refused still ends in a timeout.
        retry_room_request_at_ = LinkNow() + kRateLimitedRetry;
        return;
    }
    Logf(LogLevel::Warning, "the server refused {}: {}", MessageTypeName(m.message), RefusalReasonName(m.reason));
    if (listener_) listener_->OnRequestRefused(m.message, m.reason);
}

// ---- streams ----

void Client::ApplyDatagram(std::span<const std::uint8_t> datagram) {
    if (state_ != State::InRoom) return;
    std::optional<StreamBatch> batch = DecodeStreamBatch(datagram);
    // Empty ones are heartbeats, whose sequence means nothing.
    if (!batch || !batch->from_server || batch->entries.empty()) return;
    const std::int64_t sequence = WidenSequence(batch->sequence, datagram_newest_);
    // Only moves forward, so a datagram that arrives late does not pull back the reference the
    // next numbers are widened against.
    datagram_newest_ = std::max(datagram_newest_, sequence);
    for (const StreamEntry& e : batch->entries) {
        ObjectId id = e.id;
        if (e.full_key) {
            // An entry with a full key also teaches us its slot, so later entries can be resolved
            // from the slot alone.
            slots_[e.slot] = id;
        } else {
            auto it = slots_.find(e.slot);
            if (it == slots_.end()) continue;  // its announcement is still on the way
            id = it->second;
        }
        DeliverStream(id, e.component, e.payload, sequence, Sequenced::Datagram);
    }
}

// A keyframe stands for the last datagram the server had sent when it relayed it: it loses
// only to an entry of a later datagram, and entries of that datagram or earlier lose to it.
void Client::DeliverStream(ObjectId id, std::uint8_t component, std::span<const std::uint8_t> payload,
                           std::int64_t sequence, Sequenced sequenced) {
    auto object = objects_.find(id);
    // States for objects we do not have are dropped before a record is made, so no ordering entry
    // is left behind for them.
    if (object == objects_.end()) return;
    ObjectStreams& record = stream_received_[{id, component}];
    if (sequenced != Sequenced::No) {
        // With 10 as the last sequence, a keyframe numbered 10 is delivered and one numbered 9 is
        // not, while a datagram must be numbered 11 or more.
        if (record.received && (sequenced == Sequenced::Keyframe ? sequence < record.last_sequence
                                                                  : sequence <= record.last_sequence)) {
            return;  // older
        }
        record.received = true;
        record.last_sequence = sequence;
    }
    if (listener_) listener_->OnStreamState({id, component, payload, object->second.owner});
}

// Repeats the last state of streams that stopped, this time reliably: the datagram that carried it
// may have been lost, and no newer one is coming to make up for it.
void Client::SendKeyframes(std::vector<std::pair<std::pair<ObjectId, std::uint8_t>, SentStream>> quiet) {
    StreamKeyframe m;
    auto send = [&] {
        if (!m.states.empty()) Send(m);
        m.states.clear();
    };
    for (auto& [key, sent] : quiet) {
        // The object may have been destroyed or handed to another player since the state was sent;
        // its stream is no longer ours to finish.
        if (!IsMine(key.first) || !objects_.count(key.first)) continue;
        m.sequence = sent.sequence;  // one flush's: the same for all
        m.states.push_back({key.first, key.second, std::move(sent.payload)});
        if (m.states.size() == kMaxKeyframeStates) send();
    }
    send();
}

void Client::FlushStreams() {
    // Outside a room waiting states are thrown away, so they cannot turn up in the next one.
    if (!transport_ || state_ != State::InRoom) {
        outgoing_streams_.clear();
        streaming_.clear();
        return;
    }
    const double now = clock_.Now();
    if (outgoing_streams_.empty()) {
        // Nothing at all to send: every stream went quiet once a flush is clearly overdue.
        constexpr double kLongestQuietWait = 0.5;
        // An interval of 0.1 s gives a wait of 0.15 s, and 1 s is capped at 0.5 s. With no
        // interval measured yet the cap itself is used.
        const double wait = stream_flush_interval_ > 0 ? std::min(1.5 * stream_flush_interval_, kLongestQuietWait)
                                                       : kLongestQuietWait;
        if (streaming_.empty() || now - last_stream_flush_.value_or(now) <= wait) return;
        SendKeyframes({std::make_move_iterator(streaming_.begin()), std::make_move_iterator(streaming_.end())});
        streaming_.clear();
        return;
    }
    // Must be read before last_stream_flush_ is overwritten on the next line.
    stream_flush_interval_ = last_stream_flush_ ? now - *last_stream_flush_ : 0;
    last_stream_flush_ = now;
    std::vector<StreamEntry> entries;
    entries.reserve(outgoing_streams_.size());
    for (const auto& [key, payload] : outgoing_streams_) {
        if (!IsMine(key.first)) continue;
        StreamEntry e;
        e.id = key.first;
        e.component = key.second;
        e.payload = payload;
        auto slot = own_slots_.find(key.first);
        // The short slot number is used once the server has assigned one; until then the entry
        // spells out the whole object id.
        if (slot != own_slots_.end()) e.slot = slot->second;
        else e.full_key = true;
        entries.push_back(e);
    }
    last_datagram_sent_ = LinkNow();
    EncodeStreamBatches(false, stream_sequence_, entries, [this](std::span<const std::uint8_t> d) {
        transport_->Send(Channel::Unreliable, d);
    });
    // The counter now stands one past the last datagram: from 7, three datagrams leave it at 10
    // and this is 9. The cast keeps the result right across the 16-bit wrap.
    const auto last_sequence = static_cast<std::uint16_t>(stream_sequence_ - 1);
    std::vector<std::pair<std::pair<ObjectId, std::uint8_t>, SentStream>> quiet;
    for (auto& [key, sent] : streaming_) {
        // A stream that was in the previous flush but not in this one has gone quiet. If A and B
        // were sent last time and only A now, B's last state goes out as a keyframe.
        if (!outgoing_streams_.count(key)) quiet.emplace_back(key, std::move(sent));
    }
    SendKeyframes(std::move(quiet));
    streaming_.clear();
    for (const StreamEntry& e : entries) {
        // Remembers each state just sent and the datagram number it went under, in case the next
        // flush has to turn it into a keyframe.
        streaming_[{e.id, e.component}] = {Bytes(e.payload.begin(), e.payload.end()), last_sequence};
    }
    outgoing_streams_.clear();
}

math::Result<void> Client::SendStream(ObjectId id, std::uint8_t component, std::span<const std::uint8_t> payload) {
    if (!InRoom()) return math::Error{"not in a room"};
    if (!objects_.count(id) || !IsMine(id)) return math::Error{"streams come only from the object's owner"};
    if (payload.size() > kMaxStreamPayload) return math::Error{"stream payload too large"};
    if (component >= kMaxStreamComponents) return math::Error{"stream component number too large"};
    if (offline_) return {};  // nobody to tell
    // Stores the payload for the next flush and overwrites one still waiting: three calls between
    // two flushes send the third payload alone.
    outgoing_streams_[{id, component}].assign(payload.begin(), payload.end());
    return {};
}

// ---- lobby and rooms ----

void Client::ResetRoom() {
    // Forgets everything that belongs to one room. The link, nickname, stored room request,
    // message queues and room clock are left alone; callers that need those cleared do it
    // themselves.
    room_name_.clear();
    max_players_ = 0;
    room_visible_ = room_open_ = true;
    actor_ = master_ = 0;
    players_.clear();
    player_confirmed_.clear();
    room_confirmed_.clear();
    room_view_.clear();
    pending_.clear();
    objects_.clear();
    holders_.clear();
    stream_received_.clear();
    id_blocks_.clear();
    next_id_ = block_end_ = 0;
    blocks_requested_ = 0;
    outgoing_creations_.clear();
    slots_.clear();
    own_slots_.clear();
    outgoing_streams_.clear();
    streaming_.clear();
    last_stream_flush_.reset();
    stream_flush_interval_ = 0;
    datagram_newest_ = 0;
    ResetSnapshot();
}

void Client::EnterOfflineRoom(const std::string& name, const RoomOptions& options) {
    ResetRoom();
    state_ = State::InRoom;
    room_name_ = name.empty() ? "Offline" : name;
    max_players_ = 1;
    room_visible_ = options.visible;
    room_open_ = options.open;
    // Alone in the room, the local player is both actor 1 and master, so calls meant for the
    // master client run here.
    actor_ = master_ = 1;
    for (const auto& [key, value] : options.properties) {
        // The password entry is not a visible property and is left out of the confirmed table.
        if (key != schema_.PasswordKey()) room_confirmed_[key] = value;
    }
    players_.push_back({actor_, nickname_, {}, true});
    player_confirmed_[actor_] = {};
    next_id_ = kIdBlockSize;
    block_end_ = 2 * kIdBlockSize;
    offline_started_ = clock_.Now();
    RebuildViews();
    Later([this] {
        if (listener_) listener_->OnJoinedRoom();
    });
}

math::Result<void> Client::CreateRoom(const std::string& name, const RoomOptions& options) {
    for (const auto& [key, value] : options.properties) {
        // The password key is let through without the schema, and a null is refused, because null
        // means removal and a new room has nothing to remove.
        if (key != schema_.PasswordKey() && (value.is_null() || !schema_.AcceptsProperty(Schema::Table::Room, key, value))) {
            return math::Error{fmt::format("room property \"{}\" ({}) is not in the schema", key, ValueTypeName(value.type()))};
        }
    }
    if (offline_) {
        EnterOfflineRoom(name, options);
        return {};
    }
    if (state_ != State::InLobby) return math::Error{"not in the lobby"};
    net::CreateRoom m;
    m.name = name;
    // Clamped before narrowing to 16 bits: 70000 becomes 65535 and -1 becomes 0, where a plain
    // cast would wrap.
    m.max_players = static_cast<std::uint16_t>(std::clamp(options.max_players, 0, 65535));
    m.visible = options.visible;
    m.open = options.open;
    m.properties = options.properties;
    m.lobby_keys = options.lobby_keys;
    m.password = options.password;
    // Sent before any state changes, so a request that does not fit the wire limits leaves the
    // client in the lobby, ready for another try.
    math::Result<void> sent = SendChecked(m);
    if (!sent) return sent;
    // Kept for as long as the request is open: a rate-limited retry and a redirect both send this
    // copy again.
    room_request_ = m;
    redirects_ = 0;
    state_ = State::Joining;
    room_request_sent_ = clock_.Now();
    join_deadline_ = LinkNow() + kJoinTimeout;
    join_abandoned_ = false;
    // Samples from an earlier room say nothing about the clock of this one.
    time_.Reset();
    return {};
}

math::Result<void> Client::JoinRoom(const std::string& name, const std::string& password) {
    if (offline_) {
        EnterOfflineRoom(name, {});
        return {};
    }
    if (state_ != State::InLobby) return math::Error{"not in the lobby"};
    math::Result<void> sent = SendChecked(net::JoinRoom{name, password});
    if (!sent) return sent;
    room_request_ = net::JoinRoom{name, password};
    redirects_ = 0;
    state_ = State::Joining;
    room_request_sent_ = clock_.Now();
    join_deadline_ = LinkNow() + kJoinTimeout;
    join_abandoned_ = false;
    time_.Reset();
    return {};
}

math::Result<void> Client::LeaveRoom() {
    if (state_ != State::InRoom) return math::Error{"not in a room"};
    if (offline_) {
        ResetRoom();
        state_ = State::InLobby;
        Later([this] {
            if (listener_) listener_->OnLeftRoom();
        });
        return {};
    }
    Send(net::LeaveRoom{});
    // Stored so that a rate-limited leave is retried like a join. The room's contents stay
    // readable until RoomLeft arrives and clears them.
    room_request_ = net::LeaveRoom{};
    state_ = State::Leaving;
    return {};
}

// ---- players ----

const Player* Client::FindPlayer(ActorId actor) const {
    for (const Player& p : players_) {
        if (p.actor == actor) return &p;
    }
    return nullptr;
}

Player* Client::MutablePlayer(ActorId actor) {
    // The cast is sound because players_ belongs to this non-const object; it saves writing the
    // search twice.
    return const_cast<Player*>(FindPlayer(actor));
}

void Client::SetNickname(std::string nickname) {
    nickname_ = SanitiseNickname(nickname);
    // The local player shows the new name at once. While connecting nothing is sent, as the Hello
    // will carry the name.
    if (Player* local = MutablePlayer(actor_)) local->nickname = nickname_;
    if (!offline_ && (state_ == State::InLobby || state_ == State::InRoom)) Send(net::SetNickname{nickname_});
}

math::Result<void> Client::SetRoomVisible(bool visible) {
    if (!IsMasterClient()) return math::Error{"only the master client hides or shows the room"};
    room_visible_ = visible;
    if (!offline_) Send(SetRoomFlags{visible, std::nullopt});
    return {};
}

math::Result<void> Client::SetRoomOpen(bool open) {
    if (!IsMasterClient()) return math::Error{"only the master client opens or closes the room"};
    room_open_ = open;
    if (!offline_) Send(SetRoomFlags{std::nullopt, open});
    return {};
}

math::Result<void> Client::SetMasterClient(ActorId actor) {
    if (!IsMasterClient()) return math::Error{"only the master client names a new master"};
    if (!FindPlayer(actor)) return math::Error{"no such player"};
    // master_ stays as it is until the server's MasterChanged, so we keep acting as master up to
    // then.
    if (!offline_) Send(SetMaster{actor});
    return {};
}

math::Result<void> Client::CloseConnection(ActorId actor) {
    if (!IsMasterClient()) return math::Error{"only the master client closes connections"};
    if (actor == actor_ || !FindPlayer(actor)) return math::Error{"no such other player"};
    Send(Kick{actor});
    return {};
}

// ---- properties ----

math::Result<void> Client::WriteProperties(bool player, const ValueMap& set, const ValueMap& add, const ValueMap& expected) {
    // Checks each key before anything is sent or changed. Online the write then waits in pending_
    // and shows through the views at once; offline it is applied to the confirmed tables here and
    // its callback deferred.
    if (!InRoom()) return math::Error{"not in a room"};
    const Schema::Table table = player ? Schema::Table::Player : Schema::Table::Room;
    for (const auto& [key, value] : set) {
        if ((!player && key == schema_.PasswordKey()) || !schema_.AcceptsProperty(table, key, value)) {
            return math::Error{fmt::format("property \"{}\" ({}) is not in the schema", key, ValueTypeName(value.type()))};
        }
    }
    for (const auto& [key, delta] : add) {
        if (!schema_.AcceptsAdd(table, key, delta)) {
            return math::Error{fmt::format("property \"{}\" cannot take an add of {}", key, ValueTypeName(delta.type()))};
        }
    }
    // Expected values need only a known key, since they are compared and not stored.
    for (const auto& [key, value] : expected) {
        if (!schema_.HasProperty(table, key)) return math::Error{fmt::format("property \"{}\" is not in the schema", key)};
    }
    SetProperties m{player, next_request_++, set, add, expected};
    math::Result<void> sent = SendChecked(m, !offline_);
    if (!sent) return sent;
    if (offline_) {
        ValueMap& confirmed = player ? player_confirmed_[actor_] : room_confirmed_;
        for (const auto& [key, value] : expected) {
            auto it = confirmed.find(key);
            // A null expected value means the key must be absent; any other must be present and
            // equal. With {"round": 2} expected and 3 stored, nothing is written and the listener
            // hears of a conflict, as it would from a server.
            if (value.is_null() ? it != confirmed.end() : (it == confirmed.end() || it->second != value)) {
                Later([this, player] {
                    if (listener_) listener_->OnPropertiesRefused(player, RefusalReason::Conflict);
                });
                return {};
            }
        }
        PropertiesChanged change;
        change.player = player ? actor_ : 0;
        change.sender = actor_;
        for (const auto& [key, value] : set) {
            if (value.is_null()) confirmed.erase(key);
            else confirmed[key] = value;
            change.changed[key] = value;
        }
        for (const auto& [key, delta] : add) {
            Value v = confirmed.count(key) ? confirmed[key] : Value();
            if (!AddInPlace(v, delta)) return math::Error{fmt::format("property \"{}\" holds another type", key)};
            confirmed[key] = v;
            change.changed[key] = v;
        }
        RebuildViews();
        // The change is moved into the lambda, and the player is looked up when it runs, because a
        // pointer taken now could be stale by then.
        Later([this, change = std::move(change)] {
            if (!listener_) return;
            if (change.player == 0) listener_->OnRoomPropertiesChanged(change.changed);
            else if (const Player* p = FindPlayer(change.player)) listener_->OnPlayerPropertiesChanged(*p, change.changed);
        });
        return {};
    }
    // The request number ties this entry to the server's later confirmation or refusal, either of
    // which removes it.
    pending_.push_back({m.request, player, set, add});
    RebuildViews();
    return {};
}

math::Result<void> Client::SetRoomProperties(const ValueMap& set, const ValueMap& expected) {
    return WriteProperties(false, set, {}, expected);
}

math::Result<void> Client::AddRoomProperty(const std::string& key, const Value& delta) {
    return WriteProperties(false, {}, {{key, delta}}, {});
}

math::Result<void> Client::SetLocalPlayerProperties(const ValueMap& set, const ValueMap& expected) {
    return WriteProperties(true, set, {}, expected);
}

math::Result<void> Client::AddLocalPlayerProperty(const std::string& key, const Value& delta) {
    return WriteProperties(true, {}, {{key, delta}}, {});
}

void Client::ConfirmProperties(const PropertiesChanged& m) {
    ValueMap* table = nullptr;
    if (m.player == 0) {
        table = &room_confirmed_;
    } else if (FindPlayer(m.player)) {
        table = &player_confirmed_[m.player];
    }
    // A change for a player who is not here is ignored; indexing the map anyway would create a
    // table for nobody.
    if (!table) return;
    for (const auto& [key, value] : m.changed) {
        if (value.is_null()) table->erase(key);
        else (*table)[key] = value;
    }
    // Each client numbers its own requests, so a number from another sender could match one of
    // ours by chance.
    if (m.sender == actor_) {
        auto it = std::find_if(pending_.begin(), pending_.end(),
                               [&](const PendingWrite& w) { return w.request == m.request; });
        // Removed before the rebuild, or an add would count twice: 5 with a pending +2 shows 7,
        // and once 7 is confirmed a leftover +2 would show 9.
        if (it != pending_.end()) pending_.erase(it);
    }
    RebuildViews();
    if (!listener_) return;
    if (m.player == 0) listener_->OnRoomPropertiesChanged(m.changed);
    else if (const Player* p = FindPlayer(m.player)) listener_->OnPlayerPropertiesChanged(*p, m.changed);
}

void Client::RebuildViews() {
    // Starts afresh from the confirmed tables every time, so a write that has been refused leaves
    // no trace.
    room_view_ = room_confirmed_;
    for (Player& p : players_) p.properties = player_confirmed_[p.actor];
    Player* local = MutablePlayer(actor_);
    // Writes not yet confirmed show on top of the confirmed tables, in the order they were made.
    for (const PendingWrite& w : pending_) {
        ValueMap* view = w.player ? (local ? &local->properties : nullptr) : &room_view_;
        if (!view) continue;
        for (const auto& [key, value] : w.set) {
            if (value.is_null()) view->erase(key);
            else (*view)[key] = value;
        }
        for (const auto& [key, delta] : w.add) {
            Value v = view->count(key) ? (*view)[key] : Value();
            // Writes build on one another: a pending set to 10 followed by an add of 3 shows 13.
            // An add that does not fit the value leaves the view as it was.
            if (AddInPlace(v, delta)) (*view)[key] = v;
        }
    }
}

// ---- objects ----

ObjectId Client::NextObjectId() {
    // Hands out ids from the current block, then from blocks already granted; 0 means none are
    // left for now. Offline the block is simply extended, as no other client needs a share.
    if (next_id_ == block_end_) {
        if (offline_) {
            block_end_ = next_id_ + kIdBlockSize;
        } else if (!id_blocks_.empty()) {
            next_id_ = id_blocks_.front();
            block_end_ = next_id_ + kIdBlockSize;
            id_blocks_.pop_front();
        } else {
            return 0;
        }
    }
    const ObjectId id = next_id_++;
    // Ask for the next block early, so that creation never waits for the server.
    if (!offline_ && blocks_requested_ == 0 && AvailableIds() < kIdBlockSize / 2) RequestIdBlocks(1);
    return id;
}

std::size_t Client::AvailableIds() const {
    // What is left of the current block plus the granted ones behind it; blocks asked for but not
    // yet here are not counted.
    return (block_end_ - next_id_) + id_blocks_.size() * kIdBlockSize;
}

math::Result<void> Client::ReserveIds(std::size_t count) {
    if (!InRoom()) return math::Error{"not in a room"};
    if (offline_) return {};  // offline ids never run out
    const std::size_t coming = AvailableIds() + blocks_requested_ * kIdBlockSize;
    if (coming >= count) return {};
    // Rounds up to whole blocks: one id short asks for one block, kIdBlockSize + 1 short asks for
    // two. Blocks already on their way are in coming, so calling this repeatedly does not ask
    // twice.
    RequestIdBlocks((count - coming + kIdBlockSize - 1) / kIdBlockSize);
    return {};
}

math::Result<ObjectId> Client::Instantiate(const std::string& path, math::Vec3 position, math::Quat rotation,
                                     std::uint8_t group, ValueArray data, bool room_object) {
    // Creates the object locally at once and returns its id, leaving the creation for the next
    // flush. The server may still refuse it, in which case On(ObjectRefused) removes it again. The
    // caller has the id, so no creation callback is made here.
    if (!InRoom()) return math::Error{"not in a room"};
    if (!schema_.AcceptsObjectPath(path)) return math::Error{fmt::format("\"{}\" is not a network resource path", path)};
    if (room_object && !IsMasterClient()) return math::Error{"only the master client creates room objects"};
    if (!Finite(position) || !Finite(rotation)) return math::Error{"position and rotation must be finite"};
    if (CreationDataBytes(data) > kMaxCreationData) {
        return math::Error{fmt::format("creation data over {} bytes", kMaxCreationData)};
    }
    const ObjectId id = NextObjectId();
    if (id == 0) return math::Error{"no object ids left; the next block is on its way"};
    net::Instantiate m{id, path, position, rotation, group, room_object, data};
    // Checked now and sent later, so a creation that breaks the limits is reported to this caller
    // instead of failing inside a batch.
    math::Result<void> checked = SendChecked(m, false);
    if (!checked) return checked.error();
    if (!offline_) outgoing_creations_.push_back(std::move(m));
    // A room object gets owner 0, which IsMine treats as belonging to whoever is master, so it
    // passes on when the master changes.
    objects_[id] = {id, path, position, rotation, group, room_object ? 0 : actor_, actor_, room_object, std::move(data)};
    return id;
}

math::Result<void> Client::Destroy(ObjectId id) {
    auto it = objects_.find(id);
    if (it == objects_.end()) return math::Error{"no such object"};
    if (!IsMine(id)) return math::Error{"only the owner destroys an object"};
    objects_.erase(it);
    std::erase_if(outgoing_streams_, [&](const auto& e) { return e.first.first == id; });
    std::erase_if(stream_received_, [&](const auto& e) { return e.first.first == id; });
    std::erase_if(streaming_, [&](const auto& e) { return e.first.first == id; });
    own_slots_.erase(id);
    // Send flushes waiting creations first, so an object made and destroyed between two flushes
    // still reaches the server in that order.
    if (!offline_) Send(net::Destroy{id});
    return {};
}

math::Result<void> Client::RequestOwnership(ObjectId id) {
    auto it = objects_.find(id);
    if (it == objects_.end()) return math::Error{"no such object"};
    if (!schema_.IsTransferable(it->second.path)) return math::Error{fmt::format("\"{}\" does not change hands", it->second.path)};
    if (it->second.owner == actor_) return {};
    if (offline_) {
        const ActorId previous = it->second.owner;
        it->second.owner = actor_;
        // The object is looked up again when the callback runs, since it may have been destroyed
        // by then.
        Later([this, id, previous] {
            auto o = objects_.find(id);
            if (o != objects_.end() && listener_) listener_->OnOwnerChanged(o->second, previous);
        });
        return {};
    }
    Send(net::RequestOwnership{id, it->second.owner});
    return {};
}

const NetworkObject* Client::FindObject(ObjectId id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : &it->second;
}

bool Client::IsMine(ObjectId id) const {
    if (!InRoom()) return false;
    // Scene objects follow the master client, as do room objects with owner 0; others belong to
    // the actor named as owner. An unknown id is nobody's.
    if (IsSceneObjectId(id)) return IsMasterClient();
    auto it = objects_.find(id);
    if (it == objects_.end()) return false;
    return it->second.owner == actor_ || (it->second.owner == 0 && IsMasterClient());
}

// ---- calls ----

void Client::RunLocally(const RemoteCall& call) {
    if (listener_) listener_->OnRemoteCall(call);
}

math::Result<void> Client::Call(ObjectId id, const std::string& name, Target target, ValueArray args, ActorId target_actor) {
    if (!InRoom()) return math::Error{"not in a room"};
    if (!schema_.MatchesCall(name, args)) {
        return math::Error{fmt::format("call \"{}\" with {} arguments does not match the schema", name, args.size())};
    }
    if (!IsSceneObjectId(id) && !objects_.count(id)) return math::Error{"no such object"};
    net::Call m{id, name, target, target_actor, std::move(args)};
    // Decides where the call runs. Target::All runs here at once and is also sent; a call to the
    // master when we are the master, or to our own actor, runs here and is not sent.
    const bool local = target == Target::All || target == Target::AllBuffered ||
                       (target == Target::MasterClient && IsMasterClient()) ||
                       (target == Target::Player && target_actor == actor_);
    const bool remote = !offline_ && !(target == Target::MasterClient && IsMasterClient()) &&
                        !(target == Target::Player && target_actor == actor_);
    math::Result<void> sent = SendChecked(m, remote);
    if (!sent) return sent;
    // Comes after the wire check, so a call that is refused runs nowhere. The handler runs inside
    // this call, before the caller gets its result.
    if (local) RunLocally({id, m.name, std::move(m.args), actor_});
    return {};
}

// ---- time ----

double Client::Time() {
    const double now = clock_.Now();
    // Offline the room's time is the seconds since it was entered, and 0 outside a room.
    if (offline_) return state_ == State::InRoom ? now - offline_started_ : 0;
    return time_.Time(now);
}

}  // namespace net
