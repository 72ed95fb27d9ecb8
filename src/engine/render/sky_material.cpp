/*
 * Fills in the gradient sky's default properties and works out its colour on the CPU, blending
 * from the middle colour towards the top or bottom one by the height of the direction.
 */
#include "engine/render/sky_material.h"

#include <cmath>

namespace engine {

MaterialPtr CreateGradientSkyMaterial() {
    auto m = std::make_shared<Material>(MaterialShader::SkyboxGradient, "Gradient Sky");
    m->SetColor(kSkyTopColor, {0.24f, 0.45f, 0.86f, 1});
    m->SetColor(kSkyMiddleColor, {0.72f, 0.84f, 0.95f, 1});
    m->SetColor(kSkyBottomColor, {0.36f, 0.37f, 0.4f, 1});
    m->SetFloat(kSkyStarsExtinction, 0);
    m->SetMatrix(kSkySunMatrix, math::Mat4::Identity());
    m->SetColor(kSkySunColor, {1.0f, 0.95f, 0.8f, 1});
    m->SetFloat(kSkySunSize, 0.04f);
    m->SetColor(kSkyCloudColor, {1, 1, 1, 0.85f});
    return m;
}

math::Color EvaluateSkyGradient(const Material& sky, math::Vec3 direction) {
    const math::Vec3 d = direction.Normalized();
    // Steep near the horizon, flat overhead: the sky looks deep and the horizon band narrow.
    const float up = std::pow(math::Clamp01(d.y), 0.5f);
    // The square root makes the change quick near the horizon: d.y = -0.25, about 14 degrees below
    // it, is already half way to the bottom colour. Clamping leaves `down` at 0 for upward
    // directions.
    const float down = std::pow(math::Clamp01(-d.y), 0.5f);
    const math::Color middle = sky.GetColor(kSkyMiddleColor);
    if (d.y >= 0) return math::Color::LerpUnclamped(middle, sky.GetColor(kSkyTopColor), up);
    return math::Color::LerpUnclamped(middle, sky.GetColor(kSkyBottomColor), down);
}

}  // namespace engine
