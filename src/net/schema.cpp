/*
 * Keeps the permitted calls, property keys and object paths in lists and answers lookups by
 * scanning them from the front. Add functions append, so when two paths overlap the one registered
 * first decides. Call rules and transfer conditions attach to entries already registered, so they
 * have to be set after the matching AddCall or AddObjectPath. Whatever no entry covers is refused.
 */
#include "net/schema.h"

#include <algorithm>

namespace net {

void Schema::AddCall(std::string_view name, std::initializer_list<ValueType> args) {
    AddCall(name, std::vector<ValueType>(args));
}

void Schema::AddCall(std::string_view name, std::vector<ValueType> args) {
    // Another argument list for a known name joins the existing entry. One entry per name is what
    // lets the lookups below stop at the first match.
    for (Call& c : calls_) {
        if (c.name == name) {
            c.signatures.push_back(std::move(args));
            return;
        }
    }
    calls_.push_back({std::string(name), {std::move(args)}});
}

void Schema::AddRoomProperty(std::string_view key, std::initializer_list<ValueType> types, Writer writer) {
    room_properties_.push_back({std::string(key), types, writer});
}

// An unknown key also gives false, so this says nothing about whether the key may be written at
// all.
bool Schema::IsMasterOnly(std::string_view key) const {
    const Property* p = FindProperty(Table::Room, key);
    return p && p->writer == Writer::Master;
}

void Schema::AddPlayerProperty(std::string_view key, std::initializer_list<ValueType> types) {
    player_properties_.push_back({std::string(key), types});
}

void Schema::AddObjectPath(std::string_view path_or_prefix, bool transferable) {
    const bool prefix = !path_or_prefix.empty() && path_or_prefix.back() == '/';
    paths_.push_back({std::string(path_or_prefix), prefix, transferable});
}

void Schema::SetCallRule(std::string_view name, CallRule rule) {
    for (Call& c : calls_)
        if (c.name == name) c.rule = rule;
}

bool Schema::AllowsCall(std::string_view name, const ValueArray& args, bool from_master) const {
    for (const Call& c : calls_) {
        if (c.name != name) continue;
        if (c.rule.master_only && !from_master) return false;
        if (c.rule.first_byte_range) {
            // A missing first argument, or one that is not a byte, fails like a value out of
            // range. Both ends are included: with a range of 1 to 3, 3 passes and 4 does not.
            const auto* b = args.empty() ? nullptr : args[0].get_if<std::uint8_t>();
            if (!b || *b < c.rule.first_byte_range->first || *b > c.rule.first_byte_range->second) return false;
        }
        return true;
    }
    return false;
}

bool Schema::HasCall(std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) { return c.name == name; });
}

bool Schema::MatchesCall(std::string_view name, const ValueArray& args) const {
    for (const Call& c : calls_) {
        if (c.name != name) continue;
        for (const auto& signature : c.signatures) {
            // Equal lengths keep signature[i] in range below. Types are compared without
            // conversion, so an Int32 argument does not match a Float parameter.
            if (signature.size() != args.size()) continue;
            bool match = true;
            for (std::size_t i = 0; i < args.size() && match; ++i) {
                match = args[i].type() == signature[i];
            }
            if (match) return true;
        }
        return false;
    }
    return false;
}

const Schema::Property* Schema::FindProperty(Table table, std::string_view key) const {
    const auto& list = table == Table::Room ? room_properties_ : player_properties_;
    for (const Property& p : list) {
        if (p.key == key) return &p;
    }
    return nullptr;
}

bool Schema::HasProperty(Table table, std::string_view key) const {
    return FindProperty(table, key) != nullptr;
}

bool Schema::AcceptsProperty(Table table, std::string_view key, const Value& value) const {
    const Property* p = FindProperty(table, key);
    if (!p) return false;
    if (value.is_null()) return true;
    return std::find(p->types.begin(), p->types.end(), value.type()) != p->types.end();
}

// A null delta lands in the default case and is refused, although AcceptsProperty would take null
// as a removal.
bool Schema::AcceptsAdd(Table table, std::string_view key, const Value& delta) const {
    switch (delta.type()) {
        case ValueType::Byte:
        case ValueType::Int32:
        case ValueType::Int64:
        case ValueType::Float:
        case ValueType::Double: return AcceptsProperty(table, key, delta);
        default: return false;
    }
}

const Schema::Path* Schema::FindPath(std::string_view path) const {
    if (path.empty()) return nullptr;
    for (const Path& p : paths_) {
        // A prefix needs at least one character after it: "Objects/" covers "Objects/Crate" but
        // not "Objects/" itself.
        if (p.prefix ? (path.size() > p.path.size() && path.substr(0, p.path.size()) == p.path)
                     : path == p.path) {
            return &p;
        }
    }
    return nullptr;
}

bool Schema::AcceptsObjectPath(std::string_view path) const { return FindPath(path) != nullptr; }

bool Schema::IsTransferable(std::string_view path) const {
    const Path* p = FindPath(path);
    return p && p->transferable;
}


void Schema::SetTransferCondition(std::string_view path_or_prefix, std::string key, Value value) {
    for (Path& p : paths_) {
        // Compares with the registered text, not with paths beneath it, so a condition for
        // "Objects/" must be given as "Objects/".
        if (p.path != path_or_prefix) continue;
        p.transfer_key = std::move(key);
        p.transfer_value = std::move(value);
        return;
    }
}

bool Schema::TransferAllowedIn(std::string_view path, const ValueMap& room_properties) const {
    const Path* p = FindPath(path);
    if (!p || !p->transferable) return false;
    if (p->transfer_key.empty()) return true;
    // A room that lacks the key refuses the transfer, just as one with a different value does.
    auto it = room_properties.find(p->transfer_key);
    return it != room_properties.end() && it->second == p->transfer_value;
}

}  // namespace net
