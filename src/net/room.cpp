/*
 * Holds the state of one multiplayer room and applies client messages to it: members, property
 * tables, networked objects, buffered calls and state streams. A handler checks the sender's
 * rights against the member list, the schema and the limits, changes the room, then passes encoded
 * messages to the outbox; refusals are reported through Refuse and often answered to the sender.
 * Object ids come from blocks granted to actors, and a block returns to the pool once it has no
 * live object and no holder still using it. Stream payloads are only stored and marked dirty on
 * arrival, and FlushStreams must run regularly to relay them and to advance now_, the clock behind
 * slot quarantine and update times. Actor 0 stands for nobody: no master, no holder, or an object
 * that the master controls.
 */
#include "net/room.h"

#include <algorithm>

#include <fmt/format.h>

#include "math/utf8_text.h"
#include "net/snapshot.h"
#include "net/wire.h"

namespace net {
namespace {

// A freed stream slot waits this long before reuse, so that datagrams still in flight for the
// old stream cannot be taken for the new one.
constexpr double kSlotQuarantine = 2.0;
// For this long after a slot is assigned, entries also carry the full key, so receivers whose
// slot announcement (channel 0) is still on its way can apply them.
constexpr double kSlotIntroduction = 1.0;
// AcceptStream refuses an object's seventeenth distinct component; entries for the sixteen it
// already has are still accepted.
constexpr std::size_t kMaxStreamsPerObject = 16;

}  // namespace

// A new room has no members and no master; the first Join supplies both. The time passed here must
// come from the same clock as the one given to FlushStreams, because slot ages and update times
// are differences between the two.
Room::Room(Options options, double now, const Schema& schema, const ServerLimits& limits,
           RoomOutbox& outbox)
    : name_(std::move(options.name)),
      max_players_(options.max_players),
      visible_(options.visible),
      open_(options.open),
      properties_(std::move(options.properties)),
      lobby_keys_(std::move(options.lobby_keys)),
      password_(std::move(options.password)),
      creator_install_(std::move(options.creator_install)),
      created_at_(now),
      now_(now),
      schema_(schema),
      limits_(limits),
      outbox_(outbox) {}

// A room limit of 0 means that the server's limit alone applies; otherwise the smaller one wins.
// With a server limit of 16, a room asking for 0 or 40 is full at 16 members, and one asking for 8
// is full at 8.
bool Room::full() const {
    const std::size_t cap = max_players_ == 0 ? limits_.max_players_per_room
                                              : std::min(max_players_, limits_.max_players_per_room);
    return members_.size() >= cap;
}

// Only properties named in lobby_keys_ are listed, and a listed key with no stored value is left
// out. The password itself stays in the room; the entry says only whether there is one. A
// max_players of 0 is passed on as 0, not as the server's limit that full() would use.
RoomListEntry Room::ListEntry() const {
    RoomListEntry e;
    e.name = name_;
    e.players = static_cast<std::uint16_t>(members_.size());
    e.max_players = max_players_;
    e.open = open_;
    e.has_password = !password_.empty();
    for (const std::string& key : lobby_keys_) {
        auto it = properties_.find(key);
        if (it != properties_.end()) e.properties.emplace(key, it->second);
    }
    return e;
}

// Reading clears the flag, so there can be only one consumer: a second caller would miss the
// change. Several changes between two calls are reported as one.
bool Room::TakeListingChanged() {
    const bool changed = listing_changed_;
    listing_changed_ = false;
    return changed;
}

// Tries the name as given, then with " 2", " 3" and so on until no other member has it. If "Ann"
// and "Ann 2" are in use, the result is "Ann 3". The actor's own entry is skipped, so a player may
// set its current name again without gaining a number.
std::string Room::UniqueNickname(const std::string& nickname, ActorId actor) const {
    auto taken = [&](const std::string& name) {
        return std::any_of(members_.begin(), members_.end(),
                           [&](const Member& m) { return m.actor != actor && m.nickname == name; });
    };
    std::string name = nickname;
    for (int n = 2; taken(name); ++n) {
        const std::string suffix = fmt::format(" {}", n);
        // Each try starts again from the original nickname, or the numbers would pile up as "Ann 2
        // 3". The text is cut by the suffix length first, which keeps a long name within
        // kMaxNicknameChars once the number is on.
        name = math::TruncateCodePoints(nickname, kMaxNicknameChars - suffix.size()) + suffix;
    }
    return name;
}

Room::Member* Room::FindMember(ActorId actor) {
    for (Member& m : members_) {
        if (m.actor == actor) return &m;
    }
    return nullptr;
}

const Room::Member* Room::FindMember(ActorId actor) const {
    for (const Member& m : members_) {
        if (m.actor == actor) return &m;
    }
    return nullptr;
}

std::optional<ConnectionId> Room::ConnectionOf(ActorId actor) const {
    const Member* m = FindMember(actor);
    if (!m) return std::nullopt;
    return m->connection;
}

// Looks up in two steps: the id gives the creation sequence number, and that number is the key in
// objects_. Both maps must change together, since at() throws when the index names an object that
// is gone.
Room::Object* Room::FindObject(ObjectId id) {
    auto it = object_index_.find(id);
    if (it == object_index_.end()) return nullptr;
    return &objects_.at(it->second);
}

// Objects with owner 0 belong to the room and obey whoever is master now, so a change of master
// moves control of them without touching the objects.
bool Room::MayControl(ActorId sender, const Object& object) const {
    return object.owner == sender || (object.owner == 0 && sender == master_);
}

void Room::Broadcast(std::span<const std::uint8_t> message, ActorId except) {
    for (const Member& m : members_) {
        if (m.actor != except) outbox_.Send(m.connection, message);
    }
}

void Room::SendTo(ActorId actor, const ServerMessage& message) {
    if (const Member* m = FindMember(actor)) outbox_.Send(m->connection, Encode(message));
}

// Reports the refusal to the outbox with room and actor named; it sends the client no protocol
// message. Handlers whose client needs an answer also call SendTo.
void Room::Refuse(ActorId actor, std::string_view what) {
    if (const Member* m = FindMember(actor)) {
        outbox_.Refusal(m->connection, fmt::format("room \"{}\" actor {}: {}", name_, actor, what));
    }
}

// Returns the first id of the block, or 0 when no block is left, so callers must test for 0. Freed
// blocks are used before new ones. If blocks held 100 ids, block 3 would cover ids 300 to 399, and
// a creation finds its block again by dividing the id by the block size.
ObjectId Room::GrantIdBlock(Member& member) {
    ObjectId block = 0;
    if (!free_blocks_.empty()) {
        block = free_blocks_.back();
        // The bound keeps the block number times kIdBlockSize within 32 bits.
        free_blocks_.pop_back();
    } else if (next_block_ < 0xFFFFFFFFu / kIdBlockSize) {
        block = next_block_++;
    } else {
        return 0;
    }
    blocks_[block] = {member.actor, 0, 0};
    member.held_blocks.push_back(block);
    return block * kIdBlockSize;
}

// Counts the ids after the highest one spent in each held block. Ids that the client skipped count
// as used, because Create no longer accepts them.
std::size_t Room::UnusedIds(const Member& member) const {
    std::size_t unused = 0;
    for (ObjectId block : member.held_blocks) unused += kIdBlockSize - blocks_.at(block).next;
    return unused;
}

// An actor may hold unused what the room's object cap needs, and never less than two blocks
// (the one it uses and the one asked for early).
std::size_t Room::MaxUnusedIds() const {
    // With an object cap of 1000 and blocks of 100 ids, this gives 1100; with a cap of 50, the
    // floor of two blocks gives 200.
    return std::max<std::size_t>(2 * kIdBlockSize, limits_.max_objects_per_room + kIdBlockSize);
}

// Blocks with live objects stay in blocks_ without a holder until RemoveObject takes the last of
// those objects; the others return to the pool at once.
void Room::ReleaseBlocks(Member& member) {
    for (ObjectId block : member.held_blocks) {
        blocks_.at(block).holder = 0;
        FreeBlockIfDone(block);
    }
    member.held_blocks.clear();
}

// A block is done when no object in it is alive and either nobody holds it or its ids are all
// spent. A held block with ids left must stay, since its holder may still create from it. Once
// freed, it can be granted again from its first id, so freeing it with a live object would allow
// duplicate ids.
void Room::FreeBlockIfDone(ObjectId block) {
    auto it = blocks_.find(block);
    if (it == blocks_.end() || it->second.live != 0) return;
    if (it->second.holder != 0 && it->second.next < kIdBlockSize) return;
    blocks_.erase(it);
    free_blocks_.push_back(block);
}

// Adds the member, sends it RoomJoined, tells the others, then sends a snapshot of whatever else
// exists. The id block is granted before the member is copied into members_, because the copy must
// carry the block in held_blocks. A joiner that finds no master becomes master before RoomJoined
// is filled in, so it learns of its role there.
ActorId Room::Join(ConnectionId connection, const std::string& nickname, const std::string& install_id) {
    Member member;
    member.actor = next_actor_++;
    member.connection = connection;
    member.creator = !creator_install_.empty() && install_id == creator_install_;
    member.nickname = UniqueNickname(nickname, member.actor);
    const ObjectId block = GrantIdBlock(member);
    members_.push_back(member);
    if (master_ == 0) master_ = member.actor;
    listing_changed_ = true;

    RoomJoined joined;
    joined.name = name_;
    joined.actor = member.actor;
    joined.master = master_;
    joined.room_time = Time(now_);
    joined.max_players = max_players_;
    joined.visible = visible_;
    joined.open = open_;
    joined.properties = properties_;
    joined.lobby_keys = lobby_keys_;
    joined.id_block = block;
    // The players that RoomJoined has no room for (a crowded room with big tables) come first in
    // the snapshot, as PlayerEntered; the joiner itself is always in RoomJoined.
    std::vector<PlayerInfo> overflow;
    std::size_t size = Encode(joined).size() + 8;
    for (const Member& m : members_) {
        PlayerInfo p{m.actor, m.nickname, m.properties};
        const std::size_t bytes = Encode(PlayerEntered{p}).size();
        // The joiner is added whatever the size, since it must find itself in the first message.
        // Other players are measured one by one, so a small entry may still fit after a larger one
        // has gone to overflow.
        if (m.actor != member.actor && size + bytes > kMaxReliableMessage - 1024) {
            overflow.push_back(std::move(p));
        } else {
            size += bytes;
            joined.players.push_back(std::move(p));
        }
    }
    outbox_.Send(connection, Encode(joined));

    Broadcast(Encode(PlayerEntered{{member.actor, member.nickname, {}}}), member.actor);

    // The order inside the snapshot matters: players come before the objects they may own, and
    // objects before the holds and buffered calls that refer to their ids.
    if (!objects_.empty() || !buffered_.empty() || !overflow.empty()) {
        SnapshotWriter snapshot;
        Bytes message;
        for (const PlayerInfo& p : overflow) {
            message.clear();
            EncodeServerMessage(PlayerEntered{p}, message);
            snapshot.Add(message);
        }
        for (const auto& [seq, object] : objects_) {
            message.clear();
            EncodeServerMessage(CreationMessage(object, object.creator), message);
            snapshot.Add(message);
        }
        // Holds live in the room, not in creation data: the joiner hears who carries what.
        for (const auto& [seq, object] : objects_) {
            if (object.holder == 0) continue;
            message.clear();
            EncodeServerMessage(HoldChanged{object.id, object.holder}, message);
            snapshot.Add(message);
        }
        for (const BufferedCall& call : buffered_) snapshot.Add(call.message);
        outbox_.SendSnapshot(connection, snapshot.Finish(), snapshot.items());
    }
    return member.actor;
}

// Removes the member, passes on the master role, then settles holds and ownership of the remaining
// objects. Calls the actor had buffered on surviving objects stay for later joiners. An unknown
// actor is ignored, so a repeated call does nothing.
void Room::Leave(ActorId actor) {
    auto it = std::find_if(members_.begin(), members_.end(),
                           [&](const Member& m) { return m.actor == actor; });
    if (it == members_.end()) return;
    // Must come before the erase, as the list of held blocks lives in the member. The erase in
    // turn comes before the broadcasts, so the leaver is sent none of them.
    ReleaseBlocks(*it);
    members_.erase(it);
    listing_changed_ = true;
    if (members_.empty()) {
        master_ = 0;
        return;  // the server deletes an empty room
    }
    if (master_ == actor) {
        // New members are added at the back, so the front one has been in the room longest.
        // MasterChanged goes out before the ownership messages, so clients already know who
        // controls objects that fall to owner 0.
        master_ = members_.front().actor;
        Broadcast(Encode(MasterChanged{master_}));
    }
    Broadcast(Encode(PlayerLeft{actor}));

    std::vector<ObjectId> destroyed;
    for (auto& [seq, object] : objects_) {
        if (object.holder == actor) {
            object.holder = 0;
            Broadcast(Encode(HoldChanged{object.id, 0}));
        }
        if (object.owner != actor) continue;
        // An object goes with the actor only if that actor both made it and still owns it. One
        // that it made but handed to another player stays. Ids are collected first because
        // RemoveObject erases from objects_, which this loop is walking.
        if (!object.room_object && object.creator == actor) {
            destroyed.push_back(object.id);
            continue;
        }
        // The object returns to its creator if that player is still here, otherwise to the master
        // through owner 0. If actor 3 leaves owning an object made by actor 2, actor 2 gets it
        // back; if 2 has left too, the owner becomes 0. Room objects take 0 in either case.
        const ActorId fallback =
            (!object.room_object && FindMember(object.creator)) ? object.creator : 0;
        object.owner = fallback;
        for (Stream& s : object.streams) s.last_sender = 0;
        Broadcast(Encode(OwnerChanged{object.id, fallback, actor, 0}));
    }
    for (ObjectId id : destroyed) RemoveObject(id, 0);
}

// The sender is not left out of the broadcast: the stored name may carry a number that it did not
// ask for.
void Room::OnNickname(ActorId sender, const std::string& nickname) {
    Member* m = FindMember(sender);
    if (!m) return;
    m->nickname = UniqueNickname(nickname, sender);
    Broadcast(Encode(NicknameChanged{sender, m->nickname}));
}

// Applies sets, adds and expectations as one step: everything is worked out on a copy of the
// table, and any refusal before the copy is moved in leaves the stored values as they were. The
// message targets either the sender's own player table or the room's table, so a player cannot
// write another player's properties here.
void Room::OnSetProperties(ActorId sender, const SetProperties& m) {
    Member* member = FindMember(sender);
    if (!member) return;
    const Schema::Table table_kind = m.player ? Schema::Table::Player : Schema::Table::Room;
    ValueMap& table = m.player ? member->properties : properties_;
    auto refuse = [&](RefusalReason reason, std::string_view key) {
        Refuse(sender, fmt::format("{} properties refused ({}, key \"{}\")",
                                   m.player ? "player" : "room", RefusalReasonName(reason), key));
        SendTo(sender, PropertiesRefused{m.player, m.request, reason});
    };

    // The password key is refused in both sets and adds, so the room's password never enters the
    // property table that is sent to members. An empty key in the schema means that there is no
    // such property.
    auto is_password = [&](const std::string& key) {
        return !m.player && !schema_.PasswordKey().empty() && key == schema_.PasswordKey();
    };
    for (const auto& [key, value] : m.set) {
        if (is_password(key) || !schema_.AcceptsProperty(table_kind, key, value)) {
            return refuse(RefusalReason::InvalidKey, key);
        }
    }
    // Adds are checked as well as sets, or a non-master could change a master-only value by a
    // delta.
    if (!m.player && sender != master_) {
        for (const ValueMap* keys : {&m.set, &m.add}) {
            for (const auto& [key, value] : *keys) {
                if (schema_.IsMasterOnly(key)) return refuse(RefusalReason::NotAllowed, key);
            }
        }
    }
    // Only the creator's install may mark itself creator: a true from anyone else is dropped from
    // the write (the rest applies), and the writer is told the stored value to undo its own copy.
    const std::string& creator_key = schema_.CreatorKey();
    ValueMap set = m.set;
    bool creator_refused = false;
    if (m.player && !creator_key.empty() && !member->creator) {
        auto it = set.find(creator_key);
        if (it != set.end() && it->second == Value(true)) {
            set.erase(it);
            creator_refused = true;
            // The report is made once per member, but each such attempt still gets the stored
            // value sent back at the end.
            if (!member->creator_refused) {
                member->creator_refused = true;
                Refuse(sender, fmt::format("player key \"{}\" refused: not the room's creator", creator_key));
            }
        }
    }
    // The adds are checked against the values they will apply to, after the sets.
    ValueMap result = table;
    // A null value removes the key. Since sets run before adds, a stored 5 with a set of 10 and an
    // add of 3 ends as 13.
    for (const auto& [key, value] : set) {
        if (value.is_null()) result.erase(key);
        else result[key] = value;
    }
    for (const auto& [key, delta] : m.add) {
        if (is_password(key) || !schema_.AcceptsAdd(table_kind, key, delta)) {
            return refuse(RefusalReason::InvalidKey, key);
        }
        if (!AddInPlace(result[key], delta)) return refuse(RefusalReason::InvalidValue, key);
    }
    // Expectations are compared with the stored table, not with the result, which makes this a
    // compare-and-swap. If two players both expect 3 and set 4, the first succeeds and the second
    // gets Conflict, as the value is now 4. A null expectation means that the key must be absent.
    for (const auto& [key, expected] : m.expected) {
        if (!schema_.HasProperty(table_kind, key)) return refuse(RefusalReason::InvalidKey, key);
        auto it = table.find(key);
        const bool match = expected.is_null() ? it == table.end()
                                              : (it != table.end() && it->second == expected);
        if (!match) return refuse(RefusalReason::Conflict, key);
    }

    PropertiesChanged changed;
    changed.player = m.player ? sender : 0;
    changed.sender = sender;
    changed.request = m.request;
    bool listed = false;
    // Records the final value rather than the delta, so receivers need no arithmetic and end up
    // with the same number as the room. A removed key is reported as null. A key that was both set
    // and added to appears once.
    auto note = [&](const std::string& key) {
        auto it = result.find(key);
        changed.changed[key] = it == result.end() ? Value() : it->second;
        if (!m.player && std::find(lobby_keys_.begin(), lobby_keys_.end(), key) != lobby_keys_.end()) {
            listed = true;
        }
    };
    for (const auto& [key, value] : set) note(key);
    for (const auto& [key, value] : m.add) note(key);
    // Must follow the notes, which still read from result.
    table = std::move(result);
    if (listed) listing_changed_ = true;
    Broadcast(Encode(changed));
    // Sent after the broadcast and to the writer alone, since the other members never saw the
    // refused value. The value is read from the updated table, and null tells the writer that
    // nothing is stored.
    if (creator_refused) {
        PropertiesChanged stored;
        stored.player = sender;
        auto it = table.find(creator_key);
        stored.changed[creator_key] = it == table.end() ? Value() : it->second;
        SendTo(sender, stored);
    }
}

// A flag missing from the message keeps its value, and the broadcast carries both flags as they
// now stand. The listing is marked changed even when the values are the same as before.
void Room::OnSetRoomFlags(ActorId sender, const SetRoomFlags& m) {
    if (sender != master_) {
        Refuse(sender, "room flags from a non-master");
        return SendTo(sender, Refused{MessageType::SetRoomFlags, RefusalReason::NotAllowed});
    }
    if (m.visible) visible_ = *m.visible;
    if (m.open) open_ = *m.open;
    listing_changed_ = true;
    Broadcast(Encode(RoomFlagsChanged{visible_, open_}));
}

// The new master must be a member. Naming the current master is accepted silently, with no
// broadcast.
void Room::OnSetMaster(ActorId sender, const SetMaster& m) {
    if (sender != master_) {
        Refuse(sender, "set-master from a non-master");
        return SendTo(sender, Refused{MessageType::SetMaster, RefusalReason::NotAllowed});
    }
    if (!FindMember(m.actor)) {
        return SendTo(sender, Refused{MessageType::SetMaster, RefusalReason::InvalidValue});
    }
    if (m.actor == master_) return;
    master_ = m.actor;
    Broadcast(Encode(MasterChanged{master_}));
}

// Checks the request and returns the connection to close; the member stays in the room until Leave
// is called for it. An empty result means that there is nothing to close, either because the kick
// was refused or because the target is absent or is the sender itself.
std::optional<ConnectionId> Room::OnKick(ActorId sender, const Kick& m) {
    if (sender != master_) {
        Refuse(sender, fmt::format("kick of actor {} from a non-master", m.actor));
        SendTo(sender, Refused{MessageType::Kick, RefusalReason::NotAllowed});
        return std::nullopt;
    }
    const Member* target = FindMember(m.actor);
    if (!target || m.actor == sender) return std::nullopt;  // gone already: nothing to close
    return target->connection;
}

// Stores each distinct path once and returns its position in paths_. The first path gets 0, a
// second one 1, and the first again 0. Objects keep only this number, so entries of paths_ must
// not be moved or removed.
std::uint32_t Room::InternPath(const std::string& path) {
    auto [it, added] = path_index_.try_emplace(path, static_cast<std::uint32_t>(paths_.size()));
    if (added) paths_.push_back(path);
    return it->second;
}

// Builds the message from the object's present state, not from the original request, so a joiner
// gets the current owner and the latest payload of each stream. Creation data is kept encoded and
// is decoded here; an empty buffer means that there was none and must not go to the reader.
ObjectCreated Room::CreationMessage(const Object& object, ActorId sender) const {
    ObjectCreated c;
    c.sender = sender;
    c.id = object.id;
    c.path = paths_[object.path];
    c.position = object.position;
    c.rotation = object.rotation;
    c.group = object.group;
    c.owner = object.owner;
    c.creator = object.creator;
    c.room_object = object.room_object;
    if (!object.data.empty()) {
        WireReader reader(object.data);
        c.data = reader.Array();
    }
    for (const Stream& s : object.streams) c.streams.push_back({s.component, s.slot, s.payload});
    return c;
}

// Checks and stores one object without announcing it, so that the two callers can send it singly
// or in a batch. Returns nullptr after a refusal, which has then already been reported and
// answered.
const Room::Object* Room::Create(ActorId sender, const Instantiate& m) {
    auto refuse = [&](RefusalReason reason) -> const Object* {
        Refuse(sender, fmt::format("instantiate \"{}\" as {} refused ({})", m.path, m.id,
                                   RefusalReasonName(reason)));
        SendTo(sender, ObjectRefused{m.id, reason});
        return nullptr;
    };
    // The id must lie in a block that the sender holds and must not be below the next expected
    // offset. Gaps are allowed: with next at 5, offset 7 is accepted, next becomes 8, and 5 and 6
    // are lost for this grant of the block.
    auto block = blocks_.find(m.id / kIdBlockSize);
    const auto offset = static_cast<std::uint16_t>(m.id % kIdBlockSize);
    if (IsSceneObjectId(m.id) || block == blocks_.end() || block->second.holder != sender ||
        offset < block->second.next) {
        return refuse(RefusalReason::InvalidValue);
    }
    // A valid id is spent whether or not the creation is accepted: the client moved past it.
    IdBlockState& state = block->second;
    const ObjectId block_number = block->first;
    state.next = static_cast<std::uint16_t>(offset + 1);
    if (state.next == kIdBlockSize) {
        // Spent: it no longer counts among the holder's unused ids.
        if (Member* member = FindMember(sender)) std::erase(member->held_blocks, block_number);
        state.holder = 0;
    }
    // The refused id may have been the last of a block with no live objects, and no later removal
    // would then return that block to the pool. The state reference must not be used after this
    // call, as the block may be erased.
    auto refuse_spent = [&](RefusalReason reason) {
        FreeBlockIfDone(block_number);
        return refuse(reason);
    };
    if (!schema_.AcceptsObjectPath(m.path)) return refuse_spent(RefusalReason::InvalidKey);
    if (m.room_object && sender != master_) return refuse_spent(RefusalReason::NotAllowed);
    if (CreationDataBytes(m.data) > kMaxCreationData) return refuse_spent(RefusalReason::InvalidValue);
    if (objects_.size() >= limits_.max_objects_per_room) return refuse_spent(RefusalReason::Limit);
    // Counted only after the last check that can refuse, since refuse_spent relies on live
    // covering stored objects only. RemoveObject takes the count back.
    ++state.live;

    Object object;
    object.id = m.id;
    object.path = InternPath(m.path);
    object.position = m.position;
    object.rotation = m.rotation;
    object.group = m.group;
    object.owner = m.room_object ? 0 : sender;
    object.creator = sender;
    object.room_object = m.room_object;
    object.transferable = schema_.IsTransferable(m.path);
    if (!m.data.empty()) {
        WireWriter writer(object.data);
        writer.Array(m.data);
        object.data.shrink_to_fit();
    }
    const std::uint64_t seq = next_object_seq_++;
    object_index_[m.id] = seq;
    return &objects_.emplace(seq, std::move(object)).first->second;
}

void Room::OnInstantiate(ActorId sender, const Instantiate& m) {
    if (const Object* stored = Create(sender, m)) Broadcast(Encode(CreationMessage(*stored, sender)), sender);
}

// Accepted creations are gathered into messages that stay within the reliable size limit. A
// refused one is skipped and the rest go on.
void Room::OnInstantiateMany(ActorId sender, const InstantiateMany& m) {
    ObjectsCreated batch;
    std::size_t size = 8;
    auto flush = [&] {
        if (batch.objects.empty()) return;
        Broadcast(Encode(batch), sender);
        batch.objects.clear();
        size = 8;
    };
    for (const Instantiate& creation : m.creations) {
        const Object* stored = Create(sender, creation);
        if (!stored) continue;
        ObjectCreated c = CreationMessage(*stored, sender);
        const std::size_t bytes = Encode(c).size();
        // Flushing before the object is added keeps the current batch under the limit. An object
        // too big to share a message finds the batch empty or empties it, and then starts one of
        // its own.
        if (size + bytes > kMaxReliableMessage) flush();
        size += bytes;
        batch.objects.push_back(std::move(c));
    }
    flush();
}

// Clears all that refers to the object: its slot, both map entries, its count in the id block and
// its buffered calls. The sender is left out of the broadcast because it has removed its copy
// already; Leave passes 0 so that every remaining member is told.
void Room::RemoveObject(ObjectId id, ActorId sender) {
    auto it = object_index_.find(id);
    if (it == object_index_.end()) return;
    const Object& object = objects_.at(it->second);
    // All streams of an object share one slot, so it is freed once. It must be read before the
    // erase and goes to the back of the queue, which keeps free_slots_ in order of freed_at as
    // AssignSlot needs.
    if (!object.streams.empty()) {
        const std::uint16_t slot = object.streams.front().slot;
        slots_[slot].used = false;
        slots_[slot].freed_at = now_;
        free_slots_.push_back(slot);
    }
    objects_.erase(it->second);
    object_index_.erase(it);
    if (auto block = blocks_.find(id / kIdBlockSize); block != blocks_.end()) {
        --block->second.live;
        FreeBlockIfDone(block->first);
    }
    // Otherwise later joiners would be sent calls on an object that their snapshot does not
    // contain.
    std::erase_if(buffered_, [&](const BufferedCall& c) { return c.id == id; });
    Broadcast(Encode(ObjectDestroyed{sender, id}), sender);
}

void Room::OnDestroy(ActorId sender, const Destroy& m) {
    Object* object = FindObject(m.id);
    if (!object) return;  // gone already
    if (!MayControl(sender, *object)) {
        Refuse(sender, fmt::format("destroy of {} by a non-owner", m.id));
        // The sender removed its copy already; give it back.
        return SendTo(sender, CreationMessage(*object, object->creator));
    }
    RemoveObject(m.id, sender);
}

// The expected owner settles races. If actors 2 and 3 both ask while actor 1 owns the object, 2
// gets it; the request from 3 still expects 1, is refused, and the answer names 2 as owner. A held
// object cannot be taken, even when the expectation is right.
void Room::OnRequestOwnership(ActorId sender, const RequestOwnership& m) {
    Object* object = FindObject(m.id);
    if (!object) return SendTo(sender, OwnershipRefused{m.id, 0});
    if (!object->transferable || object->owner == sender || object->owner != m.expected_owner ||
        !schema_.TransferAllowedIn(paths_[object->path], properties_) || object->holder != 0) {
        return SendTo(sender, OwnershipRefused{m.id, object->owner});
    }
    const ActorId previous = object->owner;
    object->owner = sender;
    // Forgetting the last sender starts the stale check afresh for the new owner, whose sequence
    // numbers have nothing to do with those of the old one.
    for (Stream& s : object->streams) s.last_sender = 0;
    Broadcast(Encode(OwnerChanged{m.id, sender, previous, sender}));
}

// Takes the object over if needed and marks the sender as its holder, which blocks both ownership
// requests and other holds until release. Unlike a plain handover, this also accepts the current
// owner, for whom only the holder changes.
void Room::OnRequestHold(ActorId sender, const RequestHold& m) {
    Object* object = FindObject(m.id);
    if (!object) return SendTo(sender, OwnershipRefused{m.id, 0});
    if (!object->transferable || object->owner != m.expected_owner || object->holder != 0) {
        return SendTo(sender, OwnershipRefused{m.id, object->owner});
    }
    // A hold hands the object over, so it follows the same room rule as a plain handover.
    if (object->owner != sender && !schema_.TransferAllowedIn(paths_[object->path], properties_)) {
        return SendTo(sender, OwnershipRefused{m.id, object->owner});
    }
    // OwnerChanged is sent before HoldChanged, so a client never sees a holder that does not own
    // the object yet.
    if (object->owner != sender) {
        const ActorId previous = object->owner;
        object->owner = sender;
        for (Stream& s : object->streams) s.last_sender = 0;
        Broadcast(Encode(OwnerChanged{m.id, sender, previous, sender}));
    }
    object->holder = sender;
    Broadcast(Encode(HoldChanged{m.id, sender}));
}

// Only the holder can release, and a late or repeated release is ignored without an answer. The
// former holder remains the owner.
void Room::OnReleaseHold(ActorId sender, const ReleaseHold& m) {
    Object* object = FindObject(m.id);
    if (!object || object->holder != sender) return;
    object->holder = 0;
    Broadcast(Encode(HoldChanged{m.id, 0}));
}

// Checks a call against the schema, first for its form and then for the sender's right to make it,
// encodes it once and routes the same bytes by target.
void Room::OnCall(ActorId sender, const Call& m) {
    if (!schema_.MatchesCall(m.name, m.args)) {
        return Refuse(sender, fmt::format("call \"{}\" with {} arguments does not match the table",
                                          m.name, m.args.size()));
    }
    if (!schema_.AllowsCall(m.name, m.args, sender == master_)) {
        return Refuse(sender, fmt::format("call \"{}\" is not this player's to send", m.name));
    }
    // Scene objects have no entry in object_index_, so their ids pass without a lookup.
    if (!IsSceneObjectId(m.id) && !object_index_.count(m.id)) return;  // object gone: dropped
    const std::vector<std::uint8_t> message = Encode(CallEvent{sender, m.id, m.name, m.args});
    switch (m.target) {
        case Target::All:
        case Target::Others: Broadcast(message, sender); break;
        case Target::AllBuffered:
            // A full buffer, or a sender over its own share, does not stop the call: members
            // present still receive it, and only later joiners will miss it. The encoded message
            // is what Join puts into the snapshot.
            if (buffered_.size() >= limits_.max_buffered_calls_per_room) {
                Refuse(sender, fmt::format("buffered call \"{}\": the room's buffer is full", m.name));
            } else if (std::count_if(buffered_.begin(), buffered_.end(), [&](const BufferedCall& c) {
                           return c.sender == sender;
                       }) >= static_cast<std::ptrdiff_t>(limits_.max_buffered_calls_per_sender)) {
                Refuse(sender, fmt::format("buffered call \"{}\": the sender's share of the buffer is full", m.name));
            } else {
                buffered_.push_back({m.id, sender, message});
            }
            Broadcast(message, sender);
            break;
        case Target::MasterClient:
            if (const Member* master = FindMember(master_)) outbox_.Send(master->connection, message);
            break;
        case Target::Player:
            if (const Member* target = FindMember(m.target_actor)) outbox_.Send(target->connection, message);
            break;
    }
}

// Grants blocks one at a time while another whole block still fits under MaxUnusedIds. With blocks
// of 100, a ceiling of 1100 and 950 ids unused, a request for two gets one (1050) and the second
// is refused, as 1150 would be too many.
void Room::OnRequestIdBlock(ActorId sender, std::uint16_t count) {
    Member* member = FindMember(sender);
    if (!member) return;
    count = std::clamp<std::uint16_t>(count, 1, kMaxIdBlocksPerRequest);
    std::uint16_t granted = 0;
    while (granted < count && UnusedIds(*member) + kIdBlockSize <= MaxUnusedIds()) {
        const ObjectId base = GrantIdBlock(*member);
        if (base == 0) break;
        SendTo(sender, IdBlock{base});
        ++granted;
    }
    if (granted < count) {
        // Also after a partial grant, so that the sender knows no more blocks are coming.
        Refuse(sender, "id blocks refused: the actor holds its share of unused ids");
        SendTo(sender, Refused{MessageType::RequestIdBlock, RefusalReason::Limit});
    }
}

// Freed slots queue up in the order they were freed, so the oldest is the only one whose
// quarantine needs a look: constant time however many slots the room uses.
std::uint16_t Room::AssignSlot(ObjectId id) {
    // Reuses the oldest freed slot if its quarantine is over, and otherwise grows the table. The
    // value 0xFFFF means failure, so the table stops at 65535 entries and the highest real slot is
    // 0xFFFE.
    std::size_t index = slots_.size();
    if (!free_slots_.empty() && now_ - slots_[free_slots_.front()].freed_at >= kSlotQuarantine) {
        index = free_slots_.front();
        free_slots_.pop_front();
    } else if (slots_.size() >= 0xFFFF) {
        return 0xFFFF;
    } else {
        slots_.emplace_back();
    }
    // The assignment time starts the introduction period in which FlushStreams adds the full key
    // to entries.
    slots_[index] = {id, true, now_, -1e9};
    const auto slot = static_cast<std::uint16_t>(index);
    Broadcast(Encode(StreamSlot{slot, id}));
    return slot;
}

// One slot names the object; its first stream takes it, the others share it.
Room::Stream* Room::AcceptStream(ActorId sender, const StreamEntry& entry) {
    // Finds the stream for an entry, by object id when the full key is present and by slot
    // otherwise, and creates it on a component's first entry. Returns nullptr for an unknown slot
    // or object, a sender without control, or a limit reached. The pointer is good only until
    // another stream is added to the same object.
    ObjectId id = entry.id;
    if (!entry.full_key) {
        if (entry.slot >= slots_.size() || !slots_[entry.slot].used) return nullptr;
        id = slots_[entry.slot].id;
    }
    if (entry.component >= kMaxStreamComponents) return nullptr;
    Object* object = FindObject(id);
    if (!object || !MayControl(sender, *object)) return nullptr;
    for (Stream& s : object->streams) {
        if (s.component == entry.component) return &s;
    }
    if (object->streams.size() >= kMaxStreamsPerObject) return nullptr;
    const std::uint16_t slot = object->streams.empty() ? AssignSlot(id) : object->streams.front().slot;
    if (slot == 0xFFFF) return nullptr;
    Stream s;
    s.component = entry.component;
    s.slot = slot;
    object->streams.push_back(std::move(s));
    return &object->streams.back();
}

// Stores the newest payload per stream and marks it for the next FlushStreams; nothing is relayed
// here. Refused and stale entries are only counted, and the rest of the batch still applies.
void Room::OnStreams(ActorId sender, const StreamBatch& batch) {
    Member* member = FindMember(sender);
    if (!member || batch.entries.empty()) return;
    const std::int64_t sequence = WidenSequence(batch.sequence, member->stream_in);
    // Taking the maximum keeps a late datagram from pulling the reference for widening backwards.
    member->stream_in = std::max(member->stream_in, sequence);
    stream_intake_.received += batch.entries.size();
    for (const StreamEntry& entry : batch.entries) {
        Stream* s = AcceptStream(sender, entry);
        if (!s) {
            ++stream_intake_.refused;
            continue;
        }
        // Datagrams may arrive twice or out of order. After sequence 12, another 12 or an 11 from
        // the same sender is dropped and 13 is taken. The check does not apply when someone else
        // sent last, as each sender has its own numbering.
        if (s->last_sender == sender && sequence <= s->last_sequence) {
            ++stream_intake_.stale;
            continue;
        }
        s->payload.assign(entry.payload.begin(), entry.payload.end());
        s->last_sequence = sequence;
        s->last_sender = sender;
        s->updated_at = now_;
        // The earlier payload was never relayed and has just been overwritten, so it counts as
        // shed. A stream that is already dirty is not queued a second time.
        if (s->dirty) ++stream_entries_shed_;
        if (!s->dirty) {
            s->dirty = true;
            // Queues the id and component, not a pointer: the object may be destroyed or its
            // stream list may grow before the flush.
            dirty_.push_back({slots_[s->slot].id, s->component});
        }
    }
}

// Takes complete stream states from a reliable message and relays the accepted ones at once,
// without waiting for FlushStreams. Each state names its object by full key, so it works even if
// the sender does not know the slot. Refused states share a single report.
void Room::OnKeyframe(ActorId sender, const StreamKeyframe& m) {
    Member* member = FindMember(sender);
    if (!member) return;
    const std::int64_t sequence = WidenSequence(m.sequence, member->stream_in);
    StreamKeyframe relay;
    bool refused = false;
    for (const KeyframeState& state : m.states) {
        StreamEntry entry;
        entry.full_key = true;
        entry.id = state.id;
        entry.component = state.component;
        Stream* s = AcceptStream(sender, entry);
        if (!s) {
            refused = true;
            continue;
        }
        // The entry of the same datagram may have come already; only a later one makes it stale.
        if (s->last_sender == sender && sequence < s->last_sequence) continue;
        s->payload = state.payload;
        s->last_sequence = sequence;
        s->last_sender = sender;
        s->updated_at = now_;
        s->dirty = false;  // the reliable relay below takes the place of the datagram entry
        relay.states.push_back(state);
    }
    if (refused) Refuse(sender, "stream keyframe refused: not a stream the sender may send");
    if (relay.states.empty()) return;
    for (const Member& other : members_) {
        if (other.actor == sender) continue;
        // Each member has its own outgoing numbering, so the message is encoded per member. One
        // less than the counter ranks the keyframe just before the datagrams still to come, which
        // can then replace it. A counter of 0 gives 65535 through the 16-bit cast.
        relay.sequence = static_cast<std::uint16_t>(other.stream_sequence - 1);
        outbox_.Send(other.connection, Encode(ServerMessage{relay}));
    }
}

// Sends one member the stream states updated after the given time, leaving out those it sent
// itself and those with no payload. With a since of 10.0, an update at 10.0 is skipped and one at
// 10.5 is sent. Full keys are used throughout, so the member needs no slot announcements to apply
// them.
void Room::SendStreamsSince(ActorId actor, double since) {
    Member* m = FindMember(actor);
    if (!m) return;
    std::vector<StreamEntry> entries;
    for (const auto& [seq, object] : objects_) {
        for (const Stream& s : object.streams) {
            if (s.updated_at <= since || s.last_sender == actor || s.payload.empty()) continue;
            StreamEntry e;
            e.slot = s.slot;
            e.id = object.id;
            e.component = s.component;
            e.full_key = true;
            e.payload = s.payload;
            entries.push_back(std::move(e));
        }
    }
    if (entries.empty()) return;
    stream_entries_relayed_ += entries.size();
    EncodeStreamBatches(true, m->stream_sequence, entries, [&](std::span<const std::uint8_t> d) {
        outbox_.SendDatagram(m->connection, d);
    });
}

void Room::FlushStreams(double now) {
    // Must happen before the early return: slot quarantine, update times and the room time given
    // to joiners read now_ even when no stream is waiting.
    now_ = now;
    if (dirty_.empty()) return;
    std::vector<StreamEntry> entries;
    std::vector<std::uint32_t> senders;  // one per entry
    entries.reserve(dirty_.size());
    senders.reserve(dirty_.size());
    for (const DirtyStream& d : dirty_) {
        Object* object = FindObject(d.id);
        // The object was destroyed after its stream was queued.
        if (!object) continue;
        for (Stream& s : object->streams) {
            // A keyframe clears the dirty flag but leaves the queue entry, and a later datagram
            // may then queue the stream again. The first entry sends the payload and clears the
            // flag, and the second finds nothing to do.
            if (s.component != d.component || !s.dirty) continue;
            s.dirty = false;
            StreamEntry e;
            e.slot = s.slot;
            e.id = d.id;
            e.component = d.component;
            // A slot assigned at 10.0 still travels with its full key at 10.9, but by slot alone
            // from 11.0 on.
            e.full_key = now - slots_[s.slot].assigned_at < kSlotIntroduction;
            e.payload = s.payload;
            entries.push_back(e);
            senders.push_back(static_cast<std::uint32_t>(s.last_sender));
        }
    }
    dirty_.clear();
    // Grouped once for the whole room; each member's datagrams leave out its own streams.
    const StreamBatchEncoder encoder(entries, senders);
    // The member is taken by reference because encoding works on its own stream_sequence, the
    // counter that OnKeyframe and SendStreamsSince use too.
    for (Member& m : members_) {
        stream_entries_relayed_ += encoder.Encode(true, m.stream_sequence, static_cast<std::uint32_t>(m.actor), [&](std::span<const std::uint8_t> d) {
            outbox_.SendDatagram(m.connection, d);
        });
    }
}

}  // namespace net
