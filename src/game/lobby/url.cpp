/*
 * Passes each component's own address to the current device, read at the moment of the call.
 */
#include "game/lobby/url.h"

#include "engine/device/device.h"

namespace game {

void Url::url() { engine::Device::Current().OpenUrl(address); }
void Url2::url2() { engine::Device::Current().OpenUrl(address); }
void Url3::url3() { engine::Device::Current().OpenUrl(address); }

}  // namespace game
