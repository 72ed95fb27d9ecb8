// ServerCore: the room server without its transport. One instance runs on one thread and is
// driven from outside: connection events and received bytes go in, Update() runs the timers
// (timeouts, lobby pushes, stream flushes) against the injected clock, and everything it says
// leaves through the ServerTransport. The same core runs inside orvik-server, inside a game
// client that hosts locally, and inside tests on the loopback transport.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "net/clock.h"
#include "net/protocol.h"
#include "net/rate_limiter.h"
#include "net/room.h"
#include "net/room_directory.h"
#include "net/schema.h"
#include "net/server_limits.h"
#include "net/transport.h"

namespace net {

struct ServerStats {
    std::uint64_t messages_received = 0;
    std::uint64_t bytes_received = 0;
    std::uint64_t messages_sent = 0;
    std::uint64_t datagrams_sent = 0;
    std::uint64_t heartbeats_sent = 0;  // empty datagrams over quiet links, not in datagrams_sent
    std::uint64_t bytes_sent = 0;
    std::uint64_t malformed = 0;     // dropped: could not be decoded
    std::uint64_t rate_limited = 0;  // dropped: over the sender's budget
    std::uint64_t refused = 0;       // decoded but against the rules
    std::uint64_t stream_entries_relayed = 0;
    std::uint64_t stream_entries_shed = 0;  // replaced by a later state before they were relayed
    // Of those, the ones replaced while the server was overloaded (relays held to 20 a second);
    // the others are the latest-wins of ordinary bursts.
    std::uint64_t stream_entries_shed_overloaded = 0;
    // Stream entries that reached a room, and those it dropped on arrival (Room::StreamIntake).
    std::uint64_t stream_entries_received = 0;
    std::uint64_t stream_entries_refused = 0;
    std::uint64_t stream_entries_stale = 0;
    std::uint64_t overloaded_services = 0;  // host services that left packets unread
};

class ServerCore final : private RoomOutbox {
public:
    ServerCore(ServerTransport& transport, const Clock& clock, const Schema& schema,
               ServerLimits limits = {});
    ~ServerCore() override;
    ServerCore(const ServerCore&) = delete;
    ServerCore& operator=(const ServerCore&) = delete;

    void SetServerVersion(std::string version) { server_version_ = std::move(version); }
    // Joins this core to a directory of several processes; it must outlive the core. nullptr
    // (the default) serves alone.
    void SetDirectory(RoomDirectory* directory) { directory_ = directory ? directory : &standalone_; }

    void OnConnected(ConnectionId connection);
    void OnReceived(ConnectionId connection, Channel channel, std::span<const std::uint8_t> bytes);
    void OnDisconnected(ConnectionId connection);
    // Runs the timers; call it often (the ENet host calls it every few milliseconds).
    void Update();
    // Says goodbye to every connection and closes it.
    void Shutdown();
    // The transport says whether it left received packets unread in its last service (a flood).
    // While it does, and for a second after, nobody is closed for silence: their packets may be
    // among the unread ones (ENet's own time-outs still find the dead). The server is then
    // overloaded (after three such services in a row), and for a quarter of a second it sheds first what costs least to lose: stream
    // entries are relayed at most 20 times a second (older ones give way to the latest), and the
    // lobby list goes out at most every 2 s. Reliable traffic and connections stay.
    void SetReadingBehind(bool behind);
    bool overloaded() const { return clock_.Now() < overloaded_until_; }

    std::size_t ConnectionCount() const { return sessions_.size(); }
    std::size_t RoomCount() const { return room_count_; }
    const ServerStats& Stats() const { return stats_; }
    const ServerLimits& Limits() const { return limits_; }

private:
    enum class State { AwaitingHello, InLobby, InRoom };
    struct Lobby;
    struct Session {
        ConnectionId connection = 0;
        State state = State::AwaitingHello;
        std::string game_version;
        std::uint8_t region = 0;
        std::string nickname;
        std::string install_id;  // for the creator mark only; never relayed or logged
        std::uint32_t address = 0;
        Lobby* lobby = nullptr;
        Room* room = nullptr;
        ActorId actor = 0;
        double last_receive = 0;
        double last_datagram_sent = 0;  // or heartbeat
        TokenBucket messages;
        TokenBucket bytes;
        TokenBucket creation_bytes;
        TokenBucket refusal_log;
        int bad_messages = 0;
        bool closing = false;
        // A late join's snapshot on its way: while it lasts, what the room says to this session
        // waits behind it, and its stream datagrams are left out (sent again at the end).
        struct Snapshot {
            Bytes frame;
            std::size_t sent = 0;
            std::uint32_t items = 0;
            double started_at = 0;
            std::vector<Bytes> deferred;
            std::size_t deferred_bytes = 0;
        };
        std::unique_ptr<Snapshot> snapshot;
    };
    struct Lobby {
        std::string game_version;
        std::uint8_t region = 0;
        std::vector<std::unique_ptr<Room>> rooms;  // in creation order
        std::unordered_map<std::string, Room*> by_name;
        std::vector<ConnectionId> members;  // sessions in the lobby (not in a room)
        std::uint32_t players = 0;          // sessions of this version and region
        bool dirty = false;
        double last_push = -1e9;
        std::uint64_t next_room_number = 1;
    };

    // RoomOutbox
    void Send(ConnectionId connection, std::span<const std::uint8_t> message) override;
    void SendDatagram(ConnectionId connection, std::span<const std::uint8_t> datagram) override;
    void Refusal(ConnectionId connection, std::string_view what) override;
    void SendSnapshot(ConnectionId connection, Bytes frame, std::uint32_t items) override;

    // Sends the next pieces of every snapshot on its way, as far as each joiner's unacknowledged
    // bytes allow; a finished snapshot releases what waited behind it.
    void PumpSnapshots();
    void PumpSnapshot(Session& s);

    void SendMessage(Session& session, const ServerMessage& message);
    void Close(Session& session, DisconnectCause cause);
    void ReapClosed();
    void BadMessage(Session& session, std::string_view what);

    void Handle(Session& s, const Hello& m);
    void Handle(Session& s, const SetNickname& m);
    void Handle(Session& s, const CreateRoom& m);
    void Handle(Session& s, const JoinRoom& m);
    void Handle(Session& s, const net::LeaveRoom& m);
    void Handle(Session& s, const SetProperties& m);
    void Handle(Session& s, const SetRoomFlags& m);
    void Handle(Session& s, const SetMaster& m);
    void Handle(Session& s, const Kick& m);
    void Handle(Session& s, const Instantiate& m);
    void Handle(Session& s, const Destroy& m);
    void Handle(Session& s, const RequestOwnership& m);
    void Handle(Session& s, const RequestHold& m);
    void Handle(Session& s, const ReleaseHold& m);
    void Handle(Session& s, const Call& m);
    void Handle(Session& s, const Ping& m);
    void Handle(Session& s, const RequestIdBlock& m);
    void Handle(Session& s, const InstantiateMany& m);
    void Handle(Session& s, const StreamKeyframe& m);
    void HandleStreams(Session& s, std::span<const std::uint8_t> datagram);
    // Refuses a room message that arrives outside a room; true when the session is in one.
    bool RequireRoom(Session& s, MessageType type);

    void EnterLobby(Session& s);
    void LeaveLobbyList(Session& s);
    void EnterRoom(Session& s, Room& room);
    void ExitRoom(Session& s);
    void DeleteRoomIfEmpty(Lobby& lobby, Room* room);
    // A lobby's room list and statistics (with the other processes' rooms), encoded once for
    // all the members it goes to.
    struct EncodedRoomList {
        Bytes list;
        Bytes stats;
    };
    EncodedRoomList BuildRoomList(const Lobby& lobby);
    void SendRoomList(Session& s, const EncodedRoomList& list);
    void AfterRoomEvent(Session& s);
    Session* Find(ConnectionId connection);
    // Directory upkeep from Update(): hands over this process's lobbies and pushes the lists
    // again when the other processes' rooms changed.
    void SyncDirectory(bool lobbies_pushed);
    // True when the create went to another process because this one is full.
    bool RedirectCreate(Session& s, const CreateRoom& m);

    ServerTransport& transport_;
    const Clock& clock_;
    const Schema& schema_;
    ServerLimits limits_;
    std::string server_version_ = "orvik-server";
    double started_at_;
    double last_flush_ = -1e9;
    double last_timeout_check_ = -1e9;
    double silence_grace_until_ = -1e9;
    double overloaded_until_ = -1e9;
    int behind_in_a_row_ = 0;

    std::unordered_map<ConnectionId, Session> sessions_;
    std::map<std::tuple<std::string, std::uint8_t>, Lobby> lobbies_;
    std::size_t room_count_ = 0;
    std::unordered_set<Room*> streaming_rooms_;  // rooms with stream entries not yet relayed
    std::unordered_set<ConnectionId> snapshotting_;  // sessions with a snapshot on its way
    std::unordered_map<const Room*, std::uint32_t> room_address_;  // the creator's address
    std::unordered_map<std::uint32_t, std::size_t> rooms_by_address_;
    std::vector<ConnectionId> to_close_;
    ServerStats stats_;
    StandaloneDirectory standalone_;
    RoomDirectory* directory_ = &standalone_;
    std::uint64_t directory_generation_ = 0;
    bool publish_pending_ = true;
};

}  // namespace net
