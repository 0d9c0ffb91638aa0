// The four cut gems for the gem shader, each a real faceted stone: a round brilliant, a
// heart, an oval (both brilliant-cut from their outlines) and an emerald-cut step stone.
// The shader finds the facets from the triangles, so every facet has its own vertices.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/models/model_art.h"
#include "content/models/shoe_models.h"
#include "content/models/tool_models.h"

namespace content::models {

using namespace platform::model;

namespace {

// Adds the triangle a-b-c facing away from the gem's middle (flat: own vertices).
void Facet(Shape& s, Vec3 a, Vec3 b, Vec3 c) {
    Vec3 n = glm::cross(b - a, c - a);
    const Vec3 mid = (a + b + c) / 3.f;
    if (glm::dot(n, mid - Vec3(0, mid.y * 0.3f, 0)) < 0) std::swap(b, c);
    n = glm::normalize(glm::cross(b - a, c - a));
    const uint32_t i = s.AddVertex(a, n), j = s.AddVertex(b, n), k = s.AddVertex(c, n);
    s.AddTriangle(i, j, k);
}
void Facet(Shape& s, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    Facet(s, a, b, c);
    Facet(s, a, c, d);
}

// A brilliant cut over a girdle outline r(angle) (outline(a) gives the girdle point at
// angle a, in x-z): a table, star and kite facets and upper girdle facets on the crown, a
// thin girdle, pavilion mains and lower girdle facets down to the culet. `mains` is the
// number of kites (8 for a round stone).
Shape Brilliant(const std::function<Vec2(float)>& outline, int mains, float table, float crown,
                float pavilion) {
    const float girdle = 0.012f * kGemSize;
    auto at = [&](float a, float scale, float y) {
        Vec2 p = outline(a) * scale;
        return Vec3(p.x, y, p.y);
    };
    const float step = 2 * kPi / mains;
    Shape s;
    std::vector<Vec3> T, M, G, Gl, Q;
    for (int k = 0; k < mains; ++k) {
        T.push_back(at(k * step, table, crown));
        M.push_back(at((k + 0.5f) * step, 0.5f * (1 + table) + 0.05f, crown * 0.45f));
        Q.push_back(at((k + 0.5f) * step, 0.52f, -pavilion * 0.58f));
    }
    for (int j = 0; j < 2 * mains; ++j) {
        G.push_back(at(j * step / 2, 1, girdle));
        Gl.push_back(at(j * step / 2, 1, -girdle));
    }
    const Vec3 top(0, crown, 0), culet(0, -pavilion, 0);
    const int g = 2 * mains;
    for (int k = 0; k < mains; ++k) {
        const int k1 = (k + 1) % mains, km = (k + mains - 1) % mains;
        Facet(s, top, T[k], T[k1]);                            // table
        Facet(s, T[k], T[k1], M[k]);                           // star
        Facet(s, T[k], M[km], G[2 * k], M[k]);                 // kite
        Facet(s, M[k], G[2 * k], G[(2 * k + 1) % g]);          // upper girdle
        Facet(s, M[k], G[(2 * k + 1) % g], G[(2 * k + 2) % g]);
        Facet(s, Gl[2 * k], Q[k], culet, Q[km]);               // pavilion main
        Facet(s, Gl[2 * k], Gl[(2 * k + 1) % g], Q[k]);        // lower girdle
        Facet(s, Gl[(2 * k + 1) % g], Gl[(2 * k + 2) % g], Q[k]);
    }
    for (int j = 0; j < g; ++j) Facet(s, G[j], Gl[j], Gl[(j + 1) % g], G[(j + 1) % g]);  // girdle
    return s;
}

// An emerald cut: a rectangle with cut corners, stepped down from the table in rings,
// the pavilion stepped down to a keel.
Shape EmeraldCut() {
    const float w = 0.5f * kGemSize * 0.78f, l = 0.5f * kGemSize, corner = 0.26f * kGemSize * 0.5f;
    // The outline's eight corners, round from +x (the stone's length along x).
    const std::vector<Vec2> outline = {{l, w - corner},  {l - corner, w},  {-l + corner, w},
                                       {-l, w - corner}, {-l, -w + corner}, {-l + corner, -w},
                                       {l - corner, -w}, {l, -w + corner}};
    auto ring = [&](float scale, float y, float keel = 1) {
        std::vector<Vec3> r;
        for (Vec2 p : outline) r.emplace_back(p.x * scale, y, p.y * scale * keel);
        return r;
    };
    const float girdle = 0.012f * kGemSize;
    const std::vector<std::vector<Vec3>> rings = {
        ring(0.64f, 0.2f * kGemSize),  ring(0.78f, 0.16f * kGemSize),  ring(0.9f, 0.095f * kGemSize),
        ring(1, girdle),               ring(1, -girdle),               ring(0.82f, -0.13f * kGemSize),
        ring(0.6f, -0.25f * kGemSize), ring(0.36f, -0.34f * kGemSize, 0.35f),
        ring(0.3f, -0.38f * kGemSize, 0.02f)};
    Shape s;
    const Vec3 top(0, 0.2f * kGemSize, 0);
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) Facet(s, top, rings[0][i], rings[0][(i + 1) % n]);
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (size_t i = 0; i < n; ++i)
            Facet(s, rings[r][i], rings[r + 1][i], rings[r + 1][(i + 1) % n], rings[r][(i + 1) % n]);
    // The keel: the last, nearly flat ring closed underneath.
    const Vec3 keel(0, rings.back()[0].y, 0);
    for (size_t i = 0; i < n; ++i) Facet(s, keel, rings.back()[(i + 1) % n], rings.back()[i]);
    return s;
}

Vec2 Round(float a) {
    return Vec2(std::cos(a), std::sin(a)) * (0.5f * kGemSize);
}

Vec2 Oval(float a) {
    return Vec2(std::cos(a) * 0.5f, std::sin(a) * 0.36f) * kGemSize;
}

// A heart, its notch towards +x (the top once set) and its point towards -x, by angle
// round its middle: the classic curve, sampled and looked up by angle.
Vec2 Heart(float a) {
    static const std::vector<Vec2> curve = [] {
        std::vector<Vec2> c;
        for (int i = 0; i < 720; ++i) {
            const float t = 2 * kPi * i / 720;
            const float x = 16 * std::pow(std::sin(t), 3.f);
            const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
            c.emplace_back(y + 2.5f, x);  // the notch up the curve's y, turned onto +x
        }
        return c;
    }();
    // The curve point whose direction is nearest to a.
    const Vec2 d(std::cos(a), std::sin(a));
    Vec2 best = curve[0];
    float bestDot = -2;
    for (const Vec2& p : curve) {
        const float dot = glm::dot(glm::normalize(p), d);
        if (dot > bestDot) {
            bestDot = dot;
            best = p;
        }
    }
    return best * (0.5f * kGemSize / 16.f);  // 32 across at its widest
}

struct GemSpec {
    const char* name;
    Color color;
    float fire;
};

constexpr GemSpec kGems[kGemKinds] = {
    {"Diamond1", Color::Hex(0xE8F1FF), 0.7f},  // clear round brilliant
    {"Diamond2", Color::Hex(0xFF7AB6), 0.3f},  // pink heart
    {"Diamond3", Color::Hex(0x9A86FF), 0.35f}, // violet oval
    {"Diamond4", Color::Hex(0x4FD8C0), 0.3f},  // aqua emerald cut
};

Model Gem(int kind) {
    Shape s;
    switch (kind) {
        case 1: s = Brilliant(Round, 8, 0.56f, 0.17f * kGemSize, 0.43f * kGemSize); break;
        case 2: s = Brilliant(Heart, 10, 0.5f, 0.16f * kGemSize, 0.42f * kGemSize); break;
        case 3: s = Brilliant(Oval, 8, 0.55f, 0.16f * kGemSize, 0.4f * kGemSize); break;
        default: s = EmeraldCut(); break;
    }
    const GemSpec& g = kGems[kind - 1];
    Model m;
    m.Add("Stone", s,
          Surface{.shader = "Atelier/Gem",
                  .color = g.color,
                  .floats = {{"_Fire", g.fire}, {"_Sparkle", 1}, {"_SparkleSpeed", 0.8f}}});
    return m;
}

}  // namespace

Color GemColor(int kind) {
    return kGems[std::clamp(kind, 1, kGemKinds) - 1].color;
}

void RegisterGemModels() {
    for (int kind = 1; kind <= kGemKinds; ++kind)
        ModelLibrary::Register(kGems[kind - 1].name, [kind] { return Gem(kind); }, "Gems");
}

}  // namespace content::models
