/*
 * Shows its own node on request; a retry without a game manager plays only the tap sound.
 */
#include "ui/result_ui.h"

#include "flow/game_manager.h"
#include "platform/core/node.h"
#include "ui/audio_manager.h"

namespace game {

void ResultUI::ShowResult() {
    GetNode()->SetActive(true);
}

void ResultUI::Retry() {
    TapSound();
    if (GameManager::instance) GameManager::instance->ReloadLevel();
}

}  // namespace game
