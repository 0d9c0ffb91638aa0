// A decal printed on the painted workpiece reads in the colour its button shows: the paint
// texture takes the decal's own texel colours, and the lit wood shows them at about the
// brightness of the button's picture. Drawn offscreen at 360 x 640, only the checked frame.
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "shop_fixture.h"
#include "content/shop/shop_tools.h"
#include "workshop/decal_table.h"
#include "workshop/painting_controller.h"

namespace {

using shoptest::Node;
using shoptest::Vec2;
using shoptest::Vec3;
using platform::Color;

class ShopDecalRenderTest : public shoptest::ShopRenderTest {
protected:
    void SetUp() override {
        ShopSceneTest::SetUp();
        OpenWindow(360, 640);
        if (HasFatalFailure()) return;
        Draw(false);
    }
    static Node* Workpiece() { return platform::FindNode("Workpiece"); }
    static void UntilFacing() {
        Node* w = Workpiece();
        ASSERT_TRUE(StepUntil(
            [&] { return glm::dot(w->TransformDirection(Vec3(0, 0, -1)), Vec3(0, 0, -1)) > 0.995f; }, 600));
    }
    // The screen point of a point on the workpiece's front face, `depth` below the axis.
    static Vec2 OnFace(float x, float depth) {
        Vec3 s = platform::Camera::Main()->WorldToScreenPoint(Workpiece()->TransformPoint(Vec3(x, -depth, -1)));
        return {s.x, s.y};
    }
    static float Luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
};

TEST_F(ShopDecalRenderTest, TheDotsDecalPrintsAndShowsInItsButtonsColours) {
    LoadShop();
    game::CanvasController* hud = Hud();
    TapWhenReady(hud->nextStateButton.Get());  // colour painting, in its first colour
    ASSERT_TRUE(StepUntil([&] { return hud->colorPaintingToolsGroup->ActiveInHierarchy(); }, 300));
    UntilFacing();
    In().InjectTouchDown(0, OnFace(-8, 3));
    Step();
    for (int i = 0; i <= 40; ++i) {
        In().InjectTouchMove(0, OnFace(-8 + 0.4f * static_cast<float>(i), 3));
        Step();
    }
    In().InjectTouchUp(0, OnFace(8, 3));
    Step();

    TapWhenReady(hud->nextStateButton.Get());
    Node* decals = hud->decalPaintingToolsGroup.Get();
    ASSERT_TRUE(StepUntil([&] { return decals->ActiveInHierarchy(); }, 300));
    Tap(decals->GetChild(3));
    auto table = content::shop::ShopDecalTable();
    const game::DecalInfo* dots = table->GetDecalInfo(3);
    ASSERT_TRUE(dots && dots->name == "Dots");
    // The chip's colour: the middle of the decal's picture (its big lavender dot).
    const Color chip = dots->texture->GetPixel(dots->texture->Width() / 2, dots->texture->Height() / 2);
    UntilFacing();
    TapAt(OnFace(0, 3));

    // The texel under the dot's middle: u along the axis, v the face's ring angle
    // (180 degrees plus asin(depth / radius)) over a turn, times 0.8.
    auto* paint = Workpiece()->GetComponent<game::PaintingController>();
    const platform::Texture texels = paint->mainTexture->ReadPixels();
    const float u = 0.5f, v = (180.f + 30.f) / 360.f * 0.8f;
    const Color printed = texels.GetPixel(static_cast<int>(u * texels.Width()), static_cast<int>(v * texels.Height()));
    EXPECT_NEAR(printed.r, chip.r, 0.04f);
    EXPECT_NEAR(printed.g, chip.g, 0.04f);
    EXPECT_NEAR(printed.b, chip.b, 0.04f);
    EXPECT_NEAR(printed.a, 1.f, 0.04f);

    UntilFacing();
    Draw(true);
    Step();
    const Vec2 at = OnFace(0, 3);
    const platform::Texture screen = platform::ReadScreenPixels();
    Draw(false);
    const Color shown = screen.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
    // Lit and tone mapped, the dot keeps its button's brightness and hue: lavender stays
    // bluest, then red, then green, and no darker than a tenth under the chip.
    EXPECT_GT(Luma(shown), 0.9f * Luma(chip)) << shown.r << " " << shown.g << " " << shown.b;
    EXPECT_GT(shown.b, shown.r);
    EXPECT_GT(shown.r, shown.g);
}

}  // namespace
