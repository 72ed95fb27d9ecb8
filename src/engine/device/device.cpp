/*
 * Owns the process-wide device in a function-local static, so it exists whenever first asked for.
 */
#include "engine/device/device.h"

#include "engine/device/desktop_device.h"

namespace engine {
namespace {

std::unique_ptr<Device>& CurrentSlot() {
    static std::unique_ptr<Device> current;
    return current;
}

}  // namespace

Device& Device::Current() {
    std::unique_ptr<Device>& slot = CurrentSlot();
    if (!slot) slot = std::make_unique<DesktopDevice>();
    return *slot;
}

std::unique_ptr<Device> Device::SetCurrent(std::unique_ptr<Device> device) {
    // Moving out leaves the slot null, so installing null makes the next Current() build a
    // default.
    std::unique_ptr<Device> previous = std::move(CurrentSlot());
    CurrentSlot() = std::move(device);
    return previous;
}

}  // namespace engine
