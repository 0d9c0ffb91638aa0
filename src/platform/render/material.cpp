/*
 * Keeps a material's values in one name-keyed map of variants and passes a chosen pass on to
 * Graphics. A setter replaces whatever its name held, type included, while a typed getter falls
 * back to its default when the name is missing or holds another type. Only vectors and colours
 * read as each other. Shader and queue lookups tolerate a null shader, since the field is public
 * and can be cleared after construction.
 */
#include "platform/render/material.h"

#include "platform/core/log.h"
#include "platform/render/graphics.h"

namespace platform {
namespace {
template <class T>
const T* Find(const std::map<std::string, MaterialValue, std::less<>>& props,
              std::string_view name) {
    auto it = props.find(name);
    // get_if yields null for an entry of another type, so a type mismatch reads just like a
    // missing name. The pointer aims into the map and is good only until that entry is changed or
    // erased.
    return it == props.end() ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

Material::Material(ShaderPtr s) : shader(s ? std::move(s) : Shader::Find("Atelier/Lit")) {}

MaterialPtr Material::Create(const std::string& shaderName, Color color) {
    auto m = std::make_shared<Material>(Shader::Find(shaderName));
    m->SetColor(color);
    return m;
}

int Material::RenderQueue() const {
    // Zero is a real override; any negative value, not just -1, defers to the shader.
    if (renderQueue >= 0) return renderQueue;
    return shader ? shader->renderQueue : Shader::kQueueOpaque;
}

void Material::SetFloat(std::string_view p, float v) {
    properties.insert_or_assign(std::string(p), v);
}
void Material::SetVector(std::string_view p, Vec4 v) {
    properties.insert_or_assign(std::string(p), v);
}
void Material::SetColor(std::string_view p, Color v) {
    properties.insert_or_assign(std::string(p), v);
}
void Material::SetMatrix(std::string_view p, const Mat4& v) {
    properties.insert_or_assign(std::string(p), v);
}
void Material::SetTexture(std::string_view p, TexturePtr t) {
    properties.insert_or_assign(std::string(p), std::move(t));
}
// Both texture kinds share one entry per name: after a render texture is set as "_MainTex",
// GetTexture("_MainTex") returns null and only GetRenderTexture finds it.
void Material::SetTexture(std::string_view p, RenderTexturePtr t) {
    properties.insert_or_assign(std::string(p), std::move(t));
}
void Material::ClearProperty(std::string_view p) {
    if (auto it = properties.find(p); it != properties.end()) properties.erase(it);
}

float Material::GetFloat(std::string_view p) const {
    if (auto* f = Find<float>(properties, p)) return *f;
    return 0;
}

Vec4 Material::GetVector(std::string_view p) const {
    if (auto* v = Find<Vec4>(properties, p)) return *v;
    if (auto* c = Find<Color>(properties, p)) return {c->r, c->g, c->b, c->a};
    return Vec4(0);
}

Color Material::GetColor(std::string_view p) const {
    if (auto* c = Find<Color>(properties, p)) return *c;
    if (auto* v = Find<Vec4>(properties, p)) return {v->x, v->y, v->z, v->w};
    return Color::White();
}

Mat4 Material::GetMatrix(std::string_view p) const {
    if (auto* m = Find<Mat4>(properties, p)) return *m;
    return Mat4(1);
}

TexturePtr Material::GetTexture(std::string_view p) const {
    if (auto* t = Find<TexturePtr>(properties, p)) return *t;
    return nullptr;
}

RenderTexturePtr Material::GetRenderTexture(std::string_view p) const {
    if (auto* t = Find<RenderTexturePtr>(properties, p)) return *t;
    return nullptr;
}

bool Material::HasProperty(std::string_view p) const {
    // True for a value of any type, so a typed getter may still return its default.
    return properties.find(p) != properties.end();
}

bool Material::SetPass(int pass) {
    if (!shader || pass < 0 || pass >= shader->PassCount()) {
        Log("render: material \"" + name + "\" (shader \"" + (shader ? shader->Name() : "none") +
            "\") has no pass " + std::to_string(pass));
        return false;
    }
    Graphics::SetActivePass(*this, pass);
    return true;
}

}  // namespace platform
