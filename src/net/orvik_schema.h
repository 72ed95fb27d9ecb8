// The game's table of room and player properties, remote calls and network-created resource
// paths. The server ships with it; the game registers the same table with its client.
#pragma once

#include "net/schema.h"

namespace net {

const Schema& OrvikSchema();

}  // namespace net
