/*
 * Registers a palette for sharing, replacing one that is being destroyed.
 */
#include "phases/paint/color_palette.h"

namespace game {

void ColorPalette::Awake() {
    if (!instance || instance->IsDestroying()) instance = this;
}

}  // namespace game
