#pragma once
// A material is a shader plus named properties ("_Color", "_MainTex", "_PaintTex", ...).
// Copying a material gives an independent instance with the same shader and values;
// renderers hand out such copies as their own materials (see renderer.h).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/math.h"
#include "platform/render/render_texture.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace platform {

using MaterialValue = std::variant<float, Vec4, Color, Mat4, TexturePtr, RenderTexturePtr>;

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
public:
    // A null shader falls back to "Atelier/Lit".
    explicit Material(ShaderPtr shader);
    Material() : Material(nullptr) {}
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;
    // Shader by name (see Shader::Find); an unknown name logs and uses the lit shader.
    static MaterialPtr Create(const std::string& shaderName, Color color = Color::White());

    std::string name;
    ShaderPtr shader;
    int renderQueue = -1;  // -1: the shader's queue
    int RenderQueue() const;

    void SetFloat(std::string_view property, float value);
    void SetVector(std::string_view property, Vec4 value);
    void SetColor(std::string_view property, Color value);
    void SetMatrix(std::string_view property, const Mat4& value);
    void SetTexture(std::string_view property, TexturePtr texture);
    void SetTexture(std::string_view property, RenderTexturePtr texture);
    void ClearProperty(std::string_view property);

    // Missing properties read as zero (colours as white, textures as null).
    float GetFloat(std::string_view property) const;
    Vec4 GetVector(std::string_view property) const;
    Color GetColor(std::string_view property) const;
    Mat4 GetMatrix(std::string_view property) const;
    TexturePtr GetTexture(std::string_view property) const;
    RenderTexturePtr GetRenderTexture(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    // Short-hands for "_Color" and "_MainTex".
    Color GetColor() const { return GetColor("_Color"); }
    void SetColor(Color value) { SetColor("_Color", value); }
    void SetMainTexture(TexturePtr texture) { SetTexture("_MainTex", std::move(texture)); }

    // Makes a pass of this material the active one for Graphics::DrawMeshNow; false
    // (logged) when the shader has no such pass.
    bool SetPass(int pass);

    const std::map<std::string, MaterialValue, std::less<>>& Properties() const {
        return properties;
    }

private:
    std::map<std::string, MaterialValue, std::less<>> properties;
};

}  // namespace platform
