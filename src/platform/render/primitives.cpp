/*
 * Builds vertex and index arrays on the CPU for boxes, spheres, tapered cylinders, surfaces of
 * revolution, planes and quads, and rewrites existing meshes in place. The Create functions append
 * position, normal and uv together, so one index addresses all three, then add triangles and pass
 * the mesh to Finish for the remaining channels. Curved surfaces and planes are grids of rows, and
 * each grid cell is split into triangles a-b-c and a-c-d. MakeFlatShaded and SetVertexColor work
 * on any mesh passed in, and nothing is kept between calls.
 */
#include "platform/render/primitives.h"

#include <algorithm>
#include <cmath>

namespace platform::primitives {
namespace {

constexpr float kPi = 3.14159265358979f;

// Appends a quad a-b-c-d given clockwise as seen from its front.
void AddQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    // Read before the insert, so the indices below point at this quad's own vertices: for a second
    // quad base is 4 and the triangles are 4-5-6 and 4-6-7.
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.normals.insert(m.normals.end(), {normal, normal, normal, normal});
    m.uv.insert(m.uv.end(), {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Must run after the geometry is complete: colours are sized from the vertex count and uv2 is
// copied from uv, so vertices added later would leave both channels short.
MeshPtr Finish(MeshPtr m, const char* name) {
    m->name = name;
    m->uv2 = m->uv;
    m->colors.assign(m->vertices.size(), Color::White());
    m->MarkChanged();
    return m;
}

}  // namespace

// Corners are repeated per face because a vertex holds a single normal; sharing them would shade
// the edges round. The six quads give 24 vertices and 36 indices.
MeshPtr CreateCube(Vec3 size) {
    auto m = std::make_shared<Mesh>();
    Vec3 h = size * 0.5f;
    // Each face: bottom-left, top-left, top-right, bottom-right as seen from outside.
    AddQuad(*m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z},
            {0, 0, -1});
    AddQuad(*m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {0, 0, 1});
    AddQuad(*m, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {1, 0, 0});
    AddQuad(*m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z},
            {-1, 0, 0});
    AddQuad(*m, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {0, 1, 0});
    AddQuad(*m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z},
            {0, -1, 0});
    return Finish(m, "Cube");
}

// Lays out rings + 1 rows of segments + 1 vertices from the south pole upwards, 17 × 25 = 425 with
// the defaults. Raising low counts to the minimum also keeps the divisions below away from zero.
MeshPtr CreateSphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    auto m = std::make_shared<Mesh>();
    for (int r = 0; r <= rings; ++r) {
        float v = float(r) / rings;
        float lat = -kPi / 2 + v * kPi;
        // Runs one step past the last segment, so the seam has two vertices in one place, with u =
        // 0 and u = 1. A shared vertex would make the last strip run the texture backwards to 0.
        for (int s = 0; s <= segments; ++s) {
            float u = float(s) / segments;
            float lon = u * 2 * kPi;
            // u grows clockwise seen from above (+x towards +z), as the left-handed frame turns.
            Vec3 n(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
            m->vertices.push_back(n * radius);
            m->normals.push_back(n);
            m->uv.emplace_back(u, v);
        }
    }
    auto row = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // b lies one row above a, and d and c are one step further round. With 24 segments, r
            // = 1 and s = 0 give a = 25, b = 50, c = 51, d = 26.
            uint32_t a = r * row + s, b = a + row, c = b + 1, d = a + 1;
            // Poles collapse one triangle of each quad; skip the degenerate one.
            if (r != rings - 1) m->indices.insert(m->indices.end(), {a, b, c});
            if (r != 0) m->indices.insert(m->indices.end(), {a, c, d});
        }
    }
    return Finish(m, "Sphere");
}

// The side and the caps use separate vertices, because the rim needs a sideways normal for one and
// a vertical normal for the other.
MeshPtr CreateCylinder(float bottomRadius, float topRadius, float height, int segments, bool caps) {
    segments = std::max(3, segments);
    auto m = std::make_shared<Mesh>();
    float y0 = -height / 2, y1 = height / 2;
    // Side normals lean by the taper so cones shade smoothly.
    float slope = (bottomRadius - topRadius) / std::max(height, 1e-6f);
    for (int s = 0; s <= segments; ++s) {
        float u = float(s) / segments;
        float a = u * 2 * kPi;
        Vec3 dir(std::cos(a), 0, std::sin(a));
        // A cone with bottom radius 0.5, top radius 0 and height 1 has slope 0.5, so at angle 0
        // the normal is (1, 0.5, 0) scaled to about (0.89, 0.45, 0).
        Vec3 n = glm::normalize(Vec3(dir.x, slope, dir.z));
        m->vertices.push_back(dir * bottomRadius + Vec3(0, y0, 0));
        m->vertices.push_back(dir * topRadius + Vec3(0, y1, 0));
        m->normals.insert(m->normals.end(), {n, n});
        m->uv.insert(m->uv.end(), {Vec2(u, 0), Vec2(u, 1)});
    }
    for (int s = 0; s < segments; ++s) {
        // Vertices were pushed as bottom, top pairs, so even indices are on the bottom edge: s = 1
        // gives a = 2, b = 3, c = 5, d = 4.
        uint32_t a = 2 * s, b = a + 1, c = a + 3, d = a + 2;
        // A pointed end collapses one triangle of each quad; skip it.
        if (topRadius > 0) m->indices.insert(m->indices.end(), {a, b, c});
        if (bottomRadius > 0) m->indices.insert(m->indices.end(), {a, c, d});
    }
    if (caps) {
        for (int top = 0; top < 2; ++top) {
            float y = top ? y1 : y0;
            float r = top ? topRadius : bottomRadius;
            if (r <= 0) continue;
            Vec3 n(0, top ? 1.f : -1.f, 0);
            // The ring follows the middle vertex directly, which is why rim vertex s is found at
            // centre + 1 + s below.
            auto centre = static_cast<uint32_t>(m->vertices.size());
            m->vertices.emplace_back(0, y, 0);
            m->normals.push_back(n);
            m->uv.emplace_back(0.5f, 0.5f);
            for (int s = 0; s <= segments; ++s) {
                float a = float(s) / segments * 2 * kPi;
                m->vertices.emplace_back(std::cos(a) * r, y, std::sin(a) * r);
                m->normals.push_back(n);
                m->uv.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
            }
            for (int s = 0; s < segments; ++s) {
                uint32_t p = centre + 1 + s, q = p + 1;
                // Seen from above the ring runs clockwise; from below it runs the other way.
                if (top)
                    m->indices.insert(m->indices.end(), {centre, q, p});
                else
                    m->indices.insert(m->indices.end(), {centre, p, q});
            }
        }
    }
    return Finish(m, "Cylinder");
}

// Works out a normal and a v for each profile point first, then sweeps each point into a ring and
// joins neighbouring rings. Profile heights go into y unchanged.
MeshPtr CreateRevolved(const std::vector<Vec2>& profile, int segments, bool caps) {
    segments = std::max(3, segments);
    auto m = std::make_shared<Mesh>();
    size_t n = profile.size();
    // Fewer than two points make no segment, and n - 1 would wrap round for an empty profile. The
    // caller still gets a mesh, without geometry.
    if (n < 2) return Finish(m, "Revolved");
    // Outward normal of each profile segment in the (radius, height) plane.
    std::vector<Vec2> segNormals(n - 1);
    std::vector<float> along(n, 0);
    for (size_t i = 0; i + 1 < n; ++i) {
        Vec2 d = profile[i + 1] - profile[i];
        float len = glm::length(d);
        // A quarter turn of the direction: a wall going up, d = (0, 2), gives (1, 0), outwards; a
        // floor widening, d = (2, 0), gives (0, -1), downwards. A profile listed top to bottom
        // would flip these. A segment of almost no length takes (1, 0) rather than dividing by
        // zero.
        segNormals[i] = len > 1e-6f ? Vec2(d.y, -d.x) / len : Vec2(1, 0);
        along[i + 1] = along[i] + len;
    }
    // The floor avoids 0 / 0 when all points coincide. Segment lengths of 1 and 3 put the points
    // at v = 0, 0.25 and 1.
    float total = std::max(along.back(), 1e-6f);
    auto row = static_cast<uint32_t>(segments + 1);
    for (size_t i = 0; i < n; ++i) {
        // The sum of two unit normals points halfway between them; the end points have only one
        // neighbouring segment.
        Vec2 pn = i == 0       ? segNormals[0]
                  : i == n - 1 ? segNormals[n - 2]
                               : segNormals[i - 1] + segNormals[i];
        // Where the profile doubles back, opposite normals cancel, and normalizing a zero vector
        // would give NaN.
        if (glm::length(pn) < 1e-6f) pn = segNormals[std::min(i, n - 2)];
        pn = glm::normalize(pn);
        for (int s = 0; s <= segments; ++s) {
            float u = float(s) / segments;
            float a = u * 2 * kPi;
            float c = std::cos(a), sn = std::sin(a);
            m->vertices.emplace_back(profile[i].x * c, profile[i].y, profile[i].x * sn);
            m->normals.push_back(glm::normalize(Vec3(pn.x * c, pn.y, pn.x * sn)));
            m->uv.emplace_back(u, along[i] / total);
        }
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        for (int s = 0; s < segments; ++s) {
            uint32_t a = static_cast<uint32_t>(i) * row + s, b = a + row, c = b + 1, d = a + 1;
            // b and c lie on ring i + 1, a and d on ring i. A ring of radius 0 is a single place
            // on the axis, so the triangle with two corners there has no area.
            if (profile[i + 1].x > 0) m->indices.insert(m->indices.end(), {a, b, c});
            if (profile[i].x > 0) m->indices.insert(m->indices.end(), {a, c, d});
        }
    }
    if (caps) {
        for (int top = 0; top < 2; ++top) {
            Vec2 p = top ? profile.back() : profile.front();
            if (p.x <= 0) continue;
            Vec3 nrm(0, top ? 1.f : -1.f, 0);
            auto centre = static_cast<uint32_t>(m->vertices.size());
            m->vertices.emplace_back(0, p.y, 0);
            m->normals.push_back(nrm);
            m->uv.emplace_back(0.5f, 0.5f);
            for (int s = 0; s <= segments; ++s) {
                float a = float(s) / segments * 2 * kPi;
                m->vertices.emplace_back(std::cos(a) * p.x, p.y, std::sin(a) * p.x);
                m->normals.push_back(nrm);
                m->uv.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
            }
            for (int s = 0; s < segments; ++s) {
                uint32_t q0 = centre + 1 + s, q1 = q0 + 1;
                if (top)
                    m->indices.insert(m->indices.end(), {centre, q1, q0});
                else
                    m->indices.insert(m->indices.end(), {centre, q0, q1});
            }
        }
    }
    return Finish(m, "Revolved");
}

// The uv square spans the whole plane, not each cell, so changing the cell counts leaves the
// texture mapping as it was.
MeshPtr CreatePlane(float width, float depth, int cellsX, int cellsZ) {
    cellsX = std::max(1, cellsX);
    cellsZ = std::max(1, cellsZ);
    auto m = std::make_shared<Mesh>();
    for (int z = 0; z <= cellsZ; ++z) {
        for (int x = 0; x <= cellsX; ++x) {
            float u = float(x) / cellsX, v = float(z) / cellsZ;
            m->vertices.emplace_back((u - 0.5f) * width, 0, (v - 0.5f) * depth);
            m->normals.emplace_back(0, 1, 0);
            m->uv.emplace_back(u, v);
        }
    }
    auto row = static_cast<uint32_t>(cellsX + 1);
    for (int z = 0; z < cellsZ; ++z) {
        for (int x = 0; x < cellsX; ++x) {
            // With cellsX = 2 a row holds 3 vertices, so the cell at x = 1, z = 0 uses a = 1, b =
            // 4, c = 5, d = 2.
            uint32_t a = z * row + x, b = a + row, c = b + 1, d = a + 1;
            m->indices.insert(m->indices.end(), {a, b, c, a, c, d});
        }
    }
    return Finish(m, "Plane");
}

MeshPtr CreateQuad(float width, float height) {
    auto m = std::make_shared<Mesh>();
    float w = width / 2, h = height / 2;
    AddQuad(*m, {-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0}, {0, 0, -1});
    return Finish(m, "Quad");
}

// Builds the result in a separate mesh, because the old vertices are read until the last triangle
// is done. A cube of 24 vertices comes out with 36.
void MakeFlatShaded(Mesh& mesh) {
    Mesh flat;
    flat.name = mesh.name;
    flat.dynamic = mesh.dynamic;
    // A channel is carried over only if it has one entry per vertex; otherwise indexing it could
    // run past its end, and it comes out empty.
    bool hasUv = mesh.uv.size() == mesh.vertices.size();
    bool hasUv2 = mesh.uv2.size() == mesh.vertices.size();
    bool hasColors = mesh.colors.size() == mesh.vertices.size();
    // Leftover indices that don't fill a triangle are dropped, and so is a triangle with an index
    // out of range.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        uint32_t tri[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
        if (std::any_of(tri, tri + 3, [&](uint32_t k) { return k >= mesh.vertices.size(); }))
            continue;
        // The index order sets the side the normal points to: for the clockwise triangles built
        // above, this cross product points outwards.
        Vec3 n = glm::cross(mesh.vertices[tri[1]] - mesh.vertices[tri[0]],
                            mesh.vertices[tri[2]] - mesh.vertices[tri[0]]);
        float len = glm::length(n);
        // A triangle with no area has no direction, so it gets straight up instead of a division
        // by zero.
        n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
        for (uint32_t k : tri) {
            flat.indices.push_back(static_cast<uint32_t>(flat.vertices.size()));
            flat.vertices.push_back(mesh.vertices[k]);
            flat.normals.push_back(n);
            if (hasUv) flat.uv.push_back(mesh.uv[k]);
            if (hasUv2) flat.uv2.push_back(mesh.uv2[k]);
            if (hasColors) flat.colors.push_back(mesh.colors[k]);
        }
    }
    mesh.vertices = std::move(flat.vertices);
    mesh.normals = std::move(flat.normals);
    mesh.uv = std::move(flat.uv);
    mesh.uv2 = std::move(flat.uv2);
    mesh.colors = std::move(flat.colors);
    mesh.indices = std::move(flat.indices);
    mesh.MarkChanged();
}

// Replaces the whole channel, so it also works on a mesh that had no colours or the wrong number
// of them.
void SetVertexColor(Mesh& mesh, Color color) {
    mesh.colors.assign(mesh.vertices.size(), color);
    mesh.MarkChanged();
}

}  // namespace platform::primitives
