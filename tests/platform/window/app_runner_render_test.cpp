// The windowed loop offscreen: frames, the callback, the screenshot and its exit code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/window/app_runner.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;

class AppRunnerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Get().RegisterScene("Tinted", [] {
            Node* n = Node::Create("Camera");
            n->AddComponent<Camera>()->backgroundColor = Color::Hex(0x336699);
        });
        Engine::Get().LoadSceneNow("Tinted");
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
    o.screenshotPath = dir / "shots" / "tinted.png";
    o.screenshotFrame = 3;
    int calls = 0;
    o.onBeforeFrame = [&](int frame) { EXPECT_EQ(frame, ++calls); };
    ASSERT_EQ(RunWindowed(o), 0);
    EXPECT_EQ(calls, 3);
    std::ifstream f(o.screenshotPath, std::ios::binary);
    ASSERT_TRUE(f.good());
    unsigned char header[24] = {};
    f.read(reinterpret_cast<char*>(header), sizeof header);
    EXPECT_EQ(header[1], 'P');
    EXPECT_EQ(header[2], 'N');
    // IHDR width and height, big-endian.
    EXPECT_EQ((header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19]), 90);
    EXPECT_EQ((header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23]), 160);
    EXPECT_EQ(Engine::Get().GetBackend(), nullptr);
}

TEST_F(AppRunnerTest, MaxFramesEndsTheRunWithFixedTime) {
    WindowOptions o = Options();
    o.maxFrames = 5;
    o.fixedFrameTime = 0.25f;
    ASSERT_EQ(RunWindowed(o), 0);
    EXPECT_EQ(GetTime().frameCount, 5u);
    EXPECT_NEAR(GetTime().time, 1.25, 1e-6);
}

TEST_F(AppRunnerTest, UnwritableScreenshotIsReportedAsAFailure) {
    WindowOptions o = Options();
    std::ofstream(dir / "file") << "x";
    o.screenshotPath = dir / "file" / "inside-a-file.png";
    EXPECT_EQ(RunWindowed(o), 2);
}

}  // namespace
