#pragma once
// The 3D palette: the light, the surface colours and the look of every 3D scene, in one
// place. The same family as the UI palette (content/hud/hud_art.h), so the HUD sits on the
// scenes naturally. Change values here when a screenshot says so.
//
// Materials, for model authors:
//   "Atelier/Lit"  _Color, _MainTex, _PaintTex (+ _PaintUV 1: uv channel 1), _Specular,
//                  _Smoothness, _Wrap, _Emission, _Rim (0 on floors, walls and backdrops:
//                  the rim is for silhouettes); vertex colours multiply _Color, so baked
//                  occlusion goes there (darkening by at most 35 %).
//   "Atelier/Gem"  _Color (body tint), _Fire (facet colour swing), _Sparkle, _SparkleSpeed.
//   Renderer::castShadows / receiveShadows; "Atelier/Unlit" never casts.
#include "platform/core/math.h"

namespace platform {
class Light;
class Node;
struct RenderSettings;
}  // namespace platform

namespace content::palette {

using platform::Color;

// --- light ---
// Key: from the upper left front, about 35 degrees down and 30 degrees left of a camera
// that looks along +z; warm white.
inline constexpr Color kKeyLight = Color::Hex(0xFFF4E8);
inline constexpr platform::Vec3 kKeyEuler{35, 30, 0};
inline constexpr float kKeyIntensity = 0.62f;
// A little cool fill from the right keeps the far side from going flat.
inline constexpr Color kFillLight = Color::Hex(0xD6DDFF);
inline constexpr platform::Vec3 kFillEuler{20, -125, 0};
inline constexpr float kFillIntensity = 0.1f;
// Hemispheric ambient: shadowed sides stay pastel.
inline constexpr Color kAmbientSky = Color::Hex(0xFFE9F0);
inline constexpr Color kAmbientGround = Color::Hex(0xF4D9C6);
inline constexpr float kAmbientIntensity = 0.58f;
inline constexpr Color kRim = Color::Hex(0xFFFFFF);
inline constexpr float kRimStrength = 0.16f;
// What the key light becomes in full shadow: a desaturated plum, never black.
inline constexpr Color kShadow = Color::Hex(0x8D7394);

// --- scene surfaces ---
inline constexpr Color kBackground = Color::Hex(0xF8E4EC);  // camera clear
inline constexpr Color kWallPink = Color::Hex(0xFBD3E0);
inline constexpr Color kWallBlue = Color::Hex(0xD7ECFF);
inline constexpr Color kFloor = Color::Hex(0xF2B49E);
inline constexpr Color kStage = Color::Hex(0xFFF1E8);
inline constexpr Color kMintTrim = Color::Hex(0xA8E2CC);

// --- materials ---
inline constexpr Color kWoodLight = Color::Hex(0xE8B27A);  // the turned surface
inline constexpr Color kWoodDark = Color::Hex(0xC98D55);   // bark, grain
inline constexpr Color kMetalLight = Color::Hex(0xCAD9FF);
inline constexpr Color kMetalDark = Color::Hex(0x8E9BC7);
inline constexpr Color kSkin1 = Color::Hex(0xF4C7A1);
inline constexpr Color kSkin2 = Color::Hex(0xE7AE8A);
inline constexpr Color kBlush = Color::Hex(0xFFB3B8);
inline constexpr Color kHair1 = Color::Hex(0x8A4B3A);  // chestnut, long and wavy
inline constexpr Color kHair2 = Color::Hex(0x3B2A2F);  // black-brown, high bun
inline constexpr Color kDress1 = Color::Hex(0xFF8FB1);
inline constexpr Color kDress2 = Color::Hex(0xC9B6F2);
inline constexpr Color kLeatherPink = Color::Hex(0xFF8DA4);
inline constexpr Color kLilac = Color::Hex(0xC3B1FF);
inline constexpr Color kButter = Color::Hex(0xFFDF85);
inline constexpr Color kMint = Color::Hex(0x93DCC2);
inline constexpr Color kGemPink = Color::Hex(0xFFC2D6);
inline constexpr Color kGemBlue = Color::Hex(0xBFE3FF);
inline constexpr Color kGemClear = Color::Hex(0xF4F0FF);

// --- the look of a 3D scene ---
// Ambient, rim, shadow and grade of the frame, for a scene builder to start from.
void ApplyLook(platform::RenderSettings& settings);
// The key light (soft shadows) and the fill light, as new root nodes.
platform::Light* AddKeyLight(const char* name = "Directional Light");
platform::Light* AddFillLight(const char* name = "Fill Light");

}  // namespace content::palette
