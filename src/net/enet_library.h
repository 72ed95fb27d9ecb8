// Keeps ENet initialised while any holder lives (hosts and transports hold one each).
#pragma once

#include <cstddef>

#include "net/protocol.h"

namespace net {

// The largest packet the ENet hosts of either side accept (ENet's own default is 32 MiB): the
// largest reliable message of the protocol, with 1 KiB to spare. Anything bigger is dropped by
// ENet before it is reassembled or reaches a decoder.
inline constexpr std::size_t kMaxEnetPacket = kMaxReliableMessage + 1024;

class EnetLibrary {
public:
    EnetLibrary();
    ~EnetLibrary();
    EnetLibrary(const EnetLibrary&) = delete;
    EnetLibrary& operator=(const EnetLibrary&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

}  // namespace net
