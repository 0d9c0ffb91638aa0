#pragma once
// Sprites of the gauge and carve panels, drawn in code (see content/hud/sdf_painter.h) in
// the HUD's palette. Glyphs marked white take the image's colour.
#include "platform/ui/sprite.h"

namespace content::play::step_art {

enum class ChiselKind { Spear, Round, Flat };

// A pointing hand, fingertip at the top centre, with its own outline and shadow.
platform::ui::SpritePtr Finger();
// Two stacked chevrons pointing up (white glyph).
platform::ui::SpritePtr UpArrows();
// A chisel standing blade up; chosen: white on the pink face, else plum.
platform::ui::SpritePtr ChiselIcon(ChiselKind kind, bool chosen);
// The chisel buttons' faces.
platform::ui::SpritePtr ChoiceFace(bool chosen);
// A dotted path ending in an arrow (white glyph): auto mode.
platform::ui::SpritePtr AutoPath();
// A shield with a check (white glyph): strict mode.
platform::ui::SpritePtr Shield();
// A tape measure seen from the side (its own colours).
platform::ui::SpritePtr TapeMeasure();

}  // namespace content::play::step_art
