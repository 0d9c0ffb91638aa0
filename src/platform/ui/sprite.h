#pragma once
// Sprites: a texture region with optional 9-slice borders, and the shapes drawn in code
// (rounded rectangles, circles, soft shadows) that the UI is made of. Generated sprites
// are white with the shape in alpha, so an image's colour tints them.
#include <memory>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace platform::ui {

struct Sprite {
    TexturePtr texture;
    // Region of the texture in texels (x, y from the bottom left, width, height); a zero
    // size means the whole texture.
    Vec4 region{0, 0, 0, 0};
    // 9-slice borders in texels: left, bottom, right, top. Sliced images keep them unscaled.
    Vec4 border{0, 0, 0, 0};
    // Texels per reference unit: a 40-texel border draws 40 reference units wide at 1.
    float pixelsPerUnit = 1;

    Vec2 Size() const;  // texels
    bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
    // Texture coordinates of a point given in texels of the region.
    Vec2 UV(Vec2 texel) const;
};

using SpritePtr = std::shared_ptr<const Sprite>;

// Sprites drawn in code, cached by their parameters for the process.
class SpriteCache {
public:
    // A rounded rectangle with an anti-aliased edge, 9-sliced so it scales to any size with
    // the corner radius kept. radius in reference units (0: square corners).
    static SpritePtr RoundedRect(float radius);
    // A filled circle of the given diameter (reference units); draw it as a simple image.
    static SpritePtr Circle(float diameter);
    // A ring of the given diameter and stroke width.
    static SpritePtr Ring(float diameter, float thickness);
    // Soft shadow or glow of a rounded rectangle: the shape's alpha falls off over blur
    // units outside it. Sliced; place it blur units larger than the shape on every side.
    static SpritePtr SoftShadow(float radius, float blur);
    // Number of sprites made so far (tests, the cache stays small).
    static size_t Count();
};

}  // namespace platform::ui
