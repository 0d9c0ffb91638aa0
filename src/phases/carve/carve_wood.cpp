/*
 * Runs the carving step from the blank's move to the lathe until the finished heel has turned
 * round. Start reads the markers and paths of the heel set chosen by SetCurrentData, and
 * StartCarve brings in the camera and the panel. LateUpdate counts the markers still enabled,
 * which drives the progress bar and the turn to the second outline. currentWood, currentPath,
 * currentIndex and currentChisel describe the pass in hand. StopCarve begins the closing chain, in
 * which ShowRayAnimation waits for FireRayMove before FinalShow and HeelAnimation lead to
 * isFinish.
 */
#include "phases/carve/carve_wood.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "flow/game_manager.h"
#include "flow/game_scene.h"
#include "flow/touch_utility.h"
#include "lathe/touch_drag_chisel.h"
#include "lathe/turning_chisel.h"
#include "lathe/turning_controller.h"
#include "phases/carve/carve_wodd_panel.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics2d/collider2d.h"
#include "platform/render/line_renderer.h"
#include "platform/tween/tween.h"
#include "ui/fail_panel.h"
#include "ui/play_ui.h"

namespace game {

namespace tw = platform::tween;
using platform::Node;
using platform::Vec3;

const Vec3 CarveWood::kLatheViewPosition{1.023f, 0.099f, -0.645f};

namespace {

PlayUI* Hud() {
    GameManager* gm = GameManager::instance.Get();
    return gm ? gm->playUI.Get() : nullptr;
}

void SetActive(const platform::Ref<Node>& n, bool on) {
    if (n) n->SetActive(on);
}

// A missing parent and an index out of range both give null, so callers can pass unchecked indices
// and test the result once.
Node* ChildOf(const platform::Ref<Node>& parent, int index) {
    if (!parent || index < 0 || static_cast<size_t>(index) >= parent->ChildCount()) return nullptr;
    return parent->GetChild(static_cast<size_t>(index));
}

// The step is cut short at the target, so repeated calls land on it exactly instead of swinging
// around it. With 5 left and a step of 2, the move is d * 0.4. The zero test keeps the division
// from running on a zero length.
Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep) {
    const Vec3 d = to - from;
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len <= maxStep || len == 0) return to;
    return from + d * (maxStep / len);
}

float Distance(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Clamping t holds the end value when a frame carries a timer past its duration. Angles are
// blended component by component, so a turn of 360 degrees is played in full although its ends
// look alike.
Vec3 Lerp3(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.f, 1.f);
}

}  // namespace

// ------------------------------------------------------------------ set-up and checks

void CarveWood::SetCurrentData(int id) {
    // The id is 1-based and must be set before Start, which picks the heel set from it. Both lists
    // are hidden in full first, so an unknown id leaves no model showing. Child id - 1 of
    // completeHeel belongs to entry id - 1 of heelPositionList.
    currentDataId = id;
    const int models = static_cast<int>(heelPositionList.size());
    for (int i = 0; i < models; ++i) {
        SetActive(heelPositionList[static_cast<size_t>(i)], false);
        if (Node* heel = ChildOf(completeHeel, i)) heel->SetActive(false);
    }
    if (id < 1 || id > models || !heelPositionList[static_cast<size_t>(id - 1)]) {
        platform::Log("CarveWood: no heel set for shoe model " + std::to_string(id));
        return;
    }
    heelPositionList[static_cast<size_t>(id - 1)]->SetActive(true);
    if (Node* heel = ChildOf(completeHeel, id - 1)) heel->SetActive(true);
}

void CarveWood::Start() {
    if (PlayUI* hud = Hud()) carveUI = hud->carveUI;
    currentWood = wood1;
    // A piece cut off the strict workpiece opens the HUD's fail screen.
    platform::Ref<FailPanel> fail = Hud() ? Hud()->failPanel : nullptr;
    for (TurningController* w : {wood1.Get(), wood2.Get(), wood3.Get()})
        if (w)
            w->failHook = [fail] {
                if (fail) fail->ShowPanel();
            };

    const int model = currentDataId - 1;
    Node* heelSet = model >= 0 && model < static_cast<int>(heelPositionList.size())
                        ? heelPositionList[static_cast<size_t>(model)].Get()
                        : nullptr;
    if (!heelSet) {
        platform::Log("CarveWood: no heel set for shoe model " + std::to_string(currentDataId));
    } else {
        platform::Log("heel set children: " + std::to_string(heelSet->ChildCount()));
        if (heelSet->ChildCount() < 6)
            platform::Log("CarveWood: the heel set needs six children, has " +
                          std::to_string(heelSet->ChildCount()));
        // The order of the heel set's children is the contract here: child 0 holds the down
        // points, child 1 the up points, and so on to the up path at 5. A child that is absent
        // leaves its slot null.
        platform::Ref<Node>* slots[] = {&downPoints, &UpPoints, &firePath,
                                        &targetShow, &downPath, &upPath};
        for (int i = 0; i < 6; ++i) *slots[i] = ChildOf(heelSet, i);
    }
    currentIndex = 0;
    currentPath = downPath;
    // The total comes from direct children, while the work left is counted in enabled colliders.
    // The bar is right as long as each marker is one child with one collider.
    allPoints = static_cast<int>((downPoints ? downPoints->ChildCount() : 0) +
                                 (UpPoints ? UpPoints->ChildCount() : 0));
    SetActive(UpPoints, false);
    SetActive(fireFx, false);
    if (rayShow) rayShow->GetNode()->SetActive(false);
    if (wood3) wood3->SetStartFailStatus();
}

// A marker counts as carved once its collider is disabled. A null group has nothing left and so
// counts as done.
int CarveWood::ActiveMarkers(const Node* group) {
    if (!group) return 0;
    std::vector<platform::Collider2D*> colliders;
    group->GetComponentsInChildren(colliders);
    return static_cast<int>(std::count_if(colliders.begin(), colliders.end(),
                                          [](platform::Collider2D* c) { return c->Enabled(); }));
}

void CarveWood::Update() {
    // Both request flags, change and istest, are cleared before their action runs, so setting one
    // triggers its action once.
    if (change) {
        change = false;
        FlipWood();
    }
    GameManager* gm = GameManager::instance.Get();
    // Auto carving advances only while the press is held. isAuto is the mode, and isAutoMove says
    // that the current path still has waypoints to reach.
    if (isAutoMove && isAuto && gm && gm->isClickDown) AutoMove();
    if (istest) {
        istest = false;
        TestCliper();
    }
}

void CarveWood::LateUpdate() {
    const int d = ActiveMarkers(downPoints.Get());
    const int u = ActiveMarkers(UpPoints.Get());
    if (d > 0 || isFlip) {
        if (u == 0 && !isComplete) {
            if (carveUI) carveUI->ShowCompleteTip();
            if (GameScene* scene = GameScene::instance.Get()) scene->ShowEmoji();
            isComplete = true;
        }
    } else if (!isRebound) {
        // The strict workpiece is carved along the first outline only: turning it over
        // would swing it out of its view, so the heel is done here.
        isFlip = true;
        if (carveUI) carveUI->ShowCompleteTip();
        if (GameScene* scene = GameScene::instance.Get()) scene->ShowEmoji();
        isComplete = true;
    } else {
        // Setting isFlip now keeps the next frames from scheduling another turn during the 0.8 s
        // delay. The up points must appear in the same step, because Progress switches to counting
        // the live ones and would report a finished heel if they were still hidden.
        isFlip = true;
        SetActive(UpPoints, true);
        if (carveUI) carveUI->ShowCompleteTip();
        if (GameScene* scene = GameScene::instance.Get()) scene->ShowEmoji();
        Invoke("FlipWood", 0.8f, [this] { FlipWood(); });
    }
    if (carveUI && carveUI->GetNode()->ActiveInHierarchy()) carveUI->UpdateProgress(Progress());
    if (isStartFire) FireRayMove();
}

float CarveWood::Progress() const {
    const int down = ActiveMarkers(downPoints.Get());
    int left = down + ActiveMarkers(UpPoints.Get());
    int total = allPoints;
    if (!isRebound) {
        // The strict workpiece is carved along the first outline only.
        left = down;
        total = downPoints ? static_cast<int>(downPoints->ChildCount()) : 0;
    } else if (!isFlip && UpPoints) {
        // Still hidden, the up points are work to come: the bar climbs to the down points'
        // share in the first pass instead of dropping back when they appear.
        left = down + static_cast<int>(UpPoints->ChildCount());
    }
    // With 10 down and 10 up points, carving 5 down points leaves 15 of 20 and gives 0.25, whereas
    // strict mode leaves 5 of 10 and gives 0.5. No points at all gives 1, which makes the panel
    // show its Next button.
    return total > 0 ? 1.f - static_cast<float>(left) / static_cast<float>(total) : 1.f;
}

void CarveWood::Show() {
    GetNode()->SetActive(true);
}

void CarveWood::Hide() {
    GetNode()->SetActive(false);
}

// ------------------------------------------------------------------ chisels and modes

Node* CarveWood::CreateChisel(int id, Vec3 localPosition, bool autoFlag) {
    if (id < 1 || id > static_cast<int>(chisels.size())) {
        platform::Log("CarveWood: no chisel template " + std::to_string(id));
        return nullptr;
    }
    Node* node = platform::Instantiate(chisels[static_cast<size_t>(id - 1)], woodScene.Get());
    if (!node) return nullptr;
    node->SetLocalPosition(localPosition);
    // The chisel is bound to currentWood at creation, so a caller that changes the workpiece has
    // to do so before calling this.
    if (auto* chisel = node->GetComponent<TurningChisel>()) chisel->SetSubject(currentWood.Get());
    if (auto* drag = node->GetComponent<TouchDragChisel>()) {
        drag->SetMainCamera(carveCamera.Get());
        drag->inputEnabled = [] { return TouchUtility::Enabled(); };
        platform::Ref<CarveWood> self(this);
        drag->onFailOutline = [self] {
            if (self) self->FailReset();
        };
        drag->SetAuto(autoFlag);
    }
    return node;
}

void CarveWood::SelectChise(int id) {
    if (id != chiselID) {
        // The new chisel is made before the old one is destroyed, so an id without a template
        // leaves the old chisel and chiselID as they were.
        Node* created = CreateChisel(id, Vec3(0, offsetY - kChiselDrop, 0), isAuto);
        if (created) {
            chiselID = id;
            if (currentChisel) platform::Destroy(currentChisel.Get());
            currentChisel = created;
            // The auto path steps back one waypoint, say from 4 to 3, and the new chisel heads
            // there first. At 0 there is nothing to step back to.
            if (currentIndex > 0) --currentIndex;
        }
    }
    if (carveUI) carveUI->NoSelectOther(id);
}

void CarveWood::SetAuto() {
    isAuto = !isAuto;
    // currentIndex is kept, so switching auto on again continues from the waypoint it had reached.
    isAutoMove = isAuto;
    if (currentChisel)
        if (auto* drag = currentChisel->GetComponent<TouchDragChisel>()) drag->SetAuto(isAuto);
    if (carveUI) carveUI->ShowAutoStatus(isAuto);
}

void CarveWood::AutoMove() {
    Node* chisel = currentChisel.Get();
    Node* waypoint = ChildOf(currentPath, currentIndex);
    if (!chisel || !waypoint) return;
    // The chisel node aims kAutoTipAbove below the waypoint, not at the waypoint itself.
    const Vec3 target = waypoint->Position() + Vec3(0, -kAutoTipAbove, 0);
    const Vec3 p =
        MoveTowards(chisel->Position(), target, autoMoveSpeed * platform::GetTime().deltaTime);
    chisel->SetPosition(p);
    // At most one waypoint is passed per frame. The index stops at the last one, so currentPath
    // stays valid to index after the path is done.
    if (Distance(p, target) < 0.01f) {
        if (currentIndex < static_cast<int>(currentPath->ChildCount()) - 1)
            ++currentIndex;
        else
            isAutoMove = false;  // the path is done
    }
}

void CarveWood::FailReset() {
    if (!isRebound) return;
    if (currentChisel)
        if (auto* drag = currentChisel->GetComponent<TouchDragChisel>()) drag->RollBackDown();
    // The chisel rolls back on every call, but a shake already running is not started again.
    // isShake is released when the tween completes.
    if (isShake || !carveCamera) return;
    isShake = true;
    platform::Ref<CarveWood> self(this);
    tw::DoShakePosition(carveCamera->GetNode(), 0.3f, 0.1f, 3, 50, true).OnComplete([self] {
        if (self) self->isShake = false;
    });
}

void CarveWood::ChangeReboundStatus() {
    if (isFlip) {
        // Offered on the first outline only (see LateUpdate).
        platform::Log("CarveWood: the strict mode starts only before the wood turns over");
        return;
    }
    // A false isRebound means strict mode: it limits Progress to the down points, ends the work
    // without a turn and turns FailReset off.
    isRebound = false;
    TestCliper();
}

void CarveWood::TestCliper() {
    isAuto = false;
    // offsetY has to change before CreateChisel is called below, since the new chisel's height is
    // computed from it. Later chisels picked in SelectChise use the lowered height too.
    offsetY = -kStrictDrop;
    if (carveCamera) {
        Node* cam = carveCamera->GetNode();
        tw::KillTweens(cam, true);  // a running shake would put the camera back
        // The position is taken from the stored start, not from the current one, so a second call
        // does not lower the camera again. cameraStartPos is recorded once the opening camera move
        // has ended.
        cam->SetPosition(cameraStartPos + Vec3(0, -kStrictDrop, 0));
    }
    if (wood) wood->SetLocalEulerAngles(Vec3(0, 0, 0));
    if (wood1) wood1->GetNode()->SetActive(false);
    if (wood2) wood2->GetNode()->SetActive(false);
    if (wood3) wood3->GetNode()->SetActive(true);
    currentWood = wood3;
    if (currentChisel) platform::Destroy(currentChisel.Get());
    currentChisel = CreateChisel(chiselID, Vec3(0, offsetY - kChiselDrop, 0), false);
    const int model = currentDataId - 1;
    // The heel set with its markers is lowered by the same kStrictDrop as the camera and the
    // chisel, which keeps the three aligned.
    if (model >= 0 && model < static_cast<int>(heelPositionList.size()))
        if (Node* heelSet = heelPositionList[static_cast<size_t>(model)].Get())
            heelSet->SetLocalPosition(Vec3(0, -kStrictDrop, 0.8f));
    if (carveUI) {
        carveUI->ShowAutoStatus(false);
        carveUI->ShowStrictStatus(true);
        carveUI->LockReboundBtn();
    }
}

void CarveWood::StopCarve() {
    SetActive(currentChisel, false);
    StartRoutine(ShowRayAnimation());
}

// ------------------------------------------------------------------ animations

void CarveWood::StartCarve() {
    StartRoutine(StartCarve_(0.3f));
}

platform::Routine CarveWood::StartCarve_(float delay) {
    co_await platform::Wait(delay);
    if (PlayUI* hud = Hud()) hud->ShowMask(0);
    platform::Ref<CarveWood> self(this);
    if (showWood && targetWood) {
        Node* blank = showWood.Get();
        tw::NewSequence()
            .Append(tw::DoMove(blank, targetWood->Position(), 0.5f))
            .Join(tw::DoRotate(blank, targetWood->Rotation(), 0.5f).OnComplete([self] {
                // The scenes are swapped when the blank's 0.5 s move ends, while the main camera
                // is still on its 0.8 s way.
                if (self) self->Invoke("ChangeScene", 0, [self] { self->ChangeScene(); });
            }));
    } else {
        ChangeScene();
    }
    // This runs when the camera arrives, or at once when there is no main camera, so the panel
    // opens either way. The HUD is looked up again here in case Start found none.
    auto arrived = [self] {
        if (!self) return;
        if (!self->carveUI)
            if (PlayUI* hud = Hud()) self->carveUI = hud->carveUI;
        if (self->carveUI) {
            self->carveUI->Show();
            self->carveUI->NoSelectOther(kFirstChisel);
        }
        if (GameScene* scene = GameScene::instance.Get()) scene->ShowCustomerUI();
        if (self->carveCamera) self->cameraStartPos = self->carveCamera->GetNode()->Position();
    };
    platform::Camera* main = platform::Camera::Main();
    if (!main) {
        platform::Log("CarveWood: no main camera to move");
        arrived();
        co_return;
    }
    tw::NewSequence()
        .Append(tw::DoMove(main->GetNode(), kLatheViewPosition, 0.8f))
        .Join(tw::DoRotate(main->GetNode(), Vec3(0, 0, 0), 0.8f).OnComplete(arrived));
}

void CarveWood::ChangeScene() {
    SetActive(scene1, false);
    SetActive(scene2, true);
}

void CarveWood::FlipWood() {
    // The routine waits at least one frame before it creates the next chisel, so the destroy and
    // reset below affect only the old one. With the chisel gone and the buttons hidden, no tool is
    // in place while the wood turns.
    StartRoutine(FlipWood_());
    if (carveUI) carveUI->HideChooseBtn();
    if (currentChisel) platform::Destroy(currentChisel.Get());
    currentChisel.Reset();
}

platform::Routine CarveWood::FlipWood_() {
    constexpr float kDuration = 0.5f;
    platform::Ref<Node> turn = wood;
    const Vec3 start = turn ? turn->LocalEulerAngles() : Vec3(0);
    // The roll is relative to the current angles: from 0 it passes 90 at 0.25 s and ends at 180.
    const Vec3 end = start + Vec3(0, 0, 180);
    float timer = 0;
    do {
        timer += platform::GetTime().deltaTime;
        if (turn) turn->SetLocalEulerAngles(Lerp3(start, end, timer / kDuration));
        co_await platform::EndOfFrame();
    } while (timer < kDuration);
    if (wood2) {
        Node* n = wood2->GetNode();
        n->SetLocalEulerAngles(n->LocalEulerAngles() + Vec3(0, 180, 0));
    }
    if (turn) turn->SetLocalEulerAngles(end);
    change = false;
    if (carveUI) carveUI->ShowChooseBtn();
    // The second workpiece becomes current before the chisel is made, so that the chisel cuts
    // wood2.
    currentWood = wood2;
    currentChisel = CreateChisel(chiselID, Vec3(0, offsetY - kChiselDrop, 0), isAuto);
    SetActive(targetShow, true);
    currentIndex = 0;
    currentPath = upPath;
    // Finishing the first path cleared isAutoMove, so it is armed again for the up path if auto
    // mode is on.
    isAutoMove = isAuto;
    if (carveUI) carveUI->LockReboundBtn();
}

platform::Routine CarveWood::ShowRayAnimation() {
    constexpr float kDuration = 0.5f;
    platform::LineRenderer* ray = rayShow.Get();
    Node* firstPoint = ChildOf(firePath, 0);
    if (ray && ray->PositionCount() >= 2 && firstPoint) {
        // Both ends of the beam start at the same point, so it grows from zero length. start is
        // read only after this, which makes the shared point the start of the sweep.
        ray->SetPosition(0, ray->GetPosition(1));
        ray->GetNode()->SetActive(true);
        const Vec3 target = firstPoint->Position();
        const Vec3 start = ray->GetPosition(0);
        if (Node* polished = ChildOf(targetShow, 0)) polished->SetActive(true);
        float timer = 0;
        while (timer < kDuration) {
            timer += platform::GetTime().deltaTime;
            if (rayShow) rayShow->SetPosition(0, Lerp3(start, target, timer / kDuration));
            co_await platform::EndOfFrame();
        }
        if (fireFx) {
            fireFx->SetPosition(target);
            fireFx->SetActive(true);
        }
        // This hands control to LateUpdate, which calls FireRayMove each frame until that clears
        // the flag and lets the routine go on.
        isStartFire = true;
        while (isStartFire) co_await platform::EndOfFrame();
    } else {
        platform::Log("CarveWood: no ray or fire path; the finish skips the ray");
    }
    // The smoke is detached from its parent first, so that it stays active when FinalShow switches
    // scene2 off, even if it hung under it.
    if (smokefx) {
        smokefx->SetParent(nullptr, true);
        smokefx->SetActive(true);
    }
    Invoke("FinalShow", 0.2f, [this] { FinalShow(); });
}

void CarveWood::FireRayMove() {
    Node* waypoint = ChildOf(firePath, curretPathPoint);
    // Without a waypoint or the fire effect the stage ends here, otherwise ShowRayAnimation would
    // wait for the flag forever.
    if (!waypoint || !fireFx) {
        isStartFire = false;
        return;
    }
    const Vec3 target = waypoint->Position();
    const Vec3 p =
        MoveTowards(fireFx->Position(), target, RayMoveSpeed * platform::GetTime().deltaTime);
    fireFx->SetPosition(p);
    if (Distance(p, target) < 0.1f) {
        if (curretPathPoint < static_cast<int>(firePath->ChildCount()) - 1) {
            ++curretPathPoint;
        } else {
            // The last waypoint resets the index, so another run starts from the first point.
            curretPathPoint = 0;
            isStartFire = false;
        }
    }
    // Only end 0 of the beam follows the fire; the other end stays where it was.
    if (rayShow && rayShow->PositionCount() > 0) rayShow->SetPosition(0, p);
}

void CarveWood::FinalShow() {
    SetActive(scene2, false);
    SetActive(scene3, true);
    StartRoutine(HeelAnimation());
}

platform::Routine CarveWood::HeelAnimation() {
    constexpr float kTurn = 0.8f;
    co_await platform::Wait(0.2f);
    platform::Ref<Node> heel = completeHeel;
    if (!heel) {
        isFinish = true;
        co_return;
    }
    const Vec3 start = heel->EulerAngles();
    // A full extra turn brings the heel back to its starting look. Half of kTurn puts it at 180
    // degrees past the start.
    const Vec3 end = start + Vec3(0, 360, 0);
    float timer = 0;
    do {
        timer += platform::GetTime().deltaTime;
        if (heel) heel->SetEulerAngles(Lerp3(start, end, timer / kTurn));
        co_await platform::EndOfFrame();
    } while (timer < kTurn);
    if (heel) heel->SetEulerAngles(end);
    co_await platform::Wait(0.2f);
    if (!heel) co_return;
    platform::Ref<CarveWood> self(this);
    // isFinish is set when the slide ends, not when it begins, so the whole animation is over by
    // then. A heel missing from the outset sets it without any animation.
    tw::DoLocalMoveX(heel.Get(), 0.2f, 0.5f).OnComplete([self] {
        if (self) self->isFinish = true;
    });
}

}  // namespace game
