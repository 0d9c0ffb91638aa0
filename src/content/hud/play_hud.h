#pragma once
// Builds the play scene's interface under a node "Canvas": the HUD, the result and fail
// screens, the settings panel, the screen mask and the toast, and the audio manager (a
// reload builds one too; it removes itself when a survivor lives). The play scene builder
// adds the phase and customer panels under `panels` (drawn below the end screens, the
// mask and the toast), sets the PlayUI's panel fields and hands playUI / settingsUI /
// resultUI / flyCoin to the game manager.
//
// Controls are bound to the game manager through GameManager::instance at press time:
// the start control (the tip "TAP TO START" covers the screen) -> GameStart, the settings
// button -> ShowSettings, the result button -> NextBtnClick, the fail retry -> ReloadLevel.
#include "platform/resources/resources.h"

namespace platform {
class Node;
}

namespace game {
class PlayUI;
class SettingsUI;
class ResultUI;
class AudioManager;
}  // namespace game

namespace content {

struct PlayHud {
    platform::Node* canvas = nullptr;  // "Canvas", a scene root
    platform::Node* panels = nullptr;  // "Canvas/Panels": phase and customer panels go here
    game::PlayUI* playUI = nullptr;    // on "Canvas/Hud"; endResultUI and failPanel set
    game::SettingsUI* settingsUI = nullptr;
    game::ResultUI* resultUI = nullptr;
    game::AudioManager* audioManager = nullptr;  // the new copy; removes itself if one survives
    platform::Template flyCoin;                  // the reward coin, for GameManager::flyCoinPrefab
};

// Call inside the scene builder (within its BuildScope).
PlayHud BuildPlayHud();

// The audio manager's root node "AudioManager" with its two sources and synthesised clips.
game::AudioManager* BuildAudioManager();

// The coin the reward animation clones: a coin image with a FlyCoin.
platform::Template FlyCoinTemplate();

}  // namespace content
