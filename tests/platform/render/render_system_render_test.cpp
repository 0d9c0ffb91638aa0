// The camera loop on a real (offscreen) GL context: placement, culling, lights, queues,
// the no-allocation rule for dynamic meshes, and the look: shadows, tone, grade,
// multisampling, gems and GPU skinning.
#include <gtest/gtest.h>

#include <cmath>

#include "gl_fixture.h"
#include "platform/render/gl_device.h"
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
#include "platform/render/skeleton.h"
#include "platform/render/skinned_mesh_renderer.h"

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

// Meshes wholly out of the camera's view are not drawn at all; one across the screen's
// edge still is, and shows where it reaches in.
TEST_F(RenderSystemTest, CameraSkipsMeshesOutOfView) {
    AddCube(Vec3(0), kCubeColor);
    AddCube(Vec3(0, 2, 0), kCubeColor);   // across the top edge
    AddCube(Vec3(0, 6, 0), kCubeColor);   // above the view
    AddCube(Vec3(8, 0, 0), kCubeColor);   // beside it
    AddCube(Vec3(0, 0, -9), kCubeColor);  // behind the camera
    AddCube(Vec3(0, 0, 2000), kCubeColor);  // past the far plane
    const GpuStats before = RenderSystem::Stats();
    Texture screen = Render();
    const GpuStats& after = RenderSystem::Stats();
    EXPECT_EQ((after.triangles - before.triangles) / (after.framesRendered - before.framesRendered), 24u);
    Vec3 edge = camera->WorldToScreenPoint(Vec3(0, 1.55f, -0.5f));
    ASSERT_GT(edge.y, 0.f);
    ASSERT_LT(edge.y, float(kHeight));
    EXPECT_TRUE(NearColor(At(screen, edge), kCubeColor));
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

// --- the look ---

// Every built-in shader compiles, plain and skinned, with and without the shadow lookup
// (the variants are made on demand, so a fault there would only show on the first such draw).
TEST_F(RenderSystemTest, EveryBuiltInShaderCompilesPlainAndSkinned) {
    ScopedLogCapture log;
    for (const char* name : {"Atelier/Lit", "Atelier/LitTransparent", "Atelier/Gem", "Atelier/Unlit",
                             "Atelier/Transparent", "Atelier/Particle", "Atelier/ParticleAdditive",
                             "Atelier/Line", "Atelier/UI"}) {
        auto shader = Shader::Find(name);
        ASSERT_TRUE(shader) << name;
        EXPECT_TRUE(gldev::PrepareProgram(*shader, 0, false)) << name;
        EXPECT_TRUE(gldev::PrepareProgram(*shader, 0, true)) << name << " skinned";
        EXPECT_TRUE(gldev::PrepareProgram(*shader, 0, false, false)) << name << " without shadow";
        EXPECT_TRUE(gldev::PrepareProgram(*shader, 0, true, false)) << name << " skinned without shadow";
    }
    light->shadows = LightShadows::Soft;
    AddCube(Vec3(0), kCubeColor);
    Render();  // the shadow caster and post pass too
    EXPECT_FALSE(log.Contains("does not")) << (log.Lines().empty() ? "" : log.Lines()[0]);
}

// A lit floor under a box, the key light straight down: the floor under the box takes
// the shadow colour (never black), the rest stays lit; each switch takes the shadow away.
TEST_F(RenderSystemTest, KeyLightShadowsTheFloorInPlum) {
    const Color floorColor(0.8f, 0.8f, 0.8f, 1);
    const Color plum = GetRenderSettings().shadowColor;
    auto times = [&](Color f) { return Color(floorColor.r * f.r, floorColor.g * f.g, floorColor.b * f.b, 1); };
    struct Case {
        const char* what;
        LightShadows shadows;
        float strength;
        bool casts, receives;
        const char* boxShader;
        Color under;
    };
    const Case cases[] = {
        {"soft shadow", LightShadows::Soft, 1, true, true, "Atelier/Lit", times(plum)},
        {"half strength", LightShadows::Soft, 0.5f, true, true, "Atelier/Lit",
         times(Lerp(Color::White(), plum, 0.5f))},
        {"floor receives none", LightShadows::Soft, 1, true, false, "Atelier/Lit", floorColor},
        {"box casts none", LightShadows::Soft, 1, false, true, "Atelier/Lit", floorColor},
        {"unlit boxes cast none", LightShadows::Soft, 1, true, true, "Atelier/Unlit", floorColor},
        {"light without shadows", LightShadows::None, 1, true, true, "Atelier/Lit", floorColor},
    };
    camNode->SetPosition(Vec3(0, 4, -4));
    camNode->LookAt(Vec3(0));
    lightNode->SetEulerAngles(Vec3(90, 0, 0));
    Node* floor = AddCube(Vec3(0), floorColor);
    floor->GetComponent<MeshFilter>()->sharedMesh = primitives::CreatePlane(8, 8);
    for (const Case& c : cases) {
        Node* box = AddCube(Vec3(0, 1.2f, 0), kCubeColor, 0, c.boxShader);
        box->GetComponent<MeshRenderer>()->castShadows = c.casts;
        floor->GetComponent<MeshRenderer>()->receiveShadows = c.receives;
        light->shadows = c.shadows;
        light->shadowStrength = c.strength;
        Texture screen = Render();
        EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(0, 0, 0))), c.under, 4.f / 255))
            << c.what;
        EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(2.5f, 0, 0))), floorColor))
            << c.what << ": lit floor";
        Destroy(box);
        Step();
    }
}

// What cannot show is not drawn, and the picture stays the same: renderers outside the
// camera's view, shadow casters whose shadow cannot reach it, and cameras that a later
// camera's colour clear hides.
TEST_F(RenderSystemTest, WhatCannotShowIsNotDrawn) {
    struct Frame {
        Texture screen;
        GpuStats draws;  // the frame's own counts
    };
    auto frame = [&] {
        Step();
        const GpuStats before = RenderSystem::Stats();
        Engine::Get().GetSystem<RenderSystem>().RenderFrame();
        GpuStats after = RenderSystem::Stats();
        after.drawCalls -= before.drawCalls;
        after.shadowDrawCalls -= before.shadowDrawCalls;
        return Frame{ReadScreenPixels(), after};
    };
    camNode->SetPosition(Vec3(0, 4, -4));
    camNode->LookAt(Vec3(0));
    lightNode->SetEulerAngles(Vec3(90, 0, 0));
    light->shadows = LightShadows::Soft;
    Node* floor = AddCube(Vec3(0), Color(0.8f, 0.8f, 0.8f, 1));
    floor->GetComponent<MeshFilter>()->sharedMesh = primitives::CreatePlane(8, 8);
    AddCube(Vec3(0, 1.2f, 0), kCubeColor);
    const Frame shown = frame();
    ASSERT_EQ(shown.draws.shadowDrawCalls, 2u);  // floor and box

    // Far to the side, behind the camera, past its far plane: none shows or shadows what does.
    std::vector<Node*> away;
    for (Vec3 at : {Vec3(60, 0.5f, 0), Vec3(0, 4, -30), Vec3(0, 0, 2000)})
        away.push_back(AddCube(at, Color(0, 0, 1, 1)));
    const Frame withAway = frame();
    EXPECT_EQ(withAway.draws.drawCalls, shown.draws.drawCalls);
    EXPECT_EQ(withAway.draws.shadowDrawCalls, shown.draws.shadowDrawCalls);
    EXPECT_EQ(withAway.screen.Pixels(), shown.screen.Pixels());
    // In view, one of them draws (and casts) again.
    away[0]->SetPosition(Vec3(2.5f, 0.5f, 2));
    const Frame oneBack = frame();
    EXPECT_EQ(oneBack.draws.drawCalls, shown.draws.drawCalls + 2);

    // A later camera that clears colour hides this one: it draws nothing of its own, just as
    // if it were off.
    Node* overNode = Node::Create("Over Camera");
    overNode->SetPosition(Vec3(0, 0, -5));
    auto* over = overNode->AddComponent<Camera>();
    over->depth = 1;
    over->cullingMask = 1u << 3;
    over->backgroundColor = Color(0.9f, 0.9f, 0.2f, 1);
    AddCube(Vec3(0), Color(0.1f, 0.6f, 0.3f, 1), 3);
    const Frame covered = frame();
    camera->SetEnabled(false);
    const Frame alone = frame();
    EXPECT_EQ(covered.draws.drawCalls, alone.draws.drawCalls);
    EXPECT_EQ(covered.screen.Pixels(), alone.screen.Pixels());
    EXPECT_TRUE(NearColor(At(covered.screen, Vec3(2, 2, 0)), over->backgroundColor));
}

// Only draws a shadow can reach take the shadow map's taps: across the light from a caster
// drawn into the map and not nearer the light than all of it. The others draw without the
// lookup, and the picture is the same as when every receiver takes it; a receiver moved
// into a shadow takes it again.
TEST_F(RenderSystemTest, ShadowLookupOnlyWhereAShadowCanReach) {
    struct Frame {
        Texture screen;
        uint64_t lookups;
    };
    auto& render = Engine::Get().GetSystem<RenderSystem>();
    auto frame = [&](bool mask) {
        render.maskShadowReceivers = mask;
        Step();
        const uint64_t before = RenderSystem::Stats().shadowLookupDraws;
        render.RenderFrame();
        return Frame{ReadScreenPixels(), RenderSystem::Stats().shadowLookupDraws - before};
    };
    camNode->SetPosition(Vec3(0, 6, -8));
    camNode->LookAt(Vec3(0, 1, 0));
    lightNode->SetEulerAngles(Vec3(90, 0, 0));
    light->shadows = LightShadows::Soft;
    Node* floor = AddCube(Vec3(0), Color(0.8f, 0.8f, 0.8f, 1));
    floor->GetComponent<MeshFilter>()->sharedMesh = primitives::CreatePlane(8, 8);
    floor->GetComponent<MeshRenderer>()->castShadows = false;
    AddCube(Vec3(0, 1.2f, 0), kCubeColor);  // the one caster; it shadows itself too
    // Beside its shadow, and between it and the light: in view, but no shadow reaches them.
    Node* aside = AddCube(Vec3(1.2f, 0.3f, 0), Color(0.2f, 0.3f, 0.9f, 1));
    Node* above = AddCube(Vec3(0, 2.1f, 0), Color(0.3f, 0.8f, 0.4f, 1));
    for (Node* n : {aside, above}) {
        n->SetLocalScale(Vec3(0.4f));
        n->GetComponent<MeshRenderer>()->castShadows = false;
    }

    const Frame masked = frame(true);
    const Frame every = frame(false);
    EXPECT_EQ(masked.lookups, 2u) << "the floor and the caster";
    EXPECT_EQ(every.lookups, 4u);
    EXPECT_EQ(masked.screen.Pixels(), every.screen.Pixels());

    // Under the caster, the moved box takes the lookup and its shadow.
    aside->SetPosition(Vec3(0.2f, 0.2f, 0));
    const Frame movedMasked = frame(true);
    const Frame movedEvery = frame(false);
    EXPECT_EQ(movedMasked.lookups, 3u);
    EXPECT_EQ(movedMasked.screen.Pixels(), movedEvery.screen.Pixels());
    EXPECT_NE(movedMasked.screen.Pixels(), masked.screen.Pixels());
}

// A caster with a coarser shadow list: the shadow pass draws that list (here one triangle
// of the box's bottom face, so only that half of the floor under it is shadowed) and the
// camera still draws every triangle of the box (its top face is whole).
TEST_F(RenderSystemTest, ShadowPassDrawsTheCastersShadowList) {
    const Color floorColor(0.8f, 0.8f, 0.8f, 1);
    const Color plum = GetRenderSettings().shadowColor;
    const Color under(floorColor.r * plum.r, floorColor.g * plum.g, floorColor.b * plum.b, 1);
    camNode->SetPosition(Vec3(0, 4, -4));
    camNode->LookAt(Vec3(0));
    lightNode->SetEulerAngles(Vec3(90, 0, 0));
    light->shadows = LightShadows::Soft;
    Node* floor = AddCube(Vec3(0), floorColor);
    floor->GetComponent<MeshFilter>()->sharedMesh = primitives::CreatePlane(8, 8);
    floor->GetComponent<MeshRenderer>()->castShadows = false;
    Node* box = AddCube(Vec3(0, 1.5f, 0), kCubeColor);
    MeshPtr cube = primitives::CreateCube();
    Vec3 half(0);  // the centroid of the bottom triangle kept
    for (size_t t = 0; t + 2 < cube->indices.size() && cube->shadowIndices.empty(); t += 3) {
        Vec3 a = cube->vertices[cube->indices[t]], b = cube->vertices[cube->indices[t + 1]],
             c = cube->vertices[cube->indices[t + 2]];
        if (a.y < 0 && b.y < 0 && c.y < 0) {
            cube->shadowIndices.assign(cube->indices.begin() + static_cast<long>(t),
                                       cube->indices.begin() + static_cast<long>(t) + 3);
            half = (a + b + c) / 3.f;
        }
    }
    ASSERT_FALSE(cube->shadowIndices.empty());
    box->GetComponent<MeshFilter>()->sharedMesh = cube;
    const GpuStats before = RenderSystem::Stats();
    Texture screen = Render();
    const GpuStats& after = RenderSystem::Stats();
    // Floor (2) and box (12) seen, one caster triangle in the shadow map, each frame.
    EXPECT_EQ((after.triangles - before.triangles) / (after.framesRendered - before.framesRendered), 15u);
    auto at = [&](Vec3 p) { return At(screen, camera->WorldToScreenPoint(p)); };
    EXPECT_TRUE(NearColor(at(Vec3(half.x, 0, half.z)), under, 4.f / 255)) << "under the kept half";
    EXPECT_TRUE(NearColor(at(Vec3(-half.x, 0, -half.z)), floorColor)) << "under the other half";
    for (Vec3 p : {Vec3(0.3f, 2, 0.3f), Vec3(-0.3f, 2, -0.3f), Vec3(0.3f, 2, -0.3f), Vec3(-0.3f, 2, 0.3f)})
        EXPECT_TRUE(NearColor(at(p), kCubeColor)) << "top face at " << p.x << ", " << p.z;
}

// Below the shoulder colours stay as lit; above it the brightest channel rolls off under
// white and the others keep their ratio to it.
TEST_F(RenderSystemTest, ToneShoulderRollsOffBrightColoursWithTheirHue) {
    auto& s = GetRenderSettings();
    s.toneShoulder = 0.8f;
    auto shoulder = [&](float m) {
        float span = 1 - s.toneShoulder;
        return m <= s.toneShoulder ? m : s.toneShoulder + span * (1 - std::exp((s.toneShoulder - m) / span));
    };
    struct Case {
        Color albedo;
        float intensity;
    };
    for (const Case& c : {Case{Color(0.5f, 0.3f, 0.2f, 1), 1}, Case{Color(1, 0.5f, 0.6f, 1), 1.6f},
                          Case{Color(0.9f, 0.9f, 0.9f, 1), 2}}) {
        Node* cube = AddCube(Vec3(0), c.albedo);
        light->intensity = c.intensity;
        Texture screen = Render();
        float m = std::max({c.albedo.r, c.albedo.g, c.albedo.b}) * c.intensity;
        float scale = shoulder(m) / m * c.intensity;
        Color want(c.albedo.r * scale, c.albedo.g * scale, c.albedo.b * scale, 1);
        Color got = At(screen, camera->WorldToScreenPoint(Vec3(0)));
        EXPECT_TRUE(NearColor(got, want, 3.f / 255)) << c.intensity;
        // Clipping each channel would have washed the pink (1.6, 0.8, 0.96) to white.
        if (c.albedo.g < c.albedo.r) {
            EXPECT_LT(got.g, 0.6f);
        }
        Destroy(cube);
        Step();
    }
}

TEST_F(RenderSystemTest, GradeAndVignetteColourTheSceneNotTheUI) {
    auto& s = GetRenderSettings();
    s.saturation = 0;
    Texture screen = Render();
    float luma = 0.2126f * kClear.r + 0.7152f * kClear.g + 0.0722f * kClear.b;
    EXPECT_TRUE(NearColor(At(screen, Vec3(kWidth / 2, kHeight / 2, 0)), Color(luma, luma, luma, 1)));

    s.saturation = 1;
    s.vignette = 0.5f;
    screen = Render();
    EXPECT_TRUE(NearColor(At(screen, Vec3(kWidth / 2, kHeight / 2, 0)), kClear));
    Color corner = At(screen, Vec3(0, 0, 0));
    EXPECT_LT(corner.g, kClear.g - 0.05f);
    EXPECT_GT(corner.g, kClear.g * 0.5f - 0.01f);  // at most the strength
}

// Edges of a turned square against the background: multisampling leaves blended pixels
// along them, a single sample none.
TEST_F(RenderSystemTest, MultisamplingSmoothsEdges) {
    auto& system = Engine::Get().GetSystem<RenderSystem>();
    Node* square = AddCube(Vec3(0), Color(1, 0, 0, 1), 0, "Atelier/Unlit");
    square->SetEulerAngles(Vec3(0, 0, 27));
    auto mixed = [&] {
        Texture screen = Render();
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                Color c = screen.GetPixel(x, y);
                if (c.r > 0.3f && c.r < 0.7f) ++n;  // between the square's red and the clear's
            }
        return n;
    };
    system.quality.msaaSamples = 0;
    EXPECT_EQ(mixed(), 0);
    system.quality.msaaSamples = 4;
    EXPECT_GT(mixed(), 20);
}

// Two glass panes made nearest first still blend farthest first.
TEST_F(RenderSystemTest, TransparentPanesBlendFarthestFirst) {
    const Color nearColor(1, 0, 0, 0.5f), farColor(0, 1, 0, 0.5f);
    for (auto [z, color] : {std::pair{0.f, nearColor}, std::pair{1.f, farColor}}) {
        Node* pane = AddCube(Vec3(0, 0, z), color, 0, "Atelier/Transparent");
        pane->GetComponent<MeshFilter>()->sharedMesh = primitives::CreateQuad(1, 1);
    }
    Texture screen = Render();
    Color behind = Lerp(kClear, Color(0, 1, 0, 1), 0.5f);
    Color want = Lerp(behind, Color(1, 0, 0, 1), 0.5f);
    want.a = 1;
    EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(0))), want, 3.f / 255));
}

// A quad skinned fully to bone 1 draws where that bone has moved it, on the GPU and on
// the CPU path that takes over past the GPU's bone count.
TEST_F(RenderSystemTest, SkinnedMeshDrawsWhereItsBonesPutIt) {
    for (bool manyBones : {false, true}) {
        Node* root = Node::Create("Rig");
        Node* bone = Node::Create("Bone", root);
        auto* skeleton = root->AddComponent<Skeleton>();
        skeleton->BuildFrom(root);
        auto mesh = primitives::CreateQuad(0.8f, 0.8f);
        for (size_t i = 0; i < mesh->vertices.size(); ++i) {
            BoneInfluence in[1] = {{1, 1}};
            SetBoneWeights(*mesh, i, in);
        }
        Node* skin = Node::Create("Skin", root);
        auto* r = skin->AddComponent<SkinnedMeshRenderer>();
        r->sharedMesh = mesh;
        r->SetSkeleton(*skeleton);
        if (manyBones)
            for (int b = 0; b < SkinnedMeshRenderer::kMaxGpuBones; ++b) {
                r->bones.emplace_back(root);
                mesh->bindPoses.push_back(Mat4(1));
            }
        // Lit and shadowed, so the skinned shadow caster draws too; the quad faces the
        // light square on, so it keeps its exact colour.
        auto m = Material::Create("Atelier/Lit", kCubeColor);
        m->SetFloat("_Specular", 0);
        r->SetSharedMaterial(m);
        light->shadows = LightShadows::Soft;
        bone->SetLocalPosition(Vec3(1.1f, 0.3f, 0));
        Texture screen = Render();
        EXPECT_EQ(r->SkinsOnGpu(), !manyBones);
        EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(1.1f, 0.3f, 0))), kCubeColor))
            << (manyBones ? "cpu" : "gpu");
        EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(0))), kClear))
            << (manyBones ? "cpu" : "gpu");
        Destroy(root);
        Step();
    }
}

TEST_F(RenderSystemTest, GemDrawsLitFacets) {
    ScopedLogCapture log;
    Node* gem = AddCube(Vec3(0), Color(1, 0.8f, 0.9f, 1), 0, "Atelier/Gem");
    auto mesh = primitives::CreateSphere(0.8f, 8, 5);
    primitives::MakeFlatShaded(*mesh);
    gem->GetComponent<MeshFilter>()->sharedMesh = mesh;
    gem->SetEulerAngles(Vec3(20, 30, 0));
    Texture screen = Render();
    // Facets differ from each other: the gem is not one flat colour.
    Color a = At(screen, camera->WorldToScreenPoint(Vec3(-0.3f, 0.2f, -0.5f)));
    Color b = At(screen, camera->WorldToScreenPoint(Vec3(0.3f, -0.25f, -0.5f)));
    EXPECT_FALSE(NearColor(a, kClear, 0.05f));
    EXPECT_FALSE(NearColor(a, b, 0.02f));
    EXPECT_TRUE(log.Lines().empty());
}

// What an owner lets go (Mesh/Texture::dropCpuCopyAfterUpload) is freed by the first upload
// and keeps drawing from the GPU: a textured cube, a skin moved after the drop, and a second
// renderer that shares the dropped skin and so must take its bounds from what was kept (a
// culled figure would not draw). A mesh without the flag keeps its arrays.
TEST_F(RenderSystemTest, DroppedCpuCopiesKeepDrawingFromTheGpu) {
    ScopedLogCapture log;
    Node* dropped = AddCube(Vec3(-0.7f, 0.6f, 0), Color::White());
    auto cube = primitives::CreateCube(Vec3(0.5f));
    cube->dropCpuCopyAfterUpload = true;
    dropped->GetComponent<MeshFilter>()->sharedMesh = cube;
    auto texture = std::make_shared<Texture>(4, 4, kCubeColor);
    texture->dropCpuCopyAfterUpload = true;
    dropped->GetComponent<MeshRenderer>()->SharedMaterial()->SetMainTexture(texture);
    Node* kept = AddCube(Vec3(0.7f, 0.6f, 0), kCubeColor);
    kept->GetComponent<MeshFilter>()->sharedMesh = primitives::CreateCube(Vec3(0.5f));

    auto skin = primitives::CreateQuad(0.5f, 0.5f);
    for (size_t i = 0; i < skin->vertices.size(); ++i) {
        BoneInfluence in[1] = {{1, 1}};
        SetBoneWeights(*skin, i, in);
    }
    skin->dropCpuCopyAfterUpload = true;
    auto figure = [&](Vec3 at) {
        Node* root = Node::Create("Rig");
        Node* bone = Node::Create("Bone", root);
        auto* skeleton = root->AddComponent<Skeleton>();
        skeleton->BuildFrom(root);
        auto* r = Node::Create("Skin", root)->AddComponent<SkinnedMeshRenderer>();
        r->sharedMesh = skin;
        r->SetSkeleton(*skeleton);
        auto m = Material::Create("Atelier/Lit", kCubeColor);
        m->SetFloat("_Specular", 0);
        r->SetSharedMaterial(m);
        bone->SetLocalPosition(at);
        return bone;
    };
    Node* bone = figure(Vec3(0, -0.6f, 0));
    const size_t skinVertices = skin->vertices.size();

    Render();
    EXPECT_TRUE(cube->CpuCopyDropped());
    EXPECT_TRUE(texture->CpuCopyDropped());
    EXPECT_TRUE(skin->CpuCopyDropped());
    EXPECT_EQ(skin->VertexCount(), skinVertices);
    EXPECT_FALSE(kept->GetComponent<MeshFilter>()->sharedMesh->CpuCopyDropped());
    EXPECT_FALSE(kept->GetComponent<MeshFilter>()->sharedMesh->vertices.empty());

    bone->SetLocalPosition(Vec3(-0.7f, -0.6f, 0));
    figure(Vec3(0.7f, -0.6f, 0));
    Texture screen = Render();
    for (Vec3 at : {Vec3(-0.7f, 0.6f, -0.25f), Vec3(0.7f, 0.6f, -0.25f), Vec3(-0.7f, -0.6f, 0),
                    Vec3(0.7f, -0.6f, 0)})
        EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(at)), kCubeColor)) << at.x << "," << at.y;
    EXPECT_TRUE(NearColor(At(screen, camera->WorldToScreenPoint(Vec3(0, -0.6f, 0))), kClear));
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

}  // namespace
