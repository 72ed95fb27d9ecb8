// The room server's memory per stored network object, measured on the heap: what one block of a
// building map costs the server, creation data included.
#pragma once

#include <cstddef>

namespace bench {

// Heap bytes per object of a room holding `objects` block objects with one int of creation data.
double ServerBytesPerObject(std::size_t objects);

}  // namespace bench
