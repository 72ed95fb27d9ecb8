// Placeholder definitions so code can link against the headers while the real ones are written.
#include "math/color.h"
#include "math/mat4.h"
#include "math/number_text.h"
#include "math/quat.h"
#include "math/random.h"
#include "math/transform_math.h"
#include "math/vec3.h"

namespace math {

// Zeroes the in-out velocity and returns current, so a caller that feeds both back each frame
// stays where it is.
Vec3 Vec3::SmoothDamp(Vec3 current, Vec3, Vec3& v, float, float, float) { v = {}; return current; }
Quat Quat::Euler(float, float, float) { return Identity(); }
Vec3 Quat::EulerAngles() const { return {}; }
Quat Quat::AngleAxis(float, Vec3) { return Identity(); }
// Both references are written, so the caller reads defined values: 0 degrees about Right, the pair
// documented for Identity.
void Quat::ToAngleAxis(float& a, Vec3& axis) const { a = 0; axis = Vec3::Right(); }
Quat Quat::LookRotation(Vec3, Vec3) { return Identity(); }
Quat Quat::FromToRotation(Vec3, Vec3) { return Identity(); }
Quat Quat::FromAxes(Vec3, Vec3, Vec3) { return Identity(); }
float Quat::Angle(Quat, Quat) { return 0; }
// Stays at a for any t, even t = 1; Slerp in the header forwards here and so returns a too.
Quat Quat::SlerpUnclamped(Quat a, Quat, float) { return a; }
Quat Quat::LerpUnclamped(Quat a, Quat, float) { return a; }
// Reaches the goal in one call whatever the step, so a loop that turns until it arrives ends after
// one pass.
Quat Quat::RotateTowards(Quat, Quat to, float) { return to; }
Mat4 Mat4::Perspective(float, float, float, float) { return Identity(); }
Mat4 Mat4::Ortho(float, float, float, float, float, float) { return Identity(); }
Mat4 Mat4::LookAt(Vec3, Vec3, Vec3) { return Identity(); }
Mat4 Mat4::WorldToCamera(Vec3, Quat) { return Identity(); }
float Mat4::Determinant() const { return 0; }
Mat4 Mat4::Inverse() const { return {}; }
// Acts as if the chain were empty. The single-level overload in the header forwards here as well,
// whereas the inline single-level TransformDirection and TransformVector still apply the level's
// own rotation and scale.
Vec3 TransformPoint(TrsChain, Vec3 p) { return p; }
Vec3 InverseTransformPoint(TrsChain, Vec3 p) { return p; }
Vec3 TransformDirection(TrsChain, Vec3 p) { return p; }
Vec3 InverseTransformDirection(TrsChain, Vec3 p) { return p; }
Vec3 TransformVector(TrsChain, Vec3 p) { return p; }
Vec3 InverseTransformVector(TrsChain, Vec3 p) { return p; }
Vec3 WorldPosition(TrsChain) { return {}; }
// Empty braces give the identity here, because Quat's default members are (0, 0, 0, 1).
Quat WorldRotation(TrsChain) { return {}; }
// One is the neutral scale: multiplying or dividing by it changes nothing.
Vec3 LossyScale(TrsChain) { return Vec3::One(); }
Mat4 LocalToWorldMatrix(TrsChain) { return Mat4::Identity(); }
Mat4 WorldToLocalMatrix(TrsChain) { return Mat4::Identity(); }
Mat4 InverseTRS(const Trs&) { return Mat4::Identity(); }
Color Color::HSVToRGB(float, float, float) { return Black(); }
void Color::RGBToHSV(Color, float& h, float& s, float& v) { h = s = v = 0; }
// An empty optional is the no-value result, so callers must take their no-colour path for any
// text.
std::optional<Color> ParseHtmlColor(std::string_view) { return std::nullopt; }
std::string ToHtmlStringRGB(Color) { return "000000"; }
std::string ToHtmlStringRGBA(Color) { return "00000000"; }
// Only the first word depends on the seed: 5 gives {5, 1, 2, 3}. The constructor also comes
// through here.
void Random::SetSeed(std::uint32_t s) { state_ = {s, 1, 2, 3}; }
void Random::SetState(const State& s) { state_ = s; }
// Leaves state_ untouched, so GetState() reads the same before and after a draw.
std::uint32_t Random::NextUInt() { return 0; }
float Random::Value() { return 0; }
int Random::Range(int min, int) { return min; }
int Random::RangeInclusive(int min, int) { return min; }
float Random::Range(float min, float) { return min; }
Vec2 Random::InsideUnitCircle() { return {}; }
Vec3 Random::InsideUnitSphere() { return {}; }
// Up rather than a zero vector, which keeps the promise of unit length.
Vec3 Random::OnUnitSphere() { return Vec3::Up(); }
Quat Random::RotationUniform() { return Quat::Identity(); }
// The local static is built on the first call, and later calls return the same object, so a reseed
// is seen by all users.
Random& DefaultRandom() { static Random r(0); return r; }
std::string FormatFloat(float) { return "0"; }
std::string FormatDouble(double) { return "0"; }
std::string FormatFixed(float, int) { return "0"; }
std::string FormatFixed(double, int) { return "0"; }
std::string FormatD2(int) { return "00"; }
std::optional<float> ParseFloat(std::string_view) { return std::nullopt; }
std::optional<double> ParseDouble(std::string_view) { return std::nullopt; }
std::optional<int> ParseInt(std::string_view) { return std::nullopt; }
std::optional<std::int64_t> ParseInt64(std::string_view) { return std::nullopt; }

}  // namespace math
