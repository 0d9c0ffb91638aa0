// The painting and diamond steps rendered offscreen in the real play scene, played by an
// injected finger: a half-painted shoe, and the heel while diamonds are being set. Each
// picture must be written and not be one flat colour; ATELIER_SHOT_DIR keeps the PNGs
// (docs/img/paint_half.png, docs/img/diamond_setting.png).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "content/content.h"
#include "flow/game_manager.h"
#include "flow/game_scene.h"
#include "phases/carve/carve_wodd_panel.h"
#include "phases/diamond/imbue_diamond.h"
#include "phases/gauge/gauge_foot_panel.h"
#include "phases/diamond/diamond_btn.h"
#include "phases/diamond/imbue_diamond_panel.h"
#include "phases/paint/paint_shoe.h"
#include "phases/paint/paint_shoe_panel.h"
#include "phases/paint/panit_color_btn.h"
#include "platform/core/engine.h"
#include "platform/core/paths.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/window/app_runner.h"
#include "support/engine_fixture.h"
#include "support/step_driver.h"
#include "support/step_player.h"
#include "ui/play_ui.h"

namespace {

using game::Phase;

// The player's part, all by touch: measuring and carving (support/step_player.h), then
// strokes in a few colours for the half-painted shot, or her colour until the next
// button for the diamond shot, then taps that set diamonds.
struct Player {
    testsupport::StepPlayer earlier;
    bool strokes = false;  // the half-painted shot: three colours, then stop
    struct Stroke {
        int button;  // colour button to tap first (-1: keep the colour)
        std::vector<platform::Vec2> path;
    };
    std::vector<Stroke> plan;
    size_t stroke = 0;
    int tapFrames = 0;  // a UI tap in progress
    std::unique_ptr<testsupport::DragDriver> painter;
    testsupport::Tapper tapper;
    bool painting = false, tappedNext = false, done = false, pickedGem = false;

    static platform::Vec2 CentreOf(platform::Node* n) {
        return n->GetComponent<platform::ui::RectTransform>()->ScreenRect().Center();
    }
    // A finger tap on a UI node over two frames; true when it has lifted.
    bool TapOn(platform::Node* n) {
        auto& in = platform::Engine::Get().GetInput();
        if (tapFrames == 0) {
            in.InjectTouchDown(0, CentreOf(n));
            tapFrames = 1;
            return false;
        }
        in.InjectTouchUp(0, CentreOf(n));
        tapFrames = 0;
        return true;
    }

    void Frame(int frame) {
        auto* gm = game::GameManager::instance.Get();
        auto* scene = game::GameScene::instance.Get();
        game::PlayUI* hud = gm ? gm->playUI.Get() : nullptr;
        if (!hud || !scene) return;
        auto active = [](const auto& ref) { return ref && ref->GetNode()->ActiveInHierarchy(); };
        (void)frame;
        if (!earlier.Done()) {
            earlier.Frame();
            return;
        }
        if (scene->currentPhase == Phase::Colour && active(hud->paintUI)) Paint(*scene, *hud->paintUI);
        if (scene->currentPhase == Phase::Imbue && active(hud->imbueUI) && scene->imbueControl->isStart) {
            if (!pickedGem) {
                pickedGem = TapOn(hud->imbueUI->diamondBtns[1]->GetNode());  // the rose ones
                return;
            }
            tapper.Frame(platform::Engine::Get().ScreenSize() * platform::Vec2(0.5f, 0.55f), 2, 16);
        }
    }

    void Paint(game::GameScene& scene, game::PaintShoePanel& panel) {
        if (plan.empty()) {
            if (strokes) {
                plan.push_back({-1, {{0.07f, 0.11f}, {0.01f, 0.105f}}});
                plan.push_back({0, {{-0.085f, 0.05f}, {-0.065f, 0.034f}, {-0.045f, 0.052f}, {-0.025f, 0.036f}}});
                plan.push_back({3, {{-0.08f, 0.068f}, {-0.06f, 0.078f}, {-0.035f, 0.07f}, {-0.015f, 0.08f}}});
            } else {
                plan.push_back({-1, testsupport::Rows({-0.09f, 0.02f}, {0.075f, 0.125f}, 0.011f)});
            }
        }
        platform::Node* next = panel.nextStepBtn.Get();
        const bool full = next && next->ActiveSelf();
        if (!strokes && full) {
            if (painter && painter->FingerDown()) painter->Lift(platform::Engine::Get().GetInput());
            else if (!tappedNext && TapOn(next)) tappedNext = true;
            return;
        }
        if (stroke >= plan.size()) return;
        if (!painting) {
            if (plan[stroke].button >= 0 && !TapOn(panel.colorBtns[size_t(plan[stroke].button)]->GetNode()))
                return;
            painter = std::make_unique<testsupport::DragDriver>(scene.paintControl->brush.Get(),
                                                                plan[stroke].path, 0.28f);
            painting = true;
            return;
        }
        if (!painter->Done()) {
            painter->Frame();
            return;
        }
        painter->Lift(platform::Engine::Get().GetInput());
        painting = false;
        if (++stroke == plan.size()) done = true;
    }
};

class PaintDiamondRenderTest : public testsupport::EngineTest {};

// The frame at which `when` first holds, played headless with the same finger: the
// windowed run repeats it exactly (fixed frame time, one seeded generator).
// Pictures for the docs are phone sized (ATELIER_SHOT_SIZE, "1280x720", for other
// screens); a plain test run draws a quarter of the pixels.
platform::Vec2 ShotSize() {
    if (!std::getenv("ATELIER_SHOT_DIR")) return platform::Vec2(360, 640);
    int w = 0, h = 0;
    if (const char* size = std::getenv("ATELIER_SHOT_SIZE"); size && std::sscanf(size, "%dx%d", &w, &h) == 2 &&
                                                             w >= 64 && h >= 64 && w <= 4096 && h <= 4096)
        return platform::Vec2(float(w), float(h));
    return platform::Vec2(720, 1280);
}

template <class When>
int FrameWhen(int level, bool strokes, When when) {
    platform::ResetProcessForTests();
    platform::Engine::Get().SetScreenSize(ShotSize());  // the finger moves in pixels
    platform::Prefs::SetInt("Level", level);
    content::RegisterAll();
    platform::Engine::Get().LoadSceneNow(content::FirstSceneName());
    Player player;
    player.strokes = strokes;
    for (int frame = 1; frame < 6000; ++frame) {
        player.Frame(frame);
        platform::Engine::Get().Step();
        if (when(player)) return frame;
    }
    return -100000;  // never: the shots below refuse it
}

TEST_F(PaintDiamondRenderTest, HalfPaintedShoeAndDiamondsBeingSet) {
    // Half way to the required share, in more than one colour.
    auto halfPainted = [](const Player& p) {
        auto* gm = game::GameManager::instance.Get();
        auto* panel = gm && gm->playUI ? gm->playUI->paintUI.Get() : nullptr;
        return p.stroke >= 1 && panel && panel->progress->fillAmount >= 0.55f;
    };
    auto settingThird = [](const Player&) {
        auto* scene = game::GameScene::instance.Get();
        return scene && scene->imbueControl && scene->imbueControl->imbueCount >= 3 &&
               scene->imbueControl->isImbuing;
    };
    struct Shot {
        const char* name;
        int level;
        int frame;
        bool strokes;
    } shots[] = {
        {"paint_half.png", 1, FrameWhen(1, true, halfPainted), true},
        {"diamond_setting.png", 1, FrameWhen(1, false, settingThird) + 2, false},
    };
    const char* dir = std::getenv("ATELIER_SHOT_DIR");
    for (auto& s : shots) {
        ASSERT_GT(s.frame, 2) << s.name << " never happened";
        platform::ResetProcessForTests();
        platform::Prefs::SetInt("Level", s.level);
        auto path = (dir ? std::filesystem::path(dir) : platform::DataDir()) / s.name;
        content::RegisterAll();
        platform::Engine::Get().LoadSceneNow(content::FirstSceneName());
        auto player = std::make_shared<Player>();
        player->strokes = s.strokes;
        platform::WindowOptions o;
        o.width = int(ShotSize().x);
        o.height = int(ShotSize().y);
        o.screenshotPath = path;
        o.screenshotFrame = s.frame;
        o.drawOnlyScreenshots = true;  // the frames before are simulated, not drawn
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
