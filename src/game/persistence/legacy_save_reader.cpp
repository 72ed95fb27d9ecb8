/*
 * Bytes become map lists in two passes. Reader::Read walks the records from front to back and puts
 * each object into one flat table, with its id mapped to its place there. Resolve then starts at
 * the root id and follows the values through that table to fill the three lists, so a reference
 * may point to an object that comes later in the file. A Refused thrown at any depth ends the
 * work, and ReadLegacySave turns it into an error, so no partly filled data gets out.
 */
#include "game/persistence/legacy_save_file.h"

#include <cstring>
#include <optional>
#include <unordered_map>

#include "game/persistence/legacy_save_layout.h"

namespace game {
namespace {

using namespace legacy_save;

// Counts top-level records, object members and array entries, but not plain numbers and booleans.
// The millionth record still passes and the next is refused.
constexpr std::size_t kMaxRecords = 1'000'000;
// A fully inlined save needs depth 4: SaveData at 0, a list at 1, its array at 2, a record at 3
// and its name or vectors at 4.
constexpr int kMaxDepth = 8;

struct Refused {
    std::string why;
};

// One member or array slot. A Ref keeps the id from the file, because its target may not have been
// read yet, while an Object keeps an index into objects_.
struct Value {
    enum class Kind { Null, Int, Float, Bool, Ref, Object } kind = Kind::Null;
    std::int32_t i = 0;  // Int, Ref (the id), Object (the index)
    float f = 0;
    bool b = false;
};

// A class with its checked member table, kept so that later records of the same class can leave
// the table out.
struct Meta {
    Cls cls;
    std::vector<Member> members;
};

// For a class, values follow the order of its Table, which is why the resolving code can use fixed
// indices. Only a String uses text.
struct Object {
    enum class Kind { Class, String, Array } kind = Kind::Class;
    Cls cls = Cls::SaveData;  // Class: its class; Array: its item class
    std::vector<Value> values;
    std::string text;
};

class Reader {
public:
    explicit Reader(std::string_view bytes) : b_(bytes) {}

    LegacySaveData Read() {
        if (U8() != kHeader) throw Refused{"no serialization header"};
        // The root's id is only remembered here; the object itself is looked up once everything
        // has been read.
        root_ = I32();
        I32();
        if (I32() != 1 || I32() != 0) throw Refused{"unknown format version"};
        while (true) {
            Count();
            const std::uint8_t kind = U8();
            if (kind == kMessageEnd) break;
            if (kind == kLibrary) {
                const std::int32_t id = I32();
                Str();
                // Libraries and objects share one set of ids, so an id must be new to both.
                // Register makes the same check from the other side.
                if (!libraries_.insert({id, true}).second || ids_.count(id)) throw Refused{"duplicate library id"};
                continue;
            }
            // These kinds only make sense as a member or an array entry. RecordValue would accept
            // a lone null or reference, so they are stopped before it.
            if (kind == kObjectNull || kind == kObjectNullMultiple || kind == kObjectNullMultiple256 || kind == kMemberReference)
                throw Refused{"a value record outside any object"};
            RecordValue(kind, 0);
        }
        // Bytes after the message end are ignored: older files may hold a stale tail there.
        return Resolve();
    }

private:
    // ---- bytes
    void Need(std::size_t n) const {
        // Compares with the bytes left instead of adding n to pos_, so a huge n cannot wrap
        // around. This relies on pos_ never passing the end, which holds because the reading
        // methods call Need before they advance.
        if (n > b_.size() - pos_) throw Refused{"the file ends inside a record"};
    }
    std::uint8_t U8() {
        Need(1);
        return static_cast<std::uint8_t>(b_[pos_++]);
    }
    std::int32_t I32() {
        Need(4);
        std::uint32_t u = 0;
        // The lowest byte comes first: 2C 01 00 00 gives 0x2C + 0x01 * 256 = 300. The inner cast
        // to an unsigned byte keeps a byte above 0x7F from spreading its sign over the higher
        // bits.
        for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(b_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return static_cast<std::int32_t>(u);
    }
    float F32() {
        // The four bytes are taken as a bit pattern, not converted as a number, so NaN and
        // infinity come through unchanged.
        const auto u = static_cast<std::uint32_t>(I32());
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    std::string Str() {
        std::uint32_t n = 0;
        // The length comes in groups of seven bits, lowest first, and a set top bit means that
        // another byte follows. AC 02 gives 0x2C + 2 * 128 = 300. The fifth byte is shifted by 28;
        // a sixth is refused.
        for (int shift = 0;; shift += 7) {
            if (shift > 28) throw Refused{"a string length of more than five bytes"};
            const std::uint8_t byte = U8();
            n |= static_cast<std::uint32_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) break;
        }
        Need(n);
        std::string s(b_.substr(pos_, n));
        pos_ += n;
        return s;
    }
    void Count() {
        if (++records_ > kMaxRecords) throw Refused{"more records than a map save holds"};
    }

    // ---- objects
    int Register(std::int32_t id, Object object) {
        if (ids_.count(id) || libraries_.count(id)) throw Refused{"duplicate object id " + std::to_string(id)};
        objects_.push_back(std::move(object));
        const int index = static_cast<int>(objects_.size()) - 1;
        ids_[id] = index;
        return index;
    }

    // The class a record names, from the part after "SaveManagerOld+".
    static std::optional<Cls> ClassOf(std::string_view name) {
        const std::size_t at = name.find(kOuter);
        if (at == std::string_view::npos) return std::nullopt;
        // Whatever stands before the outer name is dropped, but the rest must match exactly:
        // "SaveManagerOld+BlockData" is known, "SaveManagerOld+BlockData[]" is not.
        const std::string_view inner = name.substr(at + kOuter.size());
        if (inner == "SaveData") return Cls::SaveData;
        if (inner == "BlockData") return Cls::BlockData;
        if (inner == "VehicleData") return Cls::VehicleData;
        if (inner == "MechanismData") return Cls::MechanismData;
        if (inner == "SerializableVector3") return Cls::Vector3;
        return std::nullopt;
    }
    // "System.Collections.Generic.List`1[[SaveManagerOld+X, any library]]"
    static std::optional<Cls> ListClassOf(std::string_view name) {
        constexpr std::string_view prefix = "System.Collections.Generic.List`1[[";
        // The length test must come before the test for the closing brackets, and it also keeps
        // the subtraction below from wrapping.
        if (name.substr(0, prefix.size()) != prefix || name.size() < prefix.size() + 2 ||
            name.substr(name.size() - 2) != "]]")
            return std::nullopt;
        std::string_view item = name.substr(prefix.size(), name.size() - prefix.size() - 2);
        // Cuts the library off at the first comma. Without a comma, find returns npos and the
        // whole item stays.
        item = item.substr(0, item.find(','));
        const std::optional<Cls> c = ClassOf(item);
        if (!c || (*c != Cls::BlockData && *c != Cls::VehicleData && *c != Cls::MechanismData)) return std::nullopt;
        return ListOf(*c);
    }
    // A member table's class name with the library taken out of a list's brackets, for comparing.
    static std::string WithoutLibrary(std::string name) {
        const std::size_t comma = name.find(',');
        if (name.rfind("System.Collections.Generic.List`1[[", 0) == 0 && comma != std::string::npos && name.size() >= 2 &&
            name.compare(name.size() - 2, 2, "]]") == 0)
            return name.substr(0, comma) + ", ]]";
        return name;
    }

    // Reads a class's member table, accepts it only if it equals Table for that class, and files
    // it under the record's id. With system set the name must be one of the lists, and no library
    // id follows the table.
    Meta ReadMeta(bool system) {
        const std::int32_t id = I32();
        const std::string name = Str();
        const std::optional<Cls> cls = system ? ListClassOf(name) : ClassOf(name);
        if (!cls) throw Refused{"unknown class \"" + name + "\""};
        const std::int32_t count = I32();
        const std::vector<Member> expected = Table(*cls);
        // The vector below is sized from the expected table, so the count in the file never
        // decides an allocation.
        if (count != static_cast<std::int32_t>(expected.size())) throw Refused{"wrong member count for " + name};
        std::vector<Member> members(expected.size());
        // The layout is by column: all the names, then all the type bytes, then the extra details
        // of those types that have any. Merging these loops would read the bytes in the wrong
        // order.
        for (Member& m : members) m.name = Str();
        for (Member& m : members) m.type.binary = U8();
        for (Member& m : members) {
            if (m.type.binary == kPrimitive) {
                m.type.primitive = U8();
            } else if (m.type.binary == kSystemClass) {
                m.type.class_name = WithoutLibrary(Str());
            } else if (m.type.binary == kClass) {
                m.type.class_name = Str();
                if (!libraries_.count(I32())) throw Refused{"unknown library id"};
                if (m.type.class_name.find(kOuter) != std::string::npos)
                    m.type.class_name = std::string(kOuter) + m.type.class_name.substr(m.type.class_name.find(kOuter) + kOuter.size());
            } else if (m.type.binary != kString) {
                throw Refused{"unsupported member type in " + name};
            }
        }
        if (!system && !libraries_.count(I32())) throw Refused{"unknown library id"};
        for (std::size_t i = 0; i < members.size(); ++i) {
            const Member& got = members[i];
            const Member& want = expected[i];
            if (got.name != want.name || got.type.binary != want.type.binary || got.type.primitive != want.type.primitive ||
                got.type.class_name != (want.type.binary == kSystemClass ? WithoutLibrary(want.type.class_name) : want.type.class_name))
                throw Refused{"member " + std::to_string(i) + " of " + name + " is not " + want.name + " of the expected type"};
        }
        if (metas_.count(id)) throw Refused{"duplicate object id " + std::to_string(id)};
        // Filed before the member values are read, so even a record nested in this one can refer
        // to the table.
        metas_[id] = {*cls, std::move(members)};
        return metas_[id];
    }

    // One member value of the given type.
    Value MemberValue(const MemberType& type, int depth) {
        if (type.binary == kPrimitive) {
            if (type.primitive == kInt32) return {Value::Kind::Int, I32(), 0, false};
            if (type.primitive == kSingle) return {Value::Kind::Float, 0, F32(), false};
            // Only a boolean is left here, as ReadMeta has already refused other primitive types.
            const std::uint8_t b = U8();
            if (b > 1) throw Refused{"a boolean that is neither 0 nor 1"};
            return {Value::Kind::Bool, 0, 0, b == 1};
        }
        // Any other member is a whole record of its own, so it counts towards the limit and lies
        // one level deeper.
        Count();
        return RecordValue(U8(), depth + 1);
    }

    // A record that stands for a value (or a top-level object); what it is, as a value.
    Value RecordValue(std::uint8_t kind, int depth) {
        if (depth > kMaxDepth) throw Refused{"objects nested too deeply"};
        switch (kind) {
            case kObjectNull: return {};
            case kMemberReference: return {Value::Kind::Ref, I32(), 0, false};
            case kObjectString: {
                const std::int32_t id = I32();
                Object o;
                o.kind = Object::Kind::String;
                o.text = Str();
                return {Value::Kind::Object, Register(id, std::move(o)), 0, false};
            }
            case kClassWithMembersAndTypes:
            case kSystemClassWithMembersAndTypes:
            case kClassWithId: {
                std::int32_t id = 0;
                Meta meta;
                if (kind == kClassWithId) {
                    id = I32();
                    // The first id is the object's own, the second that of the class record whose
                    // table it reuses. That record must come earlier in the file.
                    auto it = metas_.find(I32());
                    if (it == metas_.end()) throw Refused{"a class record refers to unknown class metadata"};
                    meta = it->second;
                } else {
                    // ReadMeta reads the same id again, so the position is put back after looking
                    // ahead.
                    const std::size_t at = pos_;
                    id = I32();
                    pos_ = at;
                    meta = ReadMeta(kind == kSystemClassWithMembersAndTypes);
                }
                Object o;
                o.kind = Object::Kind::Class;
                o.cls = meta.cls;
                for (const Member& m : meta.members) o.values.push_back(MemberValue(m.type, depth));
                // A class record's id is both its object id and, when it carries the member
                // table, its metadata id.
                return {Value::Kind::Object, Register(id, std::move(o)), 0, false};
            }
            case kBinaryArray: {
                const std::int32_t id = I32();
                if (U8() != 0 || I32() != 1) throw Refused{"only single-dimension arrays are known"};
                const std::int32_t length = I32();
                // Bounds the reserve below by the bytes that are left, so a short file cannot ask
                // for a huge array.
                if (length < 0 || static_cast<std::size_t>(length) > b_.size() - pos_) throw Refused{"an array longer than the file"};
                if (U8() != kClass) throw Refused{"an array of an unknown item type"};
                const std::optional<Cls> item = ClassOf(Str());
                if (!libraries_.count(I32())) throw Refused{"unknown library id"};
                if (!item || (*item != Cls::BlockData && *item != Cls::VehicleData && *item != Cls::MechanismData))
                    throw Refused{"an array of an unknown class"};
                Object o;
                o.kind = Object::Kind::Array;
                o.cls = *item;
                o.values.reserve(static_cast<std::size_t>(length));
                // Filled by slots, not by records, since one record can stand for a run of nulls:
                // a length of 4 may be one object and a run of 3. A run of 0 adds nothing, but
                // Count still limits how many can follow each other.
                while (o.values.size() < static_cast<std::size_t>(length)) {
                    Count();
                    const std::uint8_t k = U8();
                    std::size_t nulls = 0;
                    if (k == kObjectNullMultiple256) nulls = U8();
                    else if (k == kObjectNullMultiple) {
                        const std::int32_t n = I32();
                        if (n < 0) throw Refused{"a negative run of nulls"};
                        nulls = static_cast<std::size_t>(n);
                    }
                    if (k == kObjectNullMultiple256 || k == kObjectNullMultiple) {
                        if (nulls > static_cast<std::size_t>(length) - o.values.size()) throw Refused{"nulls beyond the array's end"};
                        // The added slots are default values, which are of kind Null.
                        o.values.resize(o.values.size() + nulls);
                        continue;
                    }
                    o.values.push_back(RecordValue(k, depth + 1));
                }
                return {Value::Kind::Object, Register(id, std::move(o)), 0, false};
            }
            default: throw Refused{"unknown record type " + std::to_string(kind)};
        }
    }
    // ---- resolving the graph
    const Object& Deref(const Value& v, Object::Kind kind, const char* what) {
        int index = -1;
        if (v.kind == Value::Kind::Object) index = v.i;
        else if (v.kind == Value::Kind::Ref) {
            auto it = ids_.find(v.i);
            if (it == ids_.end()) throw Refused{std::string("a reference to an unknown object for ") + what};
            index = it->second;
        } else {
            throw Refused{std::string("no object where ") + what + " belongs"};
        }
        const Object& o = objects_[static_cast<std::size_t>(index)];
        if (o.kind != kind) throw Refused{std::string("a reference of the wrong kind for ") + what};
        return o;
    }
    const Object& DerefClass(const Value& v, Cls cls, const char* what) {
        const Object& o = Deref(v, Object::Kind::Class, what);
        if (o.cls != cls) throw Refused{std::string("a reference to the wrong class for ") + what};
        return o;
    }
    math::Vec3 Vector(const Value& v) {
        const Object& o = DerefClass(v, Cls::Vector3, "a vector");
        // ReadMeta has made sure that a vector has exactly three float members, so the values need
        // no check here.
        return {o.values[0].f, o.values[1].f, o.values[2].f};
    }
    std::vector<LegacySaveRecord> List(const Value& v, Cls record) {
        const Object& list = DerefClass(v, ListOf(record), "a list");
        const Object& items = Deref(list.values[0], Object::Kind::Array, "a list's items");
        if (items.cls != record) throw Refused{"a list's items of the wrong class"};
        const std::int32_t size = list.values[1].i;
        // The array may have spare slots, and only the first size of them belong to the list: with
        // 8 slots and a size of 5, the last 3 are not looked at. A null among the first 5 refuses
        // the file.
        if (size < 0 || static_cast<std::size_t>(size) > items.values.size()) throw Refused{"a list longer than its items"};
        std::vector<LegacySaveRecord> out;
        out.reserve(static_cast<std::size_t>(size));
        for (std::int32_t i = 0; i < size; ++i) {
            const Object& r = DerefClass(items.values[static_cast<std::size_t>(i)], record, "a record");
            LegacySaveRecord rec;
            rec.name = Deref(r.values[0], Object::Kind::String, "a name").text;
            rec.position = Vector(r.values[1]);
            rec.rotation = Vector(r.values[2]);
            // Blocks and vehicles have just three values, so index 3 exists for mechanisms only.
            if (record == Cls::MechanismData) rec.active = r.values[3].b;
            out.push_back(std::move(rec));
        }
        return out;
    }
    LegacySaveData Resolve() {
        // The root id is wrapped as a reference so that it gets the same checks as any other.
        // Objects that cannot be reached from it are ignored.
        const Object& root = DerefClass({Value::Kind::Ref, root_, 0, false}, Cls::SaveData, "the root");
        LegacySaveData data;
        data.blocks_data = List(root.values[0], Cls::BlockData);
        data.vehicles_data = List(root.values[1], Cls::VehicleData);
        data.mechanism_data = List(root.values[2], Cls::MechanismData);
        return data;
    }

    // A view, not a copy, so the caller's bytes must outlive the reader.
    std::string_view b_;
    std::size_t pos_ = 0;
    std::size_t records_ = 0;
    std::int32_t root_ = 0;
    // Used as a set: the key's presence is what counts.
    std::unordered_map<std::int32_t, bool> libraries_;
    // Maps to indices, not pointers, because objects_ may move its contents as it grows.
    std::unordered_map<std::int32_t, int> ids_;
    std::unordered_map<std::int32_t, Meta> metas_;
    std::vector<Object> objects_;
};

}  // namespace

math::Result<LegacySaveData> ReadLegacySave(std::string_view bytes) {
    try {
        // Empty input fails at the first byte and gives "legacy save refused: the file ends inside
        // a record".
        return Reader(bytes).Read();
    } catch (const Refused& refused) {
        return math::Error(math::ErrorCode::InvalidData, "legacy save refused: " + refused.why);
    }
}

}  // namespace game
