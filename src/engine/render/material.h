// Material: how a surface is drawn: a shader, a colour, a main texture, and any number of named
// colour, vector, float, matrix and texture properties and keywords the shader reads. Renderers
// hold materials through std::shared_ptr, so one material shared by several renderers changes
// them all; MeshRenderer::material() makes a renderer its own copy when that is wanted.
//
// Shaders and what they read:
//   Standard     lit by the sun and ambient light, shadowed: "_Color", "_MainTex", "_MainTex_ST"
//   Unlit        "_Color", "_MainTex", "_MainTex_ST" without lighting
//   Transparent  as Standard, blended by alpha and drawn after opaque surfaces
//   SkyboxGradient  see sky_material.h
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/image.h"
#include "engine/render/texture_array.h"
#include "math/color.h"
#include "math/mat4.h"
#include "math/vec2.h"
#include "math/vec4.h"

namespace engine {

enum class MaterialShader : std::uint8_t { Standard, Unlit, Transparent, SkyboxGradient };

// The shader's name as data files spell it ("Standard", "Unlit", "Transparent",
// "Skybox/Gradient"); unknown names give nullopt-like false through ParseMaterialShader.
std::string_view MaterialShaderName(MaterialShader shader);
bool ParseMaterialShader(std::string_view name, MaterialShader& out);

using TexturePtr = std::shared_ptr<const Image>;

class Material {
public:
    explicit Material(MaterialShader shader = MaterialShader::Standard, std::string name = "Material");

    std::string name;
    MaterialShader shader() const { return shader_; }
    void SetShader(MaterialShader shader) { shader_ = shader; }
    bool IsTransparent() const { return shader_ == MaterialShader::Transparent; }

    // "_Color" (white by default) and "_MainTex" (none by default: plain colour).
    math::Color color() const { return GetColor("_Color"); }
    void SetColor(math::Color c) { SetColor("_Color", c); }
    TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(TexturePtr texture) { SetTexture("_MainTex", std::move(texture)); }
    // "_MainTex_ST": tiling in xy, offset in zw.
    math::Vec2 mainTextureScale() const;
    math::Vec2 mainTextureOffset() const;
    void SetMainTextureScale(math::Vec2 scale);
    void SetMainTextureOffset(math::Vec2 offset);

    // The layered main texture of a material that stands for several (see texture_array.h);
    // when set, it is drawn instead of "_MainTex", each vertex taking its mesh's layer.
    const TextureArrayPtr& mainTextureArray() const { return main_array_; }
    void SetMainTextureArray(TextureArrayPtr array) {
        main_array_ = std::move(array);
        ++version_;
    }

    // Named properties. A getter for a name that was never set (or was set with another type)
    // gives the documented default: white for "_Color", otherwise black/transparent colour,
    // zero vector, 0, identity matrix, null texture.
    void SetColor(std::string_view name, math::Color value);
    void SetVector(std::string_view name, math::Vec4 value);
    void SetFloat(std::string_view name, float value);
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    void SetMatrix(std::string_view name, const math::Mat4& value);
    void SetTexture(std::string_view name, TexturePtr value);
    math::Color GetColor(std::string_view name) const;
    math::Vec4 GetVector(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    math::Mat4 GetMatrix(std::string_view name) const;
    TexturePtr GetTexture(std::string_view name) const;
    bool HasProperty(std::string_view name) const;
    std::size_t propertyCount() const { return properties_.size(); }

    // Keywords switch shader features on and off; names are case-sensitive.
    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    void SetKeyword(std::string_view keyword, bool enabled) {
        enabled ? EnableKeyword(keyword) : DisableKeyword(keyword);
    }
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& shaderKeywords() const { return keywords_; }

    // Copies shader, properties and keywords from another material (name stays).
    void CopyPropertiesFrom(const Material& other);

    // Bumped on every change, so caches built from the properties know when to refresh.
    std::uint64_t version() const { return version_; }

private:
    using Value = std::variant<math::Color, math::Vec4, float, math::Mat4, TexturePtr>;
    struct Property {
        std::string name;
        Value value;
    };
    const Value* Find(std::string_view name) const;
    void Set(std::string_view name, Value value);

    MaterialShader shader_;
    std::vector<Property> properties_;
    std::vector<std::string> keywords_;
    TextureArrayPtr main_array_;
    std::uint64_t version_ = 1;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
