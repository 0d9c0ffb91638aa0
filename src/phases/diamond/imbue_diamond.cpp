#include "phases/diamond/imbue_diamond.h"

#include "flow/game_manager.h"
#include "phases/diamond/imbue_diamond_panel.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "ui/play_ui.h"

namespace game {

void ImbueDiamond::Start() {
    if (GameManager* gm = GameManager::instance.Get(); gm && gm->playUI)
        imbueUI = gm->playUI->imbueUI;
    isAutoImbue = true;
}

void ImbueDiamond::SetCurrentData(int id) {
    currentDataId = id;
}

void ImbueDiamond::SetShoe(platform::Node* s) {
    shoe = s;
    if (s && shoePosition) s->SetParent(shoePosition.Get(), true);
}

void ImbueDiamond::SetHeelHole(platform::Node* hole) {
    heelHole = hole;
    if (!hole) return;
    hole->SetActive(true);
    diamondMaxCount =
        hole->ChildCount() > 0 ? static_cast<int>(hole->GetChild(0)->ChildCount()) : 0;
}

void ImbueDiamond::Show() {
    GetNode()->SetActive(true);
}
void ImbueDiamond::Hide() {
    GetNode()->SetActive(false);
}

void ImbueDiamond::StartImbueDiamond() {
    if (heelHole) heelHole->SetActive(true);
    if (!imbueUI)
        if (GameManager* gm = GameManager::instance.Get(); gm && gm->playUI)
            imbueUI = gm->playUI->imbueUI;
    if (imbueUI) imbueUI->Show();
    SelectDiamond(1);
    isStart = true;
}

void ImbueDiamond::SelectDiamond(int id) {
    diamondId = id;
    platform::Log("SelectDiamond  " + std::to_string(id));
    if (imbueUI) imbueUI->NoSelectOther(id);
}

void ImbueDiamond::ClickDown() {
    if (isStart) isClickDown = true;
}

void ImbueDiamond::TweezerMove(platform::Vec2 offset) {
    if (!isStart || !tweezer) return;
    float width = platform::Engine::Get().ScreenSize().x;
    if (width > 0) tweezer->Translate(platform::Vec3(offset.x, offset.y, 0) / width * 0.1f);
}

void ImbueDiamond::ClickUp() {
    isClickDown = false;
}

}  // namespace game
