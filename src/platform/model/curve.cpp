/*
 * Evaluates smooth curves through given keys or points. Curve prepares one slope per key and then
 * blends cubic pieces. Spline measures its path into a table of cumulative lengths, which At
 * searches to turn a fraction of the length into a span and a position within it. Outlines and
 * profiles sample the same Catmull-Rom formula into plain points. The constructors do the
 * preparation, so evaluation changes no state.
 */
#include "platform/model/curve.h"

#include <algorithm>
#include <cmath>

#include "platform/model/detail.h"

namespace platform::model {
namespace {

// Centripetal Catmull-Rom between p1 and p2 (Barry and Goldman's pyramid); the knots
// spaced by the square root of the chord lengths keep the curve free of loops and cusps.
template <class V>
V CatmullRom(V p0, V p1, V p2, V p3, float u) {
    // The floor keeps the knots distinct when neighbouring points coincide; without it the
    // divisions below would be by zero.
    auto knot = [](V a, V b) { return std::max(std::sqrt(glm::length(b - a)), 1e-4f); };
    const float t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
    // Maps u = 0 to t1 and u = 1 to t2, where the blend gives exactly p1 and p2 up to rounding, so
    // adjoining spans meet.
    const float t = t1 + (t2 - t1) * u;
    V a1 = (t1 - t) / (t1 - t0) * p0 + (t - t0) / (t1 - t0) * p1;
    V a2 = (t2 - t) / (t2 - t1) * p1 + (t - t1) / (t2 - t1) * p2;
    V a3 = (t3 - t) / (t3 - t2) * p2 + (t - t2) / (t3 - t2) * p3;
    V b1 = (t2 - t) / (t2 - t0) * a1 + (t - t0) / (t2 - t0) * a2;
    V b2 = (t3 - t) / (t3 - t1) * a2 + (t - t1) / (t3 - t1) * a3;
    return (t2 - t) / (t2 - t1) * b1 + (t - t1) / (t2 - t1) * b2;
}

// The four points around span i of a point list (ends mirrored when open).
template <class V>
void SpanPoints(const std::vector<V>& p, bool closed, int i, V out[4]) {
    const int n = static_cast<int>(p.size());
    auto at = [&](int k) {
        // The second modulo handles negative indices: with n = 5, k = -1 gives (-1 + 5) % 5 = 4,
        // the last point.
        if (closed) return p[((k % n) + n) % n];
        // Needs at least two points. With p[0] at x = 0 and p[1] at x = 1, the mirrored point lies
        // at x = -1.
        if (k < 0) return p[0] * 2.f - p[1];
        if (k >= n) return p[n - 1] * 2.f - p[n - 2];
        return p[k];
    };
    for (int k = 0; k < 4; ++k) out[k] = at(i - 1 + k);
}

template <class V>
std::vector<V> SmoothThrough(const std::vector<V>& p, int subdivisions, bool closed) {
    if (p.size() < 3 || subdivisions < 2) return p;
    const int n = static_cast<int>(p.size());
    // A closed list has one more span, from the last point back to the first.
    const int spans = closed ? n : n - 1;
    std::vector<V> out;
    for (int i = 0; i < spans; ++i) {
        V q[4];
        SpanPoints(p, closed, i, q);
        // Stops short of u = 1, as that point opens the next span; an open curve gets its last
        // point afterwards. Four points with 6 subdivisions give 3 * 6 + 1 = 19 points open and 24
        // closed.
        for (int s = 0; s < subdivisions; ++s)
            out.push_back(CatmullRom(q[0], q[1], q[2], q[3], float(s) / subdivisions));
    }
    if (!closed) out.push_back(p.back());
    return out;
}

// At relies on this spacing: table entry k lies k / kSamplesPerSpan spans along the path.
constexpr int kSamplesPerSpan = 24;

}  // namespace

// --- Curve ---

Curve::Curve(std::initializer_list<Key> keyList) : keys(keyList) {
    if (keys.empty()) keys.push_back({0, 0});
    // A stable sort keeps keys of equal t in the order given, so two such keys can describe a
    // step. Exactly at that t the earlier key's value is returned.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.t < b.t; });
    Prepare();
}

void Curve::Prepare() {
    // Fritsch-Carlson slopes: a monotone run of keys stays monotone between them.
    const size_t n = keys.size();
    slopes.assign(n, 0);
    if (n < 2) return;
    std::vector<float> secant(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        float dt = keys[i + 1].t - keys[i].t;
        // Keys at the same t have no usable slope; zero avoids the division.
        secant[i] = dt > 1e-9f ? (keys[i + 1].value - keys[i].value) / dt : 0;
    }
    slopes[0] = secant[0];
    slopes[n - 1] = secant[n - 2];
    // Where the secants differ in sign, or one is flat, the key is a peak, a valley or a plateau
    // edge. A zero slope there keeps the curve from passing beyond it.
    for (size_t i = 1; i + 1 < n; ++i)
        slopes[i] = secant[i - 1] * secant[i] <= 0 ? 0 : (secant[i - 1] + secant[i]) / 2;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (secant[i] == 0) {
            slopes[i] = slopes[i + 1] = 0;
            continue;
        }
        float a = slopes[i] / secant[i], b = slopes[i + 1] / secant[i];
        float h = a * a + b * b;
        // Steep slopes are shrunk onto a circle of radius 3, which keeps the cubic monotone. Keys
        // (0,0), (1,1), (2,11) have secants 1 and 10 and a middle slope of 5.5. In the first piece
        // h = 1 + 30.25, so tau is about 0.54 and the slopes become about 0.54 and 2.95.
        if (h > 9) {
            float tau = 3 / std::sqrt(h);
            slopes[i] = tau * a * secant[i];
            slopes[i + 1] = tau * b * secant[i];
        }
    }
}

float Curve::operator()(float t) const {
    // A constant made from a single number has no slopes, so it must return here.
    if (keys.size() == 1 || t <= keys.front().t) return keys.front().value;
    if (t >= keys.back().t) return keys.back().value;
    // The search stops at the last piece, so keys[i + 1] exists.
    size_t i = 0;
    while (i + 2 < keys.size() && t > keys[i + 1].t) ++i;
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    float h = b.t - a.t;
    if (h <= 1e-9f) return b.value;
    float s = (t - a.t) / h, s2 = s * s, s3 = s2 * s;
    // Cubic Hermite blend. The slopes are per unit of t while s runs from 0 to 1, hence the factor
    // h.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * h * slopes[i] +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * h * slopes[i + 1];
}

// --- Spline ---

Spline::Spline(std::vector<Vec3> pts, bool isClosed) : points(std::move(pts)), closed(isClosed) {
    if (points.size() < 3) closed = false;
    // The table stays empty and the length zero; At answers such paths without reading the table.
    if (points.size() < 2) return;
    const int spans = closed ? int(points.size()) : int(points.size()) - 1;
    table.reserve(spans * kSamplesPerSpan + 1);
    table.push_back(0);
    Vec3 prev = Raw(0, 0);
    for (int i = 0; i < spans; ++i)
        for (int s = 1; s <= kSamplesPerSpan; ++s) {
            Vec3 p = Raw(i, float(s) / kSamplesPerSpan);
            table.push_back(table.back() + glm::length(p - prev));
            prev = p;
        }
    length = table.back();
}

Vec3 Spline::Raw(int segment, float u) const {
    if (points.size() == 2) return glm::mix(points[0], points[1], u);
    Vec3 q[4];
    SpanPoints(points, closed, segment, q);
    return CatmullRom(q[0], q[1], q[2], q[3], u);
}

Vec3 Spline::At(float t) const {
    if (points.empty()) return Vec3(0);
    // Coinciding points give a length of zero, for which the table cannot be inverted.
    if (points.size() == 1 || length <= 0) return points[0];
    const float s = std::clamp(t, 0.f, 1.f) * length;
    auto it = std::lower_bound(table.begin(), table.end(), s);
    // At t = 0 the search finds entry 0; clamping to 1 keeps k - 1 valid.
    size_t k = std::clamp<size_t>(it - table.begin(), 1, table.size() - 1);
    float seg = table[k] - table[k - 1];
    float f = seg > 1e-12f ? (s - table[k - 1]) / seg : 0;
    // With k = 36 and f = 0.5, raw is 35.5 / 24, about 1.48: span 1 at u of about 0.48.
    float raw = (float(k - 1) + f) / kSamplesPerSpan;  // in spans
    // At the very end raw can equal the number of spans; this steps back to the last span with u =
    // 1.
    int span = std::min(int(raw), int(table.size() - 1) / kSamplesPerSpan - 1);
    return Raw(span, raw - float(span));
}

// Takes the direction between two points just before and after t. On an open path clamping makes
// this one-sided at the ends; on a closed one t = 0 compares 0.999 with 0.001, across the seam.
Vec3 Spline::TangentAt(float t) const {
    const float e = 1e-3f;
    float a = std::clamp(t - e, 0.f, 1.f), b = std::clamp(t + e, 0.f, 1.f);
    if (closed) {
        a = t - e;
        b = t + e;
        auto wrap = [](float x) { return x - std::floor(x); };
        Vec3 d = At(wrap(b)) - At(wrap(a));
        float l = glm::length(d);
        return l > 1e-12f ? d / l : Vec3(0, 0, 1);
    }
    Vec3 d = At(b) - At(a);
    float l = glm::length(d);
    if (l > 1e-12f) return d / l;
    // Falls back to the direction from end to end; the tiny z keeps normalize from a zero vector
    // when the ends coincide.
    if (points.size() >= 2)
        return glm::normalize(points.back() - points.front() + Vec3(0, 0, 1e-9f));
    return Vec3(0, 0, 1);
}

// --- Outline ---

Outline Outline::Circle(float radius, int segments) {
    return Ellipse(Vec2(radius), segments);
}

Outline Outline::Ellipse(Vec2 radii, int segments) {
    segments = std::max(3, segments);
    Outline o;
    // Runs counter-clockwise from the +x side; the first point is not repeated, as closed implies
    // the last edge.
    for (int i = 0; i < segments; ++i) {
        float a = float(i) / segments * 2 * detail::kPi;
        o.points.emplace_back(std::cos(a) * radii.x, std::sin(a) * radii.y);
    }
    return o;
}

Outline Outline::Rect(Vec2 size) {
    Vec2 h = size * 0.5f;
    return Outline{{{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}}, true};
}

Outline Outline::RoundedRect(Vec2 size, float radius, int cornerSegments) {
    Vec2 h = size * 0.5f;
    radius = std::clamp(radius, 0.f, std::min(h.x, h.y));
    if (radius <= 0 || cornerSegments < 1) return Rect(size);
    Outline o;
    const Vec2 centres[4] = {{h.x - radius, -h.y + radius},
                             {h.x - radius, h.y - radius},
                             {-h.x + radius, h.y - radius},
                             {-h.x + radius, -h.y + radius}};
    for (int c = 0; c < 4; ++c) {
        // The corners go counter-clockwise from the bottom right, each sweeping 90 degrees. Both
        // ends of an arc are emitted, so 4 segments give 5 points a corner and 20 in all when no
        // side vanishes.
        float a0 = (-90 + 90 * c) * kDeg2Rad;
        for (int s = 0; s <= cornerSegments; ++s) {
            float a = a0 + float(s) / cornerSegments * 90 * kDeg2Rad;
            Vec2 p = centres[c] + Vec2(std::cos(a), std::sin(a)) * radius;
            // Where two corners meet on a side of zero length, keep one point.
            if (!o.points.empty() && glm::length(p - o.points.back()) < 1e-7f) continue;
            o.points.push_back(p);
        }
    }
    // The loop compares only successive points, so the seam between the last and the first is
    // checked here.
    if (o.points.size() > 1 && glm::length(o.points.front() - o.points.back()) < 1e-7f)
        o.points.pop_back();
    return o;
}

Outline Outline::Smooth(const std::vector<Vec2>& through, int subdivisions, bool isClosed) {
    // The flag is passed on twice so that the sampling and the outline agree on whether a last
    // span exists.
    return Outline{SmoothThrough(through, subdivisions, isClosed), isClosed};
}

float Outline::Area() const {
    if (!closed || points.size() < 3) return 0;
    float a = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        Vec2 p = points[i], q = points[(i + 1) % points.size()];
        // Shoelace sum of cross products over the edges, twice the area. A 2 by 1 Rect adds 1 for
        // each of its four edges, giving 4 / 2 = 2.
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

Outline& Outline::Scale(Vec2 factors) {
    // One negative factor mirrors the outline and so flips the sign of Area.
    for (Vec2& p : points) p *= factors;
    return *this;
}

Outline& Outline::Translate(Vec2 offset) {
    for (Vec2& p : points) p += offset;
    return *this;
}

std::vector<Vec2> SmoothProfile(const std::vector<Vec2>& through, int subdivisions) {
    // The given points stay in the result: three of them with 6 subdivisions give 2 * 6 + 1 = 13
    // points.
    return SmoothThrough(through, subdivisions, false);
}

}  // namespace platform::model
