#pragma once
// The UI's engine system: knows the active canvases, lays them out, builds their draw
// lists, routes pointers to buttons and answers the input's "is this point over UI?".
// Created on first use (the first canvas does it); installs the input's UI hit test.
//
// Hit test rule: a point is over UI when the topmost raycast-target graphic under it
// (highest sortingOrder canvas first, then the last drawn) belongs to a button, on its
// node or below it, that is interactable. A point over a panel, a label or a disabled
// button is not over UI, and a panel over a button hides the button.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_list.h"

namespace platform::ui {

class Canvas;
class Button;
class Graphic;

class UISystem final : public EngineSystem {
public:
    UISystem();
    ~UISystem() override;

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    // Active canvases, lowest sortingOrder first, ties in creation order.
    std::vector<Canvas*> SortedCanvases() const;

    // Places every canvas for the window size and syncs every rect (idempotent). The rects
    // are synced again only after something they hang on changed (a layout setter, the
    // hierarchy, a canvas's size or the set of canvases).
    void Layout();
    // Rebuilds the draw lists of all active canvases.
    std::vector<const UIDrawList*> BuildDrawLists();

    // The topmost raycast-target graphic under a window point, or null.
    Graphic* Raycast(Vec2 screenPoint);
    // The interactable button the topmost hit belongs to, or null.
    Button* ButtonAt(Vec2 screenPoint);
    bool IsOverInteractable(Vec2 screenPoint) { return ButtonAt(screenPoint) != nullptr; }

    // Routes this frame's pointer events to buttons (once per frame).
    void ProcessPointers();
    // Frame step 2, right after the input poll: pointers reach buttons before any Update.
    void PhysicsStep(float) override { ProcessPointers(); }

    // Played on clicks of buttons without their own tapSound.
    void SetDefaultTapSound(std::function<void()> fn) { defaultTapSound = std::move(fn); }
    const std::function<void()>& DefaultTapSound() const { return defaultTapSound; }

private:
    void PointerDown(int pointerId, Vec2 pos);
    void PointerHeld(int pointerId, Vec2 pos);
    void PointerUp(int pointerId, Vec2 pos, bool canceled);

    std::vector<Ref<Canvas>> canvases;   // creation order
    std::map<int, Ref<Button>> pressed;  // pointer id -> button it went down on
    uint64_t processedFrame = UINT64_MAX;
    // What the last full sync saw.
    uint64_t laidStructure = UINT64_MAX;
    uint64_t laidLayout = UINT64_MAX;
    std::vector<std::pair<const Canvas*, Rect>> laidCanvases;
    std::function<void()> defaultTapSound;
};

}  // namespace platform::ui
