/*
 * Keeps the GLSL of the workshop's passes as raw strings, each holding both stages behind VERTEX
 * and FRAGMENT guards, and pairs them with render state, default uniforms and a name in the shader
 * registry. The sources use names they never declare, such as a_Position, _MatrixVP and ToneMap,
 * so they compile only behind the text the device puts in front. Register turns three sources and
 * the built-in line source into five shaders, and has to run before any of them is looked up by
 * name.
 */
#include "workshop/workshop_shaders.h"

#include "platform/core/process.h"
#include "platform/render/shader.h"
#include "platform/render/shaders/builtin_shaders.h"

namespace game::workshop_shaders {

// Rasterises in texture space: UV (0.25, 0.5) lands at (-0.5, 0) in the target, while the camera
// projection travels along as v_Clip and is divided per fragment, after the w test. Each early
// return leaves the copied paint in fragColor. Colour is kept unpremultiplied, hence the division
// by outA: brush alpha 0.5 over paint alpha 0.5 gives 0.75. The return on a <= 0 keeps outA above
// zero. _MainTex must not be the texture being drawn to, since a pass cannot reliably read its own
// target.
const char* const kUVBrushSource = R"glsl(
#ifdef VERTEX
uniform mat4 _PMatrix;
uniform mat4 _MVMatrix;
out vec2 v_UV;
out vec4 v_Clip;
out float v_Facing;
void main() {
    vec4 view = _MVMatrix * vec4(a_Position, 1.0);
    vec3 normal = mat3(_MVMatrix) * a_Normal;
    // Towards the eye (at the view origin) means a positive facing.
    v_Facing = dot(normalize(normal + vec3(1e-6)), normalize(-view.xyz + vec3(1e-6)));
    v_Clip = _PMatrix * view;
    v_UV = a_UV0;
    gl_Position = vec4(a_UV0 * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _BrushTex;
uniform vec4 _BrushColor;
uniform vec4 _BrushUVRect;
uniform vec4 _BrushUVClamp;
in vec2 v_UV;
in vec4 v_Clip;
in float v_Facing;
out vec4 fragColor;
void main() {
    vec4 paint = texture(_MainTex, v_UV);
    fragColor = paint;
    if (v_Clip.w <= 0.0) return;
    vec2 screen = v_Clip.xy / v_Clip.w * 0.5 + 0.5;
    if (screen.x < _BrushUVClamp.x || screen.y < _BrushUVClamp.y ||
        screen.x > _BrushUVClamp.z || screen.y > _BrushUVClamp.w) return;
    vec2 inBrush = (screen - _BrushUVRect.xy) / max(_BrushUVRect.zw, vec2(1e-6));
    vec4 brush = _BrushColor * texture(_BrushTex, inBrush);
    // Surfaces turned away get nothing; grazing ones fade in, so strokes end softly.
    float a = clamp(brush.a * smoothstep(0.02, 0.25, v_Facing), 0.0, 1.0);
    if (a <= 0.0) return;
    float outA = a + paint.a * (1.0 - a);
    vec3 rgb = (brush.rgb * a + paint.rgb * paint.a * (1.0 - a)) / outA;
    fragColor = vec4(rgb, outA);
}
#endif
)glsl";

// Normals go through the inverse transpose, so uneven scaling does not tilt them. Diffuse light
// wraps past the terminator: at a right angle to the light, (0 + 0.5) / 1.5 is 0.33, which
// smoothstep turns into about 0.26. Only light 0 is shadowed; its tint colours both diffuse and
// highlight, and the highlight is also scaled by visibility. The loop stops at four because the
// light arrays hold four, whatever _LightCount says.
const char* const kPaintedWoodSource = R"glsl(
#ifdef VERTEX
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV0;
out vec4 v_Color;
out vec4 v_ShadowCoord;
void main() {
    vec3 position, normal;
    ObjectVertex(position, normal);
    vec4 world = _ObjectToWorld * vec4(position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = transpose(mat3(_WorldToObject)) * normal;
    v_UV0 = a_UV0;
    v_Color = a_Color;
    v_ShadowCoord = ShadowCoord(world.xyz, v_Normal);
    gl_Position = _MatrixVP * world;
}
#endif
#ifdef FRAGMENT
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV0;
in vec4 v_Color;
in vec4 v_ShadowCoord;
out vec4 fragColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _PaintTex;
uniform float _Gloss;
uniform int _LightCount;
uniform vec4 _LightDir[4];
uniform vec4 _LightColor[4];
uniform vec4 _AmbientSky;
uniform vec4 _AmbientGround;
uniform vec4 _RimColor;
uniform float _FlatFaces;
void main() {
    vec3 toEye = normalize(_WorldSpaceCameraPos.xyz - v_WorldPos);
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
    if (_FlatFaces > 0.5) {
        // The revolved slab's normals point away from the axis as a round body's would,
        // so its broad faces would turn from the key light: a face is shaded as the
        // plane it is, the side towards the eye.
        vec3 g = cross(dFdx(v_WorldPos), dFdy(v_WorldPos));
        if (dot(g, g) > 1e-12) n = faceforward(normalize(g), -toEye, normalize(g));
    }
    vec3 wood = (_Color * v_Color * texture(_MainTex, v_UV0)).rgb;
    vec4 paint = texture(_PaintTex, v_UV0);
    vec3 albedo = mix(wood, paint.rgb, paint.a);
    vec3 light = mix(_AmbientGround.rgb, _AmbientSky.rgb, n.y * 0.5 + 0.5) * _AmbientSky.a;
    vec3 highlight = vec3(0.0);
    // Painted wood is lacquered: a tighter, brighter highlight where the paint is.
    float shininess = mix(12.0, 64.0, paint.a);
    float strength = _Gloss * mix(0.5, 1.0, paint.a);
    float visibility = _LightCount > 0 ? ShadowVisibility(v_ShadowCoord) : 1.0;
    for (int i = 0; i < 4; ++i) {
        if (i >= _LightCount) break;
        vec3 toLight = -_LightDir[i].xyz;
        vec3 lightColor = _LightColor[i].rgb;
        float lit = 1.0;
        if (i == 0) {
            lightColor *= ShadowTint(visibility);
            lit = visibility;
        }
        float wrapped = clamp((dot(n, toLight) + 0.5) / 1.5, 0.0, 1.0);
        light += lightColor * smoothstep(0.0, 1.0, wrapped);
        vec3 h = normalize(toLight + toEye);
        highlight += lightColor * (pow(max(dot(n, h), 0.0), shininess) * strength * lit);
    }
    float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 4.0) * _RimColor.a;
    fragColor = vec4(ToneMap(albedo * light + highlight + rim * _RimColor.rgb), 1.0);
}
#endif
)glsl";

// Writes _Color unchanged, so how much shows through depends on its alpha and the blend mode of
// the pass.
const char* const kOverlaySource = R"glsl(
#ifdef VERTEX
void main() {
    gl_Position = _MatrixMVP * vec4(a_Position, 1.0);
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    fragColor = _Color;
}
#endif
)glsl";

void Register() {
    // The registry is process-wide and a process reset empties it, so remember per process.
    static bool registered = false;
    // Runs ahead of the early return, so each call hands the hook over with the same flag address.
    // The lambda needs no capture because the flag is static.
    platform::AddProcessReset(&registered, [] { registered = false; });
    if (registered) return;
    registered = true;

    platform::ShaderPass brush;
    brush.source = kUVBrushSource;
    brush.blend = platform::BlendMode::Opaque;  // the pass blends itself, reading _MainTex
    // Every vertex is placed at depth 0, so depth carries no information about which texel should
    // win.
    brush.zTest = false;
    brush.zWrite = false;
    brush.cull = platform::CullMode::Off;  // UV layouts wind both ways
    auto brushShader = platform::Shader::Create(kUVBrushName, brush);
    brushShader->defaults["_BrushColor"] = platform::Vec4(1);
    platform::Shader::Register(brushShader);

    platform::ShaderPass wood;
    wood.source = kPaintedWoodSource;
    auto woodShader = platform::Shader::Create(kPaintedWoodName, wood);
    woodShader->defaults["_Color"] = platform::Vec4(1);
    // Bare wood uses half of this, 0.125, and fully painted wood all of it; the shader mixes
    // between the two by paint alpha.
    woodShader->defaults["_Gloss"] = platform::Vec4(0.25f);
    // With alpha 0 the shader's mix returns plain wood, so an unpainted piece needs no paint
    // texture of its own.
    woodShader->textureDefaults["_PaintTex"] = platform::Color::Clear();
    platform::Shader::Register(woodShader);

    platform::ShaderPass overlay;
    overlay.source = kOverlaySource;
    overlay.blend = platform::BlendMode::Alpha;
    overlay.zTest = false;
    overlay.zWrite = false;
    overlay.cull = platform::CullMode::Off;
    auto overlayShader = platform::Shader::Create(kOverlayName, overlay);
    overlayShader->defaults["_Color"] = platform::Vec4(1);
    platform::Shader::Register(overlayShader);

    // Reuses the pass value from above with only culling changed, so an edit to its blend or depth
    // settings reaches this shader and the line shader too.
    overlay.cull = platform::CullMode::Back;
    auto solidShader = platform::Shader::Create(kOverlaySolidName, overlay);
    solidShader->defaults["_Color"] = platform::Vec4(1);
    platform::Shader::Register(solidShader);

    platform::ShaderPass line = overlay;
    line.source = platform::shaders::kLine;
    // The copy was taken after culling had been set to Back, so it has to be turned off again
    // here.
    line.cull = platform::CullMode::Off;
    auto lineShader = platform::Shader::Create(kGuideLineName, line);
    lineShader->defaults["_Color"] = platform::Vec4(1);
    platform::Shader::Register(lineShader);
}

}  // namespace game::workshop_shaders
