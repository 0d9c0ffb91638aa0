/*
 * Runs the decal step from a snapshot of the paint. Enter gives the painter a white colour and
 * copies the target's texture, Update spins the workpiece and stamps, and Exit frees the copy.
 * Without a target no snapshot is made, and Reset then does nothing.
 */
#include "workshop/decal_painting_state.h"

#include "flow/touch_utility.h"
#include "platform/core/engine.h"
#include "workshop/gui_event_dispatcher.h"
#include "workshop/painter.h"
#include "workshop/painting_controller.h"

namespace game {

DecalPaintingState::DecalPaintingState(PlaySystem* system, PaintingController* target,
                                       Painter* painter)
    : PlayState(system),
      target(target),
      painter(painter),
      targetTransform(target ? target->GetNode() : nullptr) {}

void DecalPaintingState::ChangeDecalTexture(platform::TexturePtr texture) {
    if (Painter* p = painter.Get()) p->brushTexture = std::move(texture);
}

void DecalPaintingState::Enter() {
    if (Painter* p = painter.Get()) {
        p->SetEnabled(true);
        p->color = platform::Color(1, 1, 1, 1);  // decals print in their own colours
    }
    GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::EnterDecalPainting);
    if (PaintingController* t = target.Get()) colorTexture = t->GetCopyTexture();
}

void DecalPaintingState::Update() {
    if (TouchUtility::Enabled() && TouchUtility::TouchCount() > 0) {
        const platform::Touch& touch = TouchUtility::GetTouch(0);
        // Only the frame in which the touch begins stamps, so holding or dragging adds nothing;
        // touches on the UI are left to the buttons.
        if (touch.phase == platform::TouchPhase::Began && !TouchUtility::TouchedUI(touch.fingerId))
            if (Painter* p = painter.Get()) p->Paint();
    }
    if (platform::Node* n = targetTransform.Get())
        n->Rotate(platform::Vec3(kPaintingSpin * platform::GetTime().deltaTime, 0, 0));
}

void DecalPaintingState::Exit() {
    if (colorTexture && colorTexture->IsCreated()) colorTexture->Release();
    if (Painter* p = painter.Get()) p->GetNode()->SetActive(false);
    GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::ExitDecalPainting);
}

void DecalPaintingState::Reset() {
    PaintingController* t = target.Get();
    if (!t || !colorTexture) return;
    // The controller takes the snapshot over as its live paint, so a fresh copy must follow.
    // Without it a second Reset would restore nothing new, and Exit would release the texture in
    // use.
    t->SetTexture(colorTexture);
    colorTexture = t->GetCopyTexture();
}

}  // namespace game
