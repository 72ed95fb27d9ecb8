// Client: the multiplayer client library the game calls. One instance per process talks to one
// room server through a ClientTransport (ENet, or loopback in tests), or plays in offline mode:
// a one-actor room inside the process where the local client is the master, calls to all, to
// the master and buffered calls run locally, calls to others go nowhere, and time comes from
// the local clock.
//
// Nothing happens behind the game's back: Service() (once a frame, from the game loop) receives,
// applies and dispatches to the listener, and sends what was queued. Writes to properties show
// in the local copy at once and are confirmed by the server later; the server may refuse them,
// and then the local copy reverts.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/client_types.h"
#include "net/clock.h"
#include "net/log.h"
#include "net/network_time.h"
#include "net/protocol.h"
#include "net/region.h"
#include "math/result.h"
#include "net/schema.h"
#include "net/snapshot.h"
#include "net/transport.h"

namespace net {

class Client {
public:
    enum class State { Disconnected, Connecting, InLobby, Joining, InRoom, Leaving };

    // clock and schema must outlive the client. The clock is game time: the room's clock is
    // estimated against it, and by default the connection's upkeep counts its seconds too.
    Client(const Clock& clock, const Schema& schema);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void SetListener(ClientListener* listener) { listener_ = listener; }
    // The clock of the connection's upkeep: keep-alive pings, the connect and silence timeouts.
    // A game whose clock is not wall time (scripted runs step it per frame) passes the wall
    // clock here, so that a slow machine still pings a real-time server every second and is
    // never dropped for slowness alone. Pings also go out every second of game time, for a
    // server that counts game time. Must outlive the client; nullptr: the game clock.
    void SetLinkClock(const Clock* clock) { link_clock_ = clock; }

    // ---- connection ----

    // Connects through the given transport; the client enters the lobby by itself once the
    // server has accepted the hello (OnJoinedLobby). Clients with different game version
    // strings never see each other's rooms.
    math::Result<void> Connect(std::unique_ptr<ClientTransport> transport, std::string game_version,
                   Region region);
    // Connects over ENet to the region's address in the table. When that address is on this
    // machine and nothing answers there, starts the room server in this process (LocalServer)
    // and connects to it, so online play works with no setup.
    math::Result<void> ConnectToRegion(Region region, std::string game_version,
                           const RegionTable& regions = RegionTable::Default());
    // Leaves the room and the server; OnDisconnected(ClientRequest) follows in Service().
    void Disconnect();
    // How a Redirect reaches another server process ("HOST:PORT"); nullptr: redirects fail the
    // join with NotFound. ConnectToRegion sets the ENet one (RedirectOverEnet).
    using RedirectConnector = std::function<std::unique_ptr<ClientTransport>(const std::string& address)>;
    void SetRedirectConnector(RedirectConnector connector) { redirect_connector_ = std::move(connector); }

    // Offline mode can be switched only while disconnected.
    math::Result<void> SetOfflineMode(bool offline);
    bool offline_mode() const { return offline_; }

    // A join that a Redirect sends to another server process stays Joining throughout.
    State state() const { return redirecting_ ? State::Joining : state_; }
    bool IsConnected() const {
        return offline_ || redirecting_ || (state_ != State::Disconnected && state_ != State::Connecting);
    }
    bool InLobby() const { return state_ == State::InLobby; }
    bool InRoom() const { return state_ == State::InRoom; }
    const std::string& game_version() const { return game_version_; }

    // Receives, applies and dispatches what arrived, runs the timers, sends what was queued.
    void Service();

    // While held, room events that arrive are kept in order and dispatched once released
    // (a scene is loading and its objects cannot take events yet). Pongs still update the time.
    // The held events are bounded (by default 100,000 messages, 64 MiB): past that the client
    // leaves with DisconnectCause::EventBacklog rather than fall ever further behind.
    void SetDispatchHeld(bool held) { held_ = held; }
    bool dispatch_held() const { return held_; }
    void SetHeldEventLimits(std::size_t events, std::size_t bytes) {
        max_held_events_ = events;
        max_held_bytes_ = bytes;
    }

    // A late joiner receives the room's objects as a snapshot; Service() applies its objects for
    // at most this many seconds of wall time a call, so that the window keeps drawing while a
    // big room arrives (0: no bound). Room events after the snapshot wait until it is applied.
    void SetApplyBudget(double seconds) { apply_budget_ = seconds; }
    // While a snapshot is on its way or being applied: the share of it applied, 0 to 1.
    std::optional<double> SnapshotProgress() const;

    // ---- lobby ----

    const std::vector<RoomInfo>& RoomList() const { return room_list_; }
    const LobbyStatistics& Statistics() const { return statistics_; }

    // Create a room (with a unique name; "" lets the server pick one) or join one by name with
    // the typed password. Outcome: OnJoinedRoom, or OnJoinFailed with the reason.
    math::Result<void> CreateRoom(const std::string& name, const RoomOptions& options);
    math::Result<void> JoinRoom(const std::string& name, const std::string& password = {});
    // Outcome: OnLeftRoom, then OnJoinedLobby again (online).
    math::Result<void> LeaveRoom();

    // ---- room and players ----

    const std::string& RoomName() const { return room_name_; }
    int MaxPlayers() const { return max_players_; }
    bool RoomVisible() const { return room_visible_; }
    bool RoomOpen() const { return room_open_; }
    ActorId LocalActor() const { return actor_; }
    const Player* LocalPlayer() const { return FindPlayer(actor_); }
    // In actor order, the local player included.
    const std::vector<Player>& Players() const { return players_; }
    const Player* FindPlayer(ActorId actor) const;
    ActorId MasterActor() const { return master_; }
    bool IsMasterClient() const { return InRoom() && master_ == actor_; }

    // The nickname travels with the hello and is sanitised by the server (no '<' or '>', at most
    // 24 characters); a change in a room reaches every player.
    void SetNickname(std::string nickname);
    const std::string& Nickname() const { return nickname_; }
    // This install's identifier, sent with the next hello (the server tells a room's creator by
    // it). At most 64 bytes; longer values are cut.
    void SetInstallId(std::string install_id) { install_id_ = std::move(install_id).substr(0, 64); }
    const std::string& InstallId() const { return install_id_; }

    // Master only; the server checks. Hiding a room removes it from the lobby's list.
    math::Result<void> SetRoomVisible(bool visible);
    math::Result<void> SetRoomOpen(bool open);
    math::Result<void> SetMasterClient(ActorId actor);
    // Closes another player's connection (a kick); master only.
    math::Result<void> CloseConnection(ActorId actor);

    // ---- properties ----

    const ValueMap& RoomProperties() const { return room_view_; }
    // Merge: the given keys replace, the others stay, null removes. With expected, the write is
    // applied only if every expected key holds that value (null: absent) on the server.
    math::Result<void> SetRoomProperties(const ValueMap& set, const ValueMap& expected = {});
    // Atomic add on the server: two clients adding 1 at once both count.
    math::Result<void> AddRoomProperty(const std::string& key, const Value& delta);
    // Only the local player's own table can be written.
    math::Result<void> SetLocalPlayerProperties(const ValueMap& set, const ValueMap& expected = {});
    math::Result<void> AddLocalPlayerProperty(const std::string& key, const Value& delta);

    // ---- network objects ----

    // Creates an object at once and returns its id; the others learn of it through the server.
    // room_object: owned by the room and kept when its creator leaves; master only.
    math::Result<ObjectId> Instantiate(const std::string& path, math::Vec3 position, math::Quat rotation,
                                 std::uint8_t group = 0, ValueArray data = {},
                                 bool room_object = false);
    // Ids this client can create objects with now, without waiting for the server.
    std::size_t AvailableIds() const;
    // Asks the server, in one go, for enough id blocks that count ids are available (a map load
    // of thousands of objects). The blocks arrive within a round trip; AvailableIds() tells.
    math::Result<void> ReserveIds(std::size_t count);
    // Owner only (the master for room objects).
    math::Result<void> Destroy(ObjectId id);
    // Asks the server for ownership; granted when this client names the current owner first.
    // Outcome: OnOwnerChanged, or OnOwnershipRefused.
    math::Result<void> RequestOwnership(ObjectId id);
    // The hold form (a gravity gun's grab): ownership and the hold in one step, granted only
    // when this client names the current owner and nobody holds the object. Outcome: OwnerChanged
    // (when it changes hands) and the hold, or OnOwnershipRefused. Offline the hold is granted here.
    math::Result<void> RequestHold(ObjectId id);
    // Ends this client's hold (drop, freeze, the gun switched off).
    math::Result<void> ReleaseHold(ObjectId id);
    // The actor holding the object; 0 when nobody does. Hold changes come on the reliable channel.
    ActorId Holder(ObjectId id) const;
    const NetworkObject* FindObject(ObjectId id) const;
    const std::map<ObjectId, NetworkObject>& Objects() const { return objects_; }
    // True when this client controls the object: it owns it, or it is the master and the room
    // owns it. Scene objects (ids below kIdBlockSize) are controlled by the master.
    bool IsMine(ObjectId id) const;

    // ---- remote calls and streams ----

    // Calls name on the object with the arguments; name and argument types must match the
    // schema. target_actor is used with Target::Player only.
    math::Result<void> Call(ObjectId id, const std::string& name, Target target, ValueArray args = {},
                ActorId target_actor = 0);
    // Queues the latest state of one component (below kMaxStreamComponents) of an object this
    // client controls; sent with the next Service(), one datagram per flush, latest wins. A
    // stream that had an entry in one flush and none in the next (or none for a while after the
    // last flush) sends its last state once more on the reliable channel, so that receivers end
    // with it even when its last datagram was lost.
    math::Result<void> SendStream(ObjectId id, std::uint8_t component, std::span<const std::uint8_t> payload);

    // ---- time ----

    // Seconds since the room was created, in step with the server; monotonic.
    double Time();
    double RoundTripTime() const { return time_.round_trip(); }

private:
    struct PendingWrite {
        std::uint32_t request = 0;
        bool player = false;
        ValueMap set;
        ValueMap add;
    };
    struct ObjectStreams {
        std::int64_t last_sequence = 0;  // widened against datagram_newest_
        bool received = false;
    };
    // A stream's entry in the last flush that sent any: what its keyframe repeats.
    struct SentStream {
        Bytes payload;
        std::uint16_t sequence = 0;  // the flush's last datagram
    };

    void Send(const ClientMessage& message);
    void HandleEvent(TransportEvent& event);
    void ProcessQueue();
    void Apply(ServerMessage& message);
    void On(Welcome& m);
    void On(Bye& m);
    void On(LobbyJoined& m);
    void On(net::RoomList& m);
    void On(LobbyStats& m);
    void On(RoomJoined& m);
    void On(JoinFailed& m);
    void On(RoomLeft& m);
    void On(PlayerEntered& m, bool announce = true);
    void On(PlayerLeft& m);
    void On(MasterChanged& m);
    void On(NicknameChanged& m);
    void On(PropertiesChanged& m);
    void On(PropertiesRefused& m);
    void On(RoomFlagsChanged& m);
    void On(ObjectCreated& m);
    void On(ObjectRefused& m);
    void On(ObjectDestroyed& m);
    void On(OwnerChanged& m);
    void On(OwnershipRefused& m);
    void On(CallEvent& m);
    void On(Pong& m);
    void On(IdBlock& m);
    void On(StreamSlot& m);
    void On(Refused& m);
    void On(ObjectsCreated& m);
    void On(Redirect& m);
    void On(SnapshotPart& m);
    void EndSnapshotIfDone();
    void ResetSnapshot();
    void On(HoldChanged& m);
    void On(StreamKeyframe& m);
    // Sends the queued creations, many to a message; every other reliable send calls it first,
    // so that the server sees everything in the order the game did it.
    void FlushCreations();
    void RequestIdBlocks(std::size_t blocks);
    // Encodes and checks the message against the decoder's bounds; sends it when send is true.
    math::Result<void> SendChecked(const ClientMessage& message, bool send = true);
    void ApplyDatagram(std::span<const std::uint8_t> datagram);
    enum class Sequenced { No, Datagram, Keyframe };
    void DeliverStream(ObjectId id, std::uint8_t component, std::span<const std::uint8_t> payload,
                       std::int64_t sequence, Sequenced sequenced);
    void FlushStreams();
    // One StreamKeyframe per kMaxKeyframeStates of the quiet streams this client still controls.
    void SendKeyframes(std::vector<std::pair<std::pair<ObjectId, std::uint8_t>, SentStream>> quiet);
    void LostConnection(DisconnectCause cause);
    void ResetRoom();
    math::Result<void> WriteProperties(bool player, const ValueMap& set, const ValueMap& add, const ValueMap& expected);
    void ConfirmProperties(const PropertiesChanged& m);
    void RebuildViews();
    Player* MutablePlayer(ActorId actor);
    ObjectId NextObjectId();
    void EnterOfflineRoom(const std::string& name, const RoomOptions& options);
    void RunLocally(const RemoteCall& call);
    void Later(std::function<void()> event) { local_events_.push_back(std::move(event)); }

    double LinkNow() const { return link_clock_ ? link_clock_->Now() : clock_.Now(); }

    const Clock& clock_;
    const Clock* link_clock_ = nullptr;
    const Schema& schema_;
    ClientListener* listener_ = nullptr;
    std::unique_ptr<ClientTransport> transport_;
    std::function<std::unique_ptr<ClientTransport>()> connect_fallback_;
    RedirectConnector redirect_connector_;
    bool redirecting_ = false;  // connected elsewhere by a Redirect; the room request follows the lobby
    int redirects_ = 0;         // for the current room request; a stale directory could bounce it
    static constexpr int kMaxRedirects = 3;

    State state_ = State::Disconnected;
    bool offline_ = false;
    bool held_ = false;
    std::string game_version_;
    std::string install_id_;
    Region region_ = Region::eu;
    std::string nickname_;
    DisconnectCause bye_cause_ = DisconnectCause::None;
    // A flood's refusals come back one per write: a line a second says how many there were.
    RepeatedLog refused_write_log_;
    RepeatedLog refused_object_log_;
    double connect_started_ = 0;  // link clock
    double last_receive_ = 0;     // link clock
    double last_datagram_sent_ = 0;  // link clock; a heartbeat goes out when it is old
    double next_ping_ = 0;        // link clock
    double next_game_ping_ = 0;   // game clock
    int pings_sent_ = 0;
    double room_request_sent_ = 0;

    std::size_t held_bytes_ = 0;  // bytes queued while held
    std::size_t max_held_events_ = 100000;
    std::size_t max_held_bytes_ = 64 * 1024 * 1024;
    // A room request waits this long for its answer (link clock), then fails with
    // JoinError::Timeout; 0 when nothing waits.
    double join_deadline_ = 0;
    bool join_abandoned_ = false;  // timed out: a late RoomJoined is left, not entered

    // The late-join snapshot being received and applied.
    std::unique_ptr<SnapshotReader> snapshot_reader_;
    std::deque<Bytes> snapshot_items_;  // decompressed, not yet applied
    std::uint32_t snapshot_items_total_ = 0;
    std::uint32_t snapshot_items_applied_ = 0;
    std::size_t snapshot_bytes_total_ = 0;
    std::size_t snapshot_bytes_received_ = 0;
    double apply_budget_ = 0.008;

    std::vector<TransportEvent> events_;
    std::deque<ServerMessage> queue_;
    std::deque<std::vector<std::uint8_t>> datagrams_;
    std::deque<std::function<void()>> local_events_;

    std::vector<RoomInfo> room_list_;
    LobbyStatistics statistics_;

    std::string room_name_;
    int max_players_ = 0;
    bool room_visible_ = true;
    bool room_open_ = true;
    ActorId actor_ = 0;
    ActorId master_ = 0;
    std::vector<Player> players_;
    std::unordered_map<ActorId, ValueMap> player_confirmed_;
    ValueMap room_confirmed_;
    ValueMap room_view_;
    std::deque<PendingWrite> pending_;
    std::uint32_t next_request_ = 1;
    double offline_started_ = 0;

    std::map<ObjectId, NetworkObject> objects_;
    std::map<ObjectId, ActorId> holders_;
    std::map<std::pair<ObjectId, std::uint8_t>, ObjectStreams> stream_received_;
    std::deque<ObjectId> id_blocks_;
    ObjectId next_id_ = 0;
    ObjectId block_end_ = 0;
    std::size_t blocks_requested_ = 0;
    // The last JoinRoom, CreateRoom or LeaveRoom, sent again when the server refused it as
    // over the budget.
    std::optional<ClientMessage> room_request_;
    double retry_room_request_at_ = 0;  // link clock; 0: nothing to retry
    static constexpr double kRateLimitedRetry = 0.5;  // asked for, not yet granted
    std::vector<net::Instantiate> outgoing_creations_;
    std::unordered_map<std::uint16_t, ObjectId> slots_;  // an object's slot names all its streams
    std::map<ObjectId, std::uint16_t> own_slots_;
    std::map<std::pair<ObjectId, std::uint8_t>, std::vector<std::uint8_t>> outgoing_streams_;
    std::map<std::pair<ObjectId, std::uint8_t>, SentStream> streaming_;  // sent in the last flush
    std::optional<double> last_stream_flush_;  // game clock, of the last flush that sent entries
    double stream_flush_interval_ = 0;  // between the last two of them; 0 before the second
    std::uint16_t stream_sequence_ = 0;
    std::int64_t datagram_newest_ = 0;  // the newest stream datagram from the server, widened

    NetworkTime time_;
};

// Follows a Redirect over ENet (defined with the ENet side of the client).
Client::RedirectConnector RedirectOverEnet();

}  // namespace net
