#include "phases/diamond/imbue_diamond_panel.h"

#include "flow/game_scene.h"

namespace game {

void ImbueDiamondPanel::Show() {
    GetNode()->SetActive(true);
}
void ImbueDiamondPanel::Hide() {
    GetNode()->SetActive(false);
}

void ImbueDiamondPanel::NoSelectOther(int id) {
    selectedId = id;
}

void ImbueDiamondPanel::NextBtnOnClick() {
    if (GameScene* scene = GameScene::instance.Get()) scene->ImbueDiamondNext();
    Hide();
}

}  // namespace game
