/*
 * Switches one chisel button between its chosen and plain look; the isChoosed flag lets each
 * change run once, and choosing also passes the id to the order flow.
 */
#include "phases/carve/chisel_btn.h"

#include "flow/game_scene.h"
#include "platform/core/node.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"

namespace game {

namespace tw = platform::tween;

void ChiselBtn::Awake() {
    bg = GetNode()->GetComponent<platform::ui::Image>();
}

void ChiselBtn::BtnOnClick(int id) {
    if (isChoosed) return;
    tw::CompleteTweens(GetNode());
    tw::DoScale(GetNode(), kChosenScale, kScaleSeconds);
    if (bg) bg->sprite = chooseBg;
    if (icon) icon->sprite = chooseIcon;
    // Set before the call below, so if that call leads back to this button, it returns at once.
    isChoosed = true;
    if (GameScene* scene = GameScene::instance.Get()) scene->ChooseChisel(id);
}

void ChiselBtn::NoChoose() {
    if (!isChoosed) return;
    tw::CompleteTweens(GetNode());
    tw::DoScale(GetNode(), 1.f, kScaleSeconds);
    if (bg) bg->sprite = noChooseBg;
    if (icon) icon->sprite = noChooseIcon;
    isChoosed = false;
}

}  // namespace game
