// The first frame of a start shows the start-up scene while the play scene is built after
// it: the shop's own colour, never a black window.
#include <gtest/gtest.h>

#include "content/art/palette.h"
#include "content/content.h"
#include "platform/core/engine.h"
#include "platform/render/gl_fixture.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"

namespace {

using namespace platform;

class StartupRenderTest : public testsupport::GlTest {};

TEST_F(StartupRenderTest, TheFirstFrameShowsTheShopColourNotBlack) {
    content::RegisterAll();
    Engine::Get().LoadSceneNow(content::FirstSceneName());
    Engine::Get().GetSystem<RenderSystem>().RenderFrame();
    const Texture t = ReadScreenPixels();
    ASSERT_EQ(t.Width(), kWidth);
    const Color want = content::palette::kBackground;
    const Color centre = t.GetPixel(kWidth / 2, kHeight / 2);
    // The grade and the vignette shade the clear colour a little.
    EXPECT_NEAR(centre.r, want.r, 0.06f);
    EXPECT_NEAR(centre.g, want.g, 0.06f);
    EXPECT_NEAR(centre.b, want.b, 0.06f);
    const Color corner = t.GetPixel(0, 0);
    EXPECT_GT(corner.r + corner.g + corner.b, 2.f);
}

}  // namespace
