// libFuzzer target: arbitrary bytes as one of the content tables the game reads from assets/
// (materials, the item catalogue, sound recipes). The first byte picks the table. Each parser
// gives what it could read and an error naming the first fault, never a crash or an exception.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "game/content/material_recipe.h"
#include "game/items/item_catalogue.h"
#include "game/sounds/sound_recipe.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "finding: %s\n", what);
        std::abort();
    }
}

void WriteSeeds(const std::string& dir) {
    const char* source = std::getenv("ORVIK_SOURCE_DIR");
    if (!source) return;
    const struct {
        char table;
        const char* asset;
    } seeds[] = {{0, "materials/materials.json"}, {1, "items/catalogue.json"}, {2, "sounds/sounds.json"}};
    for (const auto& seed : seeds) {
        std::ifstream in(std::string(source) + "/assets/" + seed.asset, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::ofstream out(dir + "/table" + std::to_string(int(seed.table)), std::ios::binary);
        out << seed.table << text.str();
    }
}

}  // namespace

// Items look up their icons in the running engine; the tables are read with none running, and
// the engine is not linked in here: these stand in for the two calls that reach it.
engine::Engine* engine::Engine::Current() { return nullptr; }
std::shared_ptr<void> engine::Resources::LoadRaw(std::string_view, std::type_index) { return nullptr; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("ORVIK_FUZZ_SEED_DIR")) WriteSeeds(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0: {
            const game::MaterialTable table = game::ParseMaterialTable(text);
            Check(table.ok() || table.recipes.empty(), "a refused material table keeps recipes");
            break;
        }
        case 1: {
            const game::ItemCatalogue catalogue = game::ParseItemCatalogue(text);
            Check(catalogue.ok() || catalogue.entries.empty(), "a refused catalogue keeps entries");
            break;
        }
        default: {
            const game::SoundTable table = game::ParseSoundTable(text);
            Check(table.sample_rate >= 8000 && table.sample_rate <= 96000, "a sample rate out of range");
            std::set<std::string> names;
            for (const game::SoundRecipe& r : table.recipes) Check(names.insert(r.name).second, "two recipes share a name");
            break;
        }
    }
    return 0;
}
