#pragma once
// Shaders: GLSL sources kept in the repo (shaders/*.h), one program per pass, each of
// which must compile both as GLSL 330 core (desktop) and as GLSL ES 3.00 (WebGL 2): no
// #version line, no implicit int-to-float conversions, no desktop-only built-ins. A pass
// source holds both stages, the vertex stage under `#ifdef VERTEX` and the fragment stage
// under `#ifdef FRAGMENT`. The renderer puts the backend's version header ("330 core", or
// "300 es" with highp default precisions) and this prelude first (explicit attribute
// locations, no legacy built-ins); a test compiles every registered shader as ES too:
//   uniform mat4 _ObjectToWorld, _WorldToObject, _MatrixV, _MatrixP, _MatrixVP, _MatrixMVP;
//   uniform vec4 _WorldSpaceCameraPos, _Time (seconds, 0, 0, 0);
//   vertex inputs: a_Position (0), a_Normal (1), a_UV0 (2), a_UV1 (3), a_Color (4);
// then the shared library shaders::kCommon (ObjectVertex for skinned meshes, the shadow
// lookup, ToneMap; see builtin_shaders.h). A vertex stage that calls ObjectVertex instead
// of reading a_Position / a_Normal is skinned on skinned renderers for free.
// Material properties reach the uniform of the same name ("_Color", "_MainTex").
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gpu_slot.h"

namespace platform {

enum class BlendMode { Opaque, Alpha, Premultiplied, Additive };
enum class CullMode { Back, Front, Off };

struct ShaderPass {
    std::string source;
    BlendMode blend = BlendMode::Opaque;
    bool zWrite = true;
    bool zTest = true;
    CullMode cull = CullMode::Back;
};

class Shader;
using ShaderPtr = std::shared_ptr<Shader>;

class Shader {
public:
    // Render queues: opaque geometry first, then transparent back to front.
    static constexpr int kQueueOpaque = 2000;
    static constexpr int kQueueTransparent = 3000;

    Shader(std::string name, std::vector<ShaderPass> passes);
    // One pass; transparent blends do not write depth. Texture-space passes (painting by
    // UV) want the ShaderPass form with cull = CullMode::Off, as UV layouts wind both ways.
    static ShaderPtr Create(std::string name, std::string source,
                            BlendMode blend = BlendMode::Opaque);
    static ShaderPtr Create(std::string name, ShaderPass pass);

    // Registered shaders by name; the built-ins are always there: "Atelier/Lit" (and
    // "Atelier/LitTransparent"), "Atelier/Gem", "Atelier/Unlit", "Atelier/Transparent",
    // "Atelier/Particle", "Atelier/ParticleAdditive", "Atelier/Line", "Atelier/UI".
    // Null with a log line for an unknown name. Register replaces a shader of the same name.
    static ShaderPtr Find(const std::string& name);
    static void Register(ShaderPtr shader);
    // Names of every registered shader, the built-ins included.
    static std::vector<std::string> Names();

    const std::string& Name() const { return name; }
    int PassCount() const { return static_cast<int>(passes.size()); }
    const ShaderPass& Pass(int index) const { return passes.at(index); }
    bool IsTransparent() const;

    int renderQueue;
    // Whether renderers with this shader go into the shadow map (opaque shaders do unless
    // they say otherwise; unlit backdrops do not).
    bool castShadows;
    // Values of float and vector uniforms that a material leaves unset (floats in x);
    // anything not listed reads zero.
    std::map<std::string, Vec4> defaults;
    // What a sampler reads when its material sets no texture: plain white, unless a
    // colour is given here (the paint overlay defaults to clear so it shows nothing).
    std::map<std::string, Color> textureDefaults;

    // Compiled programs, one per pass (empty headless).
    mutable GpuSlot gpu;

private:
    std::string name;
    std::vector<ShaderPass> passes;
};

}  // namespace platform
