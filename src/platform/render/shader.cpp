/*
 * Keeps a process-wide table of shaders by name and fills in the built-in ones on first use. Find,
 * Names and Register each run AddBuiltins before touching the table, so no setup call is needed. A
 * shader made with Create is not in the table until it is passed to Register. Find returns the
 * shared object itself, so a changed default is seen by every holder of that shader.
 */
#include "platform/render/shader.h"

#include <map>

#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/render/shaders/builtin_shaders.h"

namespace platform {
namespace {

struct Registry {
    std::map<std::string, ShaderPtr> shaders;
    bool builtinsAdded = false;
};

Registry& State() {
    static Registry registry;
    // The reset also clears builtinsAdded, so the next lookup builds the built-ins afresh; shaders
    // added through Register must be registered again.
    AddProcessReset(&registry, [] { registry = Registry{}; });
    return registry;
}

ShaderPtr Make(const char* name, const char* source, BlendMode blend, bool zWrite, CullMode cull,
               bool zTest = true) {
    ShaderPass pass;
    pass.zTest = zTest;
    pass.source = source;
    pass.blend = blend;
    pass.zWrite = zWrite;
    pass.cull = cull;
    auto s = std::make_shared<Shader>(name, std::vector<ShaderPass>{pass});
    // Unlisted uniforms read zero, and most built-in sources multiply by _Color, so a material
    // that leaves it unset would otherwise come out black.
    s->defaults["_Color"] = Vec4(1);
    return s;
}

void AddBuiltins(Registry& r) {
    r.builtinsAdded = true;
    auto lit = Make("Atelier/Lit", shaders::kLit, BlendMode::Opaque, true, CullMode::Back);
    // With 0.5, a face edge-on to a light gets (0 + 0.5) / 1.5, a third, before the smoothstep,
    // and light runs out at a dot product of -0.5.
    lit->defaults["_Wrap"] = Vec4(0.5f);
    lit->defaults["_Specular"] = Vec4(0.12f);
    lit->defaults["_Smoothness"] = Vec4(0.35f);
    lit->defaults["_Rim"] = Vec4(1);
    lit->textureDefaults["_PaintTex"] = Color::Clear();
    r.shaders[lit->Name()] = lit;

    auto litTransparent =
        Make("Atelier/LitTransparent", shaders::kLit, BlendMode::Alpha, false, CullMode::Back);
    // Copied once lit's own defaults are complete; later changes to one shader's maps do not reach
    // the other.
    litTransparent->defaults = lit->defaults;
    litTransparent->textureDefaults = lit->textureDefaults;
    r.shaders[litTransparent->Name()] = litTransparent;

    auto gem = Make("Atelier/Gem", shaders::kGem, BlendMode::Opaque, true, CullMode::Back);
    gem->defaults["_Sparkle"] = Vec4(1);
    gem->defaults["_SparkleSpeed"] = Vec4(0.7f);
    gem->defaults["_Fire"] = Vec4(0.3f);
    r.shaders[gem->Name()] = gem;

    auto unlit = Make("Atelier/Unlit", shaders::kUnlit, BlendMode::Opaque, true, CullMode::Back);
    unlit->castShadows = false;  // backdrops and flat cards
    r.shaders[unlit->Name()] = unlit;
    r.shaders["Atelier/Transparent"] =
        Make("Atelier/Transparent", shaders::kUnlit, BlendMode::Alpha, false, CullMode::Off);
    r.shaders["Atelier/Particle"] =
        Make("Atelier/Particle", shaders::kParticle, BlendMode::Alpha, false, CullMode::Off);
    r.shaders["Atelier/ParticleAdditive"] = Make("Atelier/ParticleAdditive", shaders::kParticle,
                                                 BlendMode::Additive, false, CullMode::Off);
    r.shaders["Atelier/Line"] =
        Make("Atelier/Line", shaders::kLine, BlendMode::Alpha, false, CullMode::Off);
    r.shaders["Atelier/UI"] =
        Make("Atelier/UI", shaders::kUI, BlendMode::Alpha, false, CullMode::Off, false);
}

}  // namespace

// The queue and shadow flag are set in the body because they are declared before passes, which
// IsTransparent reads. Both are public starting values that can be overridden, as AddBuiltins does
// for Unlit.
Shader::Shader(std::string n, std::vector<ShaderPass> p)
    : name(std::move(n)), passes(std::move(p)) {
    renderQueue = IsTransparent() ? kQueueTransparent : kQueueOpaque;
    castShadows = !IsTransparent();
}

ShaderPtr Shader::Create(std::string name, std::string source, BlendMode blend) {
    ShaderPass pass;
    pass.source = std::move(source);
    pass.blend = blend;
    pass.zWrite = blend == BlendMode::Opaque;
    return std::make_shared<Shader>(std::move(name), std::vector<ShaderPass>{pass});
}

ShaderPtr Shader::Create(std::string name, ShaderPass pass) {
    return std::make_shared<Shader>(std::move(name), std::vector<ShaderPass>{std::move(pass)});
}

// The first pass decides for the whole shader: an opaque pass followed by a blended one counts as
// opaque, and so does an empty pass list.
bool Shader::IsTransparent() const {
    return !passes.empty() && passes[0].blend != BlendMode::Opaque;
}

ShaderPtr Shader::Find(const std::string& name) {
    auto& r = State();
    if (!r.builtinsAdded) AddBuiltins(r);
    auto it = r.shaders.find(name);
    if (it != r.shaders.end()) return it->second;
    Log("render: no shader named \"" + name + "\"");
    return nullptr;
}

std::vector<std::string> Shader::Names() {
    auto& r = State();
    if (!r.builtinsAdded) AddBuiltins(r);
    std::vector<std::string> names;
    for (const auto& entry : r.shaders) names.push_back(entry.first);
    return names;
}

void Shader::Register(ShaderPtr shader) {
    if (!shader) return;
    auto& r = State();
    // Built-ins go in first so that a shader registered under one of their names replaces it;
    // added later, they would overwrite the caller's.
    if (!r.builtinsAdded) AddBuiltins(r);
    // std::move is only a cast here; the pointer is emptied inside the assignment, after Name()
    // has supplied the key.
    r.shaders[shader->Name()] = std::move(shader);
}

}  // namespace platform
