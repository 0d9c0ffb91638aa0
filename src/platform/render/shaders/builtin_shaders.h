#pragma once
// Sources of the built-in shaders (see shader.h for the prelude each one gets).
// Kept GLES 3 friendly: explicit locations, no legacy built-ins, plain loops.

namespace platform::shaders {

// The library every pass gets after the prelude: the skinned or plain object vertex, the
// shadow lookup and the tone curve. Unused parts cost nothing (the compiler drops them).
//   vertex:   void ObjectVertex(out vec3 position, out vec3 normal)  a_Position / a_Normal,
//             skinned by the bone palette in the renderer's skinned variant (SKINNED);
//             vec4 ShadowCoord(vec3 worldPos, vec3 worldNormal)
//   fragment: float ShadowVisibility(vec4 shadowCoord)  1 lit .. 0 in the key light's shadow
//             vec3 ShadowTint(float visibility)       what the key light's colour becomes
//             vec3 ToneMap(vec3 color)                exposure and a gentle shoulder
inline constexpr const char* kCommon = R"glsl(
uniform vec4 _ToneParams;    // exposure, shoulder start (1: no shoulder)
uniform vec4 _ShadowParams;  // on, texel size in uv, blur radius in texels, normal offset
uniform vec4 _ShadowColor;   // the key light's colour factor in full shadow
uniform mat4 _WorldToShadow;
#ifdef VERTEX
#ifdef SKINNED
layout(location = 5) in vec4 a_BoneIndices;
layout(location = 6) in vec4 a_BoneWeights;
// Three rows of each bone's affine matrix: 64 bones take 192 of the 256 vectors GLES 3
// promises a vertex stage.
uniform vec4 _Bones[192];
void AddBone(float bone, float weight, vec4 p, vec4 n, inout vec3 position, inout vec3 normal) {
    int b = int(bone) * 3;
    vec4 r0 = _Bones[b];
    vec4 r1 = _Bones[b + 1];
    vec4 r2 = _Bones[b + 2];
    position += weight * vec3(dot(r0, p), dot(r1, p), dot(r2, p));
    normal += weight * vec3(dot(r0, n), dot(r1, n), dot(r2, n));
}
void ObjectVertex(out vec3 position, out vec3 normal) {
    vec4 p = vec4(a_Position, 1.0);
    vec4 n = vec4(a_Normal, 0.0);
    position = vec3(0.0);
    normal = vec3(0.0);
    AddBone(a_BoneIndices.x, a_BoneWeights.x, p, n, position, normal);
    AddBone(a_BoneIndices.y, a_BoneWeights.y, p, n, position, normal);
    AddBone(a_BoneIndices.z, a_BoneWeights.z, p, n, position, normal);
    AddBone(a_BoneIndices.w, a_BoneWeights.w, p, n, position, normal);
}
#else
void ObjectVertex(out vec3 position, out vec3 normal) {
    position = a_Position;
    normal = a_Normal;
}
#endif
// The normal offset keeps lit faces out of their own shadow without a large depth bias.
vec4 ShadowCoord(vec3 worldPos, vec3 worldNormal) {
    vec3 n = worldNormal * inversesqrt(max(dot(worldNormal, worldNormal), 1e-12));
    return _WorldToShadow * vec4(worldPos + n * _ShadowParams.w, 1.0);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2DShadow _ShadowMap;
#ifdef NO_SHADOW
// Draws that no shadow can reach this frame: no taps at all.
float ShadowVisibility(vec4 coord) {
    return 1.0;
}
#else
float ShadowVisibility(vec4 coord) {
    if (_ShadowParams.x < 0.5) return 1.0;
    vec3 c = coord.xyz;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0) return 1.0;
    // Receivers past the farthest caster must compare at 1. GL clamps the reference for a
    // fixed-point depth map, but ANGLE on SwiftShader keeps DEPTH_COMPONENT24 as a float
    // depth and does not, which shadowed the whole floor behind the casters.
    c.z = clamp(c.z, 0.0, 1.0);
    // Four compared bilinear taps on a rotated grid: a soft edge a few texels wide.
    float r = _ShadowParams.y * _ShadowParams.z;
    float s = texture(_ShadowMap, vec3(c.xy + vec2(-0.38, -0.92) * r, c.z));
    s += texture(_ShadowMap, vec3(c.xy + vec2(0.92, -0.38) * r, c.z));
    s += texture(_ShadowMap, vec3(c.xy + vec2(0.38, 0.92) * r, c.z));
    s += texture(_ShadowMap, vec3(c.xy + vec2(-0.92, 0.38) * r, c.z));
    return s * 0.25;
}
#endif
vec3 ShadowTint(float visibility) {
    return mix(_ShadowColor.rgb, vec3(1.0), visibility);
}
// Below the shoulder colours stay exactly as lit; above it the brightest channel rolls
// off towards 1 and the others keep their ratio to it, so bright pastels keep their hue
// instead of clipping to white.
vec3 ToneMap(vec3 color) {
    vec3 c = max(color * _ToneParams.x, vec3(0.0));
    float knee = _ToneParams.y;
    float m = max(c.r, max(c.g, c.b));
    if (knee < 1.0 && m > knee) {
        float span = 1.0 - knee;
        c *= (knee + span * (1.0 - exp((knee - m) / span))) / m;
    }
    return c;
}
#endif
)glsl";

// Soft lighting for flat-coloured low-poly models: wrapped diffuse from up to four
// directional lights (light 0 is the key light when it casts the shadow), hemispheric
// sky/ground ambient, a thin rim (_Rim scales it: 0 on floors and walls), a soft highlight,
// the tone curve, then fog. Vertex colours multiply the base colour (baked occlusion).
// _MainTex tints the base colour; _PaintTex is laid over it by its alpha (uv channel 0,
// or channel 1 when _PaintUV is 1).
inline constexpr const char* kLit = R"glsl(
#ifdef VERTEX
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV0;
out vec2 v_UV1;
out vec4 v_Color;
out vec4 v_ShadowCoord;
void main() {
    vec3 position, normal;
    ObjectVertex(position, normal);
    vec4 world = _ObjectToWorld * vec4(position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = transpose(mat3(_WorldToObject)) * normal;
    v_UV0 = a_UV0;
    v_UV1 = a_UV1;
    v_Color = a_Color;
    v_ShadowCoord = ShadowCoord(world.xyz, v_Normal);
    gl_Position = _MatrixVP * world;
}
#endif
#ifdef FRAGMENT
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV0;
in vec2 v_UV1;
in vec4 v_Color;
in vec4 v_ShadowCoord;
out vec4 fragColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _PaintTex;
uniform float _PaintUV;
uniform float _Wrap;
uniform float _Specular;
uniform float _Smoothness;
uniform float _Rim;
uniform vec4 _Emission;
uniform int _LightCount;
uniform vec4 _LightDir[4];
uniform vec4 _LightColor[4];
uniform vec4 _AmbientSky;     // rgb, a = intensity
uniform vec4 _AmbientGround;
uniform vec4 _RimColor;       // rgb, a = strength
uniform vec4 _FogColor;       // a = 1 when fog is on
uniform vec4 _FogParams;      // start, 1 / (end - start)
void main() {
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
    vec4 base = _Color * v_Color * texture(_MainTex, v_UV0);
    vec4 paint = texture(_PaintTex, _PaintUV > 0.5 ? v_UV1 : v_UV0);
    vec3 albedo = mix(base.rgb, paint.rgb, paint.a);
    vec3 toEye = normalize(_WorldSpaceCameraPos.xyz - v_WorldPos);

    vec3 ambient = mix(_AmbientGround.rgb, _AmbientSky.rgb, n.y * 0.5 + 0.5) * _AmbientSky.a;
    vec3 diffuse = vec3(0.0);
    vec3 highlight = vec3(0.0);
    float shininess = mix(8.0, 96.0, _Smoothness);
    // Faces the key light cannot reach need no shadow taps: its light there is zero.
    float visibility = 0.0;
    if (_LightCount > 0 && dot(n, -_LightDir[0].xyz) + _Wrap > 0.0)
        visibility = ShadowVisibility(v_ShadowCoord);
    for (int i = 0; i < 4; ++i) {
        if (i >= _LightCount) break;
        vec3 toLight = -_LightDir[i].xyz;
        vec3 lightColor = _LightColor[i].rgb;
        float lit = 1.0;
        if (i == 0) {
            lightColor *= ShadowTint(visibility);
            lit = visibility;
        }
        float wrapped = (dot(n, toLight) + _Wrap) / (1.0 + _Wrap);
        diffuse += lightColor * smoothstep(0.0, 1.0, clamp(wrapped, 0.0, 1.0));
        vec3 h = normalize(toLight + toEye);
        highlight += lightColor * (pow(max(dot(n, h), 0.0), shininess) * _Specular * lit);
    }
    float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 4.0) * _RimColor.a * _Rim;
    vec3 color = albedo * (ambient + diffuse) + highlight + rim * _RimColor.rgb + _Emission.rgb;
    color = ToneMap(color);
    float fog = clamp((length(_WorldSpaceCameraPos.xyz - v_WorldPos) - _FogParams.x) * _FogParams.y, 0.0, 1.0);
    color = mix(color, _FogColor.rgb, fog * _FogColor.a);
    fragColor = vec4(color, base.a);
}
#endif
)glsl";

// Colour × vertex colour × _MainTex, no lighting.
inline constexpr const char* kUnlit = R"glsl(
#ifdef VERTEX
out vec2 v_UV0;
out vec4 v_Color;
void main() {
    vec3 position, normal;
    ObjectVertex(position, normal);
    v_UV0 = a_UV0;
    v_Color = a_Color;
    gl_Position = _MatrixMVP * vec4(position, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 v_UV0;
in vec4 v_Color;
out vec4 fragColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
    fragColor = _Color * v_Color * texture(_MainTex, v_UV0);
}
#endif
)glsl";

// Camera-facing quads: a_Position is the particle's centre in world space, a_UV0 the
// corner (-0.5..0.5), a_UV1 its size and rotation in degrees.
inline constexpr const char* kParticle = R"glsl(
#ifdef VERTEX
out vec2 v_UV0;
out vec4 v_Color;
void main() {
    float a = radians(a_UV1.y);
    vec2 corner = mat2(cos(a), sin(a), -sin(a), cos(a)) * a_UV0 * a_UV1.x;
    vec4 centre = _MatrixV * vec4(a_Position, 1.0);
    v_UV0 = a_UV0 + 0.5;
    v_Color = a_Color;
    gl_Position = _MatrixP * (centre + vec4(corner, 0.0, 0.0));
}
#endif
#ifdef FRAGMENT
in vec2 v_UV0;
in vec4 v_Color;
out vec4 fragColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
    fragColor = _Color * v_Color * texture(_MainTex, v_UV0);
}
#endif
)glsl";

// Camera-facing strips: a_Position is a point of the line, a_Normal the line's direction
// there, a_UV1.x the signed half width; edges fade a little for a soft, smooth line.
inline constexpr const char* kLine = R"glsl(
#ifdef VERTEX
out vec4 v_Color;
out float v_Side;
void main() {
    vec3 p = a_Position;
    vec3 toEye = normalize(_WorldSpaceCameraPos.xyz - p);
    vec3 side = cross(a_Normal, toEye);
    float len = length(side);
    side = len > 1e-5 ? side / len : vec3(0.0, 1.0, 0.0);
    v_Color = a_Color;
    v_Side = sign(a_UV1.x);
    gl_Position = _MatrixVP * vec4(p + side * a_UV1.x, 1.0);
}
#endif
#ifdef FRAGMENT
in vec4 v_Color;
in float v_Side;
out vec4 fragColor;
uniform vec4 _Color;
void main() {
    float edge = 1.0 - smoothstep(0.6, 1.0, abs(v_Side));
    fragColor = _Color * v_Color * vec4(1.0, 1.0, 1.0, edge);
}
#endif
)glsl";

// Canvas draw lists: positions in window pixels through an orthographic _MatrixP,
// straight alpha.
inline constexpr const char* kUI = R"glsl(
#ifdef VERTEX
out vec2 v_UV0;
out vec4 v_Color;
void main() {
    v_UV0 = a_UV0;
    v_Color = a_Color;
    gl_Position = _MatrixP * vec4(a_Position.xy, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 v_UV0;
in vec4 v_Color;
out vec4 fragColor;
uniform sampler2D _MainTex;
void main() {
    fragColor = v_Color * texture(_MainTex, v_UV0);
}
#endif
)glsl";

// Cut gems: every facet (flat, from the screen-space derivatives) picks its colour from
// where the view ray leaves it, so facets change colour as the gem or the camera turns;
// a fresnel edge, and white glints on a few facets at a time that twinkle with _Time.
// _Color tints the body, _Sparkle scales the glints, _SparkleSpeed twinkles per second,
// _Fire how far the facet colours swing from the tint. The glints are the one place the
// picture reaches pure white, so they are added after the tone curve.
inline constexpr const char* kGem = R"glsl(
#ifdef VERTEX
out vec3 v_WorldPos;
out vec3 v_ObjectPos;
void main() {
    vec3 position, normal;
    ObjectVertex(position, normal);
    vec4 world = _ObjectToWorld * vec4(position, 1.0);
    v_WorldPos = world.xyz;
    v_ObjectPos = position;
    gl_Position = _MatrixVP * world;
}
#endif
#ifdef FRAGMENT
in vec3 v_WorldPos;
in vec3 v_ObjectPos;
out vec4 fragColor;
uniform vec4 _Color;
uniform float _Sparkle;
uniform float _SparkleSpeed;
uniform float _Fire;
uniform int _LightCount;
uniform vec4 _LightDir[4];
uniform vec4 _LightColor[4];
uniform vec4 _AmbientSky;
float Hash(vec3 p) {
    p = fract(p * vec3(0.1031, 0.1030, 0.0973));
    p += dot(p, p.yxz + 33.33);
    return fract((p.x + p.y) * p.z);
}
void main() {
    // Facet normals from derivatives: in object space for a steady facet id, in world
    // space for the view. The left-handed frame turns the cross product around.
    vec3 fo = normalize(cross(dFdy(v_ObjectPos), dFdx(v_ObjectPos)));
    vec3 n = normalize(cross(dFdy(v_WorldPos), dFdx(v_WorldPos)));
    vec3 toEye = normalize(_WorldSpaceCameraPos.xyz - v_WorldPos);
    if (dot(n, toEye) < 0.0) { n = -n; fo = -fo; }
    float facet = Hash(floor(fo * 7.0 + 0.5));
    vec3 inside = refract(-toEye, n, 0.42);
    vec3 out1 = reflect(-toEye, n);
    // Light and dark facets that trade places as the view turns: what the reflection
    // sees of the sky, and what the refracted ray meets inside the stone.
    float sky = smoothstep(-0.3, 0.9, out1.y);
    float inner = 0.5 + 0.5 * sin(dot(inside, vec3(5.1, 3.7, -4.3)) + facet * 6.283);
    float light = mix(0.5, 1.2, 0.5 * sky + 0.5 * inner);
    // Pastel fire: the refracted ray's direction swings the hue a little around the tint.
    float band = dot(inside, vec3(0.57, 0.61, -0.55)) * 2.6 + facet * 6.283;
    vec3 fire = 0.5 + 0.5 * cos(band + vec3(0.0, 2.1, 4.2));
    vec3 body = _Color.rgb * mix(vec3(1.0), 0.7 + 0.6 * fire, _Fire);
    float key = 0.0;
    if (_LightCount > 0) key = max(dot(n, -_LightDir[0].xyz), 0.0) * _LightColor[0].a;
    vec3 color = body * light * (0.75 + 0.2 * _AmbientSky.a + 0.3 * key);
    float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    color += fresnel * vec3(0.35);
    color = ToneMap(color);
    // Glints: a facet flashes when its reflection meets the key light or when its
    // twinkle comes round.
    float phase = fract(_Time.x * _SparkleSpeed * (0.6 + facet) + facet * 13.7);
    float twinkle = pow(max(1.0 - abs(phase * 2.0 - 1.0) * 3.0, 0.0), 2.0);
    float spec = 0.0;
    if (_LightCount > 0) spec = pow(max(dot(out1, -_LightDir[0].xyz), 0.0), 40.0);
    float glint = (spec * 1.4 + twinkle * step(0.72, facet)) * _Sparkle;
    color = min(color + vec3(glint), vec3(1.0));
    fragColor = vec4(color, _Color.a);
}
#endif
)glsl";

// Depth only, for the shadow map: every caster, skinned or not.
inline constexpr const char* kShadowCaster = R"glsl(
#ifdef VERTEX
void main() {
    vec3 position, normal;
    ObjectVertex(position, normal);
    gl_Position = _MatrixMVP * vec4(position, 1.0);
}
#endif
#ifdef FRAGMENT
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
#endif
)glsl";

// The frame's one post pass, from the resolved scene to the screen: a gentle grade
// (saturation, vibrance that lifts the paler colours most, a tint) and a light vignette.
// A full-screen triangle made from gl_VertexID; the scene texel is read 1:1.
inline constexpr const char* kPost = R"glsl(
#ifdef VERTEX
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform vec4 _GradeParams;  // saturation, vibrance, vignette strength, 0
uniform vec4 _GradeTint;    // rgb multiplier
uniform vec4 _ScreenSize;   // width, height
void main() {
    vec4 src = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0);
    vec3 c = src.rgb;
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    float chroma = max(c.r, max(c.g, c.b)) - min(c.r, min(c.g, c.b));
    float amount = _GradeParams.x + _GradeParams.y * (1.0 - chroma);
    c = mix(vec3(luma), c, amount) * _GradeTint.rgb;
    vec2 uv = gl_FragCoord.xy / _ScreenSize.xy - 0.5;
    uv.x *= _ScreenSize.x / _ScreenSize.y;
    float v = smoothstep(0.35, 0.95, length(uv) * 1.15);
    c *= 1.0 - _GradeParams.z * v;
    fragColor = vec4(clamp(c, 0.0, 1.0), src.a);
}
#endif
)glsl";

}  // namespace platform::shaders
