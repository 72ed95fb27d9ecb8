// The gradient sky: a material for the SkyboxGradient shader, drawn behind everything by
// cameras that clear to the skybox. Its properties:
//   "_TopColor", "_MiddleColor", "_BottomColor"  colours straight up, at the horizon and
//                                                straight down, blended smoothly between
//   "_StarsExtinction"  how strongly the stars show (0 none; the night value is about 2)
//   "sunMatrix"         world-to-local matrix of the sun: the sun sits along the local -z
//                       axis (where the sun light comes from), the moon along +z
//   "_SunColor", "_SunSize" (radians of the disc), "_CloudColor"  extras with defaults
// and keywords "STARS_OFF", "CLOUDS_OFF", "SUN_OFF", "MOON_OFF" that switch those parts off.
#pragma once

#include <string_view>

#include "engine/render/material.h"

namespace engine {

inline constexpr std::string_view kSkyTopColor = "_TopColor";
inline constexpr std::string_view kSkyMiddleColor = "_MiddleColor";
inline constexpr std::string_view kSkyBottomColor = "_BottomColor";
inline constexpr std::string_view kSkyStarsExtinction = "_StarsExtinction";
inline constexpr std::string_view kSkySunMatrix = "sunMatrix";
inline constexpr std::string_view kSkySunColor = "_SunColor";
inline constexpr std::string_view kSkySunSize = "_SunSize";
inline constexpr std::string_view kSkyCloudColor = "_CloudColor";
inline constexpr std::string_view kSkyStarsOff = "STARS_OFF";
inline constexpr std::string_view kSkyCloudsOff = "CLOUDS_OFF";
inline constexpr std::string_view kSkySunOff = "SUN_OFF";
inline constexpr std::string_view kSkyMoonOff = "MOON_OFF";

// A day sky: blue above, pale at the horizon, grey below, no stars, clouds, sun and moon on
// (the sun at the identity matrix sits on the horizon towards -z).
MaterialPtr CreateGradientSkyMaterial();

// The colour the gradient gives for a world direction (any length), without stars, clouds, sun
// or moon. The shaders follow the same curve; tests and the null device use this.
math::Color EvaluateSkyGradient(const Material& sky, math::Vec3 direction);

}  // namespace engine
