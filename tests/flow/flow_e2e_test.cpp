// One level played headless through injected input, from the start-up scene to the
// next level's first frame, plus the damaged-store starts the game must survive.
#include <gtest/gtest.h>

#include "content/content.h"
#include "customer/customer_panel.h"
#include "customer/role_control.h"
#include "data/data_center.h"
#include "flow/g.h"
#include "flow/game_manager.h"
#include "flow/game_scene.h"
#include "phases/carve/carve_wodd_panel.h"
#include "phases/diamond/imbue_diamond_panel.h"
#include "phases/gauge/gauge_foot_panel.h"
#include "phases/paint/paint_shoe.h"
#include "phases/paint/paint_shoe_panel.h"
#include "platform/analytics/analytics.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "support/step_player.h"
#include "ui/end_result_panel.h"
#include "ui/play_ui.h"

namespace {

namespace pa = platform::analytics;
using game::GameManager;
using game::GameScene;
using game::Phase;
using platform::Node;
using platform::Prefs;

// Each test starts with Boot, which loads the real first scene, and then acts through Tap or calls
// on the manager. Gm, Scene and Hud look their object up afresh at each call, so after a scene
// change they give the new scene's objects. They dereference the instance pointers unchecked, so
// they may be used only once Boot has succeeded.
class FlowE2ETest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform::SetLogQuiet(true);
        // The recorder and the content are in place before a scene loads, so the events sent
        // during start-up are captured too.
        rec = pa::UseRecorder();
        content::RegisterAll();
    }
    void TearDown() override {
        platform::SetLogQuiet(false);
        EngineTest::TearDown();
    }
    // Waits at most 10 steps for the manager to report that it has started. Prefs and resources
    // that a test wants the start-up to read must be written before this call.
    void Boot() {
        platform::Engine::Get().LoadSceneNow(content::FirstSceneName());
        ASSERT_TRUE(StepUntil(
            [] { return GameManager::instance && GameManager::instance->HasStarted(); }, 10));
    }
    static platform::Input& In() { return platform::Engine::Get().GetInput(); }
    // Presses and releases the pointer at the centre of a UI node, as a finger would.
    static void Tap(Node* node) {
        ASSERT_TRUE(node);
        auto* rt = node->GetComponent<platform::ui::RectTransform>();
        ASSERT_TRUE(rt);
        // The touch goes through screen coordinates, not straight to the node, so the rectangle is
        // read at the moment of the tap. A node that is still moving or scaling should settle
        // first, as the result button does below.
        platform::Vec2 p = rt->ScreenRect().Center();
        In().InjectTouchDown(0, p);
        // Press and release are kept one step apart, so the input code sees them in different
        // frames.
        Step();
        In().InjectTouchUp(0, p);
        Step(2);
    }
    static GameManager& Gm() { return *GameManager::instance; }
    static GameScene& Scene() { return *GameScene::instance; }
    static game::PlayUI& Hud() { return *Gm().playUI; }
    static bool Active(Node* n) { return n && n->ActiveInHierarchy(); }

    std::shared_ptr<pa::Recorder> rec;
};

// The phases must be passed in order: gauge, carve, colour, imbue, result. Each wait has a step
// limit, so a stuck phase fails its own assertion instead of hanging the run.
TEST_F(FlowE2ETest, PlayOneLevelAndMoveOnToTheNext) {
    Boot();
    EXPECT_TRUE(Prefs::HasKey("first_login_time"));
    EXPECT_TRUE(Prefs::HasKey("login_time"));
    EXPECT_EQ(Gm().curLevel, 1);
    EXPECT_EQ(Hud().levelText->text, "DAY 1");
    EXPECT_EQ(Hud().coinText->text, "0");
    EXPECT_EQ(Scene().currentDataId, 1);
    EXPECT_TRUE(pa::AppEvents().IsInitialized());
    ASSERT_EQ(rec->Of("attribution").size(), 1u);

    // The walk-in ends with the tip, which is the start control.
    Node* tip = Hud().tipText ? Hud().tipText->GetNode() : nullptr;
    // A missing tip makes the condition false on each step, so it ends as a failed wait, not as a
    // null dereference.
    ASSERT_TRUE(StepUntil([&] { return tip && Active(tip); }, 300));
    Node* startArea = tip->FindChild("StartArea");
    // The tap falls on the StartArea child when the tip has one, otherwise on the tip itself.
    Tap(startArea ? startArea : tip);
    ASSERT_NE(Gm().gp, game::GamePhase::Prepare);

    // The foot is measured and the heel carved with the finger (support/step_player.h);
    // the later panels report through their next buttons.
    Node* gaugePanel = Hud().gaugeUI->GetNode();
    ASSERT_TRUE(StepUntil([&] { return Active(gaugePanel); }, 300));
    EXPECT_EQ(Scene().currentPhase, Phase::Gauge);
    testsupport::StepPlayer player;
    // The start tap was already made above, so the player begins at the gauge stage.
    player.stage = testsupport::StepPlayer::Stage::WaitGauge;
    // The condition also does the work: each check lets the player act for one frame and then asks
    // whether it has finished. The 4000 limit covers measuring and carving together.
    ASSERT_TRUE(StepUntil([&] {
        player.Frame();
        return player.Done();
    }, 4000));
    Step(2);  // the tap on NEXT lands
    // Two phases are done by now, so the first two step marks are on; after the imbue phase all
    // four must be.
    EXPECT_TRUE(Hud().customerUI->stepsList[0]->ActiveSelf());
    EXPECT_TRUE(Hud().customerUI->stepsList[1]->ActiveSelf());

    Node* paintPanel = Hud().paintUI->GetNode();
    ASSERT_TRUE(StepUntil([&] { return Active(paintPanel); }, 600));
    EXPECT_EQ(Scene().currentPhase, Phase::Colour);
    EXPECT_EQ(Hud().paintUI->selectedId, 2);
    // A drag while colouring moves the brush.
    platform::Vec3 brushAt = Scene().paintControl->brush->Position();
    In().InjectTouchDown(0, {200, 900});
    Step();
    In().InjectTouchMove(0, {400, 900});
    Step();
    In().InjectTouchUp(0, {400, 900});
    Step();
    EXPECT_GT(Scene().paintControl->brush->Position().x, brushAt.x);
    Tap(paintPanel->FindChild("Next"));

    Node* diamondPanel = Hud().imbueUI->GetNode();
    ASSERT_TRUE(StepUntil([&] { return Active(diamondPanel); }, 300));
    EXPECT_EQ(Scene().currentPhase, Phase::Imbue);
    Tap(diamondPanel->FindChild("Next"));
    for (int s = 0; s < 4; ++s) EXPECT_TRUE(Hud().customerUI->stepsList[s]->ActiveSelf()) << s;

    // The end show, then the result screen and its button.
    game::EndResultPanel* result = Hud().endResultUI.Get();
    ASSERT_TRUE(result);
    // The screen opens with its button hidden; it pops in about 1.6 s later.
    ASSERT_TRUE(StepUntil([&] { return Active(result->GetNode()); }, 600));
    Step(2);
    ASSERT_TRUE(StepUntil([&] { return Active(result->btn.Get()); }, 300));
    auto sent = rec->Of("attribution");
    // Events are recorded in the order they are sent, so the last one belongs to the result screen
    // that has just opened.
    ASSERT_EQ(sent.back().name, "LevelComplete");
    EXPECT_EQ(pa::ParamText(sent.back().params, "af_level"), "1");
    int reward = result->rewardCount;
    EXPECT_GE(reward, 50);
    EXPECT_LT(reward, 100);
    Step(30);  // let the button finish popping in
    Tap(result->btn.Get());
    std::vector<game::FlyCoin*> coins;
    platform::FindNode("Canvas")->GetComponentsInChildren(coins);
    // One coin stands for 10 money by integer division: a reward of 75 gives 7 coins, and the
    // range 50 to 99 gives 5 to 9. They are counted right after the tap because coins are removed
    // when their flight ends.
    EXPECT_EQ(static_cast<int>(coins.size()), reward / 10);

    // 1 s after the press the next level loads, with the money already credited.
    platform::Ref<GameManager> first(GameManager::instance.Get());
    ASSERT_TRUE(StepUntil(
        [&] { return !first && GameManager::instance && GameManager::instance->HasStarted(); },
        120));
    EXPECT_EQ(Prefs::GetInt("Level"), 2);
    EXPECT_EQ(Gm().curLevel, 2);
    // The run began with 0 money, so the balance must equal the reward exactly.
    EXPECT_EQ(game::G::dc().GetMoney(), reward);
    EXPECT_EQ(Hud().levelText->text, "DAY 2");
    EXPECT_EQ(Hud().coinText->text, std::to_string(reward));
    EXPECT_EQ(Scene().currentDataId, 2);
    // Level 2 uses the second shoe and the second role, and the first of each must be switched
    // off.
    EXPECT_TRUE(Scene().paintControl->shoeList[1]->ActiveSelf());
    EXPECT_FALSE(Scene().paintControl->shoeList[0]->ActiveSelf());
    EXPECT_TRUE(Scene().roleControl->roles[1]->ActiveSelf());
    EXPECT_FALSE(Scene().roleControl->roles[0]->ActiveSelf());
    // The earlier list was fetched on the result screen, so it is read again to include what the
    // new level sent.
    sent = rec->Of("attribution");
    EXPECT_EQ(sent.back().name, "af_level_achieved");
    EXPECT_EQ(pa::ParamText(sent.back().params, "af_level"), "2");
    auto appEvents = rec->Of("app_events");
    ASSERT_FALSE(appEvents.empty());
    EXPECT_EQ(pa::ParamText(appEvents.back().params, "fb_level"), "2");
}

TEST_F(FlowE2ETest, DamagedStoreAndMissingGameDataStillPlay) {
    // The damage is written before Boot because the level, the money and the game data are read
    // during start-up. The stored list has two "Money" keys but a single value, 40, and that value
    // must survive.
    Prefs::SetInt("Level", -3);
    Prefs::SetString("data_center", R"({"keys":["Money","Money"],"values":[40]})");
    platform::Resources::RegisterText("game_data", "{ not json");
    platform::ScopedLogCapture log;
    Boot();
    EXPECT_EQ(Gm().curLevel, 1);
    EXPECT_EQ(Scene().currentDataId, 1);
    // With no readable level table the current record is the empty one, while the level number
    // still falls back to 1.
    EXPECT_EQ(Gm().curLevelData, (game::LevelData{0, 0}));
    EXPECT_TRUE(game::G::dc().gd.levels.empty());
    EXPECT_EQ(game::G::dc().GetMoney(), 40);
    // The original text is kept unchanged under a separate key, so what could not be read is not
    // lost.
    EXPECT_EQ(Prefs::GetString(game::DataCenter::DAMAGED_KEY),
              R"({"keys":["Money","Money"],"values":[40]})");
    EXPECT_TRUE(log.Contains("below 1"));
    EXPECT_TRUE(log.Contains("game_data"));
    EXPECT_TRUE(log.Contains("could not be fully read"));
    // And the level still starts.
    Node* tip = Hud().tipText->GetNode();
    ASSERT_TRUE(StepUntil([&] { return Active(tip); }, 300));
    // The level is started by a direct call here; the tap on the tip is covered by the test above.
    Gm().GameStart();
    ASSERT_TRUE(StepUntil([] { return GameScene::instance->currentPhase == Phase::Gauge; }, 120));
}

TEST_F(FlowE2ETest, ShopSceneLoadsAndLeadsBack) {
    Boot();
    Gm().GoToShopScene();
    // The steps give the requested scene change time to happen before the active scene is read.
    Step(2);
    EXPECT_EQ(platform::Engine::Get().ActiveSceneName(), "ShopScene");
    EXPECT_TRUE(platform::FindNode("Workpiece"));
    Tap(platform::FindNode("Canvas/TopBar/Back"));
    Step(2);
    EXPECT_EQ(platform::Engine::Get().ActiveSceneName(), "PlayScene");
}

}  // namespace
