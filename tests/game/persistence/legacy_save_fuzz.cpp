// libFuzzer target: arbitrary bytes as a legacy binary save. The reader refuses or gives a graph,
// never a crash, a hang or an exception past it; a graph that reads is written and read again to
// the same records.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "game/persistence/legacy_save_file.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "finding: %s\n", what);
        std::abort();
    }
}

bool Same(const std::vector<game::LegacySaveRecord>& a, const std::vector<game::LegacySaveRecord>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].active != b[i].active) return false;
        // Compared as bits, so that NaN matches itself.
        if (std::memcmp(&a[i].position, &b[i].position, sizeof a[i].position) != 0) return false;
        if (std::memcmp(&a[i].rotation, &b[i].rotation, sizeof a[i].rotation) != 0) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("ORVIK_FUZZ_SEED_DIR")) {
        game::LegacySaveData d;
        d.blocks_data.push_back({"Blockx1x2x", {1, 2, 3}, {0, 90, 0}, false});
        d.vehicles_data.push_back({"VehicleCar3", {5, 1, 0}, {0, 180, 0}, false});
        for (int i = 0; i < 5; ++i) d.mechanism_data.push_back({"MechanismDoor", {4, 1, float(i)}, {0, 270, 0}, i % 2 == 0});
        std::ofstream(std::string(dir) + "/graph", std::ios::binary) << game::WriteLegacySave(d);
        std::ofstream(std::string(dir) + "/empty", std::ios::binary) << game::WriteLegacySave({});
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = game::ReadLegacySave(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read) return 0;
    const auto back = game::ReadLegacySave(game::WriteLegacySave(*read));
    Check(static_cast<bool>(back), "a written graph does not read back");
    Check(Same(back->blocks_data, read->blocks_data) && Same(back->vehicles_data, read->vehicles_data) &&
              Same(back->mechanism_data, read->mechanism_data),
          "a graph changes on the way back");
    return 0;
}
