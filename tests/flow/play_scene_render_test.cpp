// Renders the play scene offscreen at each step of an order, driven by the order flow's
// own completion calls. Each picture must be written and must not be one flat colour.
// ATELIER_SHOT_DIR keeps the PNGs for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "content/content.h"
#include "flow/game_manager.h"
#include "flow/game_scene.h"
#include "phases/carve/carve_wodd_panel.h"
#include "phases/diamond/imbue_diamond_panel.h"
#include "phases/gauge/gauge_foot_panel.h"
#include "phases/paint/paint_shoe_panel.h"
#include "platform/core/engine.h"
#include "platform/core/paths.h"
#include "platform/window/app_runner.h"
#include "support/engine_fixture.h"
#include "ui/play_ui.h"

namespace {

// The player's part of one order: start, then each panel's next button.
void Script(int frame) {
    auto* gm = game::GameManager::instance.Get();
    game::PlayUI* hud = gm ? gm->playUI.Get() : nullptr;
    if (!hud) return;
    switch (frame) {
        case 180:
            gm->GameStart();
            break;
        case 280:
            hud->gaugeUI->NextStepBtnOnClick();
            break;
        case 390:
            hud->carveUI->NextBtnOnClick();
            break;
        case 510:
            hud->paintUI->NextStepBtnOnClick();
            break;
        case 610:
            hud->imbueUI->NextBtnOnClick();
            break;
        default:
            break;
    }
}

class PlaySceneRenderTest : public testsupport::EngineTest {};

TEST_F(PlaySceneRenderTest, EveryStepOfAnOrderDraws) {
    struct Shot {
        const char* name;
        int frame;
    } shots[] = {{"flow_walk_in.png", 150}, {"flow_gauge.png", 270},   {"flow_carve.png", 380},
                 {"flow_paint.png", 500},   {"flow_diamond.png", 600}, {"flow_end.png", 720}};
    // One run pictures every step; only those frames are drawn. Pictures for the docs are
    // phone sized, a plain test run draws a quarter of the pixels.
    const char* dir = std::getenv("ATELIER_SHOT_DIR");
    platform::WindowOptions o;
    if (!dir) {
        o.width = 360;
        o.height = 640;
    }
    for (const Shot& s : shots)
        o.screenshots.push_back(
            {s.frame, (dir ? std::filesystem::path(dir) : platform::DataDir()) / s.name});
    content::RegisterAll();
    platform::Engine::Get().LoadSceneNow(content::FirstSceneName());
    o.drawOnlyScreenshots = true;
    o.offscreen = true;
    o.vsync = false;
    o.fixedFrameTime = 1.f / 60.f;
    o.onBeforeFrame = Script;
    ASSERT_EQ(platform::RunWindowed(o), 0);
    for (const auto& shot : o.screenshots) {
        ASSERT_TRUE(std::filesystem::exists(shot.path)) << shot.path;
        // A flat picture compresses to almost nothing.
        EXPECT_GT(std::filesystem::file_size(shot.path), 4000u) << shot.path;
    }
}

}  // namespace
