#pragma once
// A node with a mesh and a paintable texture, and a brute-force view of its texels.
#include <memory>

#include "platform/core/node.h"
#include "platform/paint/paintable_texture.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/primitives.h"
#include "support/engine_fixture.h"

namespace painttest {

using namespace platform;
using namespace platform::paint;

// A flat square whose positions are its UVs (x = u, y = v, z = 0) over [lo, hi]².
inline MeshPtr UvSquare(float lo, float hi) {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{lo, lo, 0}, {lo, hi, 0}, {hi, hi, 0}, {hi, lo, 0}};
    m->uv = {{lo, lo}, {lo, hi}, {hi, hi}, {hi, lo}};
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

class PaintTest : public testsupport::EngineTest {
protected:
    // Built before it returns (paintables build when first active).
    PaintableTexture* Paintable(MeshPtr mesh, int size, Color base = Color::White()) {
        BuildScope scope;
        Node* n = Node::Create("Shoe");
        n->AddComponent<MeshFilter>(std::move(mesh));
        auto* p = n->AddComponent<PaintableTexture>();
        p->width = p->height = size;
        p->baseColor = base;
        return p;
    }
    static PackedColor TexelAt(const PaintableTexture& p, uint32_t pixel) {
        const uint8_t* raw = p.GetTexture()->Pixels().data() + size_t(pixel) * 4;
        return PackedColor(raw[0]) | PackedColor(raw[1]) << 8 | PackedColor(raw[2]) << 16 |
               PackedColor(raw[3]) << 24;
    }
    static Vec3 WorldPointOf(const PaintableTexture& p, uint32_t pixel) {
        int w = p.GetTexture()->Width();
        return p.GetNode()->TransformPoint(*p.SurfacePoint(int(pixel % w), int(pixel / w)));
    }
};

inline float DistanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 e = b - a;
    float ee = glm::dot(e, e);
    float t = ee > 0 ? std::clamp(glm::dot(p - a, e) / ee, 0.f, 1.f) : 0.f;
    return glm::length(p - (a + t * e));
}

}  // namespace painttest
