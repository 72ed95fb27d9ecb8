// Light: the directional light (the sun) that lights Standard materials, with a colour, an
// intensity and its shadows. Its direction is its object's forward axis: the light travels
// along +z of the transform. The renderer takes RenderSettings::sun when set, otherwise the
// brightest enabled directional light.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "math/color.h"

namespace engine {

class Engine;

enum class LightType : std::uint8_t { Directional };
enum class LightShadows : std::uint8_t { None, Hard, Soft };

class Light final : public Component {
public:
    LightType type = LightType::Directional;
    math::Color color{1.0f, 0.96f, 0.88f, 1};
    float intensity = 1;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;  // 0 no darkening .. 1 full shadow
    std::uint32_t cullingMask = 0xffffffffu;

    // Enabled lights on active objects of the engine, in enabling order.
    static std::vector<Light*> AllLights(const Engine& engine);

protected:
    void Enabled() override;
    void Disabled() override;
};

}  // namespace engine
