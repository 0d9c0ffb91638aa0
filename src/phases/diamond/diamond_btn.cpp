/*
 * Flips one diamond button between grown with highlight and plain, guarded by isChoose so that
 * repeated calls do nothing.
 */
#include "phases/diamond/diamond_btn.h"

#include "flow/game_scene.h"
#include "platform/tween/tween.h"

namespace game {

namespace tw = platform::tween;

void DiamondBtn::BtnOnClick(int id) {
    if (isChoose) return;
    tw::CompleteTweens(GetNode());
    tw::DoScale(GetNode(), 1.15f, 0.3f);
    // Raised before ChooseDiamond, so a selection that comes back through the panel's
    // NoSelectOther stops at the first line.
    isChoose = true;
    if (chooseShow) chooseShow->SetActive(true);
    if (GameScene* scene = GameScene::instance.Get()) scene->ChooseDiamond(id);
}

void DiamondBtn::NoChoose() {
    if (!isChoose) return;
    tw::CompleteTweens(GetNode());
    tw::DoScale(GetNode(), 1.f, 0.3f);
    isChoose = false;
    if (chooseShow) chooseShow->SetActive(false);
}

}  // namespace game
