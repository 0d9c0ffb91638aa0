#pragma once
// The workshop's pictures, drawn in code once per process: the brush, the six decals
// (their own colours on a clear ground, also the decal buttons' icons), the chisel icons,
// the wood grain of the workpiece and a few HUD glyphs. Palette of the workshop's 3D set.
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"
#include "platform/ui/sprite.h"

namespace content::shop::art {

// --- the workshop set's colours (the HUD palette is content::hud_art) ---
inline constexpr platform::Color kWall = platform::Color::Hex(0xFBE3D6);
inline constexpr platform::Color kWood = platform::Color::Hex(0xE8B27A);
inline constexpr platform::Color kWoodDark = platform::Color::Hex(0xC98D55);
inline constexpr platform::Color kBench = platform::Color::Hex(0xD9A57A);
inline constexpr platform::Color kBenchDark = platform::Color::Hex(0xB98260);
inline constexpr platform::Color kMetal = platform::Color::Hex(0xCAD9FF);
inline constexpr platform::Color kMetalDark = platform::Color::Hex(0x8E9BC7);
inline constexpr platform::Color kLathe = platform::Color::Hex(0xA9C7E8);
inline constexpr platform::Color kLatheDark = platform::Color::Hex(0x7FA2CC);
inline constexpr platform::Color kPattern = platform::Color::Hex(0x6FD6B0);

// A round brush: white, alpha falling off softly to the edge.
platform::TexturePtr BrushTexture();
// Warm honey wood with the grain along u (the turning axis) and rings across v.
platform::TexturePtr WoodGrainTexture();

// The decals, in button order.
struct Decal {
    std::string name;
    platform::TexturePtr texture;
};
const std::vector<Decal>& Decals();

// A chisel's icon: its blade (the outline, tip up) in metal on a handle of its colour.
platform::TexturePtr ChiselIcon(const std::string& name, const std::vector<platform::Vec2>& outline,
                                platform::Color handle);

// A white rounded card with a soft edge, for a quad behind the silhouettes.
platform::TexturePtr CardTexture();

// HUD glyphs, white on clear (the image colour tints them).
platform::ui::SpritePtr ArrowRight();
platform::ui::SpritePtr ArrowLeft();
platform::ui::SpritePtr Lathe();  // the workshop entry's icon: a turned spindle
// A small "photo" of a turned candlestick on the lathe, own colours (the entry button).
platform::ui::SpritePtr SpindleBadge();

}  // namespace content::shop::art
