/*
 * Drives the HUD's labels, buttons and overlays for the rest of the game. Most calls just switch a
 * node on or off, and elements not set in the scene are skipped. The timed effects work in two
 * ways: the money count and the screen mask are routines that advance over frames, while the
 * wished shoe is scaled by tweens that have to be killed before a new one takes over. Only the
 * money count keeps a handle, so that a newer count can stop it.
 */
#include "ui/play_ui.h"

#include <algorithm>

#include "data/data_center.h"
#include "flow/g.h"
#include "flow/game_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/audio_manager.h"
#include "ui/fade_group.h"
#include "ui/haptics_feedback.h"
#include "ui/toast_manager.h"

namespace game {

namespace tw = platform::tween;
using platform::Routine;

namespace {

void SetActive(const platform::Ref<platform::Node>& node, bool active) {
    if (node) node->SetActive(active);
}

}  // namespace

// Writes the stored amount at once. A count still running overwrites the coin text at its next
// step and finishes on its own `to`.
void PlayUI::UpdateUI(int curLevel) {
    if (coinText) coinText->text = G::FormatNum(G::dc().GetMoney());
    if (levelText) levelText->text = "DAY " + std::to_string(curLevel);
}

void PlayUI::CountMoneyUp(int from, int to, float duration) {
    // Two counts at once would write different amounts to the same label in turn.
    StopRoutine(moneyCount);
    moneyCount = StartRoutine(CountMoneyUpCOR(from, to, duration));
}

Routine PlayUI::CountMoneyUpCOR(int from, int to, float duration) {
    // A tick per shown step, but no more than one every 50 ms so a big credit stays a
    // patter rather than a buzz.
    constexpr float kTickGap = 0.05f;
    float timer = 0;
    // Starts at the full gap so the first shown value ticks right away.
    float sinceTick = kTickGap;
    std::string shown;
    while (timer < duration) {
        const float t = std::clamp(timer / duration, 0.f, 1.f);
        // The cast drops the fraction: from 100 to 200, a quarter of the way gives 125, and a t of
        // 0.259 still gives 125.
        const int value = from + static_cast<int>(static_cast<float>(to - from) * t);
        std::string text = G::FormatNum(value);
        if (coinText) coinText->text = text;
        // Compares the formatted text, not the number, so a change the label doesn't show makes no
        // tick. A step that falls inside the gap stays silent and isn't made up later.
        if (text != shown && sinceTick >= kTickGap) {
            if (AudioManager* audio = AudioManager::instance.Get()) audio->Tick();
            sinceTick = 0;
        }
        shown = std::move(text);
        co_await platform::EndOfFrame();
        const float dt = platform::GetTime().deltaTime;
        timer += dt;
        sinceTick += dt;
    }
    // The loop only writes while timer is below duration, so the exact end amount has to be set
    // here. With a duration of 0 this is the only write.
    if (coinText) coinText->text = G::FormatNum(to);
}

// Falls back to the HUD's own position when there is no icon, so flying coins still get a target.
platform::Vec3 PlayUI::CollectMoneyPosition() const {
    return moneyIcon ? moneyIcon->GetNode()->Position() : GetNode()->Position();
}

void PlayUI::ShowTip() {
    if (tipText) tipText->GetNode()->SetActive(true);
}

void PlayUI::ShowTip(const std::string& v) {
    if (!tipText) return;
    tipText->text = v;
    tipText->GetNode()->SetActive(true);
}

void PlayUI::HideTip() {
    if (tipText) tipText->GetNode()->SetActive(false);
}

void PlayUI::ShowMask(float delay) {
    StartRoutine(ShowMaskCOR(delay));
}

Routine PlayUI::ShowMaskCOR(float delay) {
    co_await platform::Wait(delay);
    // Checked after the delay, since the mask may have gone in the meantime.
    if (!brackMask) co_return;
    platform::Ref<platform::ui::CanvasGroup> cg =
        brackMask->GetComponent<platform::ui::CanvasGroup>();
    // Cleared before the node is activated; otherwise a leftover alpha would show for the 0.2 s
    // until the fade begins.
    if (cg) cg->alpha = 0;
    brackMask->SetActive(true);
    co_await platform::Wait(0.2f);
    // Waiting 0.2 s and fading for 0.3 s gives the full cover at 0.5 s; the 0.5 s fade out then
    // ends at 1.0 s, both counted after the delay.
    co_await FadeGroup(cg, 0, 1, 0.3f);
    // The fade out's first step runs in the same resumption that ended the fade in.
    co_await FadeGroup(cg, 1, 0, 0.5f);
    SetActive(brackMask, false);
}

void PlayUI::ShowNextButton() {
    if (nextButton) nextButton->GetNode()->SetActive(true);
}

void PlayUI::HideNextButton() {
    if (nextButton) nextButton->GetNode()->SetActive(false);
}

void PlayUI::HideLevel() {
    SetActive(levelObj, false);
}

void PlayUI::ShowTargetShoe(int model) {
    platform::Node* shoe = targetShoe.Get();
    if (!shoe) return;
    // Models count from 1 and the list from 0, so model 3 takes entry 2. The range test comes
    // first and keeps 0 and too large models from indexing the list.
    if (model >= 1 && model <= int(targetShoeLooks.size()) && targetShoeLooks[size_t(model - 1)] && targetShoeImage)
        targetShoeImage->sprite = targetShoeLooks[size_t(model - 1)];
    tw::KillTweens(shoe);  // a hide still running must not finish over the pop
    shoe->SetLocalScale(platform::Vec3(0));
    shoe->SetActive(true);
    tw::DoScale(shoe, 1.2f, 0.2f).OnComplete([shoe] { tw::DoScale(shoe, 1.f, 0.2f); });
}

void PlayUI::HideTargetShoe() {
    platform::Node* shoe = targetShoe.Get();
    if (!shoe) return;
    // A pop still running would go on changing the same scale while this one shrinks it.
    tw::KillTweens(shoe);
    tw::DoScale(shoe, 0.f, 0.3f).OnComplete([shoe] { shoe->SetActive(false); });
}

void PlayUI::BlowCoinText() {
    platform::anim::Animator* anim = coinTextAnim.Get();
    if (!anim) return;
    // Enabling already plays one pulse, so the trigger is only for an animator that is running.
    // Nothing here disables it again.
    if (anim->Enabled()) {
        anim->SetTrigger("Blow");
    } else {
        anim->SetEnabled(true);  // its entry state is the pulse
    }
}

void PlayUI::ShowMoney() {
    SetActive(money, true);
}
void PlayUI::HideMoney() {
    SetActive(money, false);
}
void PlayUI::ShowSetBtn() {
    SetActive(setBtn, true);
}
void PlayUI::HideSetBtn() {
    SetActive(setBtn, false);
}

void PlayUI::TestFlyMoney() {
    TapSound();
    // Gives 50 to 199 money, and so 5 to 19 coins after the integer division.
    int amount = platform::GetRandom().Range(50, 200);
    if (GameManager::instance)
        GameManager::instance->FlyCoins(amount, amount / 10, GetNode()->Position());
}

void PlayUI::TestToast() {
    TapSound();
    ToastManager::Show("This is a test toast!", 1);
}

void PlayUI::TestHapticsFeedback(float intensity) {
    HapticsFeedback::Pulse(intensity);
}

}  // namespace game
