#include "phases/carve/carve_wodd_panel.h"

#include <algorithm>

#include "flow/game_scene.h"

namespace game {

void CarveWoddPanel::Show() {
    GetNode()->SetActive(true);
}
void CarveWoddPanel::Hide() {
    GetNode()->SetActive(false);
}
void CarveWoddPanel::UpdateProgress(float value) {
    progress = std::clamp(value, 0.f, 1.f);
}

void CarveWoddPanel::NextBtnOnClick() {
    if (GameScene* scene = GameScene::instance.Get()) scene->CarveWoodNext();
}

}  // namespace game
