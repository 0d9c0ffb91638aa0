#include "phases/gauge/gauge_foot_panel.h"

#include "flow/game_scene.h"

namespace game {

void GaugeFootPanel::Show() {
    GetNode()->SetActive(true);
}
void GaugeFootPanel::Hide() {
    GetNode()->SetActive(false);
}

void GaugeFootPanel::ShowTip() {
    if (currentTip) currentTip->SetActive(true);
}

void GaugeFootPanel::NextBtnOnClick() {
    if (GameScene* scene = GameScene::instance.Get()) scene->GaugeFootNext();
}

}  // namespace game
