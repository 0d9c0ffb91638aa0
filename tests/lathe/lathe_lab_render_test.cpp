// The lathe lab drawn offscreen: the turned wood shows in its colour and the demo pass
// has cut into it. Writes lathe_lab.png into the test's working directory to look at.
#include <gtest/gtest.h>

#include "content/labs/lathe_lab.h"
#include "lathe/turning_controller.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/render/screenshot.h"
#include "platform/window/app_runner.h"
#include "support/engine_fixture.h"

namespace {

class LatheLabRenderTest : public testsupport::EngineTest {};

TEST_F(LatheLabRenderTest, TurnedWoodIsDrawnAndCut) {
    content::RegisterLatheLab();
    platform::Engine::Get().LoadSceneNow("LatheLab");
    platform::WindowOptions options;
    options.width = 360;
    options.height = 640;
    options.screenshotPath = "lathe_lab.png";
    options.screenshotFrame = 270;  // the wood has turned 45 degrees past facing the camera
    options.fixedFrameTime = 1.f / 60.f;
    options.vsync = false;
    options.offscreen = true;
    ASSERT_EQ(platform::RunWindowed(options), 0);
    platform::Node* wood = platform::FindNode("Lathe/Wood");
    ASSERT_NE(wood, nullptr);
    auto* controller = wood->GetComponent<game::TurningController>();
    ASSERT_TRUE(controller->polygon);
    EXPECT_GT(controller->Edge().size(), 10u);  // the demo pass carved a profile
}

}  // namespace
