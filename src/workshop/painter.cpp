/*
 * Stamps the brush by filling in the material and having the subject draw its mesh. Paint takes
 * the pointer from the first touch or else the mouse, BrushRectsAt converts it to screen
 * fractions, and the subject's RenderUVSpace draws with the pass activated here.
 */
#include "workshop/painter.h"

#include <algorithm>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/input/input.h"
#include "workshop/painting_controller.h"

namespace game {

void Painter::Awake() {
    mainCamera = platform::Camera::Main();
}

Painter::BrushRects Painter::BrushRectsAt(platform::Vec2 pointer, platform::Vec2 screen,
                                          float size) {
    // For a 50 pixel brush at (10, 250) on a 1000 x 500 screen, rect is (-0.015, 0.45, 0.05, 0.1)
    // and clamp is (0, 0.45, 0.035, 0.55): rect keeps the overhang, clamp is cut to the screen.
    // Both screen sizes must be above 0, which Paint checks first.
    const float bx = (pointer.x - size * 0.5f) / screen.x;
    const float by = (pointer.y - size * 0.5f) / screen.y;
    const float bw = size / screen.x;
    const float bh = size / screen.y;
    return {platform::Vec4(bx, by, bw, bh),
            platform::Vec4(std::max(0.f, bx), std::max(0.f, by), std::min(1.f, bx + bw),
                           std::min(1.f, by + bh))};
}

void Painter::Paint() {
    if (!Enabled()) return;
    PaintingController* target = subject.Get();
    platform::Camera* camera = mainCamera.Get();
    if (!camera) {  // the scene's camera came after the painter
        camera = platform::Camera::Main();
        mainCamera = camera;
    }
    if (!target || !camera || !uvSpaceMaterial) return;

    platform::Engine& engine = platform::Engine::Get();
    const platform::Input& input = engine.GetInput();
    const platform::Vec2 pointer =
        input.TouchCount() > 0 ? input.GetTouch(0).position : input.MousePosition();
    const platform::Vec2 screen = engine.ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return;
    const BrushRects r = BrushRectsAt(pointer, screen, brushSize);

    platform::Material& m = *uvSpaceMaterial;
    m.SetTexture("_BrushTex", brushTexture);
    m.SetMatrix("_PMatrix", camera->ProjectionMatrix());
    m.SetVector("_BrushUVRect", r.rect);
    m.SetVector("_BrushUVClamp", r.clamp);
    m.SetColor("_BrushColor", color);
    // Read anew for each stamp, because the controller's SetTexture can replace the live paint.
    m.SetTexture("_MainTex", target->mainTexture);
    m.SetMatrix("_MVMatrix", camera->ViewMatrix() * target->GetNode()->LocalToWorld());
    // Activated after all values are set and right before the draw, since RenderUVSpace ignores
    // its argument and uses the active pass.
    if (!m.SetPass(0)) return;
    target->RenderUVSpace(m);
}

}  // namespace game
