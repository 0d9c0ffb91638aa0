/*
 * Runs GameManager in a minimal scene and checks its level record, input phases, drag control,
 * coin rewards and reported events. SetUp registers the scene and a two-level table, and Load
 * builds the scene and hands back the running manager. Stored values must be set before Load,
 * because the manager reads them as it starts. The recorder collects analytics events across all
 * loads of one test, so a test that loads twice sees the events of both.
 */
#include "flow/game_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "data/data_center.h"
#include "flow/g.h"
#include "flow/game_scene.h"
#include "platform/analytics/analytics.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "support/engine_fixture.h"

namespace {

namespace pa = platform::analytics;
using game::GameManager;
using game::GamePhase;
using platform::Prefs;
using platform::Vec2;
using platform::Vec3;

// The least play scene: a game manager and an order flow, no HUD, a "Canvas" for coins.
class GameManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rec = pa::UseRecorder();
        // Only levels 1 and 2 have a record, so a higher number tests the case beyond the table.
        platform::Resources::RegisterText("game_data",
                                          R"({"levels":[{"id":1},{"id":2,"showAd":1}]})");
        // The builder runs again at each load, so each load gets a new manager and no state in the
        // nodes carries over.
        platform::Engine::Get().RegisterScene("TestPlay", [] {
            platform::BuildScope scope;
            platform::Node::Create("Canvas");
            auto* gm = platform::Node::Create("GameManager")->AddComponent<GameManager>();
            gm->flyCoinPrefab.name = "Coin";
            gm->flyCoinPrefab.build = [](platform::Node* parent) {
                auto* n = platform::Node::Create("Coin", parent);
                // The range bounds how far a coin may start from the given point; the coin test
                // below relies on this 10.
                n->AddComponent<game::FlyCoin>()->range = 10;
                return n;
            };
            platform::Node::Create("GameScene")->AddComponent<game::GameScene>();
        });
    }
    // The one step after loading lets the manager start before the test looks at it. Loading again
    // replaces the scene, so a reference from an earlier call must not be used afterwards.
    GameManager& Load() {
        platform::Engine::Get().LoadSceneNow("TestPlay");
        Step();
        return *GameManager::instance;
    }
    static platform::Input& In() { return platform::Engine::Get().GetInput(); }
    void Click(Vec2 p) {
        In().InjectMouseButton(0, true, p);
        Step();
        In().InjectMouseButton(0, false, p);
        Step();
    }
    // Returns the level numbers in sending order. The two SDKs name the level parameter
    // differently, so the name is picked by SDK. The result is dereferenced directly, so each
    // event with the requested name must carry that parameter.
    std::vector<std::string> LevelsSent(const std::string& event) const {
        std::vector<std::string> out;
        for (auto& e : rec->events)
            if (e.name == event)
                out.push_back(
                    *pa::ParamText(e.params, e.sdk == "attribution" ? "af_level" : "fb_level"));
        return out;
    }
    std::shared_ptr<pa::Recorder> rec;
};

TEST_F(GameManagerTest, FirstStartWithAnEmptyStore) {
    GameManager& gm = Load();
    EXPECT_EQ(gm.curLevel, 1);
    EXPECT_EQ(gm.curLevelData.id, 1);
    EXPECT_EQ(gm.gp, GamePhase::Prepare);
    EXPECT_TRUE(gm.isMaskUI);
    EXPECT_EQ(gm.m_fMaxRaduis, 10);
    EXPECT_EQ(gm.m_fMinRaduis, 3);
    EXPECT_EQ(game::G::dc().GetMoney(), 0);
    ASSERT_TRUE(gm.userInput);
    // The app-events SDK was never initialised: only the attribution event goes out.
    EXPECT_EQ(LevelsSent("af_level_achieved"), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(rec->Of("app_events").empty());
    // Level 1 is only a default for the missing key; starting does not write it to the store.
    EXPECT_FALSE(Prefs::HasKey("Level"));
}

TEST_F(GameManagerTest, LevelRecordAndLevelStartEvents) {
    // With app events initialised before the load, the same level start is reported to both SDKs.
    pa::AppEvents().Init(nullptr);
    Step();
    Prefs::SetInt("Level", 2);
    GameManager& gm = Load();
    EXPECT_EQ(gm.CurrentLevelData().showAd, 1);
    EXPECT_EQ(LevelsSent("af_level_achieved"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(LevelsSent("fb_mobile_level_achieved"), (std::vector<std::string>{"2"}));

    Prefs::SetInt("Level", 9);  // beyond the table: an empty record, play goes on
    GameManager& beyond = Load();
    EXPECT_EQ(beyond.curLevel, 9);
    EXPECT_EQ(beyond.curLevelData, (game::LevelData{0, 0}));
}

TEST_F(GameManagerTest, DamagedLevelBelowOneReadsAsOne) {
    for (int stored : {0, -7}) {
        Prefs::SetInt("Level", stored);
        // The capture is created anew for each stored value, so the message from the first round
        // cannot satisfy the second.
        platform::ScopedLogCapture log;
        GameManager& gm = Load();
        EXPECT_EQ(gm.curLevel, 1);
        EXPECT_EQ(gm.curLevelData.id, 1);
        EXPECT_EQ(game::GameScene::instance->currentDataId, 1);
        EXPECT_TRUE(log.Contains("below 1"));
    }
}

TEST_F(GameManagerTest, PressBeforeGameStartIsIgnoredThenTheFirstPressCountsEvenOverTheInterface) {
    // With the whole screen counted as interface, a press can be reported only while the interface
    // mask is off. GameStart turns the mask off and the first release turns it on again.
    In().SetUIHitTest([](Vec2) { return true; });  // everything is interface
    GameManager& gm = Load();
    Click({300, 300});
    EXPECT_EQ(gm.gp, GamePhase::Prepare);
    EXPECT_FALSE(gm.isClickDown);
    EXPECT_FALSE(gm.isClickUP);

    gm.GameStart();
    EXPECT_EQ(gm.gp, GamePhase::Start);
    EXPECT_FALSE(gm.isMaskUI);
    In().InjectMouseButton(0, true, {300, 300});
    Step();
    EXPECT_EQ(gm.gp, GamePhase::Play);
    EXPECT_TRUE(gm.isClickDown);
    In().InjectMouseButton(0, false, {300, 300});
    Step();
    // The release over the interface is not reported while masked... but the mask was off.
    EXPECT_TRUE(gm.isClickUP);
    EXPECT_TRUE(gm.isMaskUI);
    // After the first release a new press on the interface is not reported.
    In().InjectMouseButton(0, true, {300, 300});
    Step();
    EXPECT_FALSE(gm.isClickDown);
}

// Up to and including the minimum radius 3 the value is 0. Beyond it the value is the distance
// divided by 10 - 3 = 7, capped at 1: 3.5 gives 0.5 and 5 gives 5/7. Past the maximum radius 10
// the anchor is dragged along by the excess, so 15 moves it by 5.
TEST_F(GameManagerTest, RockerFollowsTheDrag) {
    GameManager& gm = Load();
    gm.GameStart();
    struct Case {
        float dist, value, anchorMove;
    } cases[] = {{0, 0, 0},       {2, 0, 0}, {3, 0, 0},  {3.5f, 0.5f, 0},
                 {5, 5 / 7.f, 0}, {7, 1, 0}, {10, 1, 0}, {15, 1, 5}};
    for (auto& c : cases) {
        Vec2 start(100, 100);
        gm.ControlStart(start);
        gm.ControlMove(start + Vec2(0, c.dist));
        EXPECT_NEAR(gm.GetRockerValue(), c.value, 1e-5f) << c.dist;
        EXPECT_NEAR(gm.m_vStartPoint.y - start.y, c.anchorMove, 1e-4f) << c.dist;
        // The direction is already set inside the dead zone: a drag of 2 gives (0, 1) although the
        // value is 0. Only a drag of zero length has no direction.
        Vec2 dir = c.dist > 0 ? Vec2(0, 1) : Vec2(0, 0);
        EXPECT_EQ(gm.GetRockerDirection(), dir) << c.dist;
        gm.ControlEnd(start);
        EXPECT_EQ(gm.GetRockerValue(), 0);
        EXPECT_EQ(gm.GetRockerDirection(), Vec2(0, 0));
    }
    // Drag offsets are measured from the previous drag call.
    gm.ControlStart({0, 0});
    // Holding still goes through the same calculation as moving: it stores the new position and
    // yields 4/7 for a distance of 4.
    gm.ControlStationary({4, 0});
    EXPECT_EQ(gm.startPos, Vec2(4, 0));
    EXPECT_NEAR(gm.GetRockerValue(), 4 / 7.f, 1e-5f);
}

TEST_F(GameManagerTest, DragAndReleaseNeedAPress) {
    GameManager& gm = Load();
    // The phase is still Prepare, so the whole press, drag and release is dropped. After GameStart
    // a drag alone is dropped as well, because no press has moved the phase on to Play.
    gm.ControlStart({1, 1});
    gm.ControlMove({20, 1});
    gm.ControlEnd({20, 1});
    EXPECT_FALSE(gm.isClickDown);
    EXPECT_FALSE(gm.isClickUP);
    EXPECT_EQ(gm.GetRockerValue(), 0);
    gm.GameStart();
    gm.ControlMove({20, 1});  // Start phase: no press yet
    EXPECT_EQ(gm.GetRockerValue(), 0);
    EXPECT_FALSE(gm.isMaskUI);
}

TEST_F(GameManagerTest, FlyCoinsWithNoCoinsStillCreditsAfterAboutAHalfSecond) {
    GameManager& gm = Load();
    // The reward does not depend on coins arriving: with zero coins it is still paid after the
    // flight time. At 60 steps a second, 30 steps are 0.5 s and 38 are about 0.63 s.
    gm.FlyCoins(75, 0, Vec3(0));
    Step(30);  // 0.5 s: still flying
    EXPECT_EQ(game::G::dc().GetMoney(), 0);
    Step(8);  // ~0.63 s
    EXPECT_EQ(game::G::dc().GetMoney(), 75);
    // The credit must also reach the stored text, not just the balance in memory.
    EXPECT_EQ(Prefs::GetString("data_center"), R"({"keys":["Money"],"values":[75]})");
}

TEST_F(GameManagerTest, FlyCoinsClonesAndRemovesTheCoins) {
    GameManager& gm = Load();
    platform::Node* canvas = platform::FindNode("Canvas");
    gm.FlyCoins(99, 9, Vec3(50, 50, 0));
    // The count is asserted first because the loop below reads the children by index.
    ASSERT_EQ(canvas->ChildCount(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        auto* coin = canvas->GetChild(i)->GetComponent<game::FlyCoin>();
        EXPECT_LE(std::abs(coin->startPos.x - 50), 10.f);
        EXPECT_LE(std::abs(coin->startPos.y - 50), 10.f);
        EXPECT_EQ(coin->startPos.z, 0);
    }
    // 45 steps are 0.75 s, longer than the flight, so the coins are gone and the money is paid.
    Step(45);
    EXPECT_EQ(canvas->ChildCount(), 0u);
    EXPECT_EQ(game::G::dc().GetMoney(), 99);
    // Two rewards in a row both count.
    gm.FlyCoins(10, 1, Vec3(0));
    gm.FlyCoins(20, 2, Vec3(0));
    Step(45);
    EXPECT_EQ(game::G::dc().GetMoney(), 129);
}

TEST_F(GameManagerTest, NextLevelStoresTheNextNumberAndReloads) {
    Prefs::SetInt("Level", 4);
    GameManager& gm = Load();
    // The reference shows whether the old manager was really destroyed, which the stored number
    // alone could not tell.
    platform::Ref<GameManager> old(&gm);
    gm.NextLevel();
    // The new number is stored within the call itself, before the reload, so the fresh manager
    // finds it.
    EXPECT_EQ(Prefs::GetInt("Level"), 5);
    Step(2);
    EXPECT_FALSE(old);  // the scene was rebuilt with a fresh manager
    ASSERT_TRUE(GameManager::instance);
    EXPECT_EQ(GameManager::instance->curLevel, 5);
    EXPECT_EQ(game::GameScene::instance->currentDataId, 2);  // level 5's shoe model
}

TEST_F(GameManagerTest, TheLastLevelNumberDoesNotWrapToDayOne) {
    // Adding 1 to this value does not fit in an int. A number wrapped to a negative one would read
    // as level 1 at the next start, so the stored level has to stay where it is.
    const int last = std::numeric_limits<int32_t>::max();
    Prefs::SetInt("Level", last);
    platform::ScopedLogCapture log;
    Load().NextLevel();
    EXPECT_EQ(Prefs::GetInt("Level"), last);
    EXPECT_TRUE(log.Contains("is the last level number"));
    Step(2);
    ASSERT_TRUE(GameManager::instance);
    EXPECT_EQ(GameManager::instance->curLevel, last);
}

TEST_F(GameManagerTest, StoredLevelAndMoneyOutliveTheProcess) {
    namespace fs = std::filesystem;
    auto path = platform::DataDir() / "flow_prefs_test.db";
    auto crashed = platform::DataDir() / "flow_prefs_crash.db";
    // Removing a file that does not exist is not an error, so this works both before the first run
    // and after a partial one. Leftover side files must go as well, or an old log could be read
    // with the new database.
    auto removeAll = [](const fs::path& p) {
        for (const char* ext : {"", "-wal", "-shm"}) fs::remove(p.string() + ext);
    };
    removeAll(path);
    removeAll(crashed);
    ASSERT_TRUE(Prefs::Open(path));
    GameManager& gm = Load();
    // Both values are changed through the manager, so the test covers the same writes that play
    // makes.
    gm.AddMoney(30);
    gm.NextLevel();  // "Level" is written without an explicit flush
    // A crash right now: the files as they are on disk, the store never closed.
    for (const char* ext : {"", "-wal"})
        if (fs::exists(path.string() + ext))
            fs::copy_file(path.string() + ext, crashed.string() + ext);
    Prefs::Close();
    // The copy stands for a process that died, and the original for a normal close. Both must give
    // back the same level and money.
    for (const fs::path& p : {crashed, path}) {
        ASSERT_TRUE(Prefs::Open(p));
        EXPECT_EQ(Prefs::GetInt("Level"), 2) << p;
        EXPECT_EQ(Prefs::GetString("data_center"), R"({"keys":["Money"],"values":[30]})") << p;
        Prefs::Close();
    }
    removeAll(path);
    removeAll(crashed);
}

TEST_F(GameManagerTest, RetryResendsTheLevelAndResultSendsLevelComplete) {
    Prefs::SetInt("Level", 3);
    Load().ReloadLevel();
    Step(2);
    // Load and the reload each report level 3, hence two entries, and a retry leaves the stored
    // number alone.
    EXPECT_EQ(LevelsSent("af_level_achieved"), (std::vector<std::string>{"3", "3"}));
    EXPECT_EQ(Prefs::GetInt("Level"), 3);

    Prefs::SetInt("Level", 12);
    Load().ShowResult();
    // Loading level 12 also reports a level start, but under another event name, so only the
    // result event is listed here.
    EXPECT_EQ(LevelsSent("LevelComplete"), (std::vector<std::string>{"12"}));
}

TEST_F(GameManagerTest, ASecondManagerRemovesItself) {
    GameManager& first = Load();
    platform::Node* extra;
    {
        platform::BuildScope scope;
        extra = platform::Node::Create("GameManager2");
        extra->AddComponent<GameManager>();
    }
    // The reference watches the node, so the whole extra object has to disappear and not only its
    // component.
    platform::Ref<platform::Node> extraRef(extra);
    Step(2);
    EXPECT_FALSE(extraRef);
    EXPECT_EQ(GameManager::instance.Get(), &first);
    // A single event shows that the second manager left without reporting a level start of its
    // own.
    EXPECT_EQ(LevelsSent("af_level_achieved").size(), 1u);
}

TEST_F(GameManagerTest, GameOverStopsInput) {
    GameManager& gm = Load();
    gm.GameStart();
    gm.GameOver();
    EXPECT_EQ(gm.gp, GamePhase::GameOver);
    // The same press would be accepted after GameStart alone; here the GameOver phase is what
    // blocks it.
    gm.ControlStart({1, 1});
    EXPECT_FALSE(gm.isClickDown);
}

}  // namespace
