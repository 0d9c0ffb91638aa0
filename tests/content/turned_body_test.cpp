// The turned body shows the slab's paint at the size it was stamped: a decal on the slab's
// front face covers as many plane units round the body as it covered down the face, at
// the same place on the face, and as many along the axis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/shop/turned_body.h"
#include "lathe/turning_controller.h"
#include "lathe/turning_mesh_builder.h"
#include "platform/core/node.h"
#include "support/engine_fixture.h"
#include "workshop/pattern_shape.h"

namespace {

using platform::Vec2;
using platform::Vec3;

class TurnedBodyTest : public testsupport::EngineTest {};

// Depth below the axis (plane units) against texture v, down the slab's front face at its
// first ring, read off the slab's own mesh.
struct FaceProfile {
    std::vector<float> v, depth;  // v rising, depth rising
    float VAt(float d) const {
        for (size_t i = 0; i + 1 < depth.size(); ++i)
            if (d <= depth[i + 1]) return v[i] + (v[i + 1] - v[i]) * (d - depth[i]) / (depth[i + 1] - depth[i]);
        return v.back();
    }
};

FaceProfile FrontFace(const platform::Mesh& slab, int ringSize, float halfThickness) {
    FaceProfile f;
    for (int j = 0; j < ringSize; ++j) {
        const Vec3 p = slab.vertices[static_cast<size_t>(j)];
        const float v = slab.uv[static_cast<size_t>(j)].y;
        // The face towards -z, from the axis down, short of the rim's corner.
        if (p.z > -halfThickness + 1e-4f || v < 0.4f - 1e-5f || v > 0.6f) continue;
        f.v.push_back(v);
        f.depth.push_back(-p.y);
    }
    return f;
}

// Plane units of the body's first ring, over its front half, whose v lies in [v1, v2],
// and where along that half (from the top) their middle lies.
struct Cover {
    float length = 0, middle = 0;
};
Cover BodyCover(const platform::Mesh& body, float v1, float v2) {
    Cover c;
    float weighted = 0, along = 0;
    for (size_t j = 0; j + 1 < body.vertices.size(); ++j) {
        const Vec3 a = body.vertices[j], b = body.vertices[j + 1];
        if (std::fabs(a.x - body.vertices[0].x) > 1e-5f || std::fabs(b.x - a.x) > 1e-5f) break;  // first ring only
        const float seg = glm::length(b - a);
        // The front half: from the top over -z to the bottom.
        if (a.z > 1e-4f || b.z > 1e-4f) {
            along += seg;
            continue;
        }
        const float va = body.uv[j].y, vb = body.uv[j + 1].y;
        float t0 = 0, t1 = 1;
        if (std::fabs(vb - va) < 1e-7f) {
            if (va < v1 || va > v2) t1 = 0;
        } else {
            t0 = std::clamp((v1 - va) / (vb - va), 0.f, 1.f);
            t1 = std::clamp((v2 - va) / (vb - va), 0.f, 1.f);
            if (t0 > t1) std::swap(t0, t1);
        }
        const float covered = (t1 - t0) * seg;
        c.length += covered;
        weighted += covered * (along + (t0 + t1) * 0.5f * seg);
        along += seg;
    }
    if (c.length > 0) c.middle = weighted / c.length;
    return c;
}

TEST_F(TurnedBodyTest, ADecalOnTheSlabKeepsItsSizeAndPlaceOnTheBody) {
    struct Case {
        float blankHeight;
        float at, size;  // the decal's middle and height down the face, as shares of the face
    };
    const Case cases[] = {{6, 0.5f, 0.3f}, {6, 0.25f, 0.2f}, {6, 0.75f, 0.4f}, {3, 0.5f, 0.5f}, {3, 0.8f, 0.2f}};
    for (const Case& k : cases) {
        SCOPED_TRACE("height " + std::to_string(k.blankHeight) + " at " + std::to_string(k.at));
        platform::ResetProcessForTests();
        game::TurningController* wood = nullptr;
        game::TurningMeshBuilder* slab = nullptr;
        {
            platform::BuildScope scope;
            platform::Node* n = platform::Node::Create("Wood");
            wood = n->AddComponent<game::TurningController>();
            wood->width = 20;
            wood->height = k.blankHeight;
            slab = n->AddComponent<game::TurningMeshBuilder>();
        }
        Step();
        ASSERT_TRUE(slab->mesh && !slab->mesh->vertices.empty());
        const float half = slab->startRaduis / 6.f;
        const auto& edge = wood->Edge();
        const float m = edge.front().y;
        ASSERT_NEAR(m, k.blankHeight, 1e-3f);
        const int ringSize = wood->CircumferenceSegmentCount() + 1;
        const FaceProfile face = FrontFace(*slab->mesh, ringSize, half);
        ASSERT_GE(face.v.size(), 3u);
        const float faceLength = face.depth.back();
        EXPECT_NEAR(faceLength, game::PatternShape::kSlabDepth * m, 0.05f * m);

        const float top = (k.at - k.size * 0.5f) * faceLength, bottom = (k.at + k.size * 0.5f) * faceLength;
        const float v1 = face.VAt(top), v2 = face.VAt(bottom);
        const auto body = content::shop::BuildTurnedBodyMesh(edge, Vec2(0, 0), wood->Width(), half);
        const Cover cover = BodyCover(*body, std::min(v1, v2), std::max(v1, v2));
        // As tall round the body as down the slab: not stretched to fill the ring.
        EXPECT_NEAR(cover.length, bottom - top, 0.04f * (bottom - top));
        // Where the face is centred on the front (a quarter of the ring from the top), the
        // decal sits as far from the face's middle as it did on the slab.
        const float quarter = 3.14159265f * m * 0.5f;
        EXPECT_NEAR(cover.middle - quarter, (k.at - 0.5f) * faceLength, 0.03f * faceLength);
        // Along the axis the body reads the slab's u at the same x.
        EXPECT_NEAR(body->uv[0].x, slab->mesh->uv[0].x, 1e-5f);
    }
}

}  // namespace
