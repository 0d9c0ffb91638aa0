/*
 * Tests the start-up component: it stamps two login times into the preference store, starts app
 * events and hands over to the play scene. Each PrepareTest case loads a small Boot scene holding
 * only that component, with a fixed clock and a recorder for analytics events. PlayScene is
 * registered as a bare counter, so the hand-over can be checked without building the real game.
 * The first test covers the stored number format that the later expectations rely on.
 */
#include "flow/prepare.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "data/login_time.h"
#include "platform/analytics/analytics.h"
#include "platform/core/backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "support/engine_fixture.h"
#include "support/full_disk.h"

namespace {

using namespace std::chrono;
using game::LocalNow;
using platform::Prefs;

LocalNow At(int64_t unixSeconds, int offsetSeconds) {
    return {system_clock::time_point(seconds(unixSeconds)), seconds(offsetSeconds)};
}
// In 100 ns ticks counted from year 1 this instant is 638396640000000000; setting the top bit
// subtracts 2^63 when read as signed, which gives the -8584975396854775808 expected below.
constexpr int64_t k2024 = 1704067200;  // 2024-01-01 00:00:00 UTC

TEST(LoginTime, StoredFormIsTheUtcInstantMarkedLocal) {
    EXPECT_EQ(game::ToStoredText(At(k2024, 0)), "-8584975396854775808");
    // The same instant seen from any zone stores the same number.
    EXPECT_EQ(game::ToStoredText(At(k2024, 2 * 3600)), "-8584975396854775808");
    EXPECT_EQ(game::ToStoredText(At(k2024, -5 * 3600)), "-8584975396854775808");
    // One second later is 10^7 ticks more.
    EXPECT_EQ(game::ToStoredTicks(At(k2024 + 1, 0)) - game::ToStoredTicks(At(k2024, 0)), 10000000);
    // Unlike the stored number, the readable text does apply the zone offset, so one hour west of
    // UTC falls back into the previous year.
    EXPECT_EQ(game::ToLocalText(At(k2024, 2 * 3600)), "2024-01-01 02:00:00");
    EXPECT_EQ(game::ToLocalText(At(k2024, -3600)), "2023-12-31 23:00:00");
}

class PrepareTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rec = platform::analytics::UseRecorder();
        // The component is created when the scene loads, so a test must set its clock and store
        // before loading Boot.
        platform::Engine::Get().RegisterScene("Boot", [] {
            platform::BuildScope scope;
            platform::Node::Create("Prepare")->AddComponent<game::Prepare>();
        });
        playBuilt = 0;
        platform::Engine::Get().RegisterScene("PlayScene", [this] { ++playBuilt; });
    }
    void Boot(LocalNow now) {
        // The lambda holds its own copy of the time, so the clock stays valid after Boot returns
        // and does not advance between frames.
        game::SetLocalClockForTests([now] { return now; });
        platform::Engine::Get().LoadSceneNow("Boot");
        Step(2);
    }
    std::shared_ptr<platform::analytics::Recorder> rec;
    int playBuilt = 0;
};

TEST_F(PrepareTest, FirstStartStampsBothTimesThenTheSecondKeepsTheFirst) {
    platform::ScopedLogCapture log;
    Boot(At(k2024, 3600));
    EXPECT_EQ(Prefs::GetString("first_login_time"), "-8584975396854775808");
    EXPECT_EQ(Prefs::GetString("login_time"), "-8584975396854775808");
    EXPECT_TRUE(log.Contains("Saving first login time:2024-01-01 01:00:00"));
    EXPECT_TRUE(log.Contains("Saving login time:2024-01-01 01:00:00"));
    EXPECT_EQ(playBuilt, 1);
    EXPECT_EQ(platform::Engine::Get().ActiveSceneName(), "PlayScene");

    // A day later only login_time moves: 86400 s times 10^7 ticks is the 864000000000 added below.
    Boot(At(k2024 + 86400, 3600));
    EXPECT_EQ(Prefs::GetString("first_login_time"), "-8584975396854775808");
    EXPECT_EQ(Prefs::GetString("login_time"),
              std::to_string(-8584975396854775807LL - 1 + 864000000000LL));
}

// A store write can wait on the disk: the start-up frame reaches the screen before the
// login is written, and the play scene is still built at the end of that same frame.
TEST_F(PrepareTest, TheFirstFrameIsPresentedBeforeTheLoginIsWritten) {
    // Reports graphics and a drawable size so that frames are presented, and notes at the first
    // Present whether the login key already exists.
    struct PresentSpy final : platform::Backend {
        bool PollEvents(platform::Input&) override { return true; }
        platform::Vec2 DrawableSize() const override { return {90, 160}; }
        bool HasGraphics() const override { return true; }
        void Present() override {
            if (presents++ == 0) loginAtFirstPresent = Prefs::HasKey("login_time");
        }
        int presents = 0;
        // Starts as true so that the check fails if Present never runs.
        bool loginAtFirstPresent = true;
    } spy;
    game::SetLocalClockForTests([] { return At(k2024, 0); });
    platform::Engine::Get().SetBackend(&spy);
    // Loaded by hand instead of through Boot, which steps two frames; exactly one frame must show
    // the whole sequence.
    platform::Engine::Get().LoadSceneNow("Boot");
    Step(1);
    // The spy lives on this stack frame, so the engine must let go of it before the test returns.
    platform::Engine::Get().SetBackend(nullptr);
    EXPECT_EQ(spy.presents, 1);
    EXPECT_FALSE(spy.loginAtFirstPresent);
    EXPECT_TRUE(Prefs::HasKey("login_time"));
    EXPECT_EQ(playBuilt, 1);
    EXPECT_EQ(platform::Engine::Get().ActiveSceneName(), "PlayScene");
}

TEST_F(PrepareTest, StartsTheAppEventsSdk) {
    Boot(At(k2024, 0));
    EXPECT_TRUE(platform::analytics::AppEvents().IsInitialized());
    ASSERT_FALSE(rec->events.empty());
    EXPECT_EQ(rec->events[0].name, "fb_mobile_activate_app");
}

TEST_F(PrepareTest, ALoginTimeTheStoreCannotSaveIsNotLoggedAsSaved) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("atelier_prepare_" + std::to_string(getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(Prefs::Open(dir / "prefs.db"));
    platform::ScopedLogCapture log;
    {
        // The full disk lasts only for this block, so closing the store and deleting the directory
        // happen under normal conditions.
        testsupport::FullDisk full;
        Boot(At(k2024, 0));
    }
    EXPECT_FALSE(log.Contains("Saving login time:"));
    EXPECT_FALSE(log.Contains("Saving first login time:"));
    EXPECT_TRUE(log.Contains("write of \"login_time\" failed"));
    EXPECT_EQ(playBuilt, 1) << "the game plays on";
    Prefs::Close();
    fs::remove_all(dir);
}

}  // namespace
