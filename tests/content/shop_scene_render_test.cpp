// The workshop played offscreen through injected touches, with a picture of each state:
// turning against the pattern, colour painting, decals and the evaluation. The paint
// really lands on the workpiece's texture. ATELIER_SHOT_DIR keeps the PNGs for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/core/paths.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "shop_fixture.h"
#include "workshop/color_paint_button_group.h"
#include "workshop/decal_paint_button_group.h"
#include "workshop/level_manager.h"
#include "workshop/painting_controller.h"

namespace {

using shoptest::Node;
using shoptest::Vec2;

class ShopSceneRenderTest : public shoptest::ShopRenderTest {
protected:
    void SetUp() override {
        ShopSceneTest::SetUp();
        OpenWindow(720, 1280);
    }
    void Shot(const char* name) {
        Draw(true);
        Step();
        Draw(false);
        const char* dir = std::getenv("ATELIER_SHOT_DIR");
        auto path = (dir ? std::filesystem::path(dir) : platform::DataDir()) / name;
        ASSERT_TRUE(platform::WriteScreenshotPNG(path)) << name;
        // A flat picture compresses to almost nothing.
        EXPECT_GT(std::filesystem::file_size(path), 20000u) << name;
    }
    // Texels of the paint with some paint on them.
    static int PaintedTexels() {
        Node* workpiece = platform::FindNode("Workpiece");
        auto* paint = workpiece->GetComponent<game::PaintingController>();
        platform::Texture t = paint->mainTexture->ReadPixels();
        int n = 0;
        for (size_t i = 3; i < t.Pixels().size(); i += 4)
            if (t.Pixels()[i] > 128) ++n;
        return n;
    }
    // Rubs the finger back and forth across the workpiece for `frames` frames.
    void Rub(Vec2 from, Vec2 to, int frames) {
        In().InjectTouchDown(0, from);
        Step();
        for (int i = 0; i < frames; ++i) {
            float t = 0.5f - 0.5f * std::cos(static_cast<float>(i) * 0.12f);
            In().InjectTouchMove(0, from + (to - from) * t);
            Step();
        }
        In().InjectTouchUp(0, to);
        Step();
    }
    // Waits until the workpiece turns its broad front face to the camera.
    static void UntilFacing() {
        Node* w = platform::FindNode("Workpiece");
        ASSERT_TRUE(StepUntil(
            [&] { return glm::dot(w->TransformDirection(shoptest::Vec3(0, 0, -1)), shoptest::Vec3(0, 0, -1)) > 0.97f; },
            600));
    }
    // The screen point of a point on the workpiece's front face (local x along the axis,
    // depth below it).
    static Vec2 OnFace(float x, float depth) {
        Node* w = platform::FindNode("Workpiece");
        shoptest::Vec3 s = platform::Camera::Main()->WorldToScreenPoint(w->TransformPoint(shoptest::Vec3(x, -depth, -1)));
        return {s.x, s.y};
    }
};

TEST_F(ShopSceneRenderTest, EveryStateDrawsAndThePaintLands) {
    {
        std::ofstream f(game::LevelManager::ProgressFilePath(game::LevelManager::PersistentDataPath()));
        f << R"({"levelIndex":5,"moneyScore":1240})";
    }
    LoadShop();
    Draw(false);
    auto pattern = game::PatternShape::Current();
    ASSERT_TRUE(pattern);
    auto carve = shoptest::CarvePath(ChiselOutline(), pattern->TransformedPoints());
    // Part way along the profile, the finger still down: chips fly.
    DragChiselAlong(ApproachAndCarve(carve), 520);
    Shot("workshop_turning.png");
    In().InjectTouchUp(0, {0, 0});
    Step();
    DragChiselAlong(std::vector<Vec2>(carve.begin() + 120, carve.end()));

    game::CanvasController* hud = Hud();
    TapWhenReady(hud->nextStateButton.Get());
    Node* colours = hud->colorPaintingToolsGroup.Get();
    ASSERT_TRUE(StepUntil([&] { return colours->ActiveInHierarchy(); }, 300));
    EXPECT_EQ(PaintedTexels(), 0);
    Rub(Screen({-8, -3}), Screen({8, -3}), 150);
    Tap(colours->GetChild(3));  // mint
    Rub(Screen({-7, -5}), Screen({7, -5}), 80);
    const int coloured = PaintedTexels();
    EXPECT_GT(coloured, 5000);
    UntilFacing();
    Step(10);
    Shot("workshop_color.png");

    TapWhenReady(hud->nextStateButton.Get());
    Node* decals = hud->decalPaintingToolsGroup.Get();
    ASSERT_TRUE(StepUntil([&] { return decals->ActiveInHierarchy(); }, 300));
    UntilFacing();
    for (int i = 0; i < 5; ++i) {
        Tap(decals->GetChild(static_cast<size_t>(i)));
        TapAt(OnFace(-7.2f + 3.6f * static_cast<float>(i), i % 2 ? 2.2f : 3.6f));
    }
    Step(8);
    Shot("workshop_decals.png");

    TapWhenReady(hud->nextStateButton.Get());
    ASSERT_TRUE(StepUntil([&] { return Interactable(hud->nextStateButton.Get()); }, 900));
    Step(150);  // the bar has counted up
    UntilFacing();
    Shot("workshop_evaluation.png");
}

}  // namespace
