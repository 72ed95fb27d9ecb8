// What the region chooser calls each region of the multiplayer service: a place name a player
// knows, with the service's code after it ("Canada East (cae)").
#pragma once

#include <string>

#include "net/region.h"

namespace game {

// The English place name ("Canada East" for cae).
const char* RegionPlaceName(net::Region region);
// The place name's key in the text tables ("region_cae").
std::string RegionTextKey(net::Region region);
// The place name in the current language, followed by the code in brackets.
std::string RegionLabel(net::Region region);

}  // namespace game
