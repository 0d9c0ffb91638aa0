/*
 * Leads one customer order through gauging, carving, colouring, setting diamonds and the closing
 * show. GameInit has to come first, as it picks the shoe and the customer for the level. Each
 * step's Start method sets currentPhase, flies the camera and starts its control on arrival; the
 * matching Next method checks the phase, closes the step and leads on to the following one.
 * Touches go to the control of the current phase, and collaborators absent from the scene are
 * skipped.
 */
#include "flow/game_scene.h"

#include <algorithm>

#include "customer/customer_panel.h"
#include "customer/end_scene_control.h"
#include "customer/role_control.h"
#include "customer/start_scene_control.h"
#include "flow/game_manager.h"
#include "phases/carve/carve_wood.h"
#include "phases/diamond/imbue_diamond.h"
#include "phases/gauge/gauge_foot.h"
#include "phases/paint/paint_shoe.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "ui/play_ui.h"

namespace game {

namespace tw = platform::tween;
using platform::Vec3;

namespace {
// Null when either the manager or its HUD is absent, so callers need a single test.
PlayUI* Hud() {
    GameManager* gm = GameManager::instance.Get();
    return gm ? gm->playUI.Get() : nullptr;
}
}  // namespace

int GameScene::ShoeModelOf(int level) {
    // Cycles 1, 2, 3, so level 4 gives 1 again. Adding 3 before the second modulo keeps the result
    // in range for levels below 1: level 0 gives 3, where a plain remainder would give 0.
    return ((level - 1) % 3 + 3) % 3 + 1;
}
int GameScene::CustomerOf(int level) {
    // Alternates 1 and 2. Together with the three shoes, the same pairing returns after 6 levels.
    return ((level - 1) % 2 + 2) % 2 + 1;
}

void GameScene::Awake() {
    if (!instance || instance->IsDestroying()) instance = this;
    if (platform::Camera* cam = platform::Camera::Main()) mainCamera = cam->GetNode();
}

void GameScene::Start() {
    // A second try, for a main camera that was not there yet during Awake.
    if (!mainCamera)
        if (platform::Camera* cam = platform::Camera::Main()) mainCamera = cam->GetNode();
    if (PlayUI* hud = Hud()) customerUI = hud->customerUI;
}

// ------------------------------------------------------------------ level set-up

void GameScene::GameInit(int dataid) {
    // From here on the id is the shoe model, 1 to 3, and no longer the level number.
    currentDataId = ShoeModelOf(dataid);
    if (startControl) startControl->SetTargetShow(currentDataId);
    if (carveControl) carveControl->SetCurrentData(currentDataId);
    if (paintControl) paintControl->SetCurrentData(currentDataId);
    if (imbueControl) imbueControl->SetCurrentData(currentDataId);
    int customer = CustomerOf(dataid);
    if (roleControl) roleControl->SetCurrentRole(customer);
    if (endControl) endControl->SetRoles(customer, currentDataId);
    // Comes last because the end of the walk shows the shoe chosen above.
    WomanWarkInStore();
}

void GameScene::WomanWarkInStore() {
    if (PlayUI* hud = Hud()) hud->HideTip();
    if (!roleControl) {
        platform::Log("GameScene: no customer character; the start screen shows at once");
        StartRoutine(ShowStartUI());
        return;
    }
    platform::Node* role = roleControl->GetNode();
    // The walk takes 1.5 s, then come a 0.2 s pause and a 0.5 s turn, so the start screen opens
    // about 2.2 s after this call.
    tw::DoMove(role, Vec3(0, 0, 0), 1.5f).SetEase(tw::Ease::Linear).OnComplete([this, role] {
        // Tested again because the character may have gone during the walk.
        if (roleControl) roleControl->Turn();
        tw::DoRotate(role, Vec3(0, 180, 0), 0.5f).SetDelay(0.2f).OnComplete([this] {
            StartRoutine(ShowStartUI());
        });
    });
}

platform::Routine GameScene::ShowStartUI() {
    if (PlayUI* hud = Hud()) hud->ShowTargetShoe(currentDataId);
    co_await platform::Wait(0.5f);
    // The HUD is looked up afresh, since it may have gone during the wait.
    if (PlayUI* hud = Hud()) hud->ShowTip();
}

void GameScene::GameStart() {
    if (roleControl) roleControl->SitDown();
    Invoke("StartGaugeFoot", 0.5f, [this] { StartGaugeFoot(); });
}

// ------------------------------------------------------------------ camera

void GameScene::FlyCamera(const Vec3& pos, const Vec3& euler, std::function<void()> onArrived) {
    if (!mainCamera) {
        platform::Log("GameScene: no main camera to move");
        // Without a camera the arrival is reported at once; otherwise the step waiting for it
        // would never start.
        if (onArrived) onArrived();
        return;
    }
    platform::Node* cam = mainCamera.Get();
    // Move and turn run side by side for the same 0.5 s, so the callback on the turn also marks
    // the end of the move.
    tw::NewSequence()
        .Append(tw::DoMove(cam, pos, 0.5f))
        .Join(tw::DoRotate(cam, euler, 0.5f).OnComplete(std::move(onArrived)));
}

// Here delay is the length of the change, not a pause before it: going from 60 to 17 over 0.5 s,
// the view is at 38.5 after 0.25 s.
platform::Routine GameScene::SetFieldOfView(float endValue, float delay) {
    platform::Camera* cam = mainCamera ? mainCamera->GetComponent<platform::Camera>() : nullptr;
    if (!cam) co_return;
    platform::Ref<platform::Camera> camRef(cam);
    float timer = 0;
    float start = cam->fieldOfView;
    while (timer < delay) {
        timer += platform::GetTime().deltaTime;
        if (!camRef) co_return;
        camRef->fieldOfView = start + (endValue - start) * std::clamp(timer / delay, 0.f, 1.f);
        co_await platform::EndOfFrame();
    }
    // Sets the exact end value, and does the whole job when delay is 0 and the loop is skipped.
    if (camRef) camRef->fieldOfView = endValue;
}

platform::Routine GameScene::ShowBg(int id, float delay) {
    co_await platform::Wait(delay);
    // Ids count from 1. The check precedes the hiding, so a bad id leaves the current background
    // showing.
    if (id < 1 || id > static_cast<int>(bgList.size())) {
        platform::Log("GameScene: no background " + std::to_string(id));
        co_return;
    }
    for (auto& bg : bgList)
        if (bg) bg->SetActive(false);
    if (bgList[id - 1]) bgList[id - 1]->SetActive(true);
}

// ------------------------------------------------------------------ phases

void GameScene::StartGaugeFoot() {
    // Set before the flight, so touches and Next calls already belong to the new step while the
    // camera is moving.
    currentPhase = Phase::Gauge;
    StartRoutine(SetFieldOfView(17, 0.5f));
    FlyCamera(Vec3(0, 1.441f, -0.791f), Vec3(63.62f, 0, 0), [this] {
        if (startScene)
            tw::DoMoveZ(startScene.Get(), 10, 0.5f).OnComplete([this] {
                // The gauge does not wait for this: startScene slides away alongside it, and the
                // character changes only when the slide ends.
                if (roleControl) {
                    roleControl->Idle();
                    roleControl->SetLight();
                }
            });
        if (gaugeControl) gaugeControl->Show();
        if (customerUI) customerUI->Show();
        if (gaugeControl) gaugeControl->StartGauge();
    });
}

void GameScene::GaugeFootNext() {
    // The gauge reports on release and its panel's button may report too: act once.
    if (currentPhase != Phase::Gauge || IsInvoking("GaugeFootNext_")) {
        platform::Log("GaugeFootNext ignored: the gauge step is not running");
        return;
    }
    if (customerUI) customerUI->ShowEmoji();
    Invoke("GaugeFootNext_", 0.5f, [this] { GaugeFootNext_(); });
    if (customerUI) customerUI->CompleteStep(1);
}

void GameScene::GaugeFootNext_() {
    if (gaugeControl) gaugeControl->Hide();
    StartCarveWood();
}

void GameScene::StartCarveWood() {
    currentPhase = Phase::Carve;
    if (carveControl) carveControl->Show();
    StartRoutine(SetFieldOfView(60, 0.5f));
    FlyCamera(Vec3(0.984f, 0.514f, -0.18f), Vec3(59.046f, 0, 0), [this] {
        if (carveControl) carveControl->StartCarve();
    });
}

void GameScene::CarveWoodNext() {
    if (currentPhase != Phase::Carve || carveWaiting) {
        platform::Log("CarveWoodNext ignored: the carve step is not running");
        return;
    }
    // The phase stays Carve until the carving has finished, so this flag turns away further calls
    // in the meantime.
    carveWaiting = true;
    if (carveControl) carveControl->StopCarve();
    if (customerUI) customerUI->CompleteStep(2);
    StartRoutine(CarveWoodNext_());
}

// Looks at isFinish once a frame, and also moves on if the control disappears, so the order cannot
// get stuck here.
platform::Routine GameScene::CarveWoodNext_() {
    while (carveControl && !carveControl->isFinish) co_await platform::EndOfFrame();
    if (carveControl) carveControl->Hide();
    StartColourShoe();
}

void GameScene::StartColourShoe() {
    currentPhase = Phase::Colour;
    if (gaugeControl) gaugeControl->StopGauge();
    // The foot and the customer are left in place through the carve step and put away only now.
    if (gaugeFoot) gaugeFoot->SetActive(false);
    if (paintShoe) paintShoe->SetActive(true);
    if (roleControl) roleControl->Hide();
    FlyCamera(Vec3(0.01f, 0.066f, -0.487f), Vec3(0, 0, 0), [this] {
        if (paintControl) paintControl->StartPanit();
    });
}

void GameScene::ColourShoeNext() {
    // As with the gauge, the phase does not change during the 0.6 s delay, so the pending call has
    // to be tested as well.
    if (currentPhase != Phase::Colour || IsInvoking("ColourNext_")) {
        platform::Log("ColourShoeNext ignored: the colour step is not running");
        return;
    }
    if (paintControl) paintControl->StopPanit();
    Invoke("ColourNext_", 0.6f, [this] { ColourNext_(); });
}

void GameScene::ColourNext_() {
    if (customerUI) customerUI->CompleteStep(3);
    if (imbueControl && paintControl) {
        // The painted shoe is handed over before the paint step is hidden and before the diamond
        // step shows itself.
        imbueControl->SetShoe(paintControl->GetShoe());
        imbueControl->SetHeelHole(paintControl->GetHeelHole());
    }
    if (paintControl) paintControl->Hide();
    StartImbueDiamond();
}

void GameScene::StartImbueDiamond() {
    // Only shoe model 3 switches the background; the other models keep the one they have.
    if (currentDataId == 3) StartRoutine(ShowBg(2, 0.2f));
    currentPhase = Phase::Imbue;
    if (imbueControl) imbueControl->Show();
    // Camera positions and angles are stored per shoe model; the clamp keeps the index within 0 to
    // 2.
    int i = std::clamp(currentDataId, 1, 3) - 1;
    FlyCamera(cameraPos[i], cameraAngle[i], [this] {
        if (imbueControl) imbueControl->StartImbueDiamond();
    });
}

void GameScene::ImbueDiamondNext() {
    if (currentPhase != Phase::Imbue || endShown) {
        platform::Log("ImbueDiamondNext ignored: the diamond step is not running");
        return;
    }
    // The phase remains Imbue through the closing show, so this flag is what stops a repeated call
    // from starting it again.
    endShown = true;
    if (imbueControl) imbueControl->Hide();
    if (customerUI) customerUI->CompleteStep(4);
    ShowEnd();
    if (endControl) {
        endControl->SetShowMaterial(paintControl ? paintControl->GetPanitMaterial() : nullptr);
        if (imbueControl) endControl->SetShowDiamonds(imbueControl->setKinds);
    }
}

void GameScene::ShowEnd() {
    if (endControl) endControl->Show();
    // The panel makes way as the show begins, so the close view of her shoes is clear of it.
    if (customerUI) customerUI->Hide();
    // Close on her shoes first; the end animation widens the view to the whole of her.
    StartRoutine(SetFieldOfView(EndSceneControl::kCloseFieldOfView, 0.5f));
    FlyCamera(Vec3(0, 0.549f, -0.609f), Vec3(46.151f, 0, 0), [this] {
        // Started on endControl, so the animation runs as a routine of that component and not of
        // this one.
        if (endControl) endControl->StartRoutine(endControl->ShowEndAnimation());
    });
}

void GameScene::ShowResult() {
    Invoke("ShowResult_", 0.8f, [this] { ShowResult_(); });
}

void GameScene::ShowResult_() {
    if (GameManager* gm = GameManager::instance.Get()) gm->ShowResult();
}

// ------------------------------------------------------------------ input and choices

void GameScene::ClickDown() {
    // Only the diamond and colour steps take touches; in the other phases a press does nothing
    // here.
    if (currentPhase == Phase::Imbue && imbueControl)
        imbueControl->ClickDown();
    else if (currentPhase == Phase::Colour && paintControl)
        paintControl->ClickDown();
}

// The offset is the step since the previous touch event, not the distance from the press.
void GameScene::ClickMoveOffset(platform::Vec2 offset) {
    if (currentPhase == Phase::Imbue && imbueControl)
        imbueControl->TweezerMove(offset);
    else if (currentPhase == Phase::Colour && paintControl)
        paintControl->BrushMove(offset);
}

// Routed by the phase at the moment of release: if the step changed during a drag, the new step's
// control gets the release without having seen the press.
void GameScene::ClickUp() {
    if (currentPhase == Phase::Imbue && imbueControl)
        imbueControl->ClickUp();
    else if (currentPhase == Phase::Colour && paintControl)
        paintControl->ClickUp();
}

void GameScene::ShowCustomerUI() {
    if (customerUI) customerUI->ShowCustomerHead();
}

void GameScene::ShowEmoji() {
    if (customerUI) customerUI->ShowEmoji();
}

// This and the choice methods below do not look at the phase, so a control can receive a choice
// outside its own step.
void GameScene::ChooseChisel(int currentSelect) {
    if (carveControl) carveControl->SelectChise(currentSelect);
}

void GameScene::ChoosePaintColor(int currentId) {
    if (paintControl) paintControl->SetPanitColor(currentId);
}

void GameScene::ChooseDiamond(int id) {
    if (imbueControl) imbueControl->SelectDiamond(id);
}

void GameScene::ChangeImbueModel() {
    if (imbueControl) imbueControl->ChangeImbueModel();
}

void GameScene::ChangeReboundStatus() {
    if (carveControl) carveControl->ChangeReboundStatus();
}

void GameScene::ChangeAutoStatus() {
    if (carveControl) carveControl->SetAuto();
}

}  // namespace game
