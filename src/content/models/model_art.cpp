/*
 * Gives the model builders shader presets, procedural colours, hand-built meshes and a uv packer.
 * The presets and colour functions are pure: the same arguments give the same result. GridSurface
 * and Tube return a new Shape, while PackAtlas rewrites the uv of the shapes it is handed. It
 * measures each piece, sorts them by height, bisects on the atlas side with Shelve as the test,
 * then maps every uv through the winning layout.
 */
#include "content/models/model_art.h"

#include <algorithm>
#include <numeric>

namespace content::models {

using platform::model::Loft;
using platform::model::LoftSettings;
using platform::model::Outline;
using platform::model::Spline;

// ------------------------------------------------------------------ surfaces

Surface Leather(Color color) {
    return Surface{.color = color, .floats = {{"_Specular", 0.42f}, {"_Smoothness", 0.74f}}};
}

Surface Satin(Color color) {
    return Surface{.color = color, .floats = {{"_Specular", 0.1f}, {"_Smoothness", 0.35f}}};
}

Surface Gold() {
    // The tint is white, so this surface adds no gold hue of its own.
    return Surface{.color = Color::White(),
                   .floats = {{"_Specular", 0.85f}, {"_Smoothness", 0.88f}, {"_Wrap", 0.3f}}};
}

Surface Metal() {
    return Surface{.color = Color::White(),
                   .floats = {{"_Specular", 0.75f}, {"_Smoothness", 0.86f}, {"_Wrap", 0.35f}}};
}

Surface Varnish(float smoothness) {
    return Surface{.color = Color::White(),
                   .floats = {{"_Specular", 0.32f}, {"_Smoothness", smoothness}}};
}

Surface Rubber(Color color) {
    return Surface{.color = color, .floats = {{"_Specular", 0.05f}, {"_Smoothness", 0.2f}}};
}

// ------------------------------------------------------------------ small maths

Color Ramp(float v, std::initializer_list<std::pair<float, Color>> stops) {
    // Needs at least one stop, in ascending order. Values outside the range take the end colours.
    // With stops at 0 and 1, v = 0.25 eases to 0.0625 * 2.5 = 0.156 of the way. Two stops at one
    // position make a hard step.
    auto it = stops.begin();
    if (v <= it->first) return it->second;
    for (auto next = it + 1; next != stops.end(); ++it, ++next) {
        if (v <= next->first) {
            float t = (v - it->first) / std::max(next->first - it->first, 1e-6f);
            return Lerp(it->second, next->second, t * t * (3 - 2 * t));
        }
    }
    return (stops.end() - 1)->second;
}

float Smoothstep(float a, float b, float x) {
    // a and b must differ. a > b is allowed and gives a falling ramp: a = 1, b = 0, x = 0.25 has t
    // = 0.75 and returns 0.84.
    float t = std::clamp((x - a) / (b - a), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

Color WoodGrain(Vec3 p, float seed) {
    using content::palette::kWoodDark;
    using content::palette::kWoodLight;
    // Fine lines around the axis that wander a little along it, and a few broad bands.
    const float around = std::atan2(p.z, p.x);
    const float wobble = std::sin(p.y * 140 + seed) * 0.6f + std::sin(p.y * 53 + 2 * seed) * 0.9f;
    // The angle is multiplied by whole numbers (11 here, 3 below), so the pattern closes where
    // atan2 jumps from pi to -pi; a fraction would leave a seam.
    const float fine = 0.5f + 0.5f * std::sin(around * 11 + wobble);
    const float broad = 0.5f + 0.5f * std::sin(around * 3 + p.y * 25 + seed * 1.7f);
    // Peaks at 0.22 + 0.18 = 0.4, so the colour goes at most 40% of the way to the dark wood.
    const float dark = 0.22f * fine * fine + 0.18f * broad;
    return Lerp(kWoodLight, kWoodDark, std::clamp(dark, 0.f, 1.f));
}

// ------------------------------------------------------------------ grids

Shape GridSurface(const std::vector<std::vector<Vec3>>& rows, bool closedRows,
                  const std::function<Vec3(Vec3)>& inside,
                  const std::function<bool(int, int)>& skip) {
    Shape s;
    // Too few rows or columns give an empty shape. The first row sets the column count for all of
    // them.
    if (rows.size() < 2 || rows[0].size() < 2) return s;
    const int cols = static_cast<int>(rows[0].size());
    std::vector<uint32_t> first;
    for (const auto& row : rows) {
        first.push_back(static_cast<uint32_t>(s.positions.size()));
        for (const Vec3& p : row) s.AddVertex(p);
    }
    const int spans = closedRows ? cols : cols - 1;
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        for (int j = 0; j < spans; ++j) {
            if (skip && skip(static_cast<int>(i), j)) continue;
            // Wraps to column 0 only for closed rows: with 8 columns those have 8 spans, the last
            // joining 7 to 0, while open rows stop after 7.
            const int k = (j + 1) % cols;
            uint32_t a = first[i] + j, b = first[i + 1] + j, c = first[i + 1] + k,
                     d = first[i] + k;
            const Vec3 pa = s.positions[a], pb = s.positions[b], pc = s.positions[c],
                       pd = s.positions[d];
            // Summing both triangles' normals keeps a usable direction when one edge of the quad
            // collapses to a point, as at a pole.
            const Vec3 n = glm::cross(pb - pa, pc - pa) + glm::cross(pc - pa, pd - pa);
            const Vec3 mid = (pa + pb + pc + pd) * 0.25f;
            // Decided quad by quad, so rows may be listed in either direction. Swapping opposite
            // corners reverses the winding.
            if (glm::dot(n, mid - inside(mid)) < 0) std::swap(b, d);
            s.AddQuad(a, b, c, d);
        }
    return s;
}

Shape Tube(const std::vector<Vec3>& points, float radius, bool closed, int sides) {
    if (points.size() < 2) return {};
    Shape tube = Loft(Spline(points, closed), Outline::Circle(radius, sides),
                      {.rings = std::max(4, static_cast<int>(points.size()) * 2), .caps = !closed});
    return tube;
}

// ------------------------------------------------------------------ atlas

namespace {

// One piece's rectangle during packing. size stays as measured; turned only marks that width and
// height trade places, so each reader swaps them itself.
struct Box {
    Vec2 lo, size;  // of the piece's uv, metres
    bool turned = false;
    Vec2 at{0};  // packed corner, metres
};

// Shelves, tallest first, across a square of side `side`; false when they do not fit.
bool Shelve(std::vector<Box>& boxes, const std::vector<size_t>& order, float side, float gap) {
    float x = gap, y = gap, shelf = 0;
    for (size_t i : order) {
        Box& b = boxes[i];
        Vec2 size = b.turned ? Vec2(b.size.y, b.size.x) : b.size;
        // Starts a new shelf when the piece would cross the right-hand gap. The x > gap test
        // leaves an empty shelf open, so a piece wider than the square reaches the failure below.
        if (x + size.x + gap > side && x > gap) {
            y += shelf + gap;
            x = gap;
            shelf = 0;
        }
        if (x + size.x + gap > side) return false;
        b.at = Vec2(x, y);
        x += size.x + gap;
        shelf = std::max(shelf, size.y);
    }
    return y + shelf + gap <= side;
}

}  // namespace

void PackAtlas(const std::vector<Shape*>& pieces, float padding) {
    std::vector<Box> boxes;
    float area = 0, longest = 0;
    for (Shape* s : pieces) {
        Box b;
        if (s->uv.empty()) {
            // Pieces without uv still get a box, which keeps boxes and pieces matched by index.
            boxes.push_back(b);
            continue;
        }
        Vec2 lo = s->uv[0], hi = s->uv[0];
        for (Vec2 t : s->uv) {
            lo = glm::min(lo, t);
            hi = glm::max(hi, t);
        }
        b.lo = lo;
        b.size = glm::max(hi - lo, Vec2(1e-6f));
        b.turned = b.size.y > b.size.x;  // lie every piece along the shelves
        area += b.size.x * b.size.y;
        longest = std::max({longest, b.size.x, b.size.y});
        boxes.push_back(b);
    }
    std::vector<size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        // Height as laid on the shelf, hence the swapped axis for turned pieces.
        auto h = [&](const Box& x) { return x.turned ? x.size.x : x.size.y; };
        return h(boxes[a]) > h(boxes[b]);
    });
    // The smallest square side that takes every shelf with its gaps; the gap scales with it
    // so that it comes out as about `padding` in atlas units.
    const float inner = 1 - 2 * padding;
    // No square can be smaller than the root of the total area or than the longest piece, so the
    // search starts there.
    float lo = std::max(std::sqrt(area), longest), hi = 4 * lo + longest;
    // With padding 0.02 the gap is side * 0.02 / 0.96, so a side of 96 gets a gap of 2.
    auto fits = [&](float side) { return Shelve(boxes, order, side, padding * side / inner); };
    for (int it = 0; it < 40; ++it) {
        float mid = 0.5f * (lo + hi);
        (fits(mid) ? hi : lo) = mid;
    }
    // Each trial overwrites the boxes' corners, and the last one may have failed; this lays them
    // out again for the side finally chosen.
    fits(hi);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Box& b = boxes[i];
        for (Vec2& t : pieces[i]->uv) {
            Vec2 local = t - b.lo;
            // A quarter turn without mirroring: in a 1 by 3 piece, corner (1, 0) goes to (0, 0)
            // and (0, 0) to (0, 1).
            if (b.turned) local = Vec2(local.y, b.size.x - local.x);
            t = (b.at + local) / hi;
        }
    }
}

}  // namespace content::models
