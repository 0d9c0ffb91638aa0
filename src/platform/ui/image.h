#pragma once
// A picture on the canvas: a sprite or a plain colour, tinted by color.
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace platform::ui {

enum class ImageType {
    Simple,  // the sprite stretched over the rectangle
    Sliced,  // 9-slice: borders keep their size (rounded panels, buttons)
    Filled,  // shows fillAmount of the rectangle (bars, timers); sliced when the sprite has borders
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

// Where filling starts. Horizontal: Left or Right; Vertical: Bottom or Top; Radial360:
// the edge the sweep starts from (Top = 12 o'clock). Auto: Left, Bottom, Top respectively.
enum class FillOrigin { Auto, Left, Right, Bottom, Top };

class Image final : public Graphic {
public:
    SpritePtr sprite;  // null: plain colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Auto;
    // 0..1, used when type is Filled; values outside are clamped.
    float fillAmount = 1;
    bool fillClockwise = true;  // Radial360 only
    // Simple and Filled: fit the sprite's aspect inside the rectangle, centred.
    bool preserveAspect = false;

    void Populate(UIMeshWriter& out, const Rect& rect, const Canvas& canvas) override;

    // Convenience for content: a rounded, 9-sliced panel of this radius (reference units).
    void SetRounded(float radius);
};

}  // namespace platform::ui
