/*
 * Keeps one process-wide list of enabled lights, which the enable and disable hooks fill and
 * empty. Queries filter it by engine, so lights of several engines can share it.
 */
#include "engine/render/light.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {
namespace {

std::vector<Light*>& EnabledLights() {
    static std::vector<Light*> lights;
    return lights;
}

}  // namespace

void Light::Enabled() { EnabledLights().push_back(this); }

void Light::Disabled() {
    // Removal keeps the remaining lights in enabling order, which AllLights passes on.
    auto& list = EnabledLights();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::vector<Light*> Light::AllLights(const Engine& engine) {
    std::vector<Light*> out;
    for (Light* l : EnabledLights())
        if (&l->engine() == &engine) out.push_back(l);
    return out;
}

}  // namespace engine
