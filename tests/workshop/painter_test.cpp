// The brush's rectangles on the screen and what one stamp hands the brush material.
#include "workshop/painter.h"

#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/input/input.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "support/engine_fixture.h"
#include "workshop/painting_controller.h"

namespace {

using platform::Vec2;
using platform::Vec4;

// Compares with a tolerance of 1e-6 because the expected values come from float divisions, and
// names the component that is off.
void ExpectVec4(Vec4 got, Vec4 want) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << "component " << i;
}

// A rect is the lower left corner, then width and height, in fractions of the screen; a clamp is
// the lower left and upper right corners, cut to 0..1. For the centre, x is (500 - 25) / 1000 =
// 0.475 and the width 50 / 1000 = 0.05, while y is (1000 - 25) / 2000 = 0.4875 and the height 50 /
// 2000 = 0.025. In the top left case the upper edge would be 0.9825 + 0.025 = 1.0075, so the clamp
// ends at 1.
TEST(PainterTest, BrushRectangles) {
    struct Case {
        const char* name;
        Vec2 pointer, screen;
        float size;
        Vec4 rect, clamp;
    } cases[] = {
        {"centre", {500, 1000}, {1000, 2000}, 50, {0.475f, 0.4875f, 0.05f, 0.025f},
         {0.475f, 0.4875f, 0.525f, 0.5125f}},
        // Half outside at the top left: the rectangle passes the edges, the clamp stops there.
        {"top left corner", {10, 1990}, {1000, 2000}, 50, {-0.015f, 0.9825f, 0.05f, 0.025f},
         {0, 0.9825f, 0.035f, 1}},
        {"bottom right corner", {995, 0}, {1000, 2000}, 50, {0.97f, -0.0125f, 0.05f, 0.025f},
         {0.97f, 0, 1, 0.0125f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = game::Painter::BrushRectsAt(c.pointer, c.screen, c.size);
        ExpectVec4(r.rect, c.rect);
        ExpectVec4(r.clamp, c.clamp);
    }
}

class PainterStampTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The same size as in the rectangle table, so a touch at (500, 1000) must give the numbers
        // of its centre case.
        platform::Engine::Get().SetScreenSize({1000, 2000});
        platform::BuildScope scope;
        platform::Node* camNode = platform::Node::Create("Main Camera");
        camNode->tag = "MainCamera";
        camera = camNode->AddComponent<platform::Camera>();
        camNode->SetPosition(platform::Vec3(0, 1, -10));
        target = platform::Node::Create("Target");
        // Moved off the axis and turned, so that the model matrix is not the identity and a wrong
        // order of multiplication would show.
        target->SetPosition(platform::Vec3(0.5f, 0, 2));
        target->SetEulerAngles(platform::Vec3(0, 30, 0));
        target->AddComponent<platform::MeshFilter>(platform::primitives::CreateQuad(2, 2));
        target->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(
            platform::Material::Create("Atelier/Lit"));
        paint = target->AddComponent<game::PaintingController>();
        paint->textureSize = 8;
        painter = platform::Node::Create("Painter")->AddComponent<game::Painter>();
        painter->uvSpaceMaterial = platform::Material::Create("Atelier/Unlit");
        painter->brushTexture = std::make_shared<platform::Texture>(2, 2, platform::Color::White());
        // Three different channels, so swapped ones would be noticed.
        painter->color = platform::Color(0.2f, 0.4f, 0.6f, 1);
    }
    platform::Camera* camera = nullptr;
    platform::Node* target = nullptr;
    game::PaintingController* paint = nullptr;
    game::Painter* painter = nullptr;
};

TEST_F(PainterStampTest, AStampHandsTheBrushMaterialEveryProperty) {
    Step();
    painter->subject = paint;
    platform::Engine::Get().GetInput().InjectTouchDown(0, {500, 1000});
    // A frame runs between the injected touch and the stamp, so that the input has taken the touch
    // in before Paint needs the pointer.
    Step();
    painter->Paint();
    const platform::Material& m = *painter->uvSpaceMaterial;
    EXPECT_EQ(m.GetTexture("_BrushTex"), painter->brushTexture);
    EXPECT_EQ(m.GetMatrix("_PMatrix"), camera->ProjectionMatrix());
    ExpectVec4(m.GetVector("_BrushUVRect"), {0.475f, 0.4875f, 0.05f, 0.025f});
    ExpectVec4(m.GetVector("_BrushUVClamp"), {0.475f, 0.4875f, 0.525f, 0.5125f});
    EXPECT_EQ(m.GetColor("_BrushColor"), painter->color);
    EXPECT_EQ(m.GetRenderTexture("_MainTex"), paint->mainTexture);
    // The model matrix applies first and the view second; the projection is handed over separately
    // as _PMatrix.
    EXPECT_EQ(m.GetMatrix("_MVMatrix"), camera->ViewMatrix() * target->LocalToWorld());
}

// The rectangle property stands for the whole stamp: it is absent from a new material and appears
// once a stamp has set it. The touch stays down throughout, so only the missing subject or the
// disabled painter can be what prevents the stamp.
TEST_F(PainterStampTest, NoSubjectOrSwitchedOffPaintsNothing) {
    Step();
    platform::Engine::Get().GetInput().InjectTouchDown(0, {500, 1000});
    Step();
    painter->Paint();  // no subject yet
    EXPECT_FALSE(painter->uvSpaceMaterial->HasProperty("_BrushUVRect"));
    painter->subject = paint;
    painter->SetEnabled(false);
    painter->Paint();
    EXPECT_FALSE(painter->uvSpaceMaterial->HasProperty("_BrushUVRect"));
}

// Headless a stroke draws nothing, so after it the paint holds what the drawing target
// holds: the copy back may be left out only while nothing else became the paint.
TEST_F(PainterStampTest, HeadlessStrokesLeaveThePaintHoldingTheDrawingTarget) {
    Step();
    painter->subject = paint;
    platform::Engine::Get().GetInput().InjectTouchDown(0, {500, 1000});
    Step();
    auto texels = [](const platform::RenderTexturePtr& t) { return t->ReadPixels().Pixels(); };
    // Taken before any stroke. The textures are different objects, so the test compares their
    // texels and not their pointers.
    const auto empty = texels(paint->targetTexture1);
    // The second stroke follows one that has already copied back, which is the case where the copy
    // may be left out.
    for (int stroke = 0; stroke < 2; ++stroke) painter->Paint();
    EXPECT_EQ(texels(paint->mainTexture), empty);

    // Another texture made the paint (a decal step's reset), red all over.
    auto red = std::make_shared<platform::RenderTexture>(8, 8, false);
    // SetTexture keeps the current paint when it is given a texture that was not created, so this
    // must come first.
    red->Create();
    platform::Graphics::SetRenderTarget(red.get());
    platform::Graphics::ClearRenderTarget(true, true, platform::Color(1, 0, 0, 1));
    platform::Graphics::SetRenderTarget(nullptr);
    paint->SetTexture(red);
    // Shows that red really became the paint; otherwise the last check could hold without any
    // copy.
    ASSERT_NE(texels(paint->mainTexture), empty);
    painter->Paint();
    // The stroke overwrites what the red texture holds but does not swap the texture object.
    EXPECT_EQ(paint->mainTexture, red);
    EXPECT_EQ(texels(paint->mainTexture), empty);
}

}  // namespace
