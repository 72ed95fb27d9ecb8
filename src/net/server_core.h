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
#include "net/schema.h"
#include "net/server_limits.h"
#include "net/transport.h"

namespace net {

struct ServerStats {
    std::uint64_t messages_received = 0;
    std::uint64_t bytes_received = 0;
    std::uint64_t messages_sent = 0;
    std::uint64_t datagrams_sent = 0;
    std::uint64_t bytes_sent = 0;
    std::uint64_t malformed = 0;     // dropped: could not be decoded
    std::uint64_t rate_limited = 0;  // dropped: over the sender's budget
    std::uint64_t refused = 0;       // decoded but against the rules
    std::uint64_t stream_entries_relayed = 0;
};

class ServerCore final : private RoomOutbox {
public:
    ServerCore(ServerTransport& transport, const Clock& clock, const Schema& schema,
               ServerLimits limits = {});
    ~ServerCore() override;
    ServerCore(const ServerCore&) = delete;
    ServerCore& operator=(const ServerCore&) = delete;

    void SetServerVersion(std::string version) { server_version_ = std::move(version); }

    void OnConnected(ConnectionId connection);
    void OnReceived(ConnectionId connection, Channel channel, std::span<const std::uint8_t> bytes);
    void OnDisconnected(ConnectionId connection);
    // Runs the timers; call it often (the ENet host calls it every few milliseconds).
    void Update();
    // Says goodbye to every connection and closes it.
    void Shutdown();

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
        Lobby* lobby = nullptr;
        Room* room = nullptr;
        ActorId actor = 0;
        double last_receive = 0;
        TokenBucket messages;
        TokenBucket bytes;
        TokenBucket creation_bytes;
        TokenBucket refusal_log;
        int bad_messages = 0;
        bool closing = false;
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
    void HandleStreams(Session& s, std::span<const std::uint8_t> datagram);
    // Refuses a room message that arrives outside a room; true when the session is in one.
    bool RequireRoom(Session& s, MessageType type);

    void EnterLobby(Session& s);
    void LeaveLobbyList(Session& s);
    void EnterRoom(Session& s, Room& room);
    void ExitRoom(Session& s);
    void DeleteRoomIfEmpty(Lobby& lobby, Room* room);
    void SendRoomList(Session& s, Lobby& lobby);
    void AfterRoomEvent(Session& s);
    Session* Find(ConnectionId connection);

    ServerTransport& transport_;
    const Clock& clock_;
    const Schema& schema_;
    ServerLimits limits_;
    std::string server_version_ = "orvik-server";
    double started_at_;
    double last_flush_ = -1e9;
    double last_timeout_check_ = -1e9;

    std::unordered_map<ConnectionId, Session> sessions_;
    std::map<std::tuple<std::string, std::uint8_t>, Lobby> lobbies_;
    std::size_t room_count_ = 0;
    std::unordered_set<Room*> streaming_rooms_;  // rooms with stream entries not yet relayed
    std::vector<ConnectionId> to_close_;
    ServerStats stats_;
};

}  // namespace net
