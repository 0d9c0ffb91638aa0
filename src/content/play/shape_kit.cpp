/*
 * Generates closed solids as triangle meshes: prisms pushed along z and lofts through rings of
 * points. A builder first adds vertices and indices without caring about winding, then flips the
 * triangles that face inwards, and last calls Finish, whose normals depend on that winding. Caps
 * and sides have their own vertices, so the rims between them stay sharp. Input that cannot form a
 * solid returns an empty mesh, not a null pointer.
 */
#include "content/play/shape_kit.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace content::play::kit {

using platform::Mesh;
using platform::MeshPtr;
using platform::Vec2;
using platform::Vec3;

namespace {

// Flips every triangle whose face points towards `inside` of its centroid.
void Orient(Mesh& m, const std::function<Vec3(Vec3)>& inside) {
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]],
                   c = m.vertices[m.indices[i + 2]];
        const Vec3 n = glm::cross(b - a, c - a);
        const Vec3 centre = (a + b + c) / 3.f;
        // The cross product gives the face direction. A negative dot product means it looks
        // towards the inside point, and swapping two indices reverses it. A product of zero leaves
        // the triangle as it is, so the inside point must not lie in the plane of the face.
        if (glm::dot(n, centre - inside(centre)) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

// Appends to both arrays together, which keeps one uv for each vertex, and returns the new
// vertex's index for the triangle lists.
uint32_t Add(Mesh& m, Vec3 p, Vec2 uv) {
    m.vertices.push_back(p);
    m.uv.push_back(uv);
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// Call after the triangles have their final winding, since normals are computed from it.
void Finish(Mesh& m) {
    m.uv2 = m.uv;
    m.RecalculateNormals();
    m.MarkChanged();
}

}  // namespace

MeshPtr ConvexPrism(const std::vector<Vec2>& outline, float z0, float z1) {
    auto m = std::make_shared<Mesh>();
    const uint32_t n = static_cast<uint32_t>(outline.size());
    if (n < 3) return m;
    Vec2 lo(1e9f), hi(-1e9f), mid(0);
    for (Vec2 p : outline) lo = glm::min(lo, p), hi = glm::max(hi, p), mid += p;
    mid /= static_cast<float>(n);
    // The lower limit avoids a division by zero when the outline has no width or no height.
    const Vec2 span = glm::max(hi - lo, Vec2(1e-6f));
    auto uvOf = [&](Vec2 p) { return (p - lo) / span; };
    for (float z : {z0, z1}) {
        const uint32_t base = static_cast<uint32_t>(m->vertices.size());
        for (Vec2 p : outline) Add(*m, Vec3(p.x, p.y, z), uvOf(p));
        // A fan from the first corner: five points give (0,1,2), (0,2,3) and (0,3,4). It covers
        // the outline correctly only when that is convex.
        for (uint32_t i = 1; i + 1 < n; ++i)
            m->indices.insert(m->indices.end(), {base, base + i, base + i + 1});
    }
    float run = 0;
    // Each edge gets four vertices of its own, so neighbouring side faces keep flat normals. Here
    // u is the distance walked along the outline, not a 0 to 1 value: a 2 x 2 square ends at 8.
    for (uint32_t i = 0; i < n; ++i) {
        const Vec2 p = outline[i], q = outline[(i + 1) % n];
        const float len = glm::length(q - p);
        const uint32_t a = Add(*m, Vec3(p.x, p.y, z0), Vec2(run, 0)),
                       b = Add(*m, Vec3(q.x, q.y, z0), Vec2(run + len, 0)),
                       c = Add(*m, Vec3(q.x, q.y, z1), Vec2(run + len, 1)),
                       d = Add(*m, Vec3(p.x, p.y, z1), Vec2(run, 1));
        m->indices.insert(m->indices.end(), {a, b, c, a, c, d});
        run += len;
    }
    // The mean of the corners lies inside a convex outline, so this single point can orient the
    // caps and the side alike.
    const Vec3 centre(mid.x, mid.y, (z0 + z1) * 0.5f);
    Orient(*m, [centre](Vec3) { return centre; });
    Finish(*m);
    return m;
}

// The values in xs must ascend: the first and last are taken as the extent, and the search in
// midAt relies on sorted order.
MeshPtr BandPrism(const std::vector<float>& xs, const std::vector<float>& bottom,
                  const std::vector<float>& top, float z0, float z1) {
    auto m = std::make_shared<Mesh>();
    const size_t n = xs.size();
    if (n < 2 || bottom.size() != n || top.size() != n) return m;
    const float x0 = xs.front(), x1 = xs.back();
    float ylo = 1e9f, yhi = -1e9f;
    for (size_t i = 0; i < n; ++i) ylo = std::min(ylo, bottom[i]), yhi = std::max(yhi, top[i]);
    auto uvOf = [&](float x, float y) {
        return Vec2((x - x0) / std::max(x1 - x0, 1e-6f), (y - ylo) / std::max(yhi - ylo, 1e-6f));
    };
    // Caps: a strip between the chains.
    for (float z : {z0, z1}) {
        const uint32_t base = static_cast<uint32_t>(m->vertices.size());
        for (size_t i = 0; i < n; ++i) {
            Add(*m, Vec3(xs[i], bottom[i], z), uvOf(xs[i], bottom[i]));
            Add(*m, Vec3(xs[i], top[i], z), uvOf(xs[i], top[i]));
        }
        for (uint32_t i = 0; i + 1 < n; ++i) {
            // Bottom and top vertices alternate, so column i starts at base + 2 * i: column 1 uses
            // offsets 2 and 3 and joins 4 and 5 of the next column.
            const uint32_t b0 = base + 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
            m->indices.insert(m->indices.end(), {b0, t0, t1, b0, t1, b1});
        }
    }
    // The side: around the outline, bottom chain forwards, then top chain back.
    std::vector<Vec2> ring;
    for (size_t i = 0; i < n; ++i) ring.emplace_back(xs[i], bottom[i]);
    // The test comes before the decrement, so the unsigned index runs from n - 1 down to 0 without
    // wrapping.
    for (size_t i = n; i-- > 0;) ring.emplace_back(xs[i], top[i]);
    float run = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        // The modulo closes the ring, joining the last point, top[0], back to bottom[0].
        const Vec2 p = ring[i], q = ring[(i + 1) % ring.size()];
        const float len = glm::length(q - p);
        const uint32_t a = Add(*m, Vec3(p.x, p.y, z0), Vec2(run, 0)),
                       b = Add(*m, Vec3(q.x, q.y, z0), Vec2(run + len, 0)),
                       c = Add(*m, Vec3(q.x, q.y, z1), Vec2(run + len, 1)),
                       d = Add(*m, Vec3(p.x, p.y, z1), Vec2(run, 1));
        m->indices.insert(m->indices.end(), {a, b, c, a, c, d});
        run += len;
    }
    const float xm = 0.5f * (x0 + x1), zm = 0.5f * (z0 + z1);
    const float eps = 1e-4f * std::max(x1 - x0, 1e-3f);
    // Takes the middle height at the first station at or after x, without interpolating: with
    // stations 0, 1 and 2, x = 0.5 uses station 1. The limit to n - 1 covers an x rounded past the
    // end.
    auto midAt = [&](float x) {
        const size_t k =
            static_cast<size_t>(std::lower_bound(xs.begin(), xs.end(), x) - xs.begin());
        const size_t i = std::min(k, n - 1);
        return 0.5f * (bottom[i] + top[i]);
    };
    // A curved band may have no single point that sees its whole surface, so each triangle gets an
    // inside point near its own x. The small step towards the middle matters on the end faces: for
    // x from 0 to 2, the face at 0 is compared with 0.0002, where an equal x would give a dot
    // product of zero.
    Orient(*m, [&](Vec3 c) {
        const float x = std::clamp(c.x + (c.x < xm ? eps : -eps), x0 + eps, x1 - eps);
        return Vec3(x, midAt(c.x), zm);
    });
    Finish(*m);
    return m;
}

std::vector<Vec3> EllipseRing(Vec3 centre, Vec3 a, float ra, Vec3 b, float rb, int segments) {
    std::vector<Vec3> ring;
    for (int i = 0; i < segments; ++i) {
        // The ring does not repeat its first point, as Loft closes it: four segments give 0, 90,
        // 180 and 270 degrees.
        const float t = static_cast<float>(i) * 6.2831853f / static_cast<float>(segments);
        ring.push_back(centre + a * (ra * std::cos(t)) + b * (rb * std::sin(t)));
    }
    return ring;
}

MeshPtr Loft(const std::vector<std::vector<Vec3>>& rings, const std::vector<Vec3>& axis,
             bool caps) {
    auto m = std::make_shared<Mesh>();
    const size_t count = rings.size();
    // At least two rings are needed, because v divides by count - 1 and the caps take their
    // direction from two axis points.
    if (count < 2 || axis.size() != count) return m;
    const size_t seg = rings[0].size();
    for (const auto& r : rings)
        if (r.size() != seg || seg < 3) return m;
    // The side, with a seam column so u runs 0..1.
    for (size_t k = 0; k < count; ++k)
        for (size_t j = 0; j <= seg; ++j)
            Add(*m, rings[k][j % seg],
                Vec2(static_cast<float>(j) / static_cast<float>(seg),
                     static_cast<float>(k) / static_cast<float>(count - 1)));
    const uint32_t row = static_cast<uint32_t>(seg + 1);
    for (uint32_t k = 0; k + 1 < count; ++k)
        for (uint32_t j = 0; j < seg; ++j) {
            // A row holds seg + 1 vertices because of the seam. With seg = 8, ring 1 and j = 2
            // give a = 11, b = 12, c = 20 and d = 21.
            const uint32_t a = k * row + j, b = a + 1, c = a + row, d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, d, a, d, b});
        }
    // Marks where the side's indices stop, so that the winding pass below can tell side from caps.
    const size_t sideEnd = m->indices.size();
    if (caps)
        for (size_t end : {size_t{0}, count - 1}) {
            const uint32_t centre = Add(*m, axis[end], Vec2(0.5f, 0.5f));
            const uint32_t base = static_cast<uint32_t>(m->vertices.size());
            for (size_t j = 0; j < seg; ++j) Add(*m, rings[end][j], Vec2(0.5f, 0.5f));
            for (uint32_t j = 0; j < seg; ++j)
                m->indices.insert(m->indices.end(),
                                  {centre, base + j, base + static_cast<uint32_t>((j + 1) % seg)});
        }
    // Side triangles face away from their ring's axis point, caps away from the body.
    Mesh& mesh = *m;
    // Squared distances are enough for a comparison; on a tie the earlier ring wins.
    auto nearestAxis = [&](Vec3 c) {
        size_t best = 0;
        float bestD = 1e30f;
        for (size_t k = 0; k < count; ++k) {
            const float d = glm::dot(c - axis[k], c - axis[k]);
            if (d < bestD) bestD = d, best = k;
        }
        return best;
    };
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3 a = mesh.vertices[mesh.indices[i]], b = mesh.vertices[mesh.indices[i + 1]],
                   c = mesh.vertices[mesh.indices[i + 2]];
        const Vec3 n = glm::cross(b - a, c - a);
        const Vec3 centre = (a + b + c) / 3.f;
        Vec3 out;
        if (i < sideEnd) {
            out = centre - axis[nearestAxis(centre)];
        } else {
            // A cap has seg triangles, thus 3 * seg indices. With four rings of 8 points the side
            // fills 0 to 143, the first cap 144 to 167 and the last 168 to 191.
            const bool first = i < sideEnd + 3 * seg;
            // Points from the neighbouring ring out through the end. The two axis points must
            // differ, or the cap's winding is left undecided.
            out = first ? axis[0] - axis[1] : axis[count - 1] - axis[count - 2];
        }
        if (glm::dot(n, out) < 0) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    }
    Finish(mesh);
    return m;
}

}  // namespace content::play::kit
