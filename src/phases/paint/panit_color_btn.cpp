/*
 * Switches a colour button between its two looks with scale tweens and passes a new choice to the
 * game scene.
 */
#include "phases/paint/panit_color_btn.h"

#include "flow/game_scene.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"

namespace game {

namespace tw = platform::tween;

void PanitColorBtn::Start() {
    imgShow = GetNode()->GetComponent<platform::ui::Image>();
}

platform::ui::Image* PanitColorBtn::Img() {
    // The panel chooses colour 2 in the frame it opens, before this button's first frame.
    if (!imgShow) imgShow = GetNode()->GetComponent<platform::ui::Image>();
    return imgShow.Get();
}

void PanitColorBtn::BtnOnClick(int id) {
    if (isChoosed) return;
    tw::CompleteTweens(GetNode());
    tw::DoScale(GetNode(), 1.15f, 0.3f).OnComplete([this] {
        if (auto* img = Img()) img->sprite = choose;
    });
    // Set before the scene is told, so a call back into this button during that call returns at
    // the top.
    isChoosed = true;
    if (GameScene* scene = GameScene::instance.Get()) scene->ChoosePaintColor(id);
}

void PanitColorBtn::NoChoose() {
    if (!isChoosed) return;
    tw::CompleteTweens(GetNode());
    tw::DoScale(GetNode(), 1.f, 0.3f);
    // Set after CompleteTweens, so a grow callback run by it cannot leave the chosen sprite
    // showing.
    if (auto* img = Img()) img->sprite = noChoose;
    isChoosed = false;
}

}  // namespace game
