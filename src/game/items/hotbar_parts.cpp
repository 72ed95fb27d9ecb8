#include "game/items/hotbar_parts.h"

#include <atomic>

namespace game {
namespace {

// A code pointer, the same for every engine: the lookup itself goes to the current engine's hub.
std::atomic<HotbarPartsLookup> g_lookup{nullptr};

}  // namespace

void SetHotbarPartsLookup(HotbarPartsLookup lookup) { g_lookup.store(lookup); }

HotbarParts CurrentHotbarParts() {
    const HotbarPartsLookup lookup = g_lookup.load();
    return lookup ? lookup() : HotbarParts{};
}

}  // namespace game
