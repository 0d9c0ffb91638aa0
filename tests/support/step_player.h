#pragma once
// Plays the foot measuring and heel carving steps of the real play scene through injected
// touches only, as a person would: it reads what the screen shows (where the start pad,
// the chisel and the remaining markers are, the panels and their buttons) and moves one
// finger. Call Frame() once before every engine step; it injects that frame's input.
//
//   start: tap the start control once the walk-in shows it
//   measuring: touch the start pad, drag down about 0.47 screen heights, hold, release
//   first outline: touch the chisel and drag it marker by marker (never faster than it
//                  follows while cutting)
//   second outline: tap AUTO, then hold a finger down until the heel is done
//   then tap NEXT
// stopAfterMarkers >= 0 holds the finger still once that many first-outline markers are
// gone (for a picture of carving in progress).
#include <algorithm>
#include <string>

#include "flow/game_manager.h"
#include "flow/game_scene.h"
#include "phases/carve/carve_wodd_panel.h"
#include "phases/carve/carve_wood.h"
#include "phases/gauge/gauge_foot_panel.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/play_ui.h"

namespace testsupport {

class StepPlayer {
public:
    enum class Stage {
        TapStart,
        WaitGauge,
        Measure,
        WaitCarve,
        CarveFirst,
        WaitSecond,
        AutoSecond,
        TapNext,
        Done
    };
    Stage stage = Stage::TapStart;
    int stopAfterMarkers = -1;
    int measureAttempts = 0;
    // How far past the start pad the measuring drag goes, in screen heights.
    float measureDrag = 0.47f;

    void Frame() {
        ++frame;
        switch (stage) {
            case Stage::TapStart:
                TapStart();
                break;
            case Stage::WaitGauge:
                WaitGauge();
                break;
            case Stage::Measure:
                Measure();
                break;
            case Stage::WaitCarve:
                WaitCarve();
                break;
            case Stage::CarveFirst:
                CarveFirst();
                break;
            case Stage::WaitSecond:
                WaitSecond();
                break;
            case Stage::AutoSecond:
                AutoSecond();
                break;
            case Stage::TapNext:
                TapNext();
                break;
            case Stage::Done:
                break;
        }
    }
    bool Done() const { return stage == Stage::Done; }
    // Frames since the current stage began.
    int Elapsed() const { return frame - since; }
    // First-outline markers gone so far.
    int ClearedFirst() const { return Carve() ? Cleared(Carve()->downPoints.Get()) : 0; }

private:
    static platform::Input& In() { return platform::Engine::Get().GetInput(); }
    static game::PlayUI* Hud() {
        auto* gm = game::GameManager::instance.Get();
        return gm ? gm->playUI.Get() : nullptr;
    }
    static game::CarveWood* Carve() {
        auto* scene = game::GameScene::instance.Get();
        return scene ? scene->carveControl.Get() : nullptr;
    }
    static bool Active(const platform::Node* n) { return n && n->ActiveInHierarchy(); }
    static platform::Vec2 Centre(platform::Node* n) {
        return n->GetComponent<platform::ui::RectTransform>()->ScreenRect().Center();
    }
    void Down(platform::Vec2 p) {
        finger = p;
        In().InjectTouchDown(0, p);
        held = true;
    }
    void Move(platform::Vec2 p) {
        finger = p;
        In().InjectTouchMove(0, p);
    }
    void Up() {
        In().InjectTouchUp(0, finger);
        held = false;
    }
    void Enter(Stage s) {
        stage = s;
        since = frame;
    }

    // --- start ---
    void TapStart() {
        game::PlayUI* hud = Hud();
        platform::Node* tip = hud && hud->tipText ? hud->tipText->GetNode() : nullptr;
        platform::Node* area = tip ? tip->FindChild("StartArea") : nullptr;
        if (!Active(area)) return;
        if (!tapped) {
            Down(Centre(area));
            tapped = true;
        } else {
            Up();
            tapped = false;
            Enter(Stage::WaitGauge);
        }
    }

    // --- measuring ---
    void WaitGauge() {
        game::PlayUI* hud = Hud();
        if (!hud || !hud->gaugeUI || !Active(hud->gaugeUI->GetNode())) return;
        // The finger guide sits over the pad once the foot has slid in.
        platform::Node* guide = hud->gaugeUI->guide.Get();
        if (!Active(guide)) return;
        if (!guideSeen) guideSeen = frame;
        if (frame - guideSeen < 20) return;
        padAt = platform::Vec2(guide->Position().x, guide->Position().y);
        Enter(Stage::Measure);
    }
    void Measure() {
        game::PlayUI* hud = Hud();
        if (!hud || !Active(hud->gaugeUI->GetNode())) {
            if (held) Up();
            Enter(Stage::WaitCarve);
            return;
        }
        const int t = Elapsed();
        const float h = platform::Engine::Get().ScreenSize().y;
        if (t == 1) Down(padAt);
        if (t >= 2 && t <= 41) Move(padAt - platform::Vec2(0, h * measureDrag * (t - 1) / 40.f));
        if (t == 70) Up();
        if (t > 150) {  // not taken: try again
            ++measureAttempts;
            Enter(Stage::Measure);
        }
    }

    // --- carving ---
    void WaitCarve() {
        game::PlayUI* hud = Hud();
        game::CarveWood* carve = Carve();
        if (!hud || !carve || !Active(hud->carveUI->GetNode()) || !carve->currentChisel) return;
        if (Active(hud->brackMask.Get())) return;  // the screen is still clearing
        if (!panelSeen) panelSeen = frame;
        if (frame - panelSeen < 20) return;
        Enter(Stage::CarveFirst);
    }
    platform::Node* NextMarker(platform::Node* group) const {
        if (!group) return nullptr;
        for (size_t i = 0; i < group->ChildCount(); ++i)
            if (group->GetChild(i)->ActiveSelf()) return group->GetChild(i);
        return nullptr;
    }
    static int Cleared(platform::Node* group) {
        int n = 0;
        for (size_t i = 0; group && i < group->ChildCount(); ++i)
            n += !group->GetChild(i)->ActiveSelf();
        return n;
    }
    platform::Vec2 ScreenOf(const platform::Vec3& world) const {
        const platform::Vec3 s = Carve()->carveCamera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    void CarveFirst() {
        game::CarveWood* carve = Carve();
        platform::Node* chisel = carve->currentChisel.Get();
        platform::Node* marker = NextMarker(carve->downPoints.Get());
        if (carve->isFlip || !marker || !chisel) {
            if (held) Up();
            firstChisel = chisel;
            Enter(Stage::WaitSecond);
            return;
        }
        if (!held) {
            fingerWorld = chisel->Position();
            Down(ScreenOf(fingerWorld));
            return;
        }
        if (stopAfterMarkers >= 0 && Cleared(carve->downPoints.Get()) >= stopAfterMarkers) {
            Move(finger);  // hold still, finger down, the chips still settling
            return;
        }
        // The blade's tip is 3 above the chisel's origin; aim it at the marker, a little
        // deeper the longer the marker holds out.
        if (marker != lastMarker.Get()) lastMarker = marker, markerSince = frame;
        const float deeper =
            std::min(0.2f, 0.01f * static_cast<float>(std::max(0, frame - markerSince - 60)));
        const platform::Vec3 target =
            marker->Position() + platform::Vec3(0, -game::CarveWood::kAutoTipAbove + deeper, 0);
        platform::Vec3 step = target - chisel->Position();
        step.z = 0;
        const float len = std::sqrt(step.x * step.x + step.y * step.y);
        constexpr float kStep = 0.07f;  // under the chisel's cutting speed limit
        if (len > kStep) step *= kStep / len;
        fingerWorld = chisel->Position() + step;
        Move(ScreenOf(fingerWorld));
    }
    void WaitSecond() {
        game::CarveWood* carve = Carve();
        // The wood turns over, then a fresh chisel stands under it.
        if (!carve->currentChisel || carve->currentChisel.Get() == firstChisel.Get()) return;
        if (!Active(carve->UpPoints.Get())) return;
        if (!Active(Hud()->carveUI->btns.Get()) || Elapsed() < 10) return;
        platform::Node* autoBtn = Hud()->carveUI->GetNode()->FindChild("Tray/AutoBtn");
        if (!autoBtn) return;
        if (!tapped) {
            Down(Centre(autoBtn));
            tapped = true;
        } else {
            Up();
            tapped = false;
            Enter(Stage::AutoSecond);
        }
    }
    void AutoSecond() {
        game::PlayUI* hud = Hud();
        platform::Node* next = hud->carveUI->nextBtn.Get();
        if (Active(next)) {
            if (held) Up();
            Enter(Stage::TapNext);
            return;
        }
        // Anywhere over the wood, away from the controls.
        const platform::Vec2 s = platform::Engine::Get().ScreenSize();
        if (!held && Elapsed() > 2)
            Down(platform::Vec2(s.x * 0.5f, s.y * 0.6f));
        else if (held)
            Move(finger);
    }
    void TapNext() {
        platform::Node* next = Hud()->carveUI->nextBtn.Get();
        if (Elapsed() < 20 || !Active(next)) return;  // let it pop in
        if (!tapped) {
            Down(Centre(next));
            tapped = true;
        } else {
            Up();
            tapped = false;
            Enter(Stage::Done);
        }
    }

    int frame = 0, since = 0, guideSeen = 0, panelSeen = 0;
    bool held = false, tapped = false;
    platform::Vec2 finger{0, 0}, padAt{0, 0};
    platform::Vec3 fingerWorld{0, 0, 0};
    platform::Ref<platform::Node> lastMarker;
    platform::Ref<platform::Node> firstChisel;  // empty once destroyed
    int markerSince = 0;
};

}  // namespace testsupport
