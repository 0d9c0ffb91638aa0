#include "phases/carve/carve_wood.h"

#include "flow/game_manager.h"
#include "flow/game_scene.h"
#include "phases/carve/carve_wodd_panel.h"
#include "lathe/touch_drag_chisel.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "ui/play_ui.h"

namespace game {

void CarveWood::Start() {
    if (GameManager* gm = GameManager::instance.Get(); gm && gm->playUI)
        carveUI = gm->playUI->carveUI;
}

void CarveWood::SetCurrentData(int id) {
    currentDataId = id;
    for (auto& heel : heelPositionList)
        if (heel) heel->SetActive(false);
    if (completeHeel)
        for (size_t i = 0; i < completeHeel->ChildCount(); ++i)
            completeHeel->GetChild(i)->SetActive(false);
    if (id >= 1 && id <= static_cast<int>(heelPositionList.size()) && heelPositionList[id - 1])
        heelPositionList[id - 1]->SetActive(true);
    if (completeHeel && id >= 1 && id <= static_cast<int>(completeHeel->ChildCount()))
        completeHeel->GetChild(id - 1)->SetActive(true);
}

void CarveWood::Show() {
    GetNode()->SetActive(true);
}
void CarveWood::Hide() {
    GetNode()->SetActive(false);
}

void CarveWood::StartCarve() {
    // The opening animation comes later; the panel appears with chisel 3 chosen.
    Invoke("ShowCarvePanel", 0.3f, [this] {
        if (!carveUI)
            if (GameManager* gm = GameManager::instance.Get(); gm && gm->playUI)
                carveUI = gm->playUI->carveUI;
        if (carveUI) carveUI->Show();
        SelectChise(3);
        if (GameScene* scene = GameScene::instance.Get()) scene->ShowCustomerUI();
    });
}

void CarveWood::SelectChise(int id) {
    if (id != chiselID) chiselID = id;
    if (carveUI) carveUI->NoSelectOther(id);
}

void CarveWood::SetAuto() {
    isAuto = !isAuto;
    isAutoMove = isAuto;
}

void CarveWood::ChangeReboundStatus() {
    isRebound = false;
}

void CarveWood::FailReset() {
    if (!isRebound) return;
    if (currentChisel)
        if (auto* drag = currentChisel->GetComponent<TouchDragChisel>()) drag->RollBackDown();
    if (isShake || !carveCamera) return;
    isShake = true;
    platform::tween::DoShakePosition(carveCamera.Get(), 0.3f, 0.1f, 3, 50, true).OnComplete([this] {
        isShake = false;
    });
}

void CarveWood::StopCarve() {
    if (currentChisel) currentChisel->SetActive(false);
    StartRoutine(ShowRayAnimation());
}

platform::Routine CarveWood::ShowRayAnimation() {
    if (carveUI) carveUI->Hide();
    co_await platform::Wait(finishDuration);
    isFinish = true;
}

}  // namespace game
