// The windowed loop offscreen: frames, the callback, the screenshot and its exit code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/render/render_system.h"
#include "platform/window/app_runner.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;

// Each run gets a scene with one tinted camera and a scratch directory for its pictures.
// RunWindowed then drives the engine, and the tests judge it by its return code, the engine's
// clock and the render counters.
class AppRunnerTest : public testsupport::EngineTest {
protected:
    // Some tests call this again for each row of a table, without a TearDown in between. That
    // works for the directory because create_directories accepts one that already exists.
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Get().RegisterScene("Tinted", [] {
            Node* n = Node::Create("Camera");
            n->AddComponent<Camera>()->backgroundColor = Color::Hex(0x336699);
        });
        Engine::Get().LoadSceneNow("Tinted");
        // The process id keeps test processes that run at the same time out of each other's
        // directories.
        dir = std::filesystem::temp_directory_path() /
              ("atelier_runner_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    WindowOptions Options() {
        WindowOptions o;
        o.width = 90;
        o.height = 160;
        o.offscreen = true;
        o.vsync = false;
        return o;
    }
    std::filesystem::path dir;
};

TEST_F(AppRunnerTest, ScreenshotAtFrameIsAPngOfTheWindow) {
    WindowOptions o = Options();
    // The "shots" directory does not exist yet, so the run has to create it to write the picture.
    o.screenshotPath = dir / "shots" / "tinted.png";
    o.screenshotFrame = 3;
    int calls = 0;
    // The callback must see frames numbered from 1 without gaps. No frame limit is set, so the
    // count of 3 below also shows that taking the picture ends the run.
    o.onBeforeFrame = [&](int frame) { EXPECT_EQ(frame, ++calls); };
    ASSERT_EQ(RunWindowed(o), 0);
    EXPECT_EQ(calls, 3);
    std::ifstream f(o.screenshotPath, std::ios::binary);
    ASSERT_TRUE(f.good());
    // 24 bytes reach just far enough: 8 of signature, 4 of chunk length and 4 of chunk type put
    // the width at byte 16 and the height at byte 20.
    unsigned char header[24] = {};
    f.read(reinterpret_cast<char*>(header), sizeof header);
    EXPECT_EQ(header[1], 'P');
    EXPECT_EQ(header[2], 'N');
    // IHDR width and height, big-endian.
    EXPECT_EQ((header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19]), 90);
    EXPECT_EQ((header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23]), 160);
    // The run must leave no backend installed in the engine once it returns.
    EXPECT_EQ(Engine::Get().GetBackend(), nullptr);
}

TEST_F(AppRunnerTest, MaxFramesEndsTheRunWithFixedTime) {
    WindowOptions o = Options();
    o.maxFrames = 5;
    // Replaces measured time, so the clock is exact however fast the test runs: 5 frames of 0.25 s
    // make 1.25 s.
    o.fixedFrameTime = 0.25f;
    ASSERT_EQ(RunWindowed(o), 0);
    EXPECT_EQ(GetTime().frameCount, 5u);
    EXPECT_NEAR(GetTime().time, 1.25, 1e-6);
}

TEST_F(AppRunnerTest, UnwritableScreenshotIsReportedAsAFailure) {
    WindowOptions o = Options();
    // The temporary stream closes at the end of this statement, leaving a regular file. A path
    // below it can never be created, so the write is bound to fail, even for a user with full
    // rights.
    std::ofstream(dir / "file") << "x";
    o.screenshotPath = dir / "file" / "inside-a-file.png";
    EXPECT_EQ(RunWindowed(o), 2);
}

// Several pictures of one run; with drawOnlyScreenshots only their frames are drawn, the
// run ends after the last, and a picture that cannot be taken fails the run.
TEST_F(AppRunnerTest, SeveralScreenshotsOfOneRunDrawOnlyTheirFrames) {
    // The run ends at the highest frame asked for, whatever the order: {9, 2, 5} runs 9 frames and
    // draws 3. Frames count from 1, so in {0, 2} the picture for 0 is never taken, and the run
    // draws once and returns 2.
    struct Case {
        const char* name;
        std::vector<int> frames;
        int rc;
        uint64_t framesRun, framesDrawn;
    } cases[] = {
        {"in order", {3, 7}, 0, 7, 2},
        {"given out of order", {9, 2, 5}, 0, 9, 3},
        {"two for one frame: one is never taken", {4, 4}, 2, 4, 1},
        {"before the first frame", {0, 2}, 2, 2, 1},
    };
    for (const Case& c : cases) {
        SetUp();  // a fresh process and scene
        WindowOptions o = Options();
        o.drawOnlyScreenshots = true;
        for (size_t i = 0; i < c.frames.size(); ++i)
            o.screenshots.push_back({c.frames[i], dir / ("shot" + std::to_string(i) + ".png")});
        // The counter carries on across the rows of the table, so only the difference belongs to
        // this run.
        const uint64_t drawnBefore = RenderSystem::Stats().framesRendered;
        EXPECT_EQ(RunWindowed(o), c.rc) << c.name;
        EXPECT_EQ(GetTime().frameCount, c.framesRun) << c.name;
        EXPECT_EQ(RenderSystem::Stats().framesRendered - drawnBefore, c.framesDrawn) << c.name;
        if (c.rc == 0) {
            for (const Screenshot& s : o.screenshots)
                EXPECT_TRUE(std::filesystem::exists(s.path)) << c.name << " " << s.path;
        }
        EXPECT_TRUE(Engine::Get().Drawing()) << c.name;  // the next run draws again
    }
}

// A faster-than-real-time run: every step is 1/60 s, only each Nth is drawn, and a picture
// due between them is drawn all the same.
TEST_F(AppRunnerTest, StepsPerDrawDrawsEveryNthFrameAtFixedTime) {
    // With 4 steps per draw and 10 frames, the draws fall on 4 and 8. Frame 10 is not a multiple
    // of 4, so it is drawn only when a picture is due there.
    struct Case {
        int stepsPerDraw, maxFrames;
        std::vector<int> shots;
        uint64_t framesDrawn;
    } cases[] = {
        {1, 6, {}, 6},
        {3, 9, {}, 3},
        {4, 10, {}, 2},
        {4, 10, {5}, 4},  // 4 and 8, and the pictures at 5 and 10
    };
    for (const Case& c : cases) {
        SetUp();
        WindowOptions o = Options();
        o.stepsPerDraw = c.stepsPerDraw;
        o.maxFrames = c.maxFrames;
        for (int f : c.shots) o.screenshots.push_back({f, dir / ("s" + std::to_string(f) + ".png")});
        // Puts a picture on the very last frame, so the run has to take it before the frame limit
        // stops the loop.
        if (!c.shots.empty()) o.screenshots.push_back({c.maxFrames, dir / "last.png"});
        const uint64_t drawnBefore = RenderSystem::Stats().framesRendered;
        const std::string name = "steps " + std::to_string(c.stepsPerDraw);
        EXPECT_EQ(RunWindowed(o), 0) << name;
        EXPECT_EQ(GetTime().frameCount, uint64_t(c.maxFrames)) << name;
        EXPECT_EQ(RenderSystem::Stats().framesRendered - drawnBefore, c.framesDrawn) << name;
        // The 1/60 s step is checked only for rows that skip draws: 9 frames should give 0.15 s.
        // With one step per draw, the clock is left unchecked.
        if (c.stepsPerDraw > 1) {
            EXPECT_NEAR(GetTime().time, c.maxFrames / 60.0, 1e-4) << name;
        }
    }
}

}  // namespace
