// Texture-space painting on the GPU: a stamp lands under the brush on the faces that see
// the camera; reset empties every texel; a snapshot restored is the paint exactly as it
// was; and in the workshop's states, the decal reset keeps the colours while the colour
// reset clears everything.
#include "workshop/painting_controller.h"

#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/render/screenshot.h"
#include "platform/render/gl_fixture.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/render_system.h"
#include "platform/window/sdl_backend.h"
#include "support/offscreen_window.h"
#include "workshop/painter.h"
#include "workshop/workshop_shaders.h"
#include "workshop_fixture.h"

namespace {

using game::GUIEventID;
using platform::Color;
using platform::Node;
using platform::Texture;
using platform::Vec2;
using platform::Vec3;

bool SameTexels(const Texture& a, const Texture& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() && a.Pixels() == b.Pixels();
}
int Painted(const Texture& t) {
    int n = 0;
    for (size_t i = 3; i < t.Pixels().size(); i += 4) n += t.Pixels()[i] > 0;
    return n;
}

class PaintingRenderTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        game::workshop_shaders::Register();
        platform::BuildScope scope;
        Node* camNode = Node::Create("Main Camera");
        camNode->tag = "MainCamera";
        camera = camNode->AddComponent<platform::Camera>();
        camNode->SetPosition(Vec3(0, 0, -5));
        target = Node::Create("Target");
        target->AddComponent<platform::MeshFilter>(platform::primitives::CreateQuad(2, 2));
        target->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(
            platform::Material::Create(game::workshop_shaders::kPaintedWoodName));
        paint = target->AddComponent<game::PaintingController>();
        paint->textureSize = 64;
        painter = Node::Create("Painter")->AddComponent<game::Painter>();
        painter->uvSpaceMaterial = std::make_shared<platform::Material>(
            platform::Shader::Find(game::workshop_shaders::kUVBrushName));
        painter->brushTexture = std::make_shared<Texture>(4, 4, Color::White());
        painter->brushSize = 12;
        painter->subject = paint;
    }
    // One stamp of colour c where the quad's local point p shows on the screen.
    void StampAt(Vec2 local, Color c) {
        Vec3 s = camera->WorldToScreenPoint(target->TransformPoint(Vec3(local.x, local.y, 0)));
        auto& in = platform::Engine::Get().GetInput();
        in.InjectTouchDown(0, {s.x, s.y});
        Step();
        painter->color = c;
        painter->Paint();
        in.InjectTouchUp(0, {s.x, s.y});
        Step();
    }
    // The paint texel under the quad's local point (its UVs run 0..1 over -1..1).
    Color TexelAt(const Texture& t, Vec2 local) {
        int x = static_cast<int>((local.x * 0.5f + 0.5f) * t.Width());
        int y = static_cast<int>((local.y * 0.5f + 0.5f) * t.Height());
        return t.GetPixel(std::clamp(x, 0, t.Width() - 1), std::clamp(y, 0, t.Height() - 1));
    }
    platform::Camera* camera = nullptr;
    Node* target = nullptr;
    game::PaintingController* paint = nullptr;
    game::Painter* painter = nullptr;
};

TEST_F(PaintingRenderTest, AStampLandsUnderTheBrushOnly) {
    Step();
    StampAt({0.4f, -0.3f}, Color(1, 0, 0, 1));
    Texture t = paint->mainTexture->ReadPixels();
    EXPECT_TRUE(testsupport::NearColor(TexelAt(t, {0.4f, -0.3f}), Color(1, 0, 0, 1)));
    EXPECT_EQ(TexelAt(t, {-0.6f, 0.6f}), Color(1, 1, 1, 0));
    // The brush is 12 of 96 pixels wide; the quad shows about 2 / 3.3 of the screen.
    EXPECT_GT(Painted(t), 20);
    EXPECT_LT(Painted(t), 64 * 64 / 6);
}

TEST_F(PaintingRenderTest, TheBackOfTheSurfaceIsNotPainted) {
    target->SetEulerAngles(Vec3(0, 180, 0));  // its back faces the camera
    Step();
    StampAt({0, 0}, Color(1, 0, 0, 1));
    EXPECT_EQ(Painted(paint->mainTexture->ReadPixels()), 0);
}

TEST_F(PaintingRenderTest, ResetLeavesEveryTexelEmpty) {
    Step();
    Texture fresh = paint->mainTexture->ReadPixels();
    for (size_t i = 0; i < fresh.Pixels().size(); i += 4)
        ASSERT_EQ(fresh.GetPixel(static_cast<int>(i / 4) % 64, static_cast<int>(i / 4) / 64),
                  Color(1, 1, 1, 0));
    StampAt({0, 0}, Color(0, 0, 1, 1));
    ASSERT_GT(Painted(paint->mainTexture->ReadPixels()), 0);
    paint->ResetState();
    EXPECT_TRUE(SameTexels(paint->mainTexture->ReadPixels(), fresh));
}

TEST_F(PaintingRenderTest, ASnapshotRestoredIsThePaintExactlyAsItWas) {
    Step();
    StampAt({-0.5f, 0}, Color(1, 0, 0, 1));
    platform::RenderTexturePtr snapshot = paint->GetCopyTexture();
    Texture before = paint->mainTexture->ReadPixels();
    EXPECT_TRUE(SameTexels(snapshot->ReadPixels(), before));

    StampAt({0.5f, 0}, Color(0, 0, 1, 1));
    platform::RenderTexturePtr decorated = paint->mainTexture;
    ASSERT_FALSE(SameTexels(decorated->ReadPixels(), before));
    paint->SetTexture(snapshot);
    EXPECT_EQ(paint->mainTexture, snapshot);
    EXPECT_FALSE(decorated->IsCreated());  // released
    EXPECT_TRUE(SameTexels(paint->mainTexture->ReadPixels(), before));
    auto* material = target->GetComponent<platform::MeshRenderer>()->GetMaterial().get();
    EXPECT_EQ(material->GetRenderTexture("_PaintTex"), snapshot);

    // The next stamp builds on the restored paint: the removed one stays gone.
    StampAt({0, 0.6f}, Color(0, 1, 0, 1));
    Texture after = paint->mainTexture->ReadPixels();
    EXPECT_EQ(TexelAt(after, {0.5f, 0}), Color(1, 1, 1, 0));
    EXPECT_TRUE(testsupport::NearColor(TexelAt(after, {-0.5f, 0}), Color(1, 0, 0, 1)));

    // A texture that is not on the GPU keeps the current paint.
    auto unallocated = std::make_shared<platform::RenderTexture>(64, 64);
    paint->SetTexture(unallocated);
    EXPECT_EQ(paint->mainTexture, snapshot);
}

TEST_F(PaintingRenderTest, TheWoodShowsThePaintByItsAlpha) {
    Step();
    platform::Texture before = platform::ReadScreenPixels();
    StampAt({0, 0}, Color(0, 0, 1, 1));
    Step();
    platform::Texture after = platform::ReadScreenPixels();
    Vec3 s = camera->WorldToScreenPoint(target->Position());
    Color c0 = before.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    Color c1 = after.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    EXPECT_GT(c1.b, c1.r + 0.2f) << "the stamp shows blue on the wood";
    EXPECT_GT(c0.r, c0.b) << "unpainted, the wood's own warm white shows";
}

// The states' resets on the GPU.
class PaintingStatesRenderTest : public workshoptest::WorkshopTest {
protected:
    void SetUp() override {
        WorkshopTest::SetUp();
        OpenWindow();
    }
    void OpenWindow() {
        backend = testsupport::OpenOffscreenWindow(96, 128);
        ASSERT_TRUE(backend->IsOpen());
        game::workshop_shaders::Register();
    }
    void TearDown() override {
        WorkshopTest::TearDown();
        backend.reset();
    }
    // A finger on the workpiece for `frames` frames.
    void Rub(int frames) {
        auto* cam = platform::Camera::Main();
        Vec3 s = cam->WorldToScreenPoint(workpiece->Position() + Vec3(0, -2, 0));
        auto& in = platform::Engine::Get().GetInput();
        in.InjectTouchDown(0, {s.x, s.y});
        Step(frames);
        in.InjectTouchUp(0, {s.x, s.y});
        Step();
    }
    Texture Paint() const { return paint->mainTexture->ReadPixels(); }
    std::unique_ptr<platform::SdlBackend> backend;
};

TEST_F(PaintingStatesRenderTest, DecalResetKeepsTheColoursAndColourResetClearsAll) {
    Build();
    painter->uvSpaceMaterial = std::make_shared<platform::Material>(
        platform::Shader::Find(game::workshop_shaders::kUVBrushName));
    Step();
    const Texture empty = Paint();
    system->CreateOrChangeToNextState();
    ASSERT_TRUE(StepUntil([&] { return CountOf(GUIEventID::EnterColorPainting) > 0; }, 120));
    painter->color = Color(1, 0.5f, 0.7f, 1);
    Rub(20);
    ASSERT_GT(Painted(Paint()), 0);
    system->ResetState();  // colour reset
    EXPECT_TRUE(SameTexels(Paint(), empty));

    Rub(20);
    const Texture coloured = Paint();
    ASSERT_GT(Painted(coloured), 0);
    system->CreateOrChangeToNextState();  // decals
    painter->brushTexture = std::make_shared<Texture>(4, 4, Color(0, 0.8f, 0.3f, 1));
    Rub(3);  // one touch, one stamp
    ASSERT_FALSE(SameTexels(Paint(), coloured));
    system->ResetState();  // decal reset
    EXPECT_TRUE(SameTexels(Paint(), coloured));
}

// The game builds its first scene before the window (and the GPU) is up: the paint made
// then must still take strokes and show on the wood once the GPU is there.
class PaintingBuiltBeforeTheWindowRenderTest : public PaintingStatesRenderTest {
protected:
    void SetUp() override { WorkshopTest::SetUp(); }
};

TEST_F(PaintingBuiltBeforeTheWindowRenderTest, StrokesLandAndShowOnTheWood) {
    Build();
    painter->uvSpaceMaterial = std::make_shared<platform::Material>(
        platform::Shader::Find(game::workshop_shaders::kUVBrushName));
    Step();  // the first frame, still without a window
    OpenWindow();
    Step();
    system->CreateOrChangeToNextState();
    ASSERT_TRUE(StepUntil([&] { return CountOf(GUIEventID::EnterColorPainting) > 0; }, 120));
    painter->color = Color(1, 0.5f, 0.7f, 1);
    Rub(20);
    EXPECT_GT(Painted(Paint()), 0);
    auto* material = workpiece->GetComponent<platform::MeshRenderer>()->GetMaterial().get();
    EXPECT_EQ(material->GetRenderTexture("_PaintTex"), paint->mainTexture);

}

}  // namespace
