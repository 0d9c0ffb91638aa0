// Stand-in models of the painting and diamond steps.
//   shapes      the three shoe designs as keyed profiles along the shoe
//   upper       the painted surface, its lining, the sole, piping and straps
//   sticker     the stencil sticker, its mask, the empty-hole mark
//   tools       brush, tweezers, gem, drop marker
//   heel        fitting the carved heel into the shoe
#include "content/play/paint_models.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "platform/render/mesh_filter.h"
#include "platform/render/primitives.h"

namespace content::play::models {

using platform::Mesh;
using platform::MeshPtr;
using platform::Vec2;
using platform::Vec3;
namespace primitives = platform::primitives;

namespace {

constexpr float kPi = 3.14159265358979f;

using Keys = std::vector<std::pair<float, float>>;

// Catmull-Rom through the keys, held flat past the ends.
float Sample(const Keys& k, float t) {
    if (t <= k.front().first) return k.front().second;
    if (t >= k.back().first) return k.back().second;
    size_t i = 1;
    while (k[i].first < t) ++i;
    auto at = [&](size_t j) { return k[std::min(j, k.size() - 1)]; };
    auto p0 = at(i >= 2 ? i - 2 : 0), p1 = at(i - 1), p2 = at(i), p3 = at(i + 1);
    float s = (t - p1.first) / (p2.first - p1.first);
    float m1 = (p2.second - p0.second) / std::max(p2.first - p0.first, 1e-4f) * (p2.first - p1.first);
    float m2 = (p3.second - p1.second) / std::max(p3.first - p1.first, 1e-4f) * (p2.first - p1.first);
    float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * p1.second + (s3 - 2 * s2 + s) * m1 + (-2 * s3 + 3 * s2) * p2.second +
           (s3 - s2) * m2;
}

float Smoothstep(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

// Signed power: rounds the cross-section towards a box for e < 1.
float Spow(float v, float e) {
    return std::copysign(std::pow(std::abs(v), e), v);
}

// ---------------------------------------------------------------- shapes

struct Design {
    ShoeShape shape;
    Keys width, height, opening;  // half width, upper height, top opening (degrees)
    float startT;                 // 0, or where an open toe begins
};

const Design& DesignOf(int model) {
    static const Design designs[3] = {
        // 1: classic pump, closed toe, low-cut sides.
        {{-0.108f, 0.083f, 0.085f, 0.004f, 0.036f, 0.052f, false, 5, Vec3(0, 0, -1), -1},
         {{0, 0.006f}, {0.05f, 0.02f}, {0.25f, 0.036f}, {0.45f, 0.033f}, {0.7f, 0.027f},
          {0.9f, 0.026f}, {0.97f, 0.019f}, {1, 0.001f}},
         {{0, 0.006f}, {0.06f, 0.018f}, {0.25f, 0.03f}, {0.4f, 0.038f}, {0.7f, 0.048f}, {1, 0.054f}},
         {{0, 0}, {0.36f, 0}, {0.46f, 72}, {0.85f, 72}, {1, 64}},
         0},
        // 2: strappy sandal, open toe: a band over the toes, the sole's rim, a heel counter.
        {{-0.107f, 0.083f, 0.075f, 0.004f, 0.035f, 0.05f, true, 6, Vec3(0.59f, 0, 0.81f), 1},
         {{0, 0.012f}, {0.1f, 0.026f}, {0.28f, 0.036f}, {0.5f, 0.031f}, {0.75f, 0.027f},
          {0.92f, 0.025f}, {0.98f, 0.016f}, {1, 0.001f}},
         {{0, 0.012f}, {0.12f, 0.022f}, {0.3f, 0.03f}, {0.6f, 0.044f}, {1, 0.05f}},
         {{0.1f, 18}, {0.3f, 18}, {0.37f, 130}, {0.68f, 130}, {0.76f, 70}, {1, 62}},
         0.1f},
        // 3: ankle-strap platform: a thick sole under the toes, a fuller upper.
        {{-0.1f, 0.08f, 0.08f, 0.018f, 0.037f, 0.056f, false, 6, Vec3(1, 0, 0), -1},
         {{0, 0.008f}, {0.05f, 0.022f}, {0.25f, 0.037f}, {0.45f, 0.034f}, {0.7f, 0.029f},
          {0.9f, 0.027f}, {0.97f, 0.02f}, {1, 0.001f}},
         {{0, 0.008f}, {0.06f, 0.02f}, {0.25f, 0.033f}, {0.4f, 0.042f}, {0.7f, 0.052f}, {1, 0.058f}},
         {{0, 0}, {0.4f, 0}, {0.5f, 60}, {0.85f, 60}, {1, 52}},
         0},
    };
    return designs[std::clamp(model, 1, 3) - 1];
}

float SoleTop(const Design& d, float t) {
    return d.shape.platform + (d.shape.seatHeight - d.shape.platform) * Smoothstep(0.36f, 0.84f, t);
}

float XAt(const Design& d, float t) {
    return d.shape.toeX + t * (d.shape.backX - d.shape.toeX);
}

constexpr float kRound = 0.6f;  // superellipse exponent of the cross-section

// The upper's surface, optionally shrunk inwards (the lining).
Vec3 Surface(const Design& d, float t, float theta, float shrink = 0) {
    float w = Sample(d.width, t) * (1 - shrink), h = Sample(d.height, t) * (1 - shrink * 0.7f);
    float base = SoleTop(d, t) + shrink * 0.03f;
    return {XAt(d, t), base + h * (0.5f + 0.5f * Spow(std::cos(theta), kRound)),
            -w * Spow(std::sin(theta), kRound)};
}

Vec3 SurfaceNormal(const Design& d, float t, float theta, float shrink = 0) {
    const float e = 1e-3f;
    Vec3 dt = Surface(d, std::min(t + e, 1.f), theta, shrink) - Surface(d, std::max(t - e, 0.f), theta, shrink);
    Vec3 da = Surface(d, t, theta + e, shrink) - Surface(d, t, theta - e, shrink);
    Vec3 n = glm::cross(dt, da);
    // Outward: away from the middle of the cross-section.
    Vec3 centre(XAt(d, t), SoleTop(d, t) + Sample(d.height, t) * 0.5f, 0);
    Vec3 out = Surface(d, t, theta, shrink) - centre;
    if (glm::dot(n, out) < 0) n = -n;
    float len = glm::length(n);
    if (len < 1e-9f) return glm::length(out) > 1e-9f ? glm::normalize(out) : Vec3(0, 1, 0);
    return n / len;
}

// Adds the triangle a, b, c facing `outward` (clockwise seen from that side).
void AddTri(Mesh& m, uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    Vec3 n = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

MeshPtr Finish(MeshPtr m, const char* name) {
    m->name = name;
    if (m->uv.size() != m->vertices.size()) m->uv.assign(m->vertices.size(), Vec2(0));
    m->uv2 = m->uv;
    m->colors.assign(m->vertices.size(), platform::Color::White());
    if (m->normals.size() != m->vertices.size()) m->RecalculateNormals();
    m->MarkChanged();
    return m;
}

// A grid over (t, theta) of the upper, from the top line round to the sole and, unless
// `closed`, leaving out the foot bed that the sole and the lining hide (no paint goes
// where nobody looks). Inward flips normals and faces (the lining).
MeshPtr UpperGrid(const Design& d, float shrink, bool inward, bool closed, const char* name) {
    auto m = std::make_shared<Mesh>();
    const int rows = 64, cols = 28;
    const float bed = closed ? 0 : 0.16f * kPi;  // half the foot bed's angle
    for (int side = 0; side < 2; ++side) {
        const uint32_t first = uint32_t(m->vertices.size());
        for (int i = 0; i <= rows; ++i) {
            float t = d.startT + (1 - d.startT) * float(i) / rows;
            float open = Sample(d.opening, t) * kPi / 180;
            float from = side == 0 ? open : kPi + bed, to = side == 0 ? kPi - bed : 2 * kPi - open;
            if (closed) from = side == 0 ? open : kPi, to = side == 0 ? kPi : 2 * kPi - open;
            for (int j = 0; j <= cols; ++j) {
                float theta = from + (to - from) * float(j) / cols;
                m->vertices.push_back(Surface(d, t, theta, shrink));
                Vec3 n = SurfaceNormal(d, t, theta, shrink);
                m->normals.push_back(inward ? -n : n);
                // u along the shoe, v around it from the top line: one chart a side.
                float u = (t - d.startT) / (1 - d.startT);
                m->uv.emplace_back(0.02f + 0.96f * u, 0.02f + 0.96f * theta / (2 * kPi));
            }
        }
        const uint32_t row = cols + 1;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                uint32_t a = first + i * row + j, b = a + row, c = b + 1, e = a + 1;
                Vec3 n = m->normals[a] + m->normals[c];
                AddTri(*m, a, b, c, n);
                AddTri(*m, a, c, e, n);
            }
    }
    return Finish(m, name);
}

// A tube of `radius` along a path.
void AddTube(Mesh& m, const std::vector<Vec3>& path, float radius, bool closed, int sides = 8) {
    const size_t n = path.size();
    if (n < 2) return;
    const uint32_t first = uint32_t(m.vertices.size());
    Vec3 prevSide(0, 1, 0);
    for (size_t i = 0; i < n; ++i) {
        Vec3 next = path[(i + 1) % n], prev = path[(i + n - 1) % n];
        if (!closed && i == 0) prev = path[0];
        if (!closed && i == n - 1) next = path[n - 1];
        Vec3 dir = next - prev;
        if (glm::length(dir) < 1e-9f) dir = Vec3(1, 0, 0);
        dir = glm::normalize(dir);
        // Parallel transport keeps the ring from twisting.
        Vec3 side = prevSide - dir * glm::dot(prevSide, dir);
        if (glm::length(side) < 1e-6f) side = std::abs(dir.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
        side = glm::normalize(side - dir * glm::dot(side, dir));
        prevSide = side;
        Vec3 other = glm::cross(dir, side);
        for (int s = 0; s < sides; ++s) {
            float a = 2 * kPi * s / sides;
            Vec3 nrm = side * std::cos(a) + other * std::sin(a);
            m.vertices.push_back(path[i] + nrm * radius);
            m.normals.push_back(nrm);
            m.uv.emplace_back(float(i) / (n - 1), float(s) / sides);
        }
    }
    const size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i)
        for (int s = 0; s < sides; ++s) {
            uint32_t a = first + uint32_t(i * sides + s);
            uint32_t b = first + uint32_t(((i + 1) % n) * sides + s);
            uint32_t c = first + uint32_t(((i + 1) % n) * sides + (s + 1) % sides);
            uint32_t e = first + uint32_t(i * sides + (s + 1) % sides);
            Vec3 out = m.normals[a] + m.normals[c];
            AddTri(m, a, b, c, out);
            AddTri(m, a, c, e, out);
        }
}

// An ellipse ring in a plane through `centre` spanned by u and v.
std::vector<Vec3> Ring(Vec3 centre, Vec3 u, Vec3 v, int n = 40) {
    std::vector<Vec3> out;
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * i / n;
        out.push_back(centre + u * std::cos(a) + v * std::sin(a));
    }
    return out;
}

// Appends a mesh's triangles (already in place) to m.
void Append(Mesh& m, const Mesh& part) {
    uint32_t base = uint32_t(m.vertices.size());
    m.vertices.insert(m.vertices.end(), part.vertices.begin(), part.vertices.end());
    m.normals.insert(m.normals.end(), part.normals.begin(), part.normals.end());
    m.uv.insert(m.uv.end(), part.uv.begin(), part.uv.end());
    for (uint32_t i : part.indices) m.indices.push_back(base + i);
}

// Box of `size` turned by the Euler angles and moved to `at`.
void AddBox(Mesh& m, Vec3 at, Vec3 size, Vec3 euler) {
    MeshPtr box = primitives::CreateCube(size);
    platform::Quat q = platform::EulerToQuat(euler);
    for (auto& v : box->vertices) v = at + q * v;
    for (auto& n : box->normals) n = q * n;
    Append(m, *box);
}

template <class Build>
MeshPtr Cached(int key, Build build) {
    // Models are built once per process and shared by every node that shows them.
    static std::map<int, MeshPtr> cache;
    auto& slot = cache[key];
    if (!slot) slot = build();
    return slot;
}

}  // namespace

const ShoeShape& ShapeOf(int model) {
    return DesignOf(model).shape;
}

Vec3 UpperPoint(int model, float t, float theta) {
    return Surface(DesignOf(model), t, theta);
}

Vec3 UpperNormal(int model, float t, float theta) {
    return SurfaceNormal(DesignOf(model), t, theta);
}

// ---------------------------------------------------------------- upper

MeshPtr StandInShoeUpper(int model) {
    return Cached(100 + model, [model] { return UpperGrid(DesignOf(model), 0, false, false, "Upper"); });
}

MeshPtr StandInShoeLining(int model) {
    return Cached(200 + model, [model] { return UpperGrid(DesignOf(model), 0.1f, true, true, "Lining"); });
}

MeshPtr StandInSole(int model) {
    return Cached(300 + model, [model] {
        const Design& d = DesignOf(model);
        auto m = std::make_shared<Mesh>();
        const int rows = 48;
        // Per station: top and bottom, each on both sides.
        auto half = [&](float t) { return Sample(d.width, t) * 1.06f + 0.0015f; };
        auto bottom = [&](float t) {
            float thick = 0.006f + (d.shape.platform + 0.002f) * (1 - Smoothstep(0.28f, 0.5f, t));
            return std::max(0.f, SoleTop(d, t) - thick);
        };
        for (int part = 0; part < 3; ++part) {  // 0 top, 1 bottom, 2 rim
            for (int i = 0; i <= rows; ++i) {
                float t = float(i) / rows;
                float x = XAt(d, t) - 0.002f * (1 - t), w = half(t);
                float top = SoleTop(d, t) + 0.0008f, bot = bottom(t);
                if (part == 0) {
                    m->vertices.insert(m->vertices.end(), {{x, top, -w}, {x, top, w}});
                } else if (part == 1) {
                    m->vertices.insert(m->vertices.end(), {{x, bot, -w}, {x, bot, w}});
                } else {
                    m->vertices.insert(m->vertices.end(),
                                       {{x, top, -w}, {x, bot, -w}, {x, top, w}, {x, bot, w}});
                }
            }
        }
        const uint32_t topStart = 0, botStart = 2 * (rows + 1), rimStart = 4 * (rows + 1);
        for (int i = 0; i < rows; ++i) {
            uint32_t a = topStart + 2 * i;
            AddTri(*m, a, a + 2, a + 3, Vec3(0, 1, 0));
            AddTri(*m, a, a + 3, a + 1, Vec3(0, 1, 0));
            uint32_t b = botStart + 2 * i;
            AddTri(*m, b, b + 2, b + 3, Vec3(0, -1, 0));
            AddTri(*m, b, b + 3, b + 1, Vec3(0, -1, 0));
            for (int side = 0; side < 2; ++side) {
                uint32_t r = rimStart + 4 * i + 2 * side;
                Vec3 out(0, 0, side ? 1.f : -1.f);
                AddTri(*m, r, r + 4, r + 5, out);
                AddTri(*m, r, r + 5, r + 1, out);
            }
        }
        // Toe and back caps.
        for (int end = 0; end < 2; ++end) {
            uint32_t r = rimStart + 4 * (end ? rows : 0);
            Vec3 out(end ? 1.f : -1.f, 0, 0);
            AddTri(*m, r, r + 1, r + 3, out);
            AddTri(*m, r, r + 3, r + 2, out);
        }
        MeshPtr out = Finish(m, "Sole");
        out->RecalculateNormals();
        return out;
    });
}

MeshPtr StandInTrim(int model) {
    return Cached(400 + model, [model] {
        const Design& d = DesignOf(model);
        auto m = std::make_shared<Mesh>();
        // Piping along the top line: the near edge from front to back, the far edge back.
        std::vector<Vec3> near, far;
        for (int i = 0; i <= 80; ++i) {
            float t = d.startT + (1 - d.startT) * float(i) / 80;
            float open = Sample(d.opening, t) * kPi / 180;
            if (open < 0.02f && !d.shape.openToe) continue;
            near.push_back(Surface(d, t, open));
            far.push_back(Surface(d, t, 2 * kPi - open));
        }
        std::vector<Vec3> loop = near;
        loop.insert(loop.end(), far.rbegin(), far.rend());
        AddTube(*m, loop, 0.0017f, !d.shape.openToe);
        if (d.shape.openToe) {
            // The open toe's front edge.
            std::vector<Vec3> front;
            float open = Sample(d.opening, d.startT) * kPi / 180;
            for (int j = 0; j <= 40; ++j)
                front.push_back(Surface(d, d.startT, open + (2 * kPi - 2 * open) * j / 40));
            AddTube(*m, front, 0.0017f, false);
            // A thin strap across the instep.
            std::vector<Vec3> instep;
            for (int j = 0; j <= 24; ++j) {
                float a = -kPi / 2 + kPi * j / 24;
                Vec3 p = Surface(d, 0.52f, a < 0 ? 2 * kPi + a : a);
                instep.push_back(p + Vec3(0, 0.006f * std::cos(a), 0));
            }
            AddTube(*m, instep, 0.0022f, false);
        }
        if (model != 1) {
            // Ankle strap with the back strap that holds it.
            Vec3 back = Surface(d, 0.985f, 0);
            float y = back.y + 0.03f;
            Vec3 centre(kHeelX - 0.012f, y, 0);
            AddTube(*m, Ring(centre, Vec3(0.026f, 0, 0), Vec3(0, 0, 0.025f)), 0.0025f, true);
            AddTube(*m, {back, Vec3(back.x + 0.001f, (back.y + y) / 2, 0), centre + Vec3(0.026f, 0, 0)},
                    0.0025f, false);
        }
        return Finish(m, "Trim");
    });
}

platform::TexturePtr UpperCountingMask(int model) {
    // One column over v: the painting camera sees one side of the upper and its top.
    const float side = ShapeOf(model).visibleSide;
    auto mask = std::make_shared<platform::Texture>(1, 128, platform::Color::Black());
    for (int y = 0; y < 128; ++y) {
        float v = ((y + 0.5f) / 128 - 0.02f) / 0.96f;  // back to theta / 2 pi
        float theta = v * 2 * kPi;
        // -z side: theta in (0, pi); the bottom (near pi) rests on the sole.
        float s = side < 0 ? theta : 2 * kPi - theta;
        bool seen = (s > -0.2f && s < 0.86f * kPi) || s > 1.8f * kPi;
        if (seen) mask->SetPixel(0, y, platform::Color::White());
    }
    mask->filter = platform::FilterMode::Point;
    return mask;
}

// ---------------------------------------------------------------- sticker

namespace {

// Star outline: 5 points, outer radius 1, inner 0.46, edges split for a smooth bend.
std::vector<Vec2> StarOutline() {
    std::vector<Vec2> corners, out;
    for (int i = 0; i < 10; ++i) {
        float a = kPi / 2 + i * kPi / 5;
        float r = i % 2 ? 0.46f : 1.f;
        corners.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < 3; ++k) out.push_back(glm::mix(corners[i], corners[(i + 1) % 10], k / 3.f));
    return out;
}

// A star in x-z facing +y (and its back facing -y when twoSided), radius r, rings rings.
MeshPtr Star(float r, int rings, bool twoSided, const char* name) {
    auto m = std::make_shared<Mesh>();
    std::vector<Vec2> outline = StarOutline();
    const size_t n = outline.size();
    for (int face = 0; face < (twoSided ? 2 : 1); ++face) {
        const float y = face ? -0.0003f : 0;
        const Vec3 normal(0, face ? -1.f : 1.f, 0);
        const uint32_t centre = uint32_t(m->vertices.size());
        m->vertices.emplace_back(0, y, 0);
        m->normals.push_back(normal);
        m->uv.emplace_back(0.5f, 0.5f);
        for (int k = 1; k <= rings; ++k)
            for (size_t i = 0; i < n; ++i) {
                Vec2 p = outline[i] * (r * k / rings);
                m->vertices.emplace_back(p.x, y, p.y);
                m->normals.push_back(normal);
                m->uv.emplace_back(0.5f + p.x / (2 * r), 0.5f + p.y / (2 * r));
            }
        auto at = [&](int k, size_t i) { return k == 0 ? centre : centre + 1 + uint32_t((k - 1) * n + i % n); };
        for (int k = 0; k < rings; ++k)
            for (size_t i = 0; i < n; ++i) {
                if (k == 0) {
                    AddTri(*m, centre, at(1, i), at(1, i + 1), normal);
                } else {
                    AddTri(*m, at(k, i), at(k + 1, i), at(k + 1, i + 1), normal);
                    AddTri(*m, at(k, i), at(k + 1, i + 1), at(k, i + 1), normal);
                }
            }
    }
    return Finish(m, name);
}

}  // namespace

MeshPtr StandInSticker() {
    return Cached(500, [] { return Star(0.0135f, 6, true, "Sticker"); });
}

MeshPtr StandInStickerMask() {
    return Cached(501, [] { return Star(0.013f, 1, false, "StickerMask"); });
}

MeshPtr StandInHoleMark() {
    return Cached(502, [] {
        // A thin coin facing -x, held just off the heel so its rim clears the curve.
        MeshPtr coin = primitives::CreateCylinder(0.0037f, 0.0037f, 0.0005f, 24, true);
        for (auto& v : coin->vertices) v = Vec3(-v.y - 0.0012f, v.x, v.z);
        for (auto& n : coin->normals) n = Vec3(-n.y, n.x, n.z);
        coin->MarkChanged();
        return coin;
    });
}

// ---------------------------------------------------------------- tools

MeshPtr StandInBrush() {
    return Cached(600, [] {
        auto m = std::make_shared<Mesh>();
        auto part = [&](const std::vector<Vec2>& profile) {
            uint32_t first = uint32_t(m->indices.size());
            Append(*m, *primitives::CreateRevolved(profile, 20, true));
            m->subMeshes.push_back({first, uint32_t(m->indices.size()) - first});
        };
        // 0 handle: a lacquered stick with a rounded end.
        part({{0.0046f, 0.036f}, {0.0054f, 0.06f}, {0.0058f, 0.1f}, {0.0046f, 0.15f},
              {0.0032f, 0.158f}, {0, 0.161f}});
        // 1 ferrule.
        part({{0.0044f, 0.017f}, {0.0049f, 0.02f}, {0.0049f, 0.034f}, {0.0046f, 0.037f}});
        // 2 head: full bristles to a soft point.
        part({{0, 0}, {0.0022f, 0.0025f}, {0.004f, 0.008f}, {0.0047f, 0.014f}, {0.0045f, 0.019f}});
        MeshPtr out = Finish(m, "Brush");
        return out;
    });
}

MeshPtr StandInTweezers() {
    return Cached(601, [] {
        auto m = std::make_shared<Mesh>();
        for (int side = -1; side <= 1; side += 2) {
            float s = float(side);
            // Tip, a short bent part and the long arm; the arms join at the top.
            AddBox(*m, Vec3(s * 0.0042f, 0.006f, 0), Vec3(0.0016f, 0.013f, 0.0032f), Vec3(0, 0, -s * 4));
            AddBox(*m, Vec3(s * 0.0062f, 0.055f, 0), Vec3(0.0022f, 0.088f, 0.0046f), Vec3(0, 0, s * 2.2f));
        }
        AddBox(*m, Vec3(0, 0.1f, 0), Vec3(0.0095f, 0.012f, 0.0052f), Vec3(0));
        return Finish(m, "Tweezers");
    });
}

MeshPtr StandInGem() {
    return Cached(602, [] {
        auto m = std::make_shared<Mesh>();
        const int n = 16;
        std::vector<Vec3> girdle, table;
        for (int i = 0; i < n; ++i) {
            float a = 2 * kPi * i / n;
            girdle.emplace_back(0.5f * std::cos(a), 0, 0.5f * std::sin(a));
        }
        for (int i = 0; i < 8; ++i) {
            float a = 2 * kPi * (i + 0.5f) / 8;
            table.emplace_back(0.29f * std::cos(a), 0.17f, 0.29f * std::sin(a));
        }
        auto add = [&](Vec3 a, Vec3 b, Vec3 c) {
            uint32_t i = uint32_t(m->vertices.size());
            m->vertices.insert(m->vertices.end(), {a, b, c});
            AddTri(*m, i, i + 1, i + 2, (a + b + c) / 3.f - Vec3(0, -0.05f, 0));
        };
        // Table.
        for (int i = 1; i + 1 < 8; ++i) {
            uint32_t k = uint32_t(m->vertices.size());
            m->vertices.insert(m->vertices.end(), {table[0], table[i], table[i + 1]});
            AddTri(*m, k, k + 1, k + 2, Vec3(0, 1, 0));
        }
        // Crown: star and kite facets between the table and the girdle.
        for (int i = 0; i < 8; ++i) {
            Vec3 t0 = table[i], t1 = table[(i + 1) % 8];
            Vec3 g0 = girdle[(2 * i + 1) % n], g1 = girdle[(2 * i + 2) % n], g2 = girdle[(2 * i + 3) % n];
            add(t0, g0, g1);
            add(t0, g1, t1);
            add(t1, g1, g2);
        }
        // Pavilion down to the culet.
        const Vec3 culet(0, -0.43f, 0);
        for (int i = 0; i < n; ++i) add(girdle[i], culet, girdle[(i + 1) % n]);
        MeshPtr out = Finish(m, "Gem");
        primitives::MakeFlatShaded(*out);
        return out;
    });
}

MeshPtr StandInDropMarker() {
    return Cached(603, [] {
        auto m = std::make_shared<Mesh>();
        AddTube(*m, Ring(Vec3(0), Vec3(0.006f, 0, 0), Vec3(0, 0, 0.006f), 32), 0.0009f, true, 6);
        return Finish(m, "DropMarker");
    });
}

// ---------------------------------------------------------------- heel

MeshPtr FitCarvedHeel(const platform::Node* carved, float height) {
    if (!carved) return nullptr;
    auto* filter = carved->GetComponentInChildren<platform::MeshFilter>(true);
    if (!filter || !filter->sharedMesh || filter->sharedMesh->vertices.empty()) return nullptr;
    auto m = std::make_shared<Mesh>(*filter->sharedMesh);
    m->subMeshes.clear();
    auto [lo, hi] = m->Bounds();
    const float span = hi.y - lo.y;
    if (span <= 0) return nullptr;
    // Which end is wider: a heel stands on its narrow tip.
    float topR = 0, bottomR = 0;
    for (const Vec3& v : m->vertices) {
        float r = glm::length(Vec2(v.x - (lo.x + hi.x) / 2, v.z - (lo.z + hi.z) / 2));
        if (v.y > hi.y - 0.15f * span) topR = std::max(topR, r);
        if (v.y < lo.y + 0.15f * span) bottomR = std::max(bottomR, r);
    }
    const bool flip = bottomR > topR;
    const Vec3 mid((lo.x + hi.x) / 2, 0, (lo.z + hi.z) / 2);
    const float s = height / span;
    // A quarter turn about y (+z to +x) after the stand-up; both keep the faces' winding.
    auto turn = [](Vec3 v) { return Vec3(v.z, v.y, -v.x); };
    for (size_t i = 0; i < m->vertices.size(); ++i) {
        Vec3 v = m->vertices[i] - mid;
        v.y = flip ? hi.y - m->vertices[i].y : m->vertices[i].y - lo.y;
        if (flip) v.z = -v.z;  // a half turn about x
        m->vertices[i] = turn(v * s);
        if (i < m->normals.size()) {
            Vec3 n = m->normals[i];
            if (flip) n = Vec3(n.x, -n.y, -n.z);
            m->normals[i] = turn(n);
        }
    }
    m->MarkChanged();
    return m;
}

MeshPtr StandInHeel(float height) {
    MeshPtr m = primitives::CreateRevolved({{0.0045f, 0}, {0.0055f, 0.3f}, {0.008f, 0.6f}, {0.013f, 0.85f},
                                            {0.016f, 1}},
                                           24, true);
    for (auto& v : m->vertices) v.y *= height;
    m->RecalculateNormals();
    m->MarkChanged();
    return m;
}

float HeelRadiusAt(const Mesh& heel, float y, Vec3 direction) {
    // The heel's support in that direction, over where its triangles' edges cross y.
    Vec3 dir = glm::normalize(Vec3(direction.x, 0, direction.z));
    float best = 0;
    for (size_t i = 0; i + 2 < heel.indices.size(); i += 3)
        for (int e = 0; e < 3; ++e) {
            const Vec3& a = heel.vertices[heel.indices[i + e]];
            const Vec3& b = heel.vertices[heel.indices[i + (e + 1) % 3]];
            if ((a.y - y) * (b.y - y) > 0 || a.y == b.y) continue;
            Vec3 p = glm::mix(a, b, (y - a.y) / (b.y - a.y));
            best = std::max(best, glm::dot(Vec3(p.x, 0, p.z), dir));
        }
    return best;
}

}  // namespace content::play::models
