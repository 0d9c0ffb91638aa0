#pragma once
// The play scene's interface (the shipped HUD builder) with a game manager, as a scene
// "ScreensTest" that reloads like the play scene does, plus pointer helpers.
#include <gtest/gtest.h>

#include <string>

#include "content/hud/play_hud.h"
#include "data/data_center.h"
#include "flow/g.h"
#include "flow/game_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "ui/audio_manager.h"
#include "ui/play_ui.h"
#include "ui/result_ui.h"
#include "ui/settings_ui.h"

namespace screens_test {

class ScreensTest : public testsupport::EngineTest {
protected:
    static constexpr const char* kScene = "ScreensTest";

    void SetUp() override {
        EngineTest::SetUp();
        platform::Engine::Get().SetScreenSize({720, 1280});
        platform::Engine::Get().RegisterScene(kScene, [] {
            platform::BuildScope scope;
            content::PlayHud hud = content::BuildPlayHud();
            auto* gm = platform::Node::Create("GameManager")->AddComponent<game::GameManager>();
            gm->playUI = hud.playUI;
            gm->settingsUI = hud.settingsUI;
            gm->resultUI = hud.resultUI;
            gm->flyCoinPrefab = hud.flyCoin;
        });
    }

    // Loads the scene and runs its first frame (the game manager fills the HUD).
    void Load() {
        platform::Engine::Get().LoadSceneNow(kScene);
        Step();
    }

    static game::GameManager* Gm() { return game::GameManager::instance.Get(); }
    static game::PlayUI* Hud() { return Gm() ? Gm()->playUI.Get() : nullptr; }
    static platform::Node* Find(const std::string& path) { return platform::FindNode(path); }

    static int Frames(float seconds) { return static_cast<int>(seconds * 60.f + 0.5f); }

    // A finger tap (down one frame, up the next) at the centre of a UI node.
    static void Tap(platform::Node* node) {
        ASSERT_NE(node, nullptr);
        auto* rt = node->GetComponent<platform::ui::RectTransform>();
        ASSERT_NE(rt, nullptr);
        TapAt(rt->ScreenRect().Center());
    }
    static void TapAt(platform::Vec2 p) {
        auto& input = platform::Engine::Get().GetInput();
        input.InjectTouchDown(0, p);
        Step();
        input.InjectTouchUp(0, p);
        Step();
    }

    static size_t TapsPlayed() { return platform::AudioSystem::Get().PlayCount("tap"); }
};

}  // namespace screens_test
