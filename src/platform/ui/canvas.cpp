/*
 * Keeps a UI root centred on the window and scaled from reference units to pixels. ScaleFactor
 * feeds both the node's scale and LocalRect, so the rectangle times that scale covers the window.
 * A canvas is on the UI system's list only between OnEnable and OnDisable.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/ui/ui_system.h"

namespace platform::ui {

void Canvas::Awake() {
    Engine::Get().GetSystem<UISystem>();  // installs the hit test
    ApplyScreenTransform();
}

void Canvas::OnEnable() {
    Engine::Get().GetSystem<UISystem>().AddCanvas(this);
}

void Canvas::OnDisable() {
    if (auto* ui = Engine::Get().FindSystem<UISystem>()) ui->RemoveCanvas(this);
}

float Canvas::ScaleFactor() const {
    Vec2 screen = Engine::Get().ScreenSize();
    if (matchMode == ScreenMatchMode::ConstantPixelSize) return 1;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1;
    float sx = screen.x / referenceResolution.x;
    float sy = screen.y / referenceResolution.y;
    if (matchMode == ScreenMatchMode::Expand) return std::min(sx, sy);
    float t = Clamp01(matchWidthOrHeight);
    // Blending logarithms lets opposite ratios cancel: sx = 2 and sy = 0.5 at t = 0.5 give exp2(0)
    // = 1, where a plain average gives 1.25.
    return std::exp2(std::log2(sx) * (1 - t) + std::log2(sy) * t);
}

Rect Canvas::LocalRect() const {
    // A 540 x 960 window at the default settings has factor 0.5, so the rectangle runs from (-540,
    // -960) to (540, 960).
    Vec2 size = Engine::Get().ScreenSize() / ScaleFactor();
    return {-size * 0.5f, size * 0.5f};
}

bool Canvas::IsNested() const {
    Node* node = GetNode();
    for (Node* n = node ? node->Parent() : nullptr; n; n = n->Parent())
        if (n->GetComponent<Canvas>()) return true;
    return false;
}

void Canvas::ApplyScreenTransform() {
    Node* node = GetNode();
    if (!node || IsNested()) return;
    float s = ScaleFactor();
    Vec3 pos(Engine::Get().ScreenSize() * 0.5f, 0);
    Vec3 scale(s, s, 1);
    if (Node* parent = node->Parent()) {
        // Under a plain node: place it in world space all the same.
        Vec3 ps = parent->LossyScale();
        // Divides out the parent's scale: s = 1 under a parent scaled by 2 gives a local 0.5. An
        // axis scaled to zero skips the division.
        scale = Vec3(ps.x != 0 ? s / ps.x : s, ps.y != 0 ? s / ps.y : s, ps.z != 0 ? 1 / ps.z : 1);
        if (node->Position() != pos) node->SetPosition(pos);
        if (node->Rotation() != Quat(1, 0, 0, 0)) node->SetRotation(Quat(1, 0, 0, 0));
    } else {
        if (node->LocalPosition() != pos) node->SetLocalPosition(pos);
        if (node->LocalRotation() != Quat(1, 0, 0, 0)) node->SetLocalRotation(Quat(1, 0, 0, 0));
    }
    if (node->LocalScale() != scale) node->SetLocalScale(scale);
}

}  // namespace platform::ui
