// Schema: the one table of what a room may carry. The server refuses any property key, value
// type, remote-call name, argument list or resource path that it does not list, and the client
// library checks its own outgoing traffic against the same table (so offline play refuses what
// online play would). The game registers its table at start (orvik_schema.h holds the one the
// server ships with).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "net/value.h"

namespace net {

class Schema {
public:
    // A remote call and one accepted argument list; a name may be added with several lists
    // (overloads such as "TakeDamage"(float) and "TakeDamage"(float, string)).
    void AddCall(std::string_view name, std::initializer_list<ValueType> args);
    void AddCall(std::string_view name, std::vector<ValueType> args);

    // A property key and the value types it may hold (more than one where the game writes the key
    // with different types).
    // Who may write a room key: anybody (counters every player adds to), or the master only
    // (settings fixed at creation or owned by the master).
    enum class Writer { Anyone, Master };
    void AddRoomProperty(std::string_view key, std::initializer_list<ValueType> types,
                         Writer writer = Writer::Anyone);
    void AddPlayerProperty(std::string_view key, std::initializer_list<ValueType> types);

    // The room key that holds the room's password in the game's tables. The server takes it out
    // of the table when a room is created, keeps it to itself and only reports "has a password".
    void SetPasswordKey(std::string_view key) { password_key_ = key; }
    const std::string& PasswordKey() const { return password_key_; }

    // The player key that marks a room's creator. The server takes true for it only from the
    // connection with the install identifier that created the room; false is always taken.
    void SetCreatorKey(std::string_view key) { creator_key_ = key; }
    const std::string& CreatorKey() const { return creator_key_; }

    // A resource path that may be network-created: an exact path ("MyPlayer"), or a prefix when
    // it ends with '/' ("Objects/"). transferable: other players may take ownership of such
    // objects (props and vehicles, never characters, blocks, doors or signs).
    void AddObjectPath(std::string_view path_or_prefix, bool transferable);
    // Ownership of objects under `path_or_prefix` changes hands only in rooms whose property
    // `key` holds `value` (vehicles: only in free-for-all rooms).
    void SetTransferCondition(std::string_view path_or_prefix, std::string key, Value value);
    // True when an object of `path` may change hands in a room with these properties.
    bool TransferAllowedIn(std::string_view path, const ValueMap& room_properties) const;

    // A call that only the master may send (match events whose buffered copies must be genuine).
    // first_byte_range: when set, the first argument must be a byte within [low, high].
    struct CallRule {
        bool master_only = false;
        std::optional<std::pair<std::uint8_t, std::uint8_t>> first_byte_range;
    };
    void SetCallRule(std::string_view name, CallRule rule);
    // True when the call may come from this sender: `from_master` tells whether it is the master.
    bool AllowsCall(std::string_view name, const ValueArray& args, bool from_master) const;

    bool HasCall(std::string_view name) const;
    // True when the name is known and the arguments' types match one of its lists exactly.
    bool MatchesCall(std::string_view name, const ValueArray& args) const;

    enum class Table { Room, Player };
    // True when the key is known in that table and the value has one of its types (null, which
    // removes a key, is always accepted).
    bool AcceptsProperty(Table table, std::string_view key, const Value& value) const;
    bool HasProperty(Table table, std::string_view key) const;
    // True for a room key that only the master may write.
    bool IsMasterOnly(std::string_view key) const;
    // Only numeric types can take an atomic add; the delta must have one of the key's types.
    bool AcceptsAdd(Table table, std::string_view key, const Value& delta) const;

    bool AcceptsObjectPath(std::string_view path) const;
    bool IsTransferable(std::string_view path) const;

private:
    struct Call {
        std::string name;
        std::vector<std::vector<ValueType>> signatures;
        CallRule rule;
    };
    struct Property {
        std::string key;
        std::vector<ValueType> types;
        Writer writer = Writer::Anyone;
    };
    struct Path {
        std::string path;
        bool prefix = false;
        bool transferable = false;
        std::string transfer_key;  // empty: no condition
        Value transfer_value;
    };

    const Property* FindProperty(Table table, std::string_view key) const;
    const Path* FindPath(std::string_view path) const;

    std::vector<Call> calls_;
    std::vector<Property> room_properties_;
    std::vector<Property> player_properties_;
    std::vector<Path> paths_;
    std::string password_key_;
    std::string creator_key_;
};

}  // namespace net
