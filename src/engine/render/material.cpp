/*
 * Keeps a material's named values in one flat list that is searched by name, each value carrying
 * its own type. The typed setters funnel into Set and the getters into Find, and a getter falls
 * back to its default when the name is absent or holds another type. Texture scale and offset
 * share a single vector, so changing one half first reads back the other. Writes to values and
 * keywords move the version on, which is how caches notice them.
 */
#include "engine/render/material.h"

#include <algorithm>

namespace engine {

std::string_view MaterialShaderName(MaterialShader shader) {
    switch (shader) {
    case MaterialShader::Standard: return "Standard";
    case MaterialShader::Unlit: return "Unlit";
    case MaterialShader::Transparent: return "Transparent";
    case MaterialShader::SkyboxGradient: return "Skybox/Gradient";
    }
    // Reached only when the value lies outside the enum, for instance after a cast from a bad
    // number.
    return "Standard";
}

// Compares against MaterialShaderName so that the spellings live in one place; a new shader must
// also join this loop's list to be parsed. The match is exact, and `out` is left untouched on
// failure.
bool ParseMaterialShader(std::string_view name, MaterialShader& out) {
    for (MaterialShader s : {MaterialShader::Standard, MaterialShader::Unlit, MaterialShader::Transparent,
                             MaterialShader::SkyboxGradient}) {
        if (MaterialShaderName(s) == name) {
            out = s;
            return true;
        }
    }
    return false;
}

Material::Material(MaterialShader shader, std::string n) : name(std::move(n)), shader_(shader) {}

math::Vec2 Material::mainTextureScale() const {
    // An unset vector reads as zeros, which as a scale would collapse the texture to a single
    // point, so the unset case has to give 1 explicitly. The offset needs no such check, as zero
    // is its right default.
    if (!HasProperty("_MainTex_ST")) return {1, 1};
    const math::Vec4 st = GetVector("_MainTex_ST");
    return {st.x, st.y};
}
math::Vec2 Material::mainTextureOffset() const {
    const math::Vec4 st = GetVector("_MainTex_ST");
    return {st.z, st.w};
}
void Material::SetMainTextureScale(math::Vec2 scale) {
    // With offset (0.5, 0) stored, setting scale (2, 2) writes (2, 2, 0.5, 0).
    const math::Vec2 o = mainTextureOffset();
    SetVector("_MainTex_ST", {scale.x, scale.y, o.x, o.y});
}
void Material::SetMainTextureOffset(math::Vec2 offset) {
    const math::Vec2 s = mainTextureScale();
    SetVector("_MainTex_ST", {s.x, s.y, offset.x, offset.y});
}

// The pointer leads into properties_, so it must not be kept across a Set, which may grow the list
// and move its elements.
const Material::Value* Material::Find(std::string_view n) const {
    for (const Property& p : properties_)
        if (p.name == n) return &p.value;
    return nullptr;
}

void Material::Set(std::string_view n, Value value) {
    // Counts even when the new value equals the old one, so needless sets still make caches
    // refresh.
    ++version_;
    for (Property& p : properties_) {
        if (p.name == n) {
            p.value = std::move(value);
            return;
        }
    }
    properties_.push_back({std::string(n), std::move(value)});
}

void Material::SetColor(std::string_view n, math::Color v) { Set(n, v); }
void Material::SetVector(std::string_view n, math::Vec4 v) { Set(n, v); }
void Material::SetFloat(std::string_view n, float v) { Set(n, v); }
void Material::SetMatrix(std::string_view n, const math::Mat4& v) { Set(n, v); }
void Material::SetTexture(std::string_view n, TexturePtr v) { Set(n, std::move(v)); }

math::Color Material::GetColor(std::string_view n) const {
    if (const Value* v = Find(n))
        if (auto* c = std::get_if<math::Color>(v)) return *c;
    return n == "_Color" ? math::Color::White() : math::Color::Clear();
}
math::Vec4 Material::GetVector(std::string_view n) const {
    if (const Value* v = Find(n))
        if (auto* c = std::get_if<math::Vec4>(v)) return *c;
    return {};
}
float Material::GetFloat(std::string_view n) const {
    if (const Value* v = Find(n))
        if (auto* f = std::get_if<float>(v)) return *f;
    return 0;
}
math::Mat4 Material::GetMatrix(std::string_view n) const {
    if (const Value* v = Find(n))
        if (auto* m = std::get_if<math::Mat4>(v)) return *m;
    return math::Mat4::Identity();
}
TexturePtr Material::GetTexture(std::string_view n) const {
    if (const Value* v = Find(n))
        if (auto* t = std::get_if<TexturePtr>(v)) return *t;
    return nullptr;
}
bool Material::HasProperty(std::string_view n) const { return Find(n) != nullptr; }

void Material::EnableKeyword(std::string_view k) {
    // Keeping keywords unique lets DisableKeyword erase a single entry and be done; a repeated
    // enable also leaves the version alone.
    if (IsKeywordEnabled(k)) return;
    keywords_.emplace_back(k);
    ++version_;
}
void Material::DisableKeyword(std::string_view k) {
    auto it = std::find(keywords_.begin(), keywords_.end(), k);
    if (it == keywords_.end()) return;
    keywords_.erase(it);
    ++version_;
}
bool Material::IsKeywordEnabled(std::string_view k) const {
    return std::find(keywords_.begin(), keywords_.end(), k) != keywords_.end();
}

void Material::CopyPropertiesFrom(const Material& other) {
    shader_ = other.shader_;
    properties_ = other.properties_;
    keywords_ = other.keywords_;
    main_array_ = other.main_array_;
    // Steps this material's own counter instead of taking the other's, whose number might equal
    // one a cache has already seen here.
    ++version_;
}

}  // namespace engine
