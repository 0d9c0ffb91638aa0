// A painted texture on a real (offscreen) GL context: after the first full upload each
// stroke sends only its changed rectangle, and what the GPU shows matches the CPU texels.
#include <gtest/gtest.h>

#include "paint_fixture.h"
#include "platform/camera/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/render/gl_fixture.h"

namespace {

using namespace painttest;

class PaintUploadTest : public testsupport::GlTest {};

TEST_F(PaintUploadTest, StrokesUploadTheirRectangleAndShowOnScreen) {
    // An unlit square filling the view, painted through _MainTex.
    Node* cam = Node::Create("Camera");
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 60;
    cam->SetPosition(Vec3(0.5f, 0.5f, -2));
    PaintableTexture* p = nullptr;
    {
        BuildScope scope;
        Node* n = Node::Create("Square");
        n->SetLocalScale(Vec3(1, 1, 1));
        n->AddComponent<MeshFilter>(UvSquare(0, 1));
        n->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Atelier/Unlit"));
        p = n->AddComponent<PaintableTexture>();
        p->width = p->height = 64;
        p->textureProperty = "_MainTex";
        p->baseColor = Color(1, 1, 1, 1);
    }
    p->GetTexture()->filter = FilterMode::Point;
    auto& render = Engine::Get().GetSystem<RenderSystem>();
    auto frame = [&] {
        Step();
        render.RenderFrame();
        return ReadScreenPixels();
    };
    frame();
    const uint64_t afterFirst = RenderSystem::Stats().texelsUploaded;

    const Color green(0, 1, 0, 1);
    ASSERT_GT(p->PaintCapsule(Vec3(0.3f, 0.6f, 0), Vec3(0.45f, 0.6f, 0), 0.06f, 1, 1, green), 0);
    const TexelRect dirty = p->GetTexture()->PendingRegion();
    Texture screen = frame();
    EXPECT_EQ(RenderSystem::Stats().texelsUploaded - afterFirst, uint64_t(dirty.w) * dirty.h);
    EXPECT_LT(dirty.w * dirty.h, 64 * 64 / 10);

    // Inside the stroke the GPU shows the paint; elsewhere, and in the row and column
    // just past the uploaded rectangle, the base.
    auto shownAt = [&](Vec3 local) {
        Vec3 s = camera->WorldToScreenPoint(local);
        return screen.GetPixel(int(s.x), int(s.y));
    };
    EXPECT_TRUE(testsupport::NearColor(shownAt(Vec3(0.38f, 0.6f, 0)), green));
    EXPECT_TRUE(testsupport::NearColor(shownAt(Vec3(0.8f, 0.3f, 0)), Color::White()));
    EXPECT_TRUE(testsupport::NearColor(shownAt(Vec3(0.38f, 0.75f, 0)), Color::White()));

    // A second stroke elsewhere: the GPU keeps the first and adds the second.
    p->PaintCapsule(Vec3(0.7f, 0.25f, 0), Vec3(0.7f, 0.25f, 0), 0.05f, 1, 1, green);
    screen = frame();
    EXPECT_TRUE(testsupport::NearColor(shownAt(Vec3(0.38f, 0.6f, 0)), green));
    EXPECT_TRUE(testsupport::NearColor(shownAt(Vec3(0.7f, 0.25f, 0)), green));
    // Nothing painted: nothing sent.
    const uint64_t before = RenderSystem::Stats().texelsUploaded;
    frame();
    EXPECT_EQ(RenderSystem::Stats().texelsUploaded, before);
}

}  // namespace
