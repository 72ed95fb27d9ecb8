/*
 * Serializes a LegacySaveData into one byte string laid out as .NET binary-formatter records. The
 * stream goes from the outside in: header and library, the root with references to three lists,
 * the lists, their backing arrays, and last the saved records. Because references precede the
 * objects they point to, Writer hands out ids ahead of the bytes and keeps them until the objects
 * are written. Out encodes the primitive values, while next_id_ and metadata_ carry the numbering
 * and the class descriptions already emitted through the whole run.
 */
#include "game/persistence/legacy_save_file.h"

#include <cstring>
#include <unordered_map>

#include "game/persistence/legacy_save_layout.h"

namespace game {
namespace {

using namespace legacy_save;

class Out {
public:
    void U8(std::uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    void I32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        // Shifting the unsigned copy puts the low byte first on any host: 1 becomes 01 00 00 00
        // and -1 becomes FF FF FF FF.
        for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void F32(float v) {
        std::uint32_t u;
        // Copies the bit pattern instead of converting the value, so 1.0f is written as
        // 0x3F800000, low byte first.
        std::memcpy(&u, &v, 4);
        I32(static_cast<std::int32_t>(u));
    }
    void Str(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        // The length goes out seven bits at a time, low group first, with the top bit set while
        // more follow: 200 gives C8 01. The loop body runs once even for an empty string, which
        // therefore still gets its single zero length byte.
        do {
            std::uint8_t b = n & 0x7f;
            n >>= 7;
            if (n) b |= 0x80;
            U8(b);
        } while (n);
        bytes.append(s);
    }
    std::string bytes;
};

class Writer {
public:
    std::string Write(const LegacySaveData& data) {
        out_.U8(kHeader);
        out_.I32(1);   // root id
        out_.I32(-1);  // header id
        out_.I32(1);   // major version
        out_.I32(0);   // minor version
        out_.U8(kLibrary);
        out_.I32(kLibraryId);
        out_.Str(kLegacyLibraryName);

        // lists, kinds, list_ids and array_ids are all indexed by the same k, so their order must
        // stay the same.
        const std::vector<LegacySaveRecord>* lists[] = {&data.blocks_data, &data.vehicles_data, &data.mechanism_data};
        const Cls kinds[] = {Cls::BlockData, Cls::VehicleData, Cls::MechanismData};
        // Id 1 is the root, so the lists take 3 to 5, the arrays 6 to 8, and the first record gets
        // 9.
        next_id_ = 2;
        std::int32_t list_ids[3], array_ids[3];
        for (auto& id : list_ids) id = ++next_id_;
        for (auto& id : array_ids) id = ++next_id_;

        ClassHeader(1, Cls::SaveData, kClassWithMembersAndTypes);
        for (std::int32_t id : list_ids) Reference(id);
        for (int k = 0; k < 3; ++k) {
            ClassHeader(list_ids[k], ListOf(kinds[k]), kSystemClassWithMembersAndTypes);
            Reference(array_ids[k]);
            out_.I32(static_cast<std::int32_t>(lists[k]->size()));
            out_.I32(static_cast<std::int32_t>(lists[k]->size()));  // one change per added item
        }
        std::vector<std::int32_t> record_ids[3];
        for (int k = 0; k < 3; ++k) {
            const std::size_t size = lists[k]->size();
            // Capacity starts at 4 and doubles until the items fit, and the unused slots are
            // written as nulls: 5 records give 8 slots and 3 nulls, while an empty list gets a
            // zero-length array.
            std::size_t capacity = size ? 4 : 0;
            while (capacity < size) capacity *= 2;
            out_.U8(kBinaryArray);
            out_.I32(array_ids[k]);
            out_.U8(0);  // single-dimension
            out_.I32(1);
            out_.I32(static_cast<std::int32_t>(capacity));
            out_.U8(kClass);
            out_.Str(Inner(kinds[k]));
            out_.I32(kLibraryId);
            for (std::size_t i = 0; i < size; ++i) {
                record_ids[k].push_back(++next_id_);
                Reference(record_ids[k].back());
            }
            Nulls(capacity - size);
        }
        // Records follow only after all three arrays, under the ids those arrays already
        // reference. Strings and vectors draw their ids here, so with two records, 9 and 10, the
        // first name gets 11.
        for (int k = 0; k < 3; ++k)
            for (std::size_t i = 0; i < lists[k]->size(); ++i) RecordObject(record_ids[k][i], kinds[k], (*lists[k])[i]);
        out_.U8(kMessageEnd);
        return std::move(out_.bytes);
    }

private:
    // The class's full record the first time, a ClassWithId pointing at it afterwards.
    void ClassHeader(std::int32_t id, Cls c, Record first_kind) {
        // A repeated class writes its own object id and then the id of the first object of that
        // class, whose description the reader reuses.
        if (auto it = metadata_.find(c); it != metadata_.end()) {
            out_.U8(kClassWithId);
            out_.I32(id);
            out_.I32(it->second);
            return;
        }
        metadata_[c] = id;
        out_.U8(first_kind);
        out_.I32(id);
        out_.Str(ClassName(c));
        const std::vector<Member> members = Table(c);
        out_.I32(static_cast<std::int32_t>(members.size()));
        for (const Member& m : members) out_.Str(m.name);
        for (const Member& m : members) out_.U8(m.type.binary);
        // Names, type bytes and extra type details form three separate runs, each in Table order.
        // Only primitive, system class and library class members have a detail entry.
        for (const Member& m : members) {
            if (m.type.binary == kPrimitive) out_.U8(m.type.primitive);
            if (m.type.binary == kSystemClass) out_.Str(WithLibrary(m.type.class_name));
            if (m.type.binary == kClass) {
                out_.Str(m.type.class_name);
                out_.I32(kLibraryId);
            }
        }
        if (first_kind == kClassWithMembersAndTypes) out_.I32(kLibraryId);
    }
    static std::string ClassName(Cls c) {
        switch (c) {
            case Cls::SaveData: return std::string(kOuter) + "SaveData";
            case Cls::Vector3: return std::string(kOuter) + "SerializableVector3";
            case Cls::ListBlock: return ListName(Cls::BlockData, kLegacyLibraryName);
            case Cls::ListVehicle: return ListName(Cls::VehicleData, kLegacyLibraryName);
            case Cls::ListMechanism: return ListName(Cls::MechanismData, kLegacyLibraryName);
            default: return Inner(c);
        }
    }
    // A list's class name in a member table carries the library inside its brackets.
    static std::string WithLibrary(const std::string& list_name) {
        // The library goes in just before the last two characters, so the list name must end with
        // its two closing brackets.
        std::string s = list_name;
        s.insert(s.size() - 2, std::string(kLegacyLibraryName));
        return s;
    }
    void Reference(std::int32_t id) {
        out_.U8(kMemberReference);
        out_.I32(id);
    }
    // Picks the shortest form for a run of empty slots. 257 records in 512 slots leave 255 nulls,
    // which fit the one-byte count; 513 in 1024 leave 511 and need the four-byte one.
    void Nulls(std::size_t n) {
        if (n == 0) return;
        if (n == 1) {
            out_.U8(kObjectNull);
        } else if (n < 256) {
            out_.U8(kObjectNullMultiple256);
            out_.U8(static_cast<std::uint8_t>(n));
        } else {
            out_.U8(kObjectNullMultiple);
            out_.I32(static_cast<std::int32_t>(n));
        }
    }
    // The vector is written in place as a member value, not as a reference, but still uses up an
    // id of its own.
    void Vector(math::Vec3 v) {
        ClassHeader(++next_id_, Cls::Vector3, kClassWithMembersAndTypes);
        out_.F32(v.x);
        out_.F32(v.y);
        out_.F32(v.z);
    }
    // Values carry no names or tags, so their order here must match the member order that Table
    // gives for the class.
    void RecordObject(std::int32_t id, Cls c, const LegacySaveRecord& r) {
        ClassHeader(id, c, kClassWithMembersAndTypes);
        out_.U8(kObjectString);
        out_.I32(++next_id_);
        out_.Str(r.name);
        Vector(r.position);
        Vector(r.rotation);
        if (c == Cls::MechanismData) out_.U8(r.active ? 1 : 0);
    }

    Out out_;
    std::int32_t next_id_ = 0;
    std::unordered_map<Cls, std::int32_t> metadata_;
};

}  // namespace

// Each call needs a fresh Writer: a reused one would remember classes in metadata_ and leave their
// descriptions out of the new stream.
std::string WriteLegacySave(const LegacySaveData& data) { return Writer().Write(data); }

}  // namespace game
