// The painting and diamond steps rendered offscreen in the real play scene, played by an
// injected finger: a half-painted shoe, and the heel while diamonds are being set. Each
// picture must be written and not be one flat colour; ATELIER_SHOT_DIR keeps the PNGs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "content/content.h"
#include "flow/game_manager.h"
#include "flow/game_scene.h"
#include "phases/carve/carve_wodd_panel.h"
#include "phases/diamond/imbue_diamond.h"
#include "phases/gauge/gauge_foot_panel.h"
#include "phases/diamond/imbue_diamond_panel.h"
#include "phases/paint/paint_shoe.h"
#include "phases/paint/paint_shoe_panel.h"
#include "platform/core/engine.h"
#include "platform/core/paths.h"
#include "platform/prefs/prefs.h"
#include "platform/window/app_runner.h"
#include "support/engine_fixture.h"
#include "support/step_driver.h"
#include "ui/play_ui.h"

namespace {

using game::Phase;

// The player's part up to the painting (the earlier steps report through the order flow
// as their panels would), then real drags and taps.
struct Player {
    int model = 1;
    int paintFrames = 0;  // frames of painting before moving on; 0 paints until Next shows
    std::unique_ptr<testsupport::DragDriver> painter;
    testsupport::Tapper tapper;
    int painted = 0;
    bool tappedNext = false;

    void Frame(int frame) {
        auto* gm = game::GameManager::instance.Get();
        auto* scene = game::GameScene::instance.Get();
        game::PlayUI* hud = gm ? gm->playUI.Get() : nullptr;
        if (!hud || !scene) return;
        auto active = [](const auto& ref) { return ref && ref->GetNode()->ActiveInHierarchy(); };
        if (frame == 170) gm->GameStart();
        if (scene->currentPhase == Phase::Gauge && active(hud->gaugeUI) && frame % 30 == 0)
            scene->GaugeFootNext();
        if (scene->currentPhase == Phase::Carve && active(hud->carveUI) && frame % 30 == 0)
            scene->CarveWoodNext();
        if (scene->currentPhase == Phase::Colour && active(hud->paintUI)) {
            if (!painter)
                painter = std::make_unique<testsupport::DragDriver>(
                    scene->paintControl->brush.Get(),
                    testsupport::Rows({-0.1f, 0.02f}, {0.08f, 0.125f}, 0.013f), 0.28f);
            bool full = hud->paintUI->nextStepBtn && hud->paintUI->nextStepBtn->ActiveSelf();
            bool enough = paintFrames > 0 ? painted >= paintFrames : full;
            if (!enough && !painter->Done()) {
                painter->Frame();
                ++painted;
            } else if (painter->FingerDown()) {
                painter->Lift(platform::Engine::Get().GetInput());
            } else if (full && !tappedNext) {
                tappedNext = true;
                hud->paintUI->NextStepBtnOnClick();
            }
        }
        if (scene->currentPhase == Phase::Imbue && active(hud->imbueUI))
            tapper.Frame(platform::Engine::Get().ScreenSize() * platform::Vec2(0.5f, 0.55f), 2, 16);
    }
};

class PaintDiamondRenderTest : public testsupport::EngineTest {};

// The frame at which `when` first holds, played headless with the same finger: the
// windowed run repeats it exactly (fixed frame time, one seeded generator).
template <class When>
int FrameWhen(int level, int paintFrames, When when) {
    platform::ResetProcessForTests();
    platform::Prefs::SetInt("Level", level);
    content::RegisterAll();
    platform::Engine::Get().LoadSceneNow(content::FirstSceneName());
    Player player;
    player.paintFrames = paintFrames;
    for (int frame = 1; frame < 6000; ++frame) {
        player.Frame(frame);
        platform::Engine::Get().Step();
        if (when(player)) return frame;
    }
    return -1;
}

TEST_F(PaintDiamondRenderTest, HalfPaintedShoeAndDiamondsBeingSet) {
    auto halfPainted = [](const Player& p) { return p.painted >= 230; };
    auto settingThird = [](const Player&) {
        auto* scene = game::GameScene::instance.Get();
        return scene && scene->imbueControl && scene->imbueControl->imbueCount >= 3 &&
               scene->imbueControl->isImbuing;
    };
    struct Shot {
        const char* name;
        int level;
        int frame;
        int paintFrames;
    } shots[] = {
        {"paint_half.png", 1, FrameWhen(1, 230, halfPainted), 230},
        {"diamond_setting.png", 1, FrameWhen(1, 0, settingThird), 0},
        {"paint_half_2.png", 2, FrameWhen(2, 230, halfPainted), 230},
        {"diamond_setting_2.png", 2, FrameWhen(2, 0, settingThird), 0},
        {"paint_half_3.png", 3, FrameWhen(3, 230, halfPainted), 230},
        {"diamond_setting_3.png", 3, FrameWhen(3, 0, settingThird), 0},
    };
    const char* dir = std::getenv("ATELIER_SHOT_DIR");
    for (auto& s : shots) {
        ASSERT_GT(s.frame, 0) << s.name << " never happened";
        platform::ResetProcessForTests();
        platform::Prefs::SetInt("Level", s.level);
        auto path = (dir ? std::filesystem::path(dir) : platform::DataDir()) / s.name;
        content::RegisterAll();
        platform::Engine::Get().LoadSceneNow(content::FirstSceneName());
        auto player = std::make_shared<Player>();
        player->paintFrames = s.paintFrames;
        platform::WindowOptions o;
        o.screenshotPath = path;
        o.screenshotFrame = s.frame;
        o.offscreen = true;
        o.vsync = false;
        o.fixedFrameTime = 1.f / 60.f;
        o.onBeforeFrame = [player](int frame) { player->Frame(frame); };
        ASSERT_EQ(platform::RunWindowed(o), 0) << s.name;
        ASSERT_TRUE(std::filesystem::exists(path)) << s.name;
        EXPECT_GT(std::filesystem::file_size(path), 4000u) << s.name;
    }
}

}  // namespace
