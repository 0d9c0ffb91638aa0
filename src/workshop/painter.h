#pragma once
// The brush of the workshop's painting: turns the pointer into a brush rectangle on the
// screen and has the subject draw itself in texture space with the brush material.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace platform {
class Camera;
}

namespace game {

class PaintingController;

class Painter : public platform::Component {
public:
    platform::MaterialPtr uvSpaceMaterial;  // the brush pass ("Workshop/UVBrush")
    float brushSize = 50;                   // width and height on the screen, pixels
    platform::Color color = platform::Color::White();
    platform::Ref<PaintingController> subject;
    platform::TexturePtr brushTexture;  // brush shape, or the decal
    platform::Ref<platform::Camera> mainCamera;

    // Brush and clamp rectangles for a pointer on a screen, normalised (0 to 1, origin
    // bottom left): rect = (x, y, width, height), clamp = (min x, min y, max x, max y).
    struct BrushRects {
        platform::Vec4 rect;
        platform::Vec4 clamp;
    };
    static BrushRects BrushRectsAt(platform::Vec2 pointer, platform::Vec2 screen, float size);

    // One stamp at the pointer. Nothing without a subject or camera, or while this
    // component is switched off (the states switch it off during a transition).
    void Paint();

    void Awake() override;
};

}  // namespace game
