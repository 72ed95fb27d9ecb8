/*
 * Hands each component's address to the current device and returns its answer.
 */
#include "game/lobby/url.h"

#include "engine/device/device.h"

namespace game {

bool Url2::url2() { return engine::Device::Current().OpenUrl(address); }
bool Url3::url3() { return engine::Device::Current().OpenUrl(address); }

}  // namespace game
