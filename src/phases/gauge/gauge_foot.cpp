#include "phases/gauge/gauge_foot.h"

#include "flow/game_manager.h"
#include "phases/gauge/gauge_foot_panel.h"
#include "platform/tween/tween.h"
#include "ui/play_ui.h"

namespace game {

void GaugeFoot::Start() {
    if (GameManager* gm = GameManager::instance.Get(); gm && gm->playUI)
        gaugeUI = gm->playUI->gaugeUI;
    if (ruler) ruler->SetActive(false);
}

void GaugeFoot::Show() {
    GetNode()->SetActive(true);
}

void GaugeFoot::Hide() {
    if (gaugeUI) gaugeUI->Hide();
    GetNode()->SetActive(false);
}

void GaugeFoot::StartGauge() {
    auto begin = [this] {
        if (!gaugeUI)
            if (GameManager* gm = GameManager::instance.Get(); gm && gm->playUI)
                gaugeUI = gm->playUI->gaugeUI;
        if (gaugeUI) gaugeUI->Show();
        isStartGame = true;
    };
    if (!footModle) {
        begin();
        return;
    }
    footModle->SetActive(true);
    platform::tween::DoMove(footModle.Get(), platform::Vec3(0, 0, 0), 0.3f).OnComplete(begin);
}

void GaugeFoot::StopGauge() {
    isStartGame = false;
    isMoveRuler = false;
    if (ruler) ruler->SetActive(false);
}

}  // namespace game
