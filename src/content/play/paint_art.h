#pragma once
// Sprites of the paint and diamond panels, drawn in code in the HUD's style and cached
// for the process. Coloured pictures are meant for a white image colour.
#include "platform/core/math.h"
#include "platform/ui/sprite.h"

namespace content::play::paint_art {

// A glossy blob of paint; the chosen one wears a white ring.
platform::ui::SpritePtr PaintBlob(platform::Color color, bool chosen);
// A cut gem seen from the side, in its colour with lighter and darker facets.
platform::ui::SpritePtr GemIcon(platform::Color color);
// A paint brush, tip to the lower left (white glyph).
platform::ui::SpritePtr BrushGlyph();
// Tweezers, tips down (white glyph).
platform::ui::SpritePtr TweezersGlyph();
// A heart (white glyph).
platform::ui::SpritePtr HeartGlyph();

}  // namespace content::play::paint_art
