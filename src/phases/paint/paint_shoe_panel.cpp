#include "phases/paint/paint_shoe_panel.h"

#include "flow/game_scene.h"

namespace game {

void PaintShoePanel::Show() {
    GetNode()->SetActive(true);
}
void PaintShoePanel::Hide() {
    GetNode()->SetActive(false);
}

void PaintShoePanel::NoSelectOtherBtns(int id) {
    selectedId = id;
    if (GameScene* scene = GameScene::instance.Get()) scene->ChoosePaintColor(id);
}

void PaintShoePanel::NextBtnOnClick() {
    Hide();
    if (GameScene* scene = GameScene::instance.Get()) scene->ColourShoeNext();
}

}  // namespace game
