// The foot measuring and the heel carving played in the real play scene, from the start
// control to the colour step, through injected touches only (support/step_player.h): a
// drag of the ruler on the foot, a drag of the chisel along the first outline, auto mode
// with a finger held down along the second.
#include <gtest/gtest.h>

#include <cmath>

#include "content/content.h"
#include "customer/customer_panel.h"
#include "flow/game_manager.h"
#include "flow/game_scene.h"
#include "lathe/turning_controller.h"
#include "phases/carve/carve_wodd_panel.h"
#include "phases/carve/carve_wood.h"
#include "phases/carve/chisel_btn.h"
#include "phases/gauge/gauge_foot.h"
#include "phases/gauge/gauge_foot_panel.h"
#include "phases/paint/paint_shoe_panel.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "support/step_player.h"
#include "ui/fail_panel.h"
#include "ui/play_ui.h"

namespace {

using game::Phase;
using Stage = testsupport::StepPlayer::Stage;

class PlayStepsE2ETest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform::SetLogQuiet(true);
        content::RegisterAll();
        platform::Engine::Get().LoadSceneNow(content::FirstSceneName());
    }
    void TearDown() override {
        platform::SetLogQuiet(false);
        EngineTest::TearDown();
    }
    // Plays frames until the player reaches `stage` (or fails to within maxFrames).
    bool PlayUntil(Stage stage, int maxFrames = 3000) {
        return StepUntil(
            [&] {
                if (player.stage == stage) return true;
                player.Frame();
                OnFrame();
                return false;
            },
            maxFrames);
    }
    // What the player sees along the way.
    void OnFrame() {
        game::PlayUI* hud = Hud();
        if (!hud) return;
        if (hud->brackMask && hud->brackMask->ActiveSelf()) maskSeen = true;
        if (hud->failPanel && hud->failPanel->GetNode()->ActiveSelf()) failSeen = true;
        if (auto* text = hud->gaugeUI ? hud->gaugeUI->lengthText.Get() : nullptr)
            if (text->color == game::GaugeFootPanel::kGood) greenSeen = true;
    }
    static game::PlayUI* Hud() {
        auto* gm = game::GameManager::instance.Get();
        return gm ? gm->playUI.Get() : nullptr;
    }
    static game::GameScene& Scene() { return *game::GameScene::instance; }

    // Drags the chisel by hand until its blade's tip is at `tip` (stage world point) or
    // `frames` pass, never faster than it follows while cutting. Returns the highest tip.
    float DragTipTo(platform::Vec3 tip, int frames) {
        game::CarveWood* carve = Scene().carveControl.Get();
        platform::Input& in = platform::Engine::Get().GetInput();
        auto screen = [&](platform::Vec3 w) {
            const platform::Vec3 sp = carve->carveCamera->WorldToScreenPoint(w);
            return platform::Vec2(sp.x, sp.y);
        };
        platform::Node* chisel = carve->currentChisel.Get();
        platform::Vec3 finger = chisel->Position();
        in.InjectTouchDown(0, screen(finger));
        Step();
        float highest = -1e9f;
        for (int i = 0; i < frames && chisel; ++i) {
            platform::Vec3 step =
                tip - platform::Vec3(0, game::CarveWood::kAutoTipAbove, 0) - chisel->Position();
            step.z = 0;
            const float len = glm::length(step);
            if (len > 0.07f) step *= 0.07f / len;
            finger = chisel->Position() + step;
            in.InjectTouchMove(0, screen(finger));
            Step();
            OnFrame();
            if (carve->isShake) shakeSeen = true;
            highest = std::max(highest, chisel->Position().y + game::CarveWood::kAutoTipAbove);
        }
        in.InjectTouchUp(0, screen(finger));
        Step();
        return highest;
    }
    void Tap(platform::Node* n) {
        ASSERT_TRUE(n);
        auto p = n->GetComponent<platform::ui::RectTransform>()->ScreenRect().Center();
        platform::Input& in = platform::Engine::Get().GetInput();
        in.InjectTouchDown(0, p);
        Step();
        in.InjectTouchUp(0, p);
        Step(2);
    }

    testsupport::StepPlayer player;
    bool maskSeen = false, failSeen = false, greenSeen = false, shakeSeen = false;
};

// The step rings stay on their pill and clear of the money counter on a tall, a squarer
// and a wide window (the pill is placed by screen fraction, the rings used to be too).
TEST_F(PlayStepsE2ETest, TheStepRingsSitOnTheirPillAtEveryAspect) {
    const platform::Vec2 sizes[] = {{360, 640}, {480, 640}, {640, 360}};
    auto rectOf = [](platform::Node* n) {
        return n->GetComponent<platform::ui::RectTransform>()->ScreenRect();
    };
    auto inside = [](const platform::ui::Rect& a, const platform::ui::Rect& b) {
        return a.min.x >= b.min.x && a.max.x <= b.max.x && a.min.y >= b.min.y && a.max.y <= b.max.y;
    };
    for (platform::Vec2 size : sizes) {
        platform::Engine::Get().SetScreenSize(size);
        platform::Engine::Get().LoadSceneNow(content::FirstSceneName());
        ASSERT_TRUE(StepUntil([] { return Hud() && Hud()->customerUI && Hud()->money; }, 60));
        Step();
        const std::string at = std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
        platform::Node* pill = Hud()->customerUI->GetNode()->FindChild("StepsBack");
        ASSERT_TRUE(pill) << at;
        const platform::ui::Rect back = rectOf(pill);
        EXPECT_TRUE(back.min.x >= 0 && back.max.x <= size.x && back.max.y <= size.y) << at;
        for (const auto& mark : Hud()->customerUI->stepsList)
            EXPECT_TRUE(inside(rectOf(mark->Parent()), back)) << at;
        // The paint step's progress card, shown: its face stays on its shadow, and on the
        // wide window the card is in the upper quarter of the screen, above the shoe.
        platform::Node* paint = Hud()->paintUI->GetNode();
        paint->SetActive(true);
        Step();
        platform::Node* card = paint->FindChild("Progress");
        ASSERT_TRUE(card) << at;
        EXPECT_TRUE(inside(rectOf(card->FindChild("Face")), rectOf(card))) << at;
        if (size.x > size.y) {
            EXPECT_GT(rectOf(card).min.y, size.y * 0.75f) << at;
        }
        paint->SetActive(false);
        const platform::ui::Rect money = rectOf(Hud()->money.Get());
        EXPECT_TRUE(back.max.y <= money.min.y || back.min.x >= money.max.x ||
                    back.max.x <= money.min.x)
            << at;
    }
}

TEST_F(PlayStepsE2ETest, MeasureAndCarveByHandFromTheStartToTheColourStep) {
    ASSERT_TRUE(PlayUntil(Stage::Measure, 600));
    EXPECT_EQ(Scene().currentPhase, Phase::Gauge);
    game::GaugeFoot* gauge = Scene().gaugeControl.Get();
    EXPECT_TRUE(gauge->isStartGame);
    EXPECT_EQ(gauge->footModle->Position(), platform::Vec3(0));

    ASSERT_TRUE(PlayUntil(Stage::WaitCarve, 600));
    EXPECT_EQ(player.measureAttempts, 0);  // measured in one go
    EXPECT_TRUE(greenSeen);
    EXPECT_TRUE(gauge->isRulerInArea);
    EXPECT_FALSE(gauge->isStartGame);
    EXPECT_TRUE(Hud()->customerUI->stepsList[0]->ActiveSelf());

    ASSERT_TRUE(PlayUntil(Stage::CarveFirst, 600));
    game::CarveWood* carve = Scene().carveControl.Get();
    EXPECT_EQ(Scene().currentPhase, Phase::Carve);
    EXPECT_TRUE(maskSeen);  // the lathe view came in under the mask
    EXPECT_TRUE(carve->scene2->ActiveSelf());
    EXPECT_FALSE(carve->scene1->ActiveSelf());
    EXPECT_EQ(carve->chiselID, 3);
    EXPECT_TRUE(Hud()->carveUI->selectBtns[2]->isChoosed);
    EXPECT_FALSE(Hud()->carveUI->nextBtn->ActiveSelf());

    ASSERT_TRUE(PlayUntil(Stage::WaitSecond, 2400));
    EXPECT_TRUE(carve->isFlip);
    EXPECT_EQ(carve->ActiveMarkers(carve->downPoints.Get()), 0);
    // The chisel really cut the first workpiece along the heel's outline.
    ASSERT_TRUE(carve->wood1->polygon);
    EXPECT_GT(carve->wood1->polygon->size(), 10u);

    ASSERT_TRUE(PlayUntil(Stage::AutoSecond, 600));
    EXPECT_EQ(carve->currentWood.Get(), carve->wood2.Get());
    EXPECT_TRUE(carve->isAuto);
    ASSERT_TRUE(PlayUntil(Stage::TapNext, 2400));
    EXPECT_EQ(carve->ActiveMarkers(carve->UpPoints.Get()), 0);
    EXPECT_GT(carve->wood2->polygon->size(), 10u);
    ASSERT_TRUE(PlayUntil(Stage::Done, 300));

    // Next: the finish, then the colour step.
    ASSERT_TRUE(StepUntil([&] { return Scene().currentPhase == Phase::Colour; }, 900));
    EXPECT_TRUE(carve->isFinish);
    EXPECT_TRUE(Hud()->customerUI->stepsList[1]->ActiveSelf());
    EXPECT_FALSE(carve->GetNode()->ActiveSelf());
    EXPECT_FALSE(failSeen);
    ASSERT_TRUE(StepUntil([&] { return Hud()->paintUI->GetNode()->ActiveInHierarchy(); }, 300));
}

// The window and the clock misbehaving during play: as each stage begins, a frame of 2 s
// (the machine stalled), the window shrunk to 1 x 1 and minimised (0 x 0) for a few frames
// and restored; and the focus lost in the middle of the measuring drag (its touch
// cancelled). The steps still play to the colour step, the measuring is simply taken again,
// and nothing the cameras or the screen show is left broken (not a number) afterwards.
TEST_F(PlayStepsE2ETest, StallsResizesAndALostFocusMidDragLeaveTheStepsPlayable) {
    auto& engine = platform::Engine::Get();
    const platform::Vec2 screen = engine.ScreenSize();
    auto finite = [](const platform::Mat4& m) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (!std::isfinite(m[c][r])) return false;
        return true;
    };
    auto disrupt = [&] {
        engine.SetFixedFrameTime(2.f);
        Step();
        engine.SetFixedFrameTime(1.f / 60.f);
        for (platform::Vec2 size : {platform::Vec2(1, 1), platform::Vec2(0, 0)}) {
            engine.SetScreenSize(size);
            Step(3);
        }
        engine.SetScreenSize(screen);
        Step();
        for (platform::Camera* cam : platform::Camera::All()) {
            EXPECT_TRUE(finite(cam->ProjectionMatrix())) << cam->GetNode()->name;
            EXPECT_TRUE(finite(cam->ViewMatrix())) << cam->GetNode()->name;
        }
    };
    Stage seen = player.stage;
    bool cancelled = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (player.stage == Stage::Done) return true;
            if (player.stage != seen) {
                seen = player.stage;
                SCOPED_TRACE(static_cast<int>(seen));
                disrupt();
            }
            player.Frame();
            if (player.stage == Stage::Measure && !cancelled && player.Elapsed() == 20) {
                engine.GetInput().InjectTouchCancel(0);  // what a lost focus sends
                cancelled = true;
            }
            OnFrame();
            return false;
        },
        6000));
    EXPECT_TRUE(cancelled);
    EXPECT_GE(player.measureAttempts, 1) << "the cancelled drag measured nothing";
    EXPECT_TRUE(greenSeen);
    ASSERT_TRUE(StepUntil([&] { return Scene().currentPhase == Phase::Colour; }, 900));
    EXPECT_FALSE(failSeen);
    auto* length = Hud()->gaugeUI->lengthText.Get();
    ASSERT_TRUE(length);
    for (const platform::Vec3& c : length->GetNode()->GetComponent<platform::ui::RectTransform>()->WorldCorners())
        EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y)) << "the HUD kept a broken layout";
}

TEST_F(PlayStepsE2ETest, CuttingIntoTheHeelBouncesOffItsOutline) {
    ASSERT_TRUE(PlayUntil(Stage::CarveFirst, 1500));
    game::CarveWood* carve = Scene().carveControl.Get();
    const platform::Vec3 axis = carve->wood1->GetNode()->Position();
    // Straight up at the heel's middle, aiming for the axis: the fail outline inside the
    // heel throws the chisel back, with a camera shake, and the wood stays whole.
    const float highest = DragTipTo(axis, 240);
    EXPECT_TRUE(shakeSeen);
    EXPECT_LT(highest, axis.y - 0.15f);
    ASSERT_TRUE(carve->wood1->polygon);
    EXPECT_EQ(carve->wood1->DetachedCount(), 0);
    EXPECT_FALSE(failSeen);
}

TEST_F(PlayStepsE2ETest, StrictModeFailsWhenAPieceIsCutOff) {
    ASSERT_TRUE(PlayUntil(Stage::CarveFirst, 1500));
    game::CarveWood* carve = Scene().carveControl.Get();
    Tap(Hud()->carveUI->GetNode()->FindChild("Tray/ReboundBtn"));
    ASSERT_FALSE(carve->isRebound);
    EXPECT_TRUE(Hud()->carveUI->strictOn->ActiveSelf());
    const platform::Vec3 axis = carve->wood3->GetNode()->Position();
    // Along under the wood, then up through it near the tip's end: the end breaks off.
    DragTipTo(axis + platform::Vec3(2.8f, -3, 0), 240);
    DragTipTo(axis + platform::Vec3(2.8f, 0, 0), 240);
    EXPECT_FALSE(shakeSeen);  // the strict mode does not bounce
    EXPECT_GE(carve->wood3->DetachedCount(), 1);
    Step(15);
    EXPECT_TRUE(Hud()->failPanel->GetNode()->ActiveSelf());
}

}  // namespace
