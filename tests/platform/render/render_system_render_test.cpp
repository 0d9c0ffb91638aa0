// The camera loop on a real (offscreen) GL context: placement, culling, lights, queues,
// and the no-allocation rule for dynamic meshes.
#include <gtest/gtest.h>

#include <cmath>

#include "gl_fixture.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitives.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"

namespace {

using namespace platform;
using testsupport::NearColor;

const Color kClear(0.2f, 0.3f, 0.4f, 1);
const Color kCubeColor(0.7f, 0.4f, 0.2f, 1);

class RenderSystemTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) return;
        // Exact colours: no ambient, no rim, no highlight, and none of the look (tone
        // shoulder, grade, vignette); one light straight along the camera's view so the
        // face towards the camera gets N·L = 1.
        auto& s = GetRenderSettings();
        s.ambientIntensity = 0;
        s.rimStrength = 0;
        s.toneShoulder = 1;
        s.saturation = 1;
        s.vibrance = 0;
        s.vignette = 0;
        camNode = Node::Create("Camera");
        camNode->SetPosition(Vec3(0, 0, -5));
        camera = camNode->AddComponent<Camera>();
        camera->backgroundColor = kClear;
        camera->fieldOfView = 40;
        lightNode = Node::Create("Light");
        light = lightNode->AddComponent<Light>();
    }

    Node* AddCube(Vec3 at, Color color, int layer = 0, const char* shader = "Atelier/Lit") {
        Node* n = Node::Create("Cube");
        n->layer = layer;
        n->SetPosition(at);
        n->AddComponent<MeshFilter>(primitives::CreateCube());
        auto m = Material::Create(shader, color);
        m->SetFloat("_Specular", 0);
        n->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
        return n;
    }

    Texture Render() {
        Step();
        Engine::Get().GetSystem<RenderSystem>().RenderFrame();
        return ReadScreenPixels();
    }

    static Color At(const Texture& t, Vec3 screen) {
        return t.GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }

    Node* camNode = nullptr;
    Camera* camera = nullptr;
    Node* lightNode = nullptr;
    Light* light = nullptr;
};

TEST_F(RenderSystemTest, LitCubeCoversWhatTheCameraProjects) {
    AddCube(Vec3(0, 0, 0), kCubeColor);
    Texture screen = Render();
    ASSERT_EQ(screen.Width(), kWidth);
    ASSERT_EQ(screen.Height(), kHeight);

    EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(0))), kCubeColor));
    for (auto corner : {Vec3(1, 1, 0), Vec3(kWidth - 2, 1, 0), Vec3(1, kHeight - 2, 0),
                        Vec3(kWidth - 2, kHeight - 2, 0)})
        EXPECT_TRUE(NearColor(At(screen, corner), kClear)) << corner.x << "," << corner.y;

    // The front face's top-right corner, where the camera math puts it: inside and outside.
    Vec3 edge = camera->WorldToScreenPoint(Vec3(0.5f, 0.5f, -0.5f));
    EXPECT_TRUE(NearColor(At(screen, edge + Vec3(-2, -2, 0)), kCubeColor));
    EXPECT_TRUE(NearColor(At(screen, edge + Vec3(2, 2, 0)), kClear));
}

TEST_F(RenderSystemTest, OffCentreCubeLandsOnItsProjectedSpot) {
    AddCube(Vec3(1.2f, -0.8f, 1), kCubeColor);
    Texture screen = Render();
    Vec3 centre = camera->WorldToScreenPoint(Vec3(1.2f, -0.8f, 0.5f));
    ASSERT_GT(centre.x, kWidth / 2.f);
    ASSERT_LT(centre.y, kHeight / 2.f);
    EXPECT_TRUE(NearColor(At(screen, centre), kCubeColor));
    EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(0))), kClear));
}

TEST_F(RenderSystemTest, CullingMasksOfCameraAndLight) {
    struct Case {
        const char* what;
        unsigned cameraMask;
        unsigned lightMask;
        Color expected;
    };
    const Case cases[] = {
        {"drawn and lit", ~0u, ~0u, kCubeColor},
        {"camera skips layer 5", ~(1u << 5), ~0u, kClear},
        {"light skips layer 5: unlit and black", ~0u, ~(1u << 5), Color(0, 0, 0, 1)},
        {"light only on layer 5", ~0u, 1u << 5, kCubeColor},
    };
    Node* cube = AddCube(Vec3(0), kCubeColor, 5);
    for (const Case& c : cases) {
        camera->cullingMask = c.cameraMask;
        light->cullingMask = c.lightMask;
        Texture screen = Render();
        EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(0))), c.expected))
            << c.what;
    }
    Destroy(cube);
}

TEST_F(RenderSystemTest, CamerasDrawInDepthOrderAndDepthOnlyKeepsColour) {
    // A second camera drawn later (higher depth) clears depth only, so the first
    // camera's picture stays and only its own layer is added on top.
    camera->cullingMask = 1u << 0;
    Node* second = Node::Create("Overlay Camera");
    second->SetPosition(Vec3(0, 0, -5));
    auto* overlay = second->AddComponent<Camera>();
    overlay->depth = 1;
    overlay->clearColor = false;
    overlay->cullingMask = 1u << 3;
    overlay->fieldOfView = 40;
    AddCube(Vec3(0, 0, 0), kCubeColor, 0);
    AddCube(Vec3(0, 0, 3), Color(0.1f, 0.6f, 0.3f, 1),
            3);  // behind the first, but drawn after a depth clear
    Texture screen = Render();
    EXPECT_TRUE(
        NearColor(At(screen, camera->WorldToScreenPoint(Vec3(0))), Color(0.1f, 0.6f, 0.3f, 1)));
    EXPECT_TRUE(NearColor(At(screen, Vec3(1, 1, 0)), kClear));
}

TEST_F(RenderSystemTest, TransparentDrawsOverOpaqueBehindIt) {
    AddCube(Vec3(0, 0, 2), Color(0, 0, 1, 1), 0, "Atelier/Unlit");
    Node* glass = AddCube(Vec3(0, 0, 0), Color(1, 0, 0, 0.5f), 0, "Atelier/Transparent");
    glass->GetComponent<MeshFilter>()->sharedMesh =
        primitives::CreateQuad(1, 1);  // one layer of glass
    Texture screen = Render();
    EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(0))), Color(0.5f, 0, 0.5f, 1),
                          3.f / 255));
}

TEST_F(RenderSystemTest, PaintTextureShowsByItsAlpha) {
    Node* cube = AddCube(Vec3(0), kCubeColor);
    auto paint = std::make_shared<Texture>(4, 4, Color(0, 1, 0, 1));
    cube->GetComponent<MeshRenderer>()->GetMaterial()->SetTexture("_PaintTex", paint);
    Texture screen = Render();
    EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(0))), Color(0, 1, 0, 1)));

    paint->Fill(Color(0, 1, 0, 0));  // clear paint: the base colour again, after re-upload
    screen = Render();
    EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(0))), kCubeColor));
}

TEST_F(RenderSystemTest, FogTakesFarSurfacesToTheFogColour) {
    AddCube(Vec3(0), kCubeColor);
    auto& s = GetRenderSettings();
    s.fog = true;
    s.fogColor = Color(0.9f, 0.8f, 0.1f, 1);
    s.fogStart = 1;
    s.fogEnd = 2;  // the cube's face is 4.5 away: all fog
    Texture screen = Render();
    EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(0))), s.fogColor));
    s.fogEnd = 8;  // halfway between start and end: half fog
    screen = Render();
    Color half = Lerp(kCubeColor, s.fogColor, (4.5f - 1) / 7);
    EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(0))), half, 3.f / 255));
}

TEST_F(RenderSystemTest, SceneLoadResetsTheLightingTerms) {
    GetRenderSettings().fog = true;
    GetRenderSettings().ambientIntensity = 0.9f;
    Engine::Get().RegisterScene("Next", [] {});
    Engine::Get().LoadSceneNow("Next");
    EXPECT_FALSE(GetRenderSettings().fog);
    EXPECT_EQ(GetRenderSettings().ambientIntensity, RenderSettings{}.ambientIntensity);
}

TEST_F(RenderSystemTest, MeshPast65535VerticesDrawsWith32BitIndices) {
    Node* n = AddCube(Vec3(0), kCubeColor);
    auto plane = primitives::CreatePlane(3, 3, 300, 300);  // 301² vertices
    ASSERT_TRUE(plane->Uses32BitIndices());
    n->GetComponent<MeshFilter>()->sharedMesh = plane;
    n->SetEulerAngles(Vec3(-90, 0, 0));  // stand it up to face the camera
    Texture screen = Render();
    EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(0.9f, 0.9f, 0))), kCubeColor));
    EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(0, 1.7f, 0))), kClear));
}

TEST_F(RenderSystemTest, MaterialSlotsDrawTheirSubmeshes) {
    // Two quads side by side in one mesh; slot 0 draws the left one, slot 1 the right one.
    auto mesh = std::make_shared<Mesh>();
    for (float x : {-0.6f, 0.6f}) {
        auto q = primitives::CreateQuad(1, 1);
        auto base = static_cast<uint32_t>(mesh->vertices.size());
        for (auto v : q->vertices) mesh->vertices.push_back(v + Vec3(x, 0, 0));
        for (auto i : q->indices) mesh->indices.push_back(base + i);
    }
    mesh->subMeshes = {{0, 6}, {6, 6}};
    Node* n = AddCube(Vec3(0), kCubeColor, 0, "Atelier/Unlit");
    n->GetComponent<MeshFilter>()->sharedMesh = mesh;
    const Color left(1, 0, 0, 1), right(0, 0, 1, 1);
    n->GetComponent<MeshRenderer>()->SetSharedMaterials(
        {Material::Create("Atelier/Unlit", left), Material::Create("Atelier/Unlit", right)});
    Texture screen = Render();
    EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(-0.6f, 0, 0))), left));
    EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(0.6f, 0, 0))), right));
    EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(0, 0.7f, 0))), kClear));
}

TEST_F(RenderSystemTest, BrokenShaderIsLoggedOnceAndSkipped) {
    ScopedLogCapture log;
    auto broken = Shader::Create("Test/Broken", "#ifdef FRAGMENT\nthis is not glsl\n#endif\n");
    Node* n = AddCube(Vec3(0), kCubeColor);
    n->GetComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>(broken));
    Texture screen = Render();
    Render();
    EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(0))), kClear));
    int lines = 0;
    for (auto& l : log.Lines()) lines += l.find("Test/Broken") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(RenderSystemTest, ParticlesDrawBillboardsFacingTheCamera) {
    Node* n = Node::Create("Burst");
    auto* ps = n->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->startSpeed = 0;
    ps->startSize = 1.5f;
    ps->startLifetime = 10;
    ps->sprite = ParticleSprite::Square;
    ps->startColorMin = ps->startColorMax = Color(1, 1, 0, 1);
    ps->Emit(1);
    Texture screen = Render();
    EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(0))), Color(1, 1, 0, 1)));
    EXPECT_TRUE(NearColor(At(screen, Vec3(1, 1, 0)), kClear));
}

// Rebuilds a fixed-size mesh in place every frame, as the lathe does after each cut.
class Wobble : public Component {
public:
    MeshPtr mesh;
    void Update() override {
        float t = static_cast<float>(GetTime().frameCount);
        for (size_t i = 0; i < mesh->vertices.size(); ++i)
            mesh->vertices[i].y += 0.001f * std::sin(t + float(i));
        mesh->MarkChanged();
    }
};

TEST_F(RenderSystemTest, DynamicMeshUpdatesAllocateNoBufferAfterTheFirstFrame) {
    Node* n = AddCube(Vec3(0), kCubeColor);
    auto mesh = primitives::CreateSphere(1, 32, 16);
    mesh->dynamic = true;
    n->GetComponent<MeshFilter>()->sharedMesh = mesh;
    n->AddComponent<Wobble>()->mesh = mesh;

    Step();
    auto& stats = RenderSystem::Stats();
    uint64_t allocations = stats.bufferAllocations;
    uint64_t updates = stats.bufferUpdates;
    EXPECT_GE(allocations, 2u);  // vertex and index buffer
    Step(599);
    EXPECT_EQ(stats.bufferAllocations, allocations);
    EXPECT_GE(stats.bufferUpdates - updates, 2u * 599);
}

TEST_F(RenderSystemTest, GrowingDynamicMeshReallocatesByDoubling) {
    Node* n = AddCube(Vec3(0), kCubeColor);
    auto mesh = std::make_shared<Mesh>();
    mesh->dynamic = true;
    n->GetComponent<MeshFilter>()->sharedMesh = mesh;
    uint64_t before = RenderSystem::Stats().bufferAllocations;
    // One more triangle each frame for 600 frames: 600 growths without doubling.
    for (int f = 0; f < 600; ++f) {
        auto base = static_cast<uint32_t>(mesh->vertices.size());
        mesh->vertices.insert(mesh->vertices.end(),
                              {Vec3(0, 0, 0), Vec3(0, 0.1f, 0), Vec3(0.1f, 0, 0)});
        mesh->indices.insert(mesh->indices.end(), {base, base + 1, base + 2});
        mesh->MarkChanged();
        Step();
    }
    uint64_t grown = RenderSystem::Stats().bufferAllocations - before;
    EXPECT_LE(grown, 2u * 12);  // about log2(600) per buffer
}

}  // namespace
