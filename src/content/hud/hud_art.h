#pragma once
// Icons and pictures of the screens, drawn in code with anti-aliased distance fields and
// cached for the process. Pictures with their own colours (coin, shoe, switches) are meant
// to be drawn with a white image colour; the white glyph icons take the image's colour.
#include "platform/core/math.h"
#include "platform/ui/sprite.h"

namespace content::hud_art {

// --- pastel palette ---
inline constexpr platform::Color kPlum = platform::Color::Hex(0x5B3A55);  // text
inline constexpr platform::Color kPink = platform::Color::Hex(0xFF8FB1);
inline constexpr platform::Color kBlush = platform::Color::Hex(0xFFD6E0);
inline constexpr platform::Color kCream = platform::Color::Hex(0xFFF8F1);
inline constexpr platform::Color kPeach = platform::Color::Hex(0xFFE3CF);
inline constexpr platform::Color kMint = platform::Color::Hex(0x5CCB9A);
inline constexpr platform::Color kMintDark = platform::Color::Hex(0x3FAF80);
inline constexpr platform::Color kLavender = platform::Color::Hex(0xC9B6F2);
inline constexpr platform::Color kGold = platform::Color::Hex(0xFFC83D);
inline constexpr platform::Color kCoral = platform::Color::Hex(0xFF7A7A);

platform::ui::SpritePtr Coin();
platform::ui::SpritePtr Gear();     // white glyph
platform::ui::SpritePtr Heart();    // white glyph
platform::ui::SpritePtr Speaker();  // white glyph
platform::ui::SpritePtr Vibrate();  // white glyph
platform::ui::SpritePtr Retry();    // white glyph
platform::ui::SpritePtr Close();    // white glyph
platform::ui::SpritePtr Sparkle();  // white glyph, four-pointed star
platform::ui::SpritePtr Rays();     // white sunburst fading outwards
// A pink high heel in side view, toe to the left.
platform::ui::SpritePtr Shoe();
// Shoe model 1 (pump), 2 (strappy sandal) or 3 (ankle-strap platform) in side view, toe
// to the left, in its leather's colour: the shoe a customer wishes for.
platform::ui::SpritePtr WishedShoe(int model, platform::Color leather);
// A square "photo": the finished shoe on a soft studio backdrop.
platform::ui::SpritePtr Photo();
platform::ui::SpritePtr SwitchOn();
platform::ui::SpritePtr SwitchOff();
// Top to bottom.
platform::ui::SpritePtr Gradient(platform::Color top, platform::Color bottom);

}  // namespace content::hud_art
