#pragma once
// The third crafting step: the customer's shoe stands before the camera and the player
// paints it. The opening slides the heel in, spins the shoe once and settles the stencil
// sticker (on models with one), then the camera closes in and the tools appear with
// colour 2 chosen. Dragging moves the brush, a finger down paints (once a colour is
// chosen); the paint panel measures the coverage. StopPanit keeps the painted material
// and peels the sticker; the order flow then hands the shoe and its heel-hole holder on.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/routine.h"
#include "platform/render/material.h"

namespace platform {
class Camera;
class Renderer;
}  // namespace platform
namespace platform::deform {
class BendDeformer;
}
namespace platform::paint {
class LineHitEmitter;
class ReferenceColor;
class SphereBrush;
}  // namespace platform::paint

namespace game {

class HighHeelData;
class PaintShoePanel;

class PaintShoe : public platform::Component {
public:
    // --- set in the scene ---
    platform::Ref<platform::Node> paintTool;
    platform::Ref<platform::Node> brush;     // carries the line hit emitter and the sphere brush
    platform::Ref<platform::Node> brushRay;  // origin of UpdateBrushZ's probe
    platform::Ref<platform::Renderer> paintBrush;  // the brush model; slot 2 is the head
    std::vector<platform::MaterialPtr> brushHeads;  // per colour, index = colour id - 1
    std::vector<platform::Ref<HighHeelData>> shoeList;  // index = model id - 1
    platform::Ref<platform::paint::ReferenceColor> targetColor;

    // --- the current model's parts ---
    platform::Ref<platform::Node> heel, shoe, heelHole, sticketMask;
    platform::Ref<platform::deform::BendDeformer> sticker;
    platform::Ref<platform::Renderer> draw;
    bool isPostSticker = false;

    // --- state ---
    int currrentBrushID = 2;
    platform::Ref<PaintShoePanel> paintUI;
    const float moveSpeed = 0.28f;  // world units per screen width of finger travel
    bool isClickDown = false;
    platform::Ref<platform::paint::LineHitEmitter> brushHit;
    platform::Ref<platform::paint::SphereBrush> brushPaint;
    bool isSetColor = false;
    // NEXT ended the step (StopPanit): an opening still running must not bring the tools
    // and the panel back over the next step.
    bool isStopped = false;
    platform::MaterialPtr drawMaterial;
    std::vector<platform::MaterialPtr> curBrush;
    int currentDataId = 1;
    bool isShowEmojiFx = false;

    void Start() override;
    // The customer's one reaction to the painting.
    void Update() override;

    void SetCurrentData(int id);
    void StartPanit();
    void SetPanitColor(int id);
    void BrushMove(platform::Vec2 offset);
    void ClickDown();
    void ClickUp();
    void StopPanit();
    void Hide();
    platform::Node* GetShoe() const { return shoe.Get(); }
    platform::Node* GetHeelHole() const { return heelHole.Get(); }
    platform::MaterialPtr GetPanitMaterial() const { return drawMaterial; }
    void UpdateBrushZ();

    // Keeps a candidate inside the camera's view with a margin (viewport units): an axis
    // whose viewport coordinate would leave [margin, 1 - margin] keeps current's value
    // (Camera::HoldInViewBand).
    static platform::Vec3 AdjustViewPos(const platform::Camera* camera,
                                        const platform::Vec3& candidate,
                                        const platform::Vec3& current, float margin);

private:
    platform::Routine ShowAnimation();
    platform::Routine StickerAnimation();
    void OpeningDone();
};

}  // namespace game
