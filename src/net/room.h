// Room: one game room on the server. It holds the players, the room and player tables, the
// network objects with their owners and last stream states, and the buffered calls, and it
// applies every rule of who may do what. Everything a room sends goes through its outbox in one
// order, which is the total order of that room's events.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/protocol.h"
#include "net/schema.h"
#include "net/server_limits.h"
#include "net/stream_batch.h"
#include "net/transport.h"

namespace net {

class RoomOutbox {
public:
    virtual ~RoomOutbox() = default;
    virtual void Send(ConnectionId connection, std::span<const std::uint8_t> message) = 0;
    virtual void SendDatagram(ConnectionId connection, std::span<const std::uint8_t> datagram) = 0;
    // A request that the rules refused; logged with the room and actor.
    virtual void Refusal(ConnectionId connection, std::string_view what) = 0;
    // A joiner's snapshot (snapshot.h): items messages compressed into frame. The outbox paces
    // it by what the joiner acknowledges, and everything sent to the joiner after it follows
    // its last piece; the room hands it over right after RoomJoined.
    virtual void SendSnapshot(ConnectionId connection, Bytes frame, std::uint32_t items) = 0;
};

class Room {
public:
    struct Options {
        std::string name;
        std::uint16_t max_players = 0;
        bool visible = true;
        bool open = true;
        ValueMap properties;
        std::vector<std::string> lobby_keys;
        std::string password;
        // The creator's install identifier; empty when it sent none (nobody is then the creator).
        std::string creator_install;
    };

    Room(Options options, double now, const Schema& schema, const ServerLimits& limits,
         RoomOutbox& outbox);

    const std::string& name() const { return name_; }
    bool visible() const { return visible_; }
    bool open() const { return open_; }
    bool full() const;
    bool empty() const { return members_.empty(); }
    std::size_t player_count() const { return members_.size(); }
    bool PasswordMatches(std::string_view password) const { return password == password_; }
    ActorId master() const { return master_; }
    std::size_t object_count() const { return objects_.size(); }

    // The room's entry in the lobby list.
    RoomListEntry ListEntry() const;
    // Set whenever something that the lobby lists changed; the server clears it.
    bool TakeListingChanged();

    // Adds a player: the joiner receives the room and its players, then a snapshot of every
    // live object with its creation data, owner and last stream states, of the current holds
    // (HoldChanged) and of the buffered calls, in that order; the others receive the new player. Returns the new actor number.
    // install_id: the joining connection's install identifier, compared with the creator's.
    ActorId Join(ConnectionId connection, const std::string& nickname, const std::string& install_id = {});
    // Removes a player: a new master is announced before the player-left event; the leaver's own
    // objects are destroyed, objects it had taken fall back to their creator or the room.
    void Leave(ActorId actor);
    std::optional<ConnectionId> ConnectionOf(ActorId actor) const;

    void OnNickname(ActorId sender, const std::string& nickname);
    void OnSetProperties(ActorId sender, const SetProperties& m);
    void OnSetRoomFlags(ActorId sender, const SetRoomFlags& m);
    void OnSetMaster(ActorId sender, const SetMaster& m);
    // The connection to close when the kick is allowed (the sender is the master).
    std::optional<ConnectionId> OnKick(ActorId sender, const Kick& m);
    void OnInstantiate(ActorId sender, const Instantiate& m);
    // Creates each object as OnInstantiate does and relays the accepted ones in ObjectsCreated
    // messages that each fit kMaxReliableMessage.
    void OnInstantiateMany(ActorId sender, const InstantiateMany& m);
    void OnDestroy(ActorId sender, const Destroy& m);
    void OnRequestOwnership(ActorId sender, const RequestOwnership& m);
    void OnRequestHold(ActorId sender, const RequestHold& m);
    void OnReleaseHold(ActorId sender, const ReleaseHold& m);
    void OnCall(ActorId sender, const Call& m);
    // Grants up to count blocks, as many as keep the sender's unused ids within its share.
    void OnRequestIdBlock(ActorId sender, std::uint16_t count = 1);
    void OnStreams(ActorId sender, const StreamBatch& batch);
    // The sender's last states of streams that went quiet: each stored unless an entry of a
    // later datagram already came, and those stored relayed reliably to every other member.
    void OnKeyframe(ActorId sender, const StreamKeyframe& m);
    bool HasStreamsToRelay() const { return !dirty_.empty(); }
    // Sends the actor the last state of every stream that changed since the given time (the
    // stream datagrams it missed while its snapshot was on its way), with full keys.
    void SendStreamsSince(ActorId actor, double since);
    // Relays the stream entries that changed since the last flush, one datagram per member.
    void FlushStreams(double now);
    void SetNow(double now) { now_ = now; }

    // Seconds since the room was created.
    double Time(double now) const { return now - created_at_; }

    // Counters for statistics.
    std::uint64_t stream_entries_relayed() const { return stream_entries_relayed_; }
    // Entries replaced by a later state of the same stream before they were relayed.
    std::uint64_t stream_entries_shed() const { return stream_entries_shed_; }
    // Entries that came in datagrams, and those of them dropped on arrival: for a stream the
    // sender may not send (unknown slot, not its object, over the streams of an object), or
    // older than the stream's last state.
    struct StreamIntake {
        std::uint64_t received = 0;
        std::uint64_t refused = 0;
        std::uint64_t stale = 0;
    };
    const StreamIntake& stream_intake() const { return stream_intake_; }

private:
    struct Member {
        ActorId actor = 0;
        ConnectionId connection = 0;
        std::string nickname;
        ValueMap properties;
        std::vector<ObjectId> held_blocks;  // block numbers with ids still unused
        std::uint16_t stream_sequence = 0;  // of the next stream datagram to this member
        std::int64_t stream_in = 0;         // the newest stream datagram from it, widened
        bool creator = false;         // joined from the creator's install
        bool creator_refused = false;  // a refused creator mark was logged
    };
    struct Stream {
        std::uint8_t component = 0;
        std::uint16_t slot = 0;  // the object's: every stream of an object has the same
        Bytes payload;
        std::int64_t last_sequence = 0;  // widened (WidenSequence) against the sender's newest
        ActorId last_sender = 0;
        bool dirty = false;
        double updated_at = 0;
    };
    // A block room holds hundreds of thousands of these: the path is an index into the room's
    // interned paths and the creation data stays in its wire encoding until someone needs it.
    struct Object {
        ObjectId id = 0;
        std::uint32_t path = 0;
        math::Vec3 position;
        math::Quat rotation;
        ActorId owner = 0;
        ActorId creator = 0;
        std::uint8_t group = 0;
        bool room_object = false;
        bool transferable = false;
        ActorId holder = 0;  // a gravity gun's hold (RequestHold); 0 when nobody holds it
        Bytes data;  // the encoded ValueArray; empty for no data
        std::vector<Stream> streams;
    };
    struct Slot {
        ObjectId id = 0;
        bool used = false;
        double assigned_at = 0;
        double freed_at = -1e9;
    };
    struct DirtyStream {
        ObjectId id;
        std::uint8_t component;
    };
    struct BufferedCall {
        ObjectId id;
        ActorId sender;
        std::vector<std::uint8_t> message;
    };

    // The nickname, or with " 2", " 3"... added when another player of the room has it, so
    // that nobody passes for somebody else.
    std::string UniqueNickname(const std::string& nickname, ActorId actor) const;
    Member* FindMember(ActorId actor);
    const Member* FindMember(ActorId actor) const;
    Object* FindObject(ObjectId id);
    bool MayControl(ActorId sender, const Object& object) const;  // owner, or master for the room
    void Broadcast(std::span<const std::uint8_t> message, ActorId except = 0);
    void SendTo(ActorId actor, const ServerMessage& message);
    void Refuse(ActorId actor, std::string_view what);
    void RemoveObject(ObjectId id, ActorId sender);
    ObjectCreated CreationMessage(const Object& object, ActorId sender) const;
    // Stores the object when the rules allow it; null (and the sender refused) otherwise.
    const Object* Create(ActorId sender, const Instantiate& m);
    ObjectId GrantIdBlock(Member& member);
    std::size_t UnusedIds(const Member& member) const;
    std::size_t MaxUnusedIds() const;
    void ReleaseBlocks(Member& member);
    void FreeBlockIfDone(ObjectId block);
    Stream* AcceptStream(ActorId sender, const StreamEntry& entry);
    std::uint16_t AssignSlot(ObjectId id);

    std::string name_;
    std::uint16_t max_players_;
    bool visible_;
    bool open_;
    ValueMap properties_;
    std::vector<std::string> lobby_keys_;
    std::string password_;
    std::string creator_install_;
    double created_at_;
    double now_;
    const Schema& schema_;
    const ServerLimits& limits_;
    RoomOutbox& outbox_;

    std::vector<Member> members_;  // in actor order
    ActorId master_ = 0;
    ActorId next_actor_ = 1;
    // An id block from its grant until every id in it is spent and every object made from it
    // is gone; then it goes back to the free list, so the id space never runs out while the
    // room is under its object cap.
    struct IdBlockState {
        ActorId holder = 0;         // 0 once spent or its holder left
        std::uint16_t next = 0;     // ids below base + next are spent (ids are used in order)
        std::uint32_t live = 0;     // objects alive with ids of this block
    };
    ObjectId next_block_ = 1;  // block 0 holds the scene objects
    std::unordered_map<ObjectId, IdBlockState> blocks_;  // by block number
    std::vector<ObjectId> free_blocks_;

    std::uint32_t InternPath(const std::string& path);

    std::vector<std::string> paths_;  // interned resource paths, never shrunk while the room lives
    std::unordered_map<std::string, std::uint32_t> path_index_;
    std::map<std::uint64_t, Object> objects_;  // by creation order
    std::unordered_map<ObjectId, std::uint64_t> object_index_;
    std::uint64_t next_object_seq_ = 0;
    std::vector<BufferedCall> buffered_;

    std::vector<Slot> slots_;
    std::deque<std::uint16_t> free_slots_;  // in the order they were freed: oldest first
    std::vector<DirtyStream> dirty_;
    std::uint64_t stream_entries_relayed_ = 0;
    std::uint64_t stream_entries_shed_ = 0;
    StreamIntake stream_intake_;

    bool listing_changed_ = true;
};

}  // namespace net
