// StateDigest: a short fingerprint of the networked state of one engine, for replay checks (the
// same script played twice must end in the same state) and for comparing runs.
//
// It covers every network object, the objects with a NetworkView: the ones with an id in id
// order, then the local copies without one (offline play) in the order of their own records, so
// creation order never matters. Each gives its id, owner, creator, room flag, name, active flag,
// world position and rotation bit for bit, and creation data. Then come the room's properties
// and every player's properties in actor order, when the engine has a Network. Values go through
// the wire encoding and the hash is 64-bit FNV-1a, so the digest is the same on every platform.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Engine;

std::uint64_t StateDigestValue(Engine& engine);
// The digest as 16 lowercase hex digits.
std::string StateDigest(Engine& engine);

}  // namespace engine
