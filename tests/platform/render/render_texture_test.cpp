// Render textures and immediate drawing without a GL context: the CPU copy stands in.
#include "platform/render/render_texture.h"

#include <gtest/gtest.h>

#include "platform/core/backend.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/render_system.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;

// Runs the same render texture and drawing calls with no GPU, where a CPU copy holds the texels.
// Binding a target creates it, clears and copies write to its CPU copy, and ReadPixels returns
// what is there, while mesh draws leave it untouched. Where a message is expected, a
// ScopedLogCapture is set up before the call that logs it.
class HeadlessRenderTest : public testsupport::EngineTest {};

TEST_F(HeadlessRenderTest, ClearAndCopyWorkOnTheCpuCopy) {
    ASSERT_FALSE(Graphics::HasGPU());
    RenderTexture a(4, 4), b(4, 4), small(2, 2);
    EXPECT_FALSE(a.IsCreated());
    Graphics::SetRenderTarget(&a);
    EXPECT_TRUE(a.IsCreated());
    Graphics::ClearRenderTarget(true, true, Color(1, 1, 1, 0));
    Graphics::SetRenderTarget(nullptr);
    Graphics::CopyTexture(a, b);
    // A 4x4 source goes into a 2x2 target here. The single colour keeps the check independent of
    // how texels are picked when sizes differ.
    Graphics::CopyTexture(a, small);
    for (auto* t : {&a, &b, &small}) {
        Texture px = t->ReadPixels();
        for (int y = 0; y < px.Height(); ++y)
            for (int x = 0; x < px.Width(); ++x) ASSERT_EQ(px.GetPixel(x, y), Color(1, 1, 1, 0));
    }
}

TEST_F(HeadlessRenderTest, CopyFromAnUncreatedTextureLogsAndKeepsTheTarget) {
    ScopedLogCapture log;
    RenderTexture empty(4, 4), dst(4, 4);
    dst.Create();
    Graphics::SetRenderTarget(&dst);
    Graphics::ClearRenderTarget(false, true, Color(0, 1, 0, 1));
    // The source was never bound, created or copied into, so the copy has to give up before it
    // touches the green target.
    Graphics::CopyTexture(empty, dst);
    EXPECT_TRUE(log.Contains("not created"));
    EXPECT_EQ(dst.ReadPixels().GetPixel(1, 1), Color(0, 1, 0, 1));
}

TEST_F(HeadlessRenderTest, DrawingWithoutAPassLogsAndWithoutGpuDoesNothing) {
    ScopedLogCapture log;
    auto quad = primitives::CreateQuad();
    // Has to run before SetPass, since the message depends on no pass being active.
    Graphics::DrawMeshNow(*quad, Mat4(1));
    EXPECT_TRUE(log.Contains("without an active pass"));
    Material m;
    m.SetPass(0);
    RenderTexture rt(2, 2);
    Graphics::SetRenderTarget(&rt);
    Graphics::DrawMeshNow(*quad, Mat4(1));
    // A newly bound target starts out clear, so an unchanged texel shows that the draw wrote
    // nothing.
    EXPECT_EQ(rt.ReadPixels().GetPixel(0, 0), Color::Clear());
}

TEST_F(HeadlessRenderTest, RenderSystemWithTheNullBackendDrawsNothing) {
    NullBackend backend;
    Engine::Get().SetBackend(&backend);
    Node* n = Node::Create("Cube");
    n->AddComponent<MeshFilter>(primitives::CreateCube());
    n->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Atelier/Lit"));
    Engine::Get().GetSystem<RenderSystem>();
    Step(3);
    // The node has both a mesh and a material, so the zero counts don't come from an empty scene.
    EXPECT_EQ(RenderSystem::Stats().framesRendered, 0u);
    EXPECT_EQ(RenderSystem::Stats().bufferAllocations, 0u);
    // The engine holds the address of a local, so it must let go before the backend leaves scope.
    Engine::Get().SetBackend(nullptr);
}

TEST_F(HeadlessRenderTest, TinySizesAreRaisedAndLogged) {
    ScopedLogCapture log;
    RenderTexture rt(0, -3);
    EXPECT_EQ(rt.Width(), 1);
    EXPECT_EQ(rt.Height(), 1);
    EXPECT_TRUE(log.Contains("raised"));
}

}  // namespace
