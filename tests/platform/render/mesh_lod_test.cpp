// Coarser levels of a mesh (what they keep) and the component that picks one by size on
// screen.
#include "platform/render/mesh_lod.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;

// A dense unit sphere as a figure's part would come: a UV seam down one side, the upper
// half painted pink against white (an edge at the equator), skinned to two bones that
// blend across the middle, and two submeshes (the front and the back).
MeshPtr PaintedSphere(int rings = 64, int segments = 96) {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    const float pi = 3.14159265f;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            const float v = float(r) / rings, u = float(s) / segments;
            const float theta = v * pi, phi = u * 2 * pi;
            const Vec3 p(std::sin(theta) * std::cos(phi), std::cos(theta),
                         std::sin(theta) * std::sin(phi));
            m->vertices.push_back(p);
            m->normals.push_back(p);
            m->uv.push_back({u, v});
            m->uv2.push_back({u, v});
            m->colors.push_back(p.y > 0.02f ? Color(1, 0.5f, 0.7f, 1) : Color(1, 1, 1, 1));
            const float up = std::clamp(0.5f + p.y, 0.f, 1.f);
            m->boneIndices.push_back({0, 1, 0, 0});
            m->boneWeights.push_back({up, 1 - up, 0, 0});
        }
    std::vector<uint32_t> front, back;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = r * (segments + 1) + s, b = a + 1, c = a + segments + 1, d = c + 1;
            auto& to = s < segments / 2 ? front : back;
            to.insert(to.end(), {a, c, b, b, c, d});
        }
    m->subMeshes = {{0, uint32_t(front.size())}, {uint32_t(front.size()), uint32_t(back.size())}};
    m->indices = front;
    m->indices.insert(m->indices.end(), back.begin(), back.end());
    m->bindPoses = {Mat4(1), glm::translate(Mat4(1), Vec3(0, 1, 0))};
    return m;
}

using Key = std::tuple<float, float, float, float, float>;
Key KeyOf(const Mesh& m, uint32_t v) {
    return {m.vertices[v].x, m.vertices[v].y, m.vertices[v].z, m.uv[v].x, m.uv[v].y};
}

TEST(CoarserMeshTest, KeepsEveryChannelOfTheVerticesItKeepsThePaintedEdgeAndTheSubmeshes) {
    MeshPtr full = PaintedSphere();
    MeshPtr coarse = CoarserMesh(*full, 0.01f);
    ASSERT_NE(coarse, nullptr);
    EXPECT_LT(coarse->indices.size() * 2, full->indices.size());
    ASSERT_EQ(coarse->subMeshes.size(), 2u);
    EXPECT_EQ(coarse->subMeshes[1].firstIndex, coarse->subMeshes[0].indexCount);
    EXPECT_EQ(coarse->subMeshes[0].indexCount + coarse->subMeshes[1].indexCount,
              coarse->indices.size());
    EXPECT_EQ(coarse->bindPoses, full->bindPoses);
    EXPECT_TRUE(coarse->HasSkin());

    // Each vertex is one of the full mesh's, with its UVs, normal, colour and skin.
    std::map<Key, uint32_t> source;
    for (uint32_t v = 0; v < full->vertices.size(); ++v) source[KeyOf(*full, v)] = v;
    ASSERT_EQ(coarse->uv.size(), coarse->vertices.size());
    for (uint32_t v = 0; v < coarse->vertices.size(); ++v) {
        auto it = source.find(KeyOf(*coarse, v));
        ASSERT_NE(it, source.end()) << "vertex " << v << " is not one of the full mesh's";
        const uint32_t s = it->second;
        EXPECT_EQ(coarse->normals[v], full->normals[s]);
        EXPECT_EQ(coarse->uv2[v], full->uv2[s]);
        EXPECT_EQ(coarse->colors[v], full->colors[s]);
        EXPECT_EQ(coarse->boneIndices[v], full->boneIndices[s]);
        EXPECT_EQ(coarse->boneWeights[v], full->boneWeights[s]);
    }
    // The triangles across the painted edge are all still there.
    auto edgeTriangles = [](const Mesh& m) {
        std::set<std::set<Key>> out;
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
            if (m.colors[a] == m.colors[b] && m.colors[b] == m.colors[c]) continue;
            out.insert({KeyOf(m, a), KeyOf(m, b), KeyOf(m, c)});
        }
        return out;
    };
    const auto before = edgeTriangles(*full);
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(edgeTriangles(*coarse), before);
    // A submesh kept whole (painted leather) comes through triangle for triangle.
    MeshPtr keepBack = CoarserMesh(*full, 0.01f, 0.04f, 1);
    ASSERT_NE(keepBack, nullptr);
    EXPECT_EQ(keepBack->subMeshes[1].indexCount, full->subMeshes[1].indexCount);
    EXPECT_EQ(keepBack->subMeshes[0].indexCount, coarse->subMeshes[0].indexCount);
    // Within the error: every kept vertex lies on the sphere, and no triangle's middle
    // falls inside it by more than a coarse chord would.
    for (size_t t = 0; t + 2 < coarse->indices.size(); t += 3) {
        const Vec3 mid =
            (coarse->vertices[coarse->indices[t]] + coarse->vertices[coarse->indices[t + 1]] +
             coarse->vertices[coarse->indices[t + 2]]) /
            3.f;
        EXPECT_GT(glm::length(mid), 1 - 0.03f);
    }
}

TEST(CoarserMeshTest, GivesNothingWhereItCannotOrWhereItWouldSaveLittle) {
    MeshPtr full = PaintedSphere();
    EXPECT_EQ(CoarserMesh(*full, 0), nullptr);
    EXPECT_EQ(CoarserMesh(*full, 1e-7f), nullptr);  // nothing collapses within that
    Mesh quad;
    quad.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    quad.indices = {0, 2, 1, 1, 2, 3};
    EXPECT_EQ(CoarserMesh(quad, 0.1f), nullptr);
    Mesh broken = quad;
    broken.indices = {0, 2, 9};
    EXPECT_EQ(CoarserMesh(broken, 0.1f), nullptr);
    MeshPtr dropped = PaintedSphere();
    dropped->DropCpuCopy();
    EXPECT_EQ(CoarserMesh(*dropped, 0.01f), nullptr);
}

class MeshLodTest : public testsupport::EngineTest {};

TEST_F(MeshLodTest, DrawsTheCoarseLevelWhenSmallAndTheFullOneClose) {
    Engine::Get().SetScreenSize({720, 1280});
    MeshPtr full = PaintedSphere();
    MeshPtr coarse = CoarserMesh(*full, 0.01f);
    ASSERT_NE(coarse, nullptr);
    Node* ball = Node::Create("Ball");
    auto* filter = ball->AddComponent<MeshFilter>(full);
    ball->AddComponent<MeshRenderer>();
    auto* lod = ball->AddComponent<MeshLod>();
    lod->levels = {{full, 0}, {coarse, 0.01f}};
    Node* eye = Node::Create("Eye");
    auto* camera = eye->AddComponent<Camera>();  // looks along +z, 60 degrees

    // At 60 degrees over 1280 pixels a pixel is 0.9 mm a metre away: 1 cm is a pixel
    // from about 11 m on.
    struct Case {
        float distance;
        MeshPtr drawn;
    };
    for (const Case& c : {Case{3, full}, Case{40, coarse}, Case{6, full}, Case{25, coarse}}) {
        ball->SetPosition({0, 0, c.distance});
        Step();
        EXPECT_EQ(filter->sharedMesh, c.drawn) << "at " << c.distance << " m";
    }
    // A camera that does not draw the ball's layer does not count; with none, it stays.
    ball->SetPosition({0, 0, 3});
    camera->cullingMask = 0;
    Step();
    EXPECT_EQ(filter->sharedMesh, coarse);
    EXPECT_EQ(lod->Pick(), -1);
    // Two cameras: the nearer decides.
    camera->cullingMask = ~0u;
    ball->SetPosition({0, 0, 40});
    Node* near = Node::Create("Near");
    near->AddComponent<Camera>();
    near->SetPosition({0, 0, 37});
    Step();
    EXPECT_EQ(filter->sharedMesh, full);
    // A picture by a camera that is not enabled (a portrait) gets the level it needs, and
    // the next frame picks for the enabled cameras again.
    near->SetPosition({0, 0, -100});
    Step();
    ASSERT_EQ(filter->sharedMesh, coarse);
    Node* portrait = Node::Create("Portrait");
    auto* close = portrait->AddComponent<Camera>();
    close->SetEnabled(false);
    portrait->SetPosition({0, 0, 38});
    lod->ShowTo(*close);
    EXPECT_EQ(filter->sharedMesh, full);
    Step();
    EXPECT_EQ(filter->sharedMesh, coarse);
    // The full mesh's box is read again when the mesh changes: stretched towards the camera
    // (its nearest point now 5 m away), the ball needs its full level again.
    for (Vec3& v : full->vertices) v.z = v.z < 0 ? v.z * 35 : v.z;
    full->MarkChanged();
    Step();
    EXPECT_EQ(filter->sharedMesh, full);
}

}  // namespace
