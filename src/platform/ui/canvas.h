#pragma once
// The root of a UI tree, drawn over the 3D scene in window pixels. Lay content out in
// reference units (1080 x 1920 by default); the canvas scales them to the window.
//
// Scaling: Expand (the default) uses min(width / 1080, height / 1920), so the whole
// reference rectangle is always visible: on a taller phone the canvas gains height, on a
// wider window it gains width, and anchors place the edges. MatchWidthOrHeight blends the
// width and height ratios logarithmically by matchWidthOrHeight (0 = width, 1 = height).
//
// The canvas places its node at the window centre with a scale of ScaleFactor() (in world
// space, so it may sit under a plain node), so its descendants' world positions are window
// pixels with the origin at the bottom left.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_list.h"

namespace platform::ui {

enum class ScreenMatchMode { Expand, MatchWidthOrHeight, ConstantPixelSize };

class Canvas final : public Component {
public:
    // Canvases draw lowest first; equal orders draw in creation order.
    int sortingOrder = 0;
    Vec2 referenceResolution{1080, 1920};
    ScreenMatchMode matchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0.5f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Window pixels per reference unit for the current window size.
    float ScaleFactor() const;
    // The canvas rectangle in reference units, centred on the canvas node.
    Rect LocalRect() const;
    // Places the canvas node for the current window size (done every frame).
    void ApplyScreenTransform();
    // A canvas below another canvas is drawn as part of the outer one, as a plain node.
    bool IsNested() const;

    // Rebuilt by CollectUIDrawLists.
    const UIDrawList& DrawList() const { return drawList; }
    UIDrawList& MutableDrawList() { return drawList; }

private:
    UIDrawList drawList;
};

}  // namespace platform::ui
