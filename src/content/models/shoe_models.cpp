// The three shoes, built over a "last" (the foot form a shoe is made on): a plan outline,
// a footbed rising from the ball to the heel seat and a height over it. The upper is the
// last's surface up to its top line, the lining the same a little inside, the sole the
// outline's slab under the footbed, the heel the heel profile turned round its axis.
//
// Sections: designs · the last · upper and lining · straps · sole · heel and holes ·
// sticker · a shoe · registration.
#include "content/models/shoe_models.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/models/heel_profiles.h"
#include "content/models/model_art.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace content::models {

using platform::Quat;
using namespace platform::model;

namespace {

// ------------------------------------------------------------------ designs

// A strap on the last: waypoints (t along the shoe, sigma around it: -1 the -z sole
// edge, 0 over the top, +1 the +z sole edge), its width and whether it lies over another.
struct StrapSpec {
    std::vector<Vec2> waypoints;
    float width = 0.007f;
    float lift = 0;  // extra distance off the foot, where it crosses another strap
};

struct Design {
    float toeX, backX;
    float margin;        // the sole reaches this far beyond the upper
    Curve width;         // half width of the footbed outline over t (0 toe, 1 back)
    Curve height;        // the last's height over the footbed, at the middle
    Curve bottom;        // the sole's underside
    Curve thickness;     // the sole's thickness
    float round;         // exponent of the last's cross-section (< 1: fuller sides)
    float throat;        // t where the top line opens (> 1: no closed upper)
    Curve topline;       // height of the top line, as a share of the last's, from the throat
    float heelRound;     // exponent of the heel's cross-section (< 1: a block)
    float toePoint;      // t of SoleToe
    float ballPoint;     // t of SoleBall
    std::vector<StrapSpec> straps;
    bool ankleStrap;     // a strap round the ankle held by a strap up the back
};

const ShoeSpec kSpecs[kShoeModelCount] = {
    {"Shoe1", "classic pump, stiletto heel", 0.213f, 0.0995f, 5, Vec3(0, 0, -1), true,
     content::palette::kLeatherPink},
    {"Shoe2", "strappy sandal, open toe, slim heel", 0.198f, 0.0895f, 6, Vec3(0, 0, 1), false,
     content::palette::kButter},
    {"Shoe3", "ankle-strap platform, block heel", 0.201f, 0.080f, 6, Vec3(1, 0, 0), false,
     content::palette::kMint},
};

const Design& DesignOf(int model) {
    static const Design designs[kShoeModelCount] = {
        // 1: a pump. A long pointed toe, a low-cut side, the back rising to a firm counter.
        {-0.128f, 0.085f, 0.0018f,
         Curve{{0, 0},
               {0.006f, 0.0042f},
               {0.03f, 0.0105f},
               {0.08f, 0.0185f},
               {0.16f, 0.0265f},
               {0.26f, 0.0332f},
               {0.34f, 0.0342f},
               {0.46f, 0.031f},
               {0.62f, 0.0265f},
               {0.78f, 0.0245f},
               {0.9f, 0.0222f},
               {0.96f, 0.017f},
               {0.99f, 0.009f},
               {1, 0}},
         Curve{{0, 0},
               {0.006f, 0.0045f},
               {0.04f, 0.0105f},
               {0.1f, 0.0165f},
               {0.2f, 0.0235f},
               {0.3f, 0.0305f},
               {0.4f, 0.04f},
               {0.5f, 0.052f},
               {0.62f, 0.066f},
               {0.75f, 0.078f},
               {0.9f, 0.085f},
               {1, 0.086f}},
         Curve{{0, 0.0042f},
               {0.08f, 0.0012f},
               {0.18f, 0},
               {0.32f, 0},
               {0.42f, 0.009f},
               {0.52f, 0.031f},
               {0.62f, 0.059f},
               {0.72f, 0.081f},
               {0.79f, 0.0925f},
               {0.83f, 0.095f},
               {1, 0.095f}},
         Curve{{0, 0.0055f}, {0.33f, 0.0055f}, {0.45f, 0.0045f}, {1, 0.0045f}}, 0.72f, 0.4f,
         Curve{{0.4f, 1},
               {0.412f, 0.8f},
               {0.44f, 0.64f},
               {0.5f, 0.52f},
               {0.62f, 0.43f},
               {0.74f, 0.44f},
               {0.86f, 0.53f},
               {0.95f, 0.63f},
               {1, 0.67f}},
         1.0f, 0.08f, 0.3f, {}, false},
        // 2: a strappy sandal. A round open toe under a band, two straps crossing over the
        // instep, a slingback round the heel, a thin sole.
        {-0.115f, 0.083f, 0.0022f,
         Curve{{0, 0},
               {0.006f, 0.0068f},
               {0.03f, 0.0148f},
               {0.08f, 0.0228f},
               {0.16f, 0.0298f},
               {0.26f, 0.0342f},
               {0.34f, 0.0348f},
               {0.46f, 0.031f},
               {0.62f, 0.0268f},
               {0.78f, 0.025f},
               {0.9f, 0.023f},
               {0.96f, 0.0175f},
               {0.99f, 0.009f},
               {1, 0}},
         Curve{{0, 0},
               {0.008f, 0.006f},
               {0.04f, 0.0125f},
               {0.1f, 0.0175f},
               {0.2f, 0.024f},
               {0.3f, 0.031f},
               {0.4f, 0.041f},
               {0.5f, 0.053f},
               {0.62f, 0.066f},
               {0.75f, 0.077f},
               {0.9f, 0.084f},
               {1, 0.085f}},
         Curve{{0, 0.0035f},
               {0.08f, 0.001f},
               {0.16f, 0},
               {0.33f, 0},
               {0.42f, 0.0085f},
               {0.52f, 0.029f},
               {0.62f, 0.054f},
               {0.72f, 0.0735f},
               {0.8f, 0.083f},
               {0.84f, 0.085f},
               {1, 0.085f}},
         Curve{{0, 0.0055f}, {0.33f, 0.0055f}, {0.45f, 0.0045f}, {1, 0.0045f}}, 0.72f, 2.0f,
         Curve(1), 1.0f, 0.06f, 0.3f,
         {
             // Two straps over the toes, a little slanted, the front one the wider.
             {{{0.13f, -1.05f}, {0.118f, -0.55f}, {0.108f, 0}, {0.118f, 0.55f}, {0.13f, 1.05f}},
              0.009f},
             {{{0.215f, -1.05f}, {0.205f, -0.55f}, {0.195f, 0}, {0.205f, 0.55f}, {0.215f, 1.05f}},
              0.0065f},
             // Two straps crossing over the instep; the second lies over the first.
             {{{0.28f, -1.05f}, {0.345f, 0}, {0.43f, 1.05f}}, 0.0065f},
             {{{0.28f, 1.05f}, {0.345f, 0}, {0.43f, -1.05f}}, 0.0065f, 0.0026f},
         },
         false},
        // 3: an ankle-strap platform. A round toe on a thick platform, a high vamp, a closed
        // back with a strap up to the ankle, a block heel.
        {-0.118f, 0.083f, 0.0024f,
         Curve{{0, 0},
               {0.006f, 0.0085f},
               {0.03f, 0.0175f},
               {0.08f, 0.0255f},
               {0.16f, 0.0318f},
               {0.26f, 0.0355f},
               {0.34f, 0.0362f},
               {0.46f, 0.0325f},
               {0.62f, 0.028f},
               {0.78f, 0.026f},
               {0.9f, 0.024f},
               {0.96f, 0.018f},
               {0.99f, 0.0095f},
               {1, 0}},
         Curve{{0, 0},
               {0.008f, 0.0075f},
               {0.04f, 0.0158f},
               {0.1f, 0.0215f},
               {0.2f, 0.027f},
               {0.3f, 0.033f},
               {0.45f, 0.046f},
               {0.6f, 0.062f},
               {0.75f, 0.076f},
               {0.9f, 0.084f},
               {1, 0.085f}},
         Curve{{0, 0.0032f},
               {0.05f, 0.0006f},
               {0.1f, 0},
               {0.36f, 0},
               {0.44f, 0.012f},
               {0.54f, 0.0305f},
               {0.64f, 0.0505f},
               {0.74f, 0.0665f},
               {0.8f, 0.074f},
               {0.82f, 0.075f},
               {1, 0.075f}},
         Curve{{0, 0.019f}, {0.34f, 0.019f}, {0.46f, 0.008f}, {0.56f, 0.005f}, {1, 0.005f}},
         0.68f, 0.46f,
         Curve{{0.46f, 1},
               {0.472f, 0.84f},
               {0.5f, 0.72f},
               {0.58f, 0.6f},
               {0.7f, 0.56f},
               {0.82f, 0.6f},
               {0.92f, 0.66f},
               {1, 0.69f}},
         0.55f, 0.05f, 0.3f, {}, true},
    };
    return designs[std::clamp(model, 1, kShoeModelCount) - 1];
}

// ------------------------------------------------------------------ the last

class Last {
public:
    explicit Last(const Design& d) : d(d) {}

    float X(float t) const { return d.toeX + t * (d.backX - d.toeX); }
    float Footbed(float t) const { return d.bottom(t) + d.thickness(t); }
    float Width(float t) const { return std::max(0.f, d.width(t)); }
    float Height(float t) const { return std::max(0.f, d.height(t)); }

    // A point of the last's surface at t, `a` up its side (0 the sole edge, 1 the middle
    // of the top) on side -1 (-z) or +1, drawn in by `inset`.
    Vec3 At(float t, float a, float side, float inset = 0) const {
        const float phi = (1 - a) * kPi / 2;
        const float w = std::max(0.f, Width(t) - inset);
        const float h = std::max(0.f, Height(t) - inset);
        const float up = SignedPow(std::cos(phi), d.round);
        // The heel cup: its top leans in over the wearer's heel, so the back curves.
        const float lean = 0.0075f * Smoothstep(0.8f, 1.f, t) * up * up;
        // And it narrows towards its top, round the back of the wearer's heel.
        const float hug = 1 - 0.3f * Smoothstep(0.55f, 1.f, t) * up * up;
        return {X(t) - lean, Footbed(t) - 0.0008f + inset * 0.4f + h * up,
                side * w * hug * SignedPow(std::sin(phi), d.round)};
    }
    // Around the last: sigma -1 is the -z sole edge, 0 the top, +1 the +z sole edge.
    Vec3 Around(float t, float sigma, float inset = 0) const {
        sigma = std::clamp(sigma, -1.f, 1.f);
        return At(t, 1 - std::abs(sigma), sigma < 0 ? -1.f : 1.f, inset);
    }
    Vec3 Normal(float t, float sigma) const {
        const float e = 1e-3f;
        Vec3 dt = Around(std::min(t + e, 1.f), sigma) - Around(std::max(t - e, 0.f), sigma);
        Vec3 ds = Around(t, sigma + e) - Around(t, sigma - e);
        Vec3 n = glm::cross(dt, ds);
        const Vec3 out = Around(t, sigma) - Inside(t);
        if (glm::dot(n, out) < 0) n = -n;
        const float len = glm::length(n);
        return len > 1e-9f ? n / len : Vec3(0, 1, 0);
    }
    // A point inside the last near t: faces turn away from it.
    Vec3 Inside(float t) const { return {X(t), Footbed(t) + Height(t) * 0.3f, 0}; }

    // How far up its side the top line runs at t (1: closed over the top).
    float TopA(float t) const {
        if (t < d.throat) return 1;
        const float f = d.topline(t);
        if (f >= 1) return 1;
        const float phi = std::acos(std::pow(std::max(f, 0.f), 1 / d.round));
        return 1 - phi / (kPi / 2);
    }
    // sigma of the point `h` above the footbed on a side.
    float SigmaAt(float t, float h, float side) const {
        const float H = std::max(Height(t), 1e-5f);
        const float f = std::clamp(h / H, 0.f, 1.f);
        const float phi = std::acos(std::pow(f, 1 / d.round));
        return side * (phi / (kPi / 2));
    }

    const Design& d;
};

// ------------------------------------------------------------------ upper and lining

constexpr int kRows = 84;      // along the shoe
constexpr int kColumns = 26;   // up each side

float RowT(int i, float from = 0, int count = kRows) {
    // Closer rows at the toe, where the upper turns fastest.
    float u = float(i) / count;
    u = 0.82f * u + 0.18f * u * u;
    return from + (1 - from) * u;
}

// The rows of the upper (inset 0) or the lining, each running up the -z side and down
// the +z side: 2 * (kColumns + 1) points. Columns keep their place up the side; past the
// top line they stop on it, so the rows stay evenly spaced however low the line runs.
std::vector<std::vector<Vec3>> ShellRows(const Last& last, float from, float inset, int count) {
    std::vector<std::vector<Vec3>> rows;
    for (int i = 0; i <= count; ++i) {
        const float t = RowT(i, from, count);
        const float top = last.TopA(t);
        std::vector<Vec3> row;
        for (int j = 0; j <= kColumns; ++j)
            row.push_back(last.At(t, std::min(float(j) / kColumns, top), -1, inset));
        for (int j = kColumns; j >= 0; --j)
            row.push_back(last.At(t, std::min(float(j) / kColumns, top), 1, inset));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The upper's unrolled layout, in metres: across, the distance round the section from
// the middle of the top (negative on the -z side); along, the mean distance between
// neighbouring rows. Both are true lengths, so the texel density comes out even, and each
// row is one straight line of the atlas, so no chart folds over another.
void UnrollUpper(const Last& last, const std::vector<std::vector<Vec3>>& rows, Shape& upper) {
    const size_t cols = rows[0].size();
    std::vector<Vec2> uv(rows.size() * cols);
    float along = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const float t = RowT(static_cast<int>(i));
        const float top = last.TopA(t);
        if (i > 0) {
            // Weighted by how much of the row each column stands for.
            float sum = 0, weight = 0;
            for (size_t j = 0; j < cols; ++j) {
                const float w = (j > 0 ? glm::length(rows[i][j] - rows[i][j - 1]) : 0.f) +
                                (j + 1 < cols ? glm::length(rows[i][j + 1] - rows[i][j]) : 0.f);
                sum += w * glm::length(rows[i][j] - rows[i - 1][j]);
                weight += w;
            }
            along += weight > 0 ? sum / weight : glm::length(rows[i][0] - rows[i - 1][0]);
        }
        // Arc length up the section from the sole edge, finely sampled once per row.
        constexpr int kSteps = 96;
        float arc[kSteps + 1] = {0};
        Vec3 prev = last.At(t, 0, 1);
        for (int k = 1; k <= kSteps; ++k) {
            Vec3 p = last.At(t, float(k) / kSteps, 1);
            arc[k] = arc[k - 1] + glm::length(p - prev);
            prev = p;
        }
        auto arcTo = [&](float a) {
            const float f = std::clamp(a, 0.f, 1.f) * kSteps;
            const int k = std::min(static_cast<int>(f), kSteps - 1);
            return arc[k] + (arc[k + 1] - arc[k]) * (f - k);
        };
        const float quarter = arcTo(1);
        for (size_t j = 0; j < cols; ++j) {
            const bool left = j <= static_cast<size_t>(kColumns);
            const int c = left ? static_cast<int>(j) : static_cast<int>(2 * kColumns + 1 - j);
            const float across = quarter - arcTo(std::min(float(c) / kColumns, top));
            uv[i * cols + j] = Vec2(left ? -across : across, along);
        }
    }
    upper.uv = uv;
}

Shape BuildShell(const Last& last, bool lining, std::vector<std::vector<Vec3>>* rowsOut) {
    const float from = lining ? std::max(0.f, last.d.throat - 0.14f) : 0;
    auto rows = ShellRows(last, from, lining ? 0.0016f : 0, lining ? kRows / 2 : kRows);
    // Leave out the quads across the opening (the empty ones where the two sides meet over
    // the closed toe) and those squeezed to nothing on the top line.
    auto skip = [&rows](int i, int j) {
        if (j == kColumns) return true;
        const Vec3 a = rows[i][j], b = rows[i + 1][j], c = rows[i + 1][j + 1], d = rows[i][j + 1];
        const float area = glm::length(glm::cross(c - a, d - b));
        return area < 1e-11f;
    };
    Shape s = GridSurface(
        rows, false,
        [&](Vec3 p) {
            float t = std::clamp((p.x - last.d.toeX) / (last.d.backX - last.d.toeX), 0.f, 1.f);
            Vec3 in = last.Inside(t);
            return lining ? p + (p - in) : in;
        },
        skip);
    if (rowsOut) *rowsOut = std::move(rows);
    return s;
}

// The top line's loop, half-way between the upper and the lining, for the piping.
std::vector<Vec3> TopLine(const Last& last) {
    std::vector<Vec3> left, right;
    float throatRow = -1;
    for (int i = 0; i <= kRows; ++i) {
        const float t = RowT(i);
        const float top = last.TopA(t);
        if (top >= 1) {
            throatRow = t;
            continue;
        }
        left.push_back((last.At(t, top, -1) + last.At(t, top, -1, 0.0016f)) * 0.5f);
        right.push_back((last.At(t, top, 1) + last.At(t, top, 1, 0.0016f)) * 0.5f);
    }
    std::vector<Vec3> loop(left.rbegin(), left.rend());
    if (throatRow >= 0) loop.push_back((last.At(throatRow, 1, -1) + last.At(throatRow, 1, -1, 0.0016f)) * 0.5f);
    loop.insert(loop.end(), right.begin(), right.end() - 1);  // the back point is shared
    return loop;
}

// ------------------------------------------------------------------ straps

// A strap's centre line, lying on the last (lifted by half its thickness), its ends
// running on down into the sole.
std::vector<Vec3> StrapPath(const Last& last, const StrapSpec& spec, float thickness) {
    std::vector<Vec3> points;
    const auto& w = spec.waypoints;
    for (size_t k = 0; k + 1 < w.size(); ++k) {
        const int steps = 14;
        for (int s = (k == 0 ? 0 : 1); s <= steps; ++s) {
            Vec2 p = glm::mix(w[k], w[k + 1], float(s) / steps);
            float off = thickness * 0.5f + 0.0005f;
            // Lifted over the strap it crosses, most at the middle of its run.
            if (spec.lift > 0) off += spec.lift * std::max(0.f, 1 - std::abs(p.y) * 2.5f);
            points.push_back(last.Around(p.x, p.y) + last.Normal(p.x, p.y) * off);
        }
    }
    // Past the sole edge the strap tucks down under the footbed.
    Vec3 a = points.front(), b = points.back();
    points.insert(points.begin(), a + Vec3(0, -0.004f, 0));
    points.push_back(b + Vec3(0, -0.004f, 0));
    return points;
}

// A strap lofted along its path, its uv unrolled in metres (round the section, along it).
Shape StrapShape(const std::vector<Vec3>& path, Vec3 firstNormal, float width, float thickness,
                 bool closed = false) {
    Spline spline(path, closed);
    const Outline section = Outline::RoundedRect({width, thickness}, thickness * 0.45f, 2);
    Shape s = Loft(spline, section,
                   {.rings = std::max(24, static_cast<int>(spline.Length() / 0.0025f)),
                    .up = firstNormal,
                    .caps = false,  // the ends are buried in the sole or under another strap
                    .creaseAngle = 70});
    const float round = 2 * (width + thickness);
    for (Vec2& t : s.uv) t = Vec2(t.x * round, t.y * spline.Length());
    return s;
}

// ------------------------------------------------------------------ sole

Shape BuildSole(const Last& last, int model) {
    const Design& d = last.d;
    const float m = d.margin;
    // Rows by x: a few close ones round each end, where the outline turns.
    std::vector<float> xs;
    const int ends = 5, body = 64;
    for (int k = 0; k < ends; ++k) xs.push_back(d.toeX - m * std::cos(k * kPi / 2 / ends));
    for (int k = 0; k <= body; ++k) xs.push_back(d.toeX + (d.backX - d.toeX) * k / body);
    for (int k = ends - 1; k >= 0; --k) xs.push_back(d.backX + m * std::cos(k * kPi / 2 / ends));

    std::vector<std::vector<Vec3>> rows;
    for (float x : xs) {
        const float t = std::clamp((x - d.toeX) / (d.backX - d.toeX), 0.f, 1.f);
        const float beyond = std::max(d.toeX - x, x - d.backX);
        float w = last.Width(t) + m;
        if (beyond > 0) w *= std::sqrt(std::max(0.f, 1 - (beyond / m) * (beyond / m)));
        const float top = last.Footbed(t), low = d.bottom(t);
        const float r = std::min({0.0022f, (top - low) * 0.45f, w});
        // Round the section: bottom edge, corner, side, corner, top edge, and back.
        std::vector<Vec3> ring;
        auto corner = [&](Vec2 centre, float from) {
            for (int k = 0; k <= 3; ++k) {
                float a = from + k * kPi / 6;
                ring.emplace_back(x, centre.y + r * std::sin(a), centre.x + r * std::cos(a));
            }
        };
        const int flat = 6;
        for (int k = 0; k < flat; ++k)  // underside, -z to +z
            ring.emplace_back(x, low, -(w - r) + 2 * (w - r) * k / flat);
        corner({w - r, low + r}, -kPi / 2);
        corner({w - r, top - r}, 0);
        for (int k = 1; k < flat; ++k)  // footbed, +z to -z
            ring.emplace_back(x, top, (w - r) - 2 * (w - r) * k / flat);
        corner({-(w - r), top - r}, kPi / 2);
        corner({-(w - r), low + r}, kPi);
        ring.pop_back();  // meets the underside's first point
        rows.push_back(std::move(ring));
    }
    Shape sole = GridSurface(rows, true, [&](Vec3 p) {
        float t = std::clamp((p.x - d.toeX) / (d.backX - d.toeX), 0.f, 1.f);
        return Vec3(p.x, 0.5f * (last.Footbed(t) + d.bottom(t)), 0);
    });
    sole.SmoothNormals(50);
    // The footbed in blush; the sole's edge and underside a deep rose.
    const Color footbed = model == 2 ? Color::Hex(0xFFE6EC) : Color::Hex(0xFFDCE4);
    sole.PaintBy([&](Vec3 p, Vec3 n) {
        float t = std::clamp((p.x - d.toeX) / (d.backX - d.toeX), 0.f, 1.f);
        return n.y > 0.6f && p.y > last.Footbed(t) - 0.0004f ? footbed : kSoleRose;
    });
    return sole;
}

// ------------------------------------------------------------------ heel and holes

float HeelRound(int model) {
    return DesignOf(model).heelRound;
}

// The heel's surface at s (0 seat .. 1 tip) and angle a round its axis (0 towards +x, the
// back of the shoe), around its own axis.
Vec3 HeelPoint(const HeelProfile& p, float e, float s, float a) {
    const float c = std::cos(a), sn = std::sin(a);
    const float x = (c >= 0 ? p.BackAt(s) : p.FrontAt(s)) * SignedPow(c, e);
    const float z = p.SideAt(s) * SignedPow(sn, e);
    return {x, p.length * (1 - s), z};
}

Vec3 HeelNormal(const HeelProfile& p, float e, float s, float a) {
    const float h = 1e-3f;
    Vec3 da = HeelPoint(p, e, s, a + h) - HeelPoint(p, e, s, a - h);
    Vec3 ds = HeelPoint(p, e, std::min(s + h, 1.f), a) - HeelPoint(p, e, std::max(s - h, 0.f), a);
    Vec3 n = glm::cross(da, ds);
    Vec3 out = HeelPoint(p, e, s, a);
    out.y = 0;
    if (glm::dot(n, out) < 0) n = -n;
    return glm::normalize(n);
}

// The heel from s0 to s1, with a flat cap at the lower end when `foot` (the top lift) or
// a short collar up into the sole at the upper end otherwise.
Shape HeelPart(const HeelProfile& p, float e, float s0, float s1, bool lift) {
    const int around = 40, rows = lift ? 4 : 44;
    std::vector<std::vector<Vec3>> ring;
    auto row = [&](float s, float extraY) {
        std::vector<Vec3> r;
        for (int k = 0; k < around; ++k) r.push_back(HeelPoint(p, e, s, 2 * kPi * k / around) + Vec3(0, extraY, 0));
        ring.push_back(std::move(r));
    };
    if (!lift) row(0, 0.0018f);  // into the sole, so no seam shows under the seat
    for (int i = 0; i <= rows; ++i) {
        float u = float(i) / rows;
        if (!lift) u = 0.7f * u + 0.3f * u * u * u;  // closer near the seat, where it sweeps in
        row(s0 + (s1 - s0) * u, 0);
    }
    Shape s = GridSurface(ring, true, [&](Vec3 q) { return Vec3(0, q.y, 0); });
    // Close the lower end (the ground) and the upper one (inside the sole).
    for (int end = 0; end < 2; ++end) {
        const auto& r = end == 0 ? ring.front() : ring.back();
        Vec3 centre(0);
        for (const Vec3& q : r) centre += q;
        centre /= float(r.size());
        uint32_t c = s.AddVertex(centre);
        uint32_t first = static_cast<uint32_t>(s.positions.size());
        for (const Vec3& q : r) s.AddVertex(q);
        for (int k = 0; k < around; ++k) {
            uint32_t a = first + k, b = first + (k + 1) % around;
            Vec3 n = glm::cross(s.positions[a] - centre, s.positions[b] - centre);
            bool up = end == 0;
            if ((n.y > 0) == up)
                s.AddTriangle(c, a, b);
            else
                s.AddTriangle(c, b, a);
        }
    }
    return s;
}

struct HolePlace {
    Vec3 position;  // in the holder's frame (the heel's axis)
    float yaw;      // turns the hole's -x onto the heel's outward normal
    float size;     // gem width that fits there
};

std::vector<HolePlace> HolePlaces(int model) {
    const HeelProfile& p = HeelProfileOf(model);
    const ShoeSpec& spec = ShoeSpecOf(model);
    const float e = HeelRound(model);
    const Vec3 facing = glm::normalize(Vec3(spec.holeFacing.x, 0, spec.holeFacing.z));
    const float a = std::atan2(facing.z, facing.x);
    std::vector<HolePlace> out;
    const float low = 0.26f * p.length, high = p.length - 0.013f;
    for (int i = 0; i < spec.holes; ++i) {
        const float y = low + (high - low) * (spec.holes > 1 ? float(i) / (spec.holes - 1) : 0.5f);
        const float s = 1 - y / p.length;
        const Vec3 on = HeelPoint(p, e, s, a);
        Vec3 n = HeelNormal(p, e, s, a);
        n.y = 0;
        n = glm::normalize(n);
        const float r = glm::length(Vec2(on.x, on.z));
        // The row zig-zags a little across the face so it reads as set stones.
        const Vec3 across = glm::normalize(glm::cross(Vec3(0, 1, 0), n));
        const float sway = (i % 2 ? 1.f : -1.f) * std::min(r * 0.28f, 0.0024f);
        const float aSway = a + sway / std::max(r, 1e-3f);
        Vec3 at = HeelPoint(p, e, s, aSway);
        (void)across;
        HolePlace h;
        h.position = at + n * 0.0003f;
        h.yaw = std::atan2(n.z, -n.x) * platform::kRad2Deg;
        h.size = std::clamp(r * 1.15f, 0.0056f, 0.0095f);
        out.push_back(h);
    }
    return out;
}

// The empty-hole mark: a little gold setting with a dark cup, facing -x, for a gem of
// kGemSize (the hole's scale fits it to its own).
Shape HoleMark() {
    const float r = kGemSize * 0.5f;
    std::vector<Vec2> profile = {{0, -0.0008f},       {r * 1.02f, -0.0008f}, {r * 1.08f, 0.0001f},
                                 {r * 1.0f, 0.00085f}, {r * 0.86f, 0.0009f}, {r * 0.78f, 0.0004f},
                                 {r * 0.4f, 0.00005f}, {0, 0}};
    Shape mark = Revolve(profile, {.segments = 24, .creaseAngle = 50});
    mark.PaintBy([r](Vec3 p, Vec3) {
        float d = std::sqrt(p.x * p.x + p.z * p.z);
        return d > r * 0.8f ? Lerp(kGoldLight, kGoldDeep, 0.4f) : Lerp(kPlum, Color::Hex(0xB56A8A), 0.35f);
    });
    mark.Rotate({0, 0, 90});  // its face (+y) out along -x
    return mark;
}

// ------------------------------------------------------------------ sticker

// A soft five-pointed star of outer radius r at angle a.
float StarRadius(float a, float r) {
    const float k = 0.5f + 0.5f * std::cos(5 * (a - kPi / 2));
    return r * (0.56f + 0.44f * std::pow(k, 2.2f));
}

struct StickerFrame {
    Vec3 at, x, y, z;  // on the upper: origin and axes (y the normal, z up the side)
    Quat rotation;
};

StickerFrame StickerOn(const Last& last, float t, float sigma) {
    StickerFrame f;
    f.at = last.Around(t, sigma);
    f.y = last.Normal(t, sigma);
    // Up the side: towards the top of the last (sigma towards 0).
    Vec3 up = last.Around(t, sigma * 0.98f) - last.Around(t, sigma * 1.02f);
    f.z = glm::normalize(up - f.y * glm::dot(up, f.y));
    f.x = glm::cross(f.y, f.z);
    f.rotation = glm::quat_cast(glm::mat3(f.x, f.y, f.z));
    return f;
}

// The star laid on the upper round the frame: each point of the flat star is moved onto
// the last's surface and lifted by `lift`, in the frame's own axes. Two-sided when
// `thickness` > 0 (a sticker curls up and shows its back).
Shape StarOnUpper(const Last& last, const StickerFrame& f, float t0, float s0, float radius,
                  float lift, float thickness, Color face, Color rim) {
    const int rings = 8, around = 60;
    const float e = 1e-3f;
    const Vec3 dt = (last.Around(t0 + e, s0) - last.Around(t0 - e, s0)) / (2 * e);
    const Vec3 ds = (last.Around(t0, s0 + e) - last.Around(t0, s0 - e)) / (2 * e);
    // Local (x, z) on the tangent plane to (t, sigma) on the last.
    auto onSurface = [&](Vec2 q) {
        const Vec3 want = f.x * q.x + f.z * q.y;
        const float a = glm::dot(dt, dt), b = glm::dot(dt, ds), c = glm::dot(ds, ds);
        const float px = glm::dot(want, dt), py = glm::dot(want, ds), det = a * c - b * b;
        const float dT = (c * px - b * py) / det, dS = (a * py - b * px) / det;
        const Vec3 p = last.Around(t0 + dT, s0 + dS) - f.at;
        return Vec3(glm::dot(p, f.x), glm::dot(p, f.y), glm::dot(p, f.z));
    };
    Shape s;
    for (int side = 0; side < (thickness > 0 ? 2 : 1); ++side) {
        const float up = side == 0 ? lift + thickness : lift;
        const uint32_t centre = s.AddVertex(onSurface(Vec2(0)) + Vec3(0, up, 0));
        for (int k = 1; k <= rings; ++k)
            for (int i = 0; i < around; ++i) {
                const float a = 2 * kPi * i / around;
                const float r = StarRadius(a, radius) * k / rings;
                s.AddVertex(onSurface(Vec2(std::cos(a), std::sin(a)) * r) + Vec3(0, up, 0));
            }
        auto at = [&](int k, int i) {
            return k == 0 ? centre : centre + 1 + (k - 1) * around + (i % around);
        };
        // The face looks along +y, the back (side 1) along -y.
        auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
            const Vec3 n = glm::cross(s.positions[b] - s.positions[a], s.positions[c] - s.positions[a]);
            if ((n.y > 0) == (side == 0))
                s.AddTriangle(a, b, c);
            else
                s.AddTriangle(a, c, b);
        };
        for (int k = 0; k < rings; ++k)
            for (int i = 0; i < around; ++i) {
                const uint32_t a = at(k, i), b = at(k + 1, i), c = at(k + 1, i + 1), d = at(k, i + 1);
                tri(a, b, c);
                if (k > 0) tri(a, c, d);
            }
    }
    s.SmoothNormals(60);
    s.PaintBy([&](Vec3 p, Vec3) {
        const float a = std::atan2(p.z, p.x);
        const float r = std::sqrt(p.x * p.x + p.z * p.z) / StarRadius(a, radius);
        return r > 0.8f ? rim : face;
    });
    return s;
}

// ------------------------------------------------------------------ a shoe

Model BuildShoe(int model) {
    const Design& d = DesignOf(model);
    const ShoeSpec& spec = ShoeSpecOf(model);
    const HeelProfile& profile = HeelProfileOf(model);
    const Last last(d);
    const bool closed = d.throat <= 1;

    // --- upper (and its straps), lining, piping
    Shape upper, lining, piping, trim;
    std::vector<Shape> strapPieces;
    if (closed) {
        std::vector<std::vector<Vec3>> rows;
        upper = BuildShell(last, false, &rows);
        UnrollUpper(last, rows, upper);
        lining = BuildShell(last, true, nullptr);
        lining.Paint(Color::Hex(0xFFE1E8));
        piping = Tube(TopLine(last), 0.0013f, true, 8);
    }
    for (const StrapSpec& st : d.straps) {
        const float thick = 0.0026f;
        auto path = StrapPath(last, st, thick);
        const Vec2 w0 = st.waypoints.front();
        strapPieces.push_back(StrapShape(path, last.Normal(w0.x, w0.y), st.width, thick));
    }
    if (model == 2) {
        // The slingback, low round the heel cup from one sole edge to the other: an oval in
        // plan round the cup, rising from the sole's edges to its height at the back.
        std::vector<Vec3> path;
        const float h = 0.03f, cupT = 0.8f;
        const float cx = last.X(cupT), rx = d.backX - cx + 0.0024f, rz = last.Width(cupT) + 0.0016f;
        for (int k = 0; k <= 40; ++k) {
            const float b = kPi * (-0.5f + float(k) / 40);  // -pi/2: -z side, 0: the back
            const float x = cx + rx * std::cos(b);
            const float t = std::clamp((x - d.toeX) / (d.backX - d.toeX), 0.f, 1.f);
            const float lift = h * std::pow(std::max(std::cos(b), 0.f), 0.8f);
            path.emplace_back(x, last.Footbed(t) + lift, rz * std::sin(b));
        }
        path.insert(path.begin(), path.front() + Vec3(0, -0.004f, 0));
        path.push_back(path.back() + Vec3(0, -0.004f, 0));
        strapPieces.push_back(StrapShape(path, Vec3(0, 0, -1), 0.0085f, 0.0026f));
        // A gold ring where the crossing straps meet, and a buckle on the slingback.
        const Vec3 cross = last.Around(0.345f, 0) + Vec3(0, 0.0046f, 0);
        Shape ring = Polygonize(Torus(0.0042f, 0.0014f).Moved(cross), {.cellSize = 0.0006f});
        trim.Merge(ring);
    }
    if (d.ankleStrap) {
        // The ankle strap: a loop round the ankle above the back, higher at the back, and
        // the strap that holds it, up the back from the counter.
        // Long from the back strap to in front of the wearer's ankle, which stands about
        // 4 cm ahead of her heel seat, so the loop goes round her ankle, not through it.
        const float seat = last.Footbed(1);
        constexpr float rx = 0.046f, rz = 0.032f;
        const Vec3 centre(d.backX - 0.052f, seat + 0.07f, 0);
        std::vector<Vec3> loop;
        for (int k = 0; k < 64; ++k) {
            const float a = 2 * kPi * k / 64;
            loop.push_back(centre + Vec3(rx * std::cos(a), 0.006f * std::cos(a), rz * std::sin(a)));
        }
        Shape ankle = StrapShape(loop, Vec3(1, 0, 0), 0.0095f, 0.0026f, true);
        strapPieces.push_back(ankle);
        const Vec3 backTop = last.At(1, last.TopA(1), 1) + Vec3(0.0012f, -0.006f, 0);
        const Vec3 backRing = centre + Vec3(rx + 0.0016f, 0.006f, 0);
        std::vector<Vec3> up;
        for (int k = 0; k <= 12; ++k) {
            float u = float(k) / 12;
            Vec3 p = glm::mix(backTop, backRing, u);
            p.x += 0.003f * std::sin(u * kPi);  // bows out a little over the heel
            up.push_back(p);
        }
        strapPieces.push_back(StrapShape(up, Vec3(1, 0, 0), 0.011f, 0.0024f));
        // A gold buckle on the outer side, and a stud where the back strap meets the loop.
        Shape buckle = Extrude(Outline::RoundedRect({0.0135f, 0.0118f}, 0.0028f, 3),
                               {.depth = 0.0018f, .bevel = 0.0006f, .bevelSegments = 2},
                               {Outline::RoundedRect({0.0085f, 0.0068f}, 0.0014f, 3)});
        Shape prong = Tube({Vec3(0, -0.0048f, -0.0012f), Vec3(0, 0.0048f, -0.0012f)}, 0.0007f, false, 6);
        buckle.Merge(prong);
        // Upright on the strap's outer face at the +z side, its long side along the strap.
        buckle.Rotate({0, 180, 0}).Translate(centre + Vec3(0, 0, rz + 0.0023f));
        trim.Merge(buckle);
        Shape stud = Polygonize(Sphere(0.0022f).Scaled({0.6f, 1, 1}).Moved(backRing + Vec3(0.0016f, 0, 0)),
                                {.cellSize = 0.0005f});
        trim.Merge(stud);
    }
    if (!strapPieces.empty()) {
        std::vector<Shape*> pieces;
        if (closed) pieces.push_back(&upper);
        for (Shape& s : strapPieces) pieces.push_back(&s);
        PackAtlas(pieces);
        for (Shape& s : strapPieces) upper.Merge(s);
    } else {
        PackAtlas({&upper});
    }
    upper.SmoothNormals(60);

    // --- sole, heel
    Shape sole = BuildSole(last, model);
    const float e = HeelRound(model);
    const float liftS = 1 - 0.0028f / profile.length;
    Shape heel = HeelPart(profile, e, 0, liftS, false);
    // Wood, a little shaded just under the seat where the sole hangs over it.
    const float seatY = profile.length;
    heel.SmoothNormals(50).PaintBy([seatY](Vec3 p, Vec3) {
        Color c = WoodGrain(p, 1.3f);
        const float shade = 1 - 0.22f * Smoothstep(seatY - 0.012f, seatY, p.y);
        return Color(c.r * shade, c.g * shade, c.b * shade, 1);
    });
    Shape topLift = HeelPart(profile, e, liftS, 1, true);
    topLift.SmoothNormals(50).Paint(kPlum);

    // --- occlusion: creases and contacts, the sole on the ground, the heel under the seat
    Shape heelPlaced = heel, liftPlaced = topLift;
    heelPlaced.Translate({kHeelX, 0, 0});
    liftPlaced.Translate({kHeelX, 0, 0});
    if (!trim.Empty()) trim.SmoothNormals(50).Paint(Lerp(kGoldLight, kGoldDeep, 0.35f));
    if (!piping.Empty()) piping.SmoothNormals(60).BakeOcclusion({.strength = 0.2f, .rays = 8}, {&upper});
    upper.Paint(Color::White()).BakeOcclusion({.strength = 0.3f, .rays = 8, .resolution = 32}, {&sole});
    sole.BakeOcclusion({.rays = 10, .resolution = 40, .floor = true, .floorY = 0}, {&upper, &heelPlaced});
    if (!lining.Empty()) lining.SmoothNormals(60).BakeOcclusion({.rays = 6, .resolution = 32}, {&sole});

    Model m;
    m.name = spec.name;
    m.Add("Upper", upper, Leather(spec.leather));
    if (!lining.Empty()) m.Add("Lining", lining, Satin(Color::White()));
    m.Add("Sole", sole, Satin(Color::White()));
    if (!piping.Empty()) m.Add("Piping", piping, Satin(Color::Hex(0xFFF3F6)));
    if (!trim.Empty()) m.Add("Trim", trim, Gold());
    const int heelPivot = m.AddPivot("Heel", Vec3(0));
    const int wood = m.Add("HeelWood", heel, Varnish(0.62f), heelPivot);
    m.parts[wood].position = Vec3(kHeelX, 0, 0);
    const int lift = m.Add("TopLift", topLift, Rubber(Color::White()), heelPivot);
    m.parts[lift].position = Vec3(kHeelX, 0, 0);

    // --- the diamond holes
    const int holder = m.AddPivot("HeelHole", Vec3(kHeelX, 0, 0));
    const int holes = m.AddPivot("Holes", Vec3(0), holder);
    int firstMark = -1;
    for (const HolePlace& h : HolePlaces(model)) {
        const int hole = m.AddPivot("Hole", h.position, holes);
        m.parts[hole].rotation = Vec3(0, h.yaw, 0);
        m.parts[hole].scale = Vec3(h.size / kGemSize);
        if (firstMark < 0) {
            firstMark = m.Add("Empty", HoleMark(), Gold(), hole);
        } else {
            // Every mark shares the first one's mesh.
            ModelPart mark = m.parts[firstMark];
            mark.parent = hole;
            m.parts.push_back(std::move(mark));
        }
    }

    // --- the sticker and the star it leaves
    if (spec.sticker) {
        const float t0 = 0.27f, s0 = -0.52f;
        const StickerFrame f = StickerOn(last, t0, s0);
        const int pivot = m.AddPivot("StickerPivot", f.at);
        m.parts[pivot].rotation = platform::QuatToEuler(f.rotation);
        Shape sticker = StarOnUpper(last, f, t0, s0, 0.0135f, 0.0007f, 0.00035f,
                                    Color::Hex(0xF5F7FF), Color::Hex(0xC9B6F2));
        Shape mask = StarOnUpper(last, f, t0, s0, 0.0128f, 0.00035f, 0, kCream, kGoldDeep);
        m.Add("Sticker", sticker, Surface{.floats = {{"_Specular", 0.6f}, {"_Smoothness", 0.85f}}}, pivot);
        m.Add("StickerMask", mask, Leather(Color::White()), pivot);
    }

    // --- where a wearer's foot rests
    const float heelT = 0.86f;
    m.AddPivot("SoleHeel", Vec3(last.X(heelT), last.Footbed(heelT), 0));
    m.AddPivot("SoleBall", Vec3(last.X(d.ballPoint), last.Footbed(d.ballPoint), 0));
    m.AddPivot("SoleToe", Vec3(last.X(d.toePoint), last.Footbed(d.toePoint), 0));
    return m;
}

}  // namespace

const ShoeSpec& ShoeSpecOf(int model) {
    if (model < 1 || model > kShoeModelCount) {
        platform::Log("ShoeSpecOf: no shoe model " + std::to_string(model) + "; model 1");
        return kSpecs[0];
    }
    return kSpecs[model - 1];
}

std::string ShoeModelName(int model) {
    return ShoeSpecOf(model).name;
}

int PaintedSide(int model) {
    return model == 2 ? 1 : -1;
}

platform::TexturePtr UpperFacingMask(int model, Vec3 toward, float degrees, int size) {
    if (model < 1 || model > kShoeModelCount || size < 1) return nullptr;
    platform::model::ModelPtr m = ModelLibrary::Get(ShoeModelName(model));
    const int i = m ? m->Find("Upper") : -1;
    if (i < 0 || !m->parts[i].mesh) return nullptr;
    const platform::Mesh& upper = *m->parts[i].mesh;
    auto mask = std::make_shared<platform::Texture>(size, size, Color::Black());
    mask->name = ShoeModelName(model) + "/SeenMask";
    mask->filter = platform::FilterMode::Point;
    const Vec3 want = glm::normalize(toward);
    const float cosLimit = std::cos(degrees * platform::kDeg2Rad);
    auto cross2 = [](Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; };
    for (size_t k = 0; k + 2 < upper.indices.size(); k += 3) {
        const uint32_t a = upper.indices[k], b = upper.indices[k + 1], c = upper.indices[k + 2];
        const Vec3 n = glm::cross(upper.vertices[b] - upper.vertices[a], upper.vertices[c] - upper.vertices[a]);
        if (glm::length(n) < 1e-12f || glm::dot(glm::normalize(n), want) < cosLimit) continue;
        // Every texel whose centre the uv triangle covers (and its rim, for filtering).
        const Vec2 ta = upper.uv[a] * float(size), tb = upper.uv[b] * float(size), tc = upper.uv[c] * float(size);
        const float area = cross2(tb - ta, tc - ta);
        if (std::abs(area) < 1e-9f) continue;
        const int x0 = std::max(0, static_cast<int>(std::min({ta.x, tb.x, tc.x})) - 1);
        const int x1 = std::min(size - 1, static_cast<int>(std::max({ta.x, tb.x, tc.x})) + 1);
        const int y0 = std::max(0, static_cast<int>(std::min({ta.y, tb.y, tc.y})) - 1);
        const int y1 = std::min(size - 1, static_cast<int>(std::max({ta.y, tb.y, tc.y})) + 1);
        const float s = area > 0 ? 1.f : -1.f, slack = 0.75f;  // texels, round the edges
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const Vec2 p(x + 0.5f, y + 0.5f);
                auto inside = [&](Vec2 u, Vec2 v) {
                    return s * cross2(v - u, p - u) / glm::length(v - u) > -slack;
                };
                if (inside(ta, tb) && inside(tb, tc) && inside(tc, ta)) mask->SetPixel(x, y, Color::White());
            }
    }
    return mask;
}

platform::Node* InstantiateFinishedShoe(int model, platform::Node* parent, Color leather, int gem) {
    platform::Node* shoe = ModelLibrary::Instantiate(ShoeModelName(model), parent);
    if (!shoe) return nullptr;
    if (platform::Node* upper = shoe->FindChild("Upper"))
        if (auto* r = upper->GetComponent<platform::MeshRenderer>()) r->GetMaterial()->SetColor(leather);
    if (platform::Node* sticker = shoe->FindChild("StickerPivot/Sticker")) sticker->SetActive(false);
    if (platform::Node* holes = shoe->FindChild("HeelHole/Holes"))
        for (size_t i = 0; i < holes->ChildCount() && gem > 0; ++i) {
            platform::Node* hole = holes->GetChild(i);
            if (platform::Node* mark = hole->FindChild("Empty")) mark->SetActive(false);
            // A set gem looks out of the heel along the hole's -x.
            if (platform::Node* g = ModelLibrary::Instantiate("Diamond" + std::to_string(gem), hole))
                g->SetLocalEulerAngles(Vec3(0, 0, 90));
        }
    return shoe;
}

void RegisterShoeModels() {
    for (int model = 1; model <= kShoeModelCount; ++model)
        ModelLibrary::Register(ShoeModelName(model), [model] { return BuildShoe(model); }, "Shoes");
}

}  // namespace content::models
