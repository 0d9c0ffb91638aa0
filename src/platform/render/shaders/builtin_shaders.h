#pragma once
// Sources of the built-in shaders (see shader.h for the prelude each one gets).
// Kept GLES 3 friendly: explicit locations, no legacy built-ins, plain loops.

namespace platform::shaders {

// Soft lighting for flat-coloured low-poly models: wrapped diffuse from up to four
// directional lights, hemispheric sky/ground ambient, a gentle rim and a soft highlight.
// _MainTex tints the base colour; _PaintTex is laid over it by its alpha (uv channel 0,
// or channel 1 when _PaintUV is 1).
inline constexpr const char* kLit = R"glsl(
#ifdef VERTEX
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV0;
out vec2 v_UV1;
out vec4 v_Color;
void main() {
    vec4 world = _ObjectToWorld * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = transpose(mat3(_WorldToObject)) * a_Normal;
    v_UV0 = a_UV0;
    v_UV1 = a_UV1;
    v_Color = a_Color;
    gl_Position = _MatrixVP * world;
}
#endif
#ifdef FRAGMENT
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV0;
in vec2 v_UV1;
in vec4 v_Color;
out vec4 fragColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _PaintTex;
uniform float _PaintUV;
uniform float _Wrap;
uniform float _Specular;
uniform float _Smoothness;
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
    for (int i = 0; i < 4; ++i) {
        if (i >= _LightCount) break;
        vec3 toLight = -_LightDir[i].xyz;
        float wrapped = (dot(n, toLight) + _Wrap) / (1.0 + _Wrap);
        diffuse += _LightColor[i].rgb * smoothstep(0.0, 1.0, clamp(wrapped, 0.0, 1.0));
        vec3 h = normalize(toLight + toEye);
        highlight += _LightColor[i].rgb * pow(max(dot(n, h), 0.0), shininess) * _Specular;
    }
    float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 3.0) * _RimColor.a;
    vec3 color = albedo * (ambient + diffuse) + highlight + rim * _RimColor.rgb + _Emission.rgb;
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
    v_UV0 = a_UV0;
    v_Color = a_Color;
    gl_Position = _MatrixMVP * vec4(a_Position, 1.0);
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

}  // namespace platform::shaders
