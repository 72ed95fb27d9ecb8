/*
 * Builds the text that names a region. The place name is looked up in the text tables under a key
 * made from the region's code, with the English name passed along as the default.
 */
#include "game/lobby/region_names.h"

#include "kelmo/localization/localization_manager.h"

namespace game {

const char* RegionPlaceName(net::Region region) {
    switch (region) {
    case net::Region::eu: return "Europe";
    case net::Region::us: return "USA, East";
    case net::Region::asia: return "Asia";
    case net::Region::jp: return "Japan";
    case net::Region::none: return "No region";
    case net::Region::au: return "Australia";
    case net::Region::usw: return "USA, West";
    case net::Region::sa: return "South America";
    case net::Region::cae: return "Canada, East";
    case net::Region::kr: return "South Korea";
    case net::Region::in: return "India";
    case net::Region::ru: return "Russia";
    case net::Region::rue: return "Russia, East";
    }
    // Reached only by a value outside the listed ones, so callers get an empty string, not null.
    return "";
}

std::string RegionTextKey(net::Region region) { return "region_" + std::string(net::RegionName(region)); }

// With the English default, cae becomes "Canada, East (cae)"; the code is never translated.
std::string RegionLabel(net::Region region) {
    const std::string name = Kelmo::Localization::LocalizationManager::GetString(RegionTextKey(region), RegionPlaceName(region));
    return name + " (" + std::string(net::RegionName(region)) + ")";
}

}  // namespace game
