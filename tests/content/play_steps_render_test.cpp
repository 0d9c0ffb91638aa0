// Pictures of the foot measuring and the heel carving in the real play scene, played
// through injected touches (see support/step_player.h). Each must be written and must not
// be one flat colour; ATELIER_SHOT_DIR keeps them (docs/img/gauge.png, docs/img/carve.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "content/content.h"
#include "flow/game_manager.h"
#include "phases/gauge/gauge_foot_panel.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/ui/text.h"
#include "platform/window/app_runner.h"
#include "support/engine_fixture.h"
#include "support/step_player.h"
#include "ui/play_ui.h"

namespace {

bool LengthIsGreen() {
    auto* gm = game::GameManager::instance.Get();
    if (!gm || !gm->playUI || !gm->playUI->gaugeUI) return false;
    auto* text = gm->playUI->gaugeUI->lengthText.Get();
    return text && text->color == game::GaugeFootPanel::kGood;
}

class PlayStepsRenderTest : public testsupport::EngineTest {};

// Pictures for the docs are phone sized; a plain test run draws a quarter of the pixels.
platform::Vec2 ShotSize() {
    return std::getenv("ATELIER_SHOT_DIR") ? platform::Vec2(720, 1280) : platform::Vec2(360, 640);
}

TEST_F(PlayStepsRenderTest, MeasuringAndCarvingDraw) {
    // A headless pass finds the frames worth a picture; the run repeats exactly (the finger
    // moves in pixels, so at the same size).
    platform::SetLogQuiet(true);
    platform::Engine::Get().SetScreenSize(ShotSize());
    content::RegisterAll();
    platform::Engine::Get().LoadSceneNow(content::FirstSceneName());
    testsupport::StepPlayer player;
    int gaugeFrame = 0, carveFrame = 0;
    for (int frame = 1; frame < 3000 && !carveFrame; ++frame) {
        player.Frame();
        Step();
        using Stage = testsupport::StepPlayer::Stage;
        if (!gaugeFrame && player.stage == Stage::Measure && player.Elapsed() == 60 &&
            LengthIsGreen())
            gaugeFrame = frame + 1;
        if (player.ClearedFirst() >= 5 && player.stage == Stage::CarveFirst)
            carveFrame = frame + 10;
    }
    platform::SetLogQuiet(false);
    ASSERT_GT(gaugeFrame, 0);
    ASSERT_GT(carveFrame, 0);

    const char* dir = std::getenv("ATELIER_SHOT_DIR");
    auto shotPath = [dir](const char* name) {
        return (dir ? std::filesystem::path(dir) : platform::DataDir()) / name;
    };
    // One run takes both pictures and draws only those two frames.
    platform::ResetProcessForTests();
    platform::Engine::Get().SetScreenSize(ShotSize());
    content::RegisterAll();
    platform::Engine::Get().LoadSceneNow(content::FirstSceneName());
    testsupport::StepPlayer script;
    platform::WindowOptions o;
    o.width = int(ShotSize().x);
    o.height = int(ShotSize().y);
    o.screenshots = {{gaugeFrame, shotPath("gauge.png")}, {carveFrame, shotPath("carve.png")}};
    o.drawOnlyScreenshots = true;
    o.offscreen = true;
    o.vsync = false;
    o.fixedFrameTime = 1.f / 60.f;
    o.onBeforeFrame = [&script](int) { script.Frame(); };
    ASSERT_EQ(platform::RunWindowed(o), 0);
    for (const auto& shot : o.screenshots) {
        ASSERT_TRUE(std::filesystem::exists(shot.path)) << shot.path;
        EXPECT_GT(std::filesystem::file_size(shot.path), 4000u) << shot.path;
    }
}

}  // namespace
