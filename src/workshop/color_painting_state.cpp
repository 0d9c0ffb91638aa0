/*
 * Enter switches the painter off and starts a routine that plays the transition, waits, switches
 * the painter on and only then announces the state. Update paints and spins the workpiece, Exit
 * announces the end, and Reset hands the undo to the painting controller.
 */
#include "workshop/color_painting_state.h"

#include "flow/touch_utility.h"
#include "platform/core/engine.h"
#include "workshop/animation_controller_proxy.h"
#include "workshop/gui_event_dispatcher.h"
#include "workshop/painter.h"
#include "workshop/painting_controller.h"
#include "workshop/play_system.h"

namespace game {

ColorPaintingState::ColorPaintingState(PlaySystem* system, PaintingController* target,
                                       Painter* painter)
    : PlayState(system),
      target(target),
      painter(painter),
      targetTransform(target ? target->GetNode() : nullptr) {}

void ColorPaintingState::ChangePainterColor(platform::Color color) {
    if (Painter* p = painter.Get()) p->color = color;
}

void ColorPaintingState::Enter() {
    if (Painter* p = painter.Get()) p->SetEnabled(false);
    // Schedule is static, runs on the system and gets its Refs by value, so nothing in it depends
    // on this state object after the wait.
    system->StartRoutine(Schedule(target, painter));
}

platform::Routine ColorPaintingState::Schedule(platform::Ref<PaintingController> target,
                                               platform::Ref<Painter> painter) {
    AnimationControllerProxy* proxy = nullptr;
    if (PaintingController* t = target.Get())
        proxy = t->GetNode()->GetComponent<AnimationControllerProxy>();
    // Stays 0 without a proxy, which leaves a wait of kSettle alone.
    float duration = 0;
    if (proxy) {
        proxy->SetEnabled(true);
        proxy->Play("TurningToPainting", duration);
    }
    // The raw pointer must not be used across the wait, as the component may be destroyed
    // meanwhile; the Ref is asked again afterwards.
    platform::Ref<AnimationControllerProxy> proxyRef(proxy);
    co_await platform::Wait(duration + kSettle);
    if (AnimationControllerProxy* p = proxyRef.Get()) p->SetEnabled(false);
    if (Painter* p = painter.Get()) {
        p->SetEnabled(true);
        p->subject = target;
    }
    GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::EnterColorPainting);
}

void ColorPaintingState::Update() {
    if (TouchUtility::Enabled() && TouchUtility::TouchCount() > 0) {
        const platform::Touch& touch = TouchUtility::GetTouch(0);
        // A touch on the interface does not paint, so pressing a colour button leaves no mark on
        // the workpiece.
        if (!TouchUtility::TouchedUI(touch.fingerId))
            if (Painter* p = painter.Get()) p->Paint();
    }
    // Turns with or without a touch; scaling by deltaTime keeps the speed independent of the frame
    // rate.
    if (platform::Node* n = targetTransform.Get())
        n->Rotate(platform::Vec3(kPaintingSpin * platform::GetTime().deltaTime, 0, 0));
}

void ColorPaintingState::Exit() {
    GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::ExitColorPainting);
}

void ColorPaintingState::Reset() {
    if (PaintingController* t = target.Get()) t->ResetState();
}

}  // namespace game
