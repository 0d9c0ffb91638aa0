/*
 * Draws an image as textured rectangles or, for a partial radial fill, as one polygon fan.
 * Populate first settles the texture, its UV rectangle and whether the sprite is sliced, then
 * branches on the type. Sliced shapes become up to nine quads, and linear fills cut those quads to
 * the filled span before they are emitted. Positions and UVs travel together in each Quad, so
 * cutting one cuts the other in proportion.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::ui {

namespace {

struct Quad {
    Rect pos;
    Rect uv;
};

Rect SpriteUV(const Sprite* s) {
    if (!s || !s->texture) return {{0, 0}, {1, 1}};
    return {s->UV({0, 0}), s->UV(s->Size())};
}

// Carries a point's relative place in pos over to uv; an axis of zero size maps to uv.min instead
// of dividing by zero.
Vec2 MapToUV(Vec2 p, const Rect& pos, const Rect& uv) {
    Vec2 size = pos.Size();
    Vec2 t((size.x != 0 ? (p.x - pos.min.x) / size.x : 0),
           (size.y != 0 ? (p.y - pos.min.y) / size.y : 0));
    return uv.min + t * uv.Size();
}

// Shrinks the side that is too long and keeps the centre: a square sprite in a 200 x 100 rectangle
// gets 100 x 100. Degenerate sizes return the rectangle unchanged, which also keeps the divisions
// valid.
Rect FitAspect(const Rect& r, Vec2 spriteSize) {
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.Width() <= 0 || r.Height() <= 0) return r;
    float aspect = spriteSize.x / spriteSize.y;
    Vec2 size = r.Size();
    if (size.x / size.y > aspect)
        size.x = size.y * aspect;
    else
        size.y = size.x / aspect;
    Vec2 c = r.Center();
    return {c - size * 0.5f, c + size * 0.5f};
}

// The 3 x 3 pieces of a sliced sprite; borders shrink evenly when the rect is too small.
void SliceQuads(const Sprite& s, const Rect& r, std::vector<Quad>& out) {
    float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 1;
    Vec4 b = s.border / ppu;  // left, bottom, right, top in local units
    float w = r.Width(), h = r.Height();
    // Borders of 30 + 30 in a width of 40 scale by 2/3 to 20 each, which leaves the middle column
    // no width.
    if (b.x + b.z > w && b.x + b.z > 0) {
        float k = w / (b.x + b.z);
        b.x *= k;
        b.z *= k;
    }
    if (b.y + b.w > h && b.y + b.w > 0) {
        float k = h / (b.y + b.w);
        b.y *= k;
        b.w *= k;
    }
    Vec2 size = s.Size();
    const float xs[4] = {r.min.x, r.min.x + b.x, r.max.x - b.z, r.max.x};
    const float ys[4] = {r.min.y, r.min.y + b.y, r.max.y - b.w, r.max.y};
    // Texture cuts stay in texels and use the unshrunk border, so a squeezed corner still shows
    // its whole picture.
    const float us[4] = {0, s.border.x, size.x - s.border.z, size.x};
    const float vs[4] = {0, s.border.y, size.y - s.border.w, size.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Rect pos{{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}};
            if (pos.Width() <= 0 || pos.Height() <= 0) continue;
            out.push_back({pos, {s.UV({us[i], vs[j]}), s.UV({us[i + 1], vs[j + 1]})}});
        }
}

// Cuts a quad to the part inside [lo, hi] along an axis (0 = x, 1 = y).
bool ClipQuad(Quad& q, int axis, float lo, float hi) {
    float a = q.pos.min[axis], b = q.pos.max[axis];
    float na = std::max(a, lo), nb = std::min(b, hi);
    // A quad that merely touches the range is rejected too, and is left unmodified.
    if (nb <= na) return false;
    float ua = q.uv.min[axis], ub = q.uv.max[axis];
    q.pos.min[axis] = na;
    q.pos.max[axis] = nb;
    // The old ends a, b, ua and ub were saved above, so both cuts interpolate over the original
    // span: 0..10 with UV 0..1 cut to 0..4 ends at UV 0.4.
    q.uv.min[axis] = ua + (ub - ua) * (na - a) / (b - a);
    q.uv.max[axis] = ua + (ub - ua) * (nb - a) / (b - a);
    return true;
}

// Angles are in degrees, counterclockwise from the positive x axis; Auto starts at the top.
float StartAngle(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::Right:
            return 0;
        case FillOrigin::Left:
            return 180;
        case FillOrigin::Bottom:
            return 270;
        case FillOrigin::Top:
        case FillOrigin::Auto:
            return 90;
    }
    return 90;
}

Vec2 Direction(float degrees) {
    return {std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad)};
}

// Where a ray from the centre at this angle leaves the rectangle.
Vec2 BoundaryPoint(const Rect& r, float degrees) {
    Vec2 c = r.Center(), h = r.Size() * 0.5f, d = Direction(degrees);
    // A ray almost parallel to an axis never meets that pair of sides, so infinity lets the other
    // pair decide.
    float tx = std::abs(d.x) > 1e-6f ? h.x / std::abs(d.x) : INFINITY;
    float ty = std::abs(d.y) > 1e-6f ? h.y / std::abs(d.y) : INFINITY;
    return c + d * std::min(tx, ty);
}

// Builds a fan of the centre, the start point on the edge, the corners passed by the sweep, and
// the end point. Every triangle hangs on the centre, so sweeps beyond 180 degrees work as well.
void AddRadial(UIMeshWriter& out, const Texture* tex, const Rect& r, const Rect& uv, float fill,
               bool clockwise, FillOrigin origin, Color color) {
    float sweep = fill * 360;
    float start = StartAngle(origin);
    float dir = clockwise ? -1.f : 1.f;
    Vec2 c = r.Center(), h = r.Size() * 0.5f;
    // Corners, by how far along the sweep they lie.
    std::vector<std::pair<float, Vec2>> corners;
    for (Vec2 s : {Vec2(1, 1), Vec2(-1, 1), Vec2(-1, -1), Vec2(1, -1)}) {
        Vec2 p = c + s * h;
        float a = std::atan2(s.y * h.y, s.x * h.x) * kRad2Deg;
        // Adding 720 keeps the value positive for fmod. Clockwise from the top of a square, the
        // top-right corner at 45 degrees gives (45 - 90) * -1 = 45, and the bottom-right one gives
        // 135.
        float along = std::fmod(((a - start) * dir) + 720.f, 360.f);
        // Corners exactly at either end are left out because BoundaryPoint supplies those points.
        if (along > 0 && along < sweep) corners.push_back({along, p});
    }
    // The loop visits corners counterclockwise from the top right; the fan needs them in sweep
    // order.
    std::sort(corners.begin(), corners.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Vec2> pts{c, BoundaryPoint(r, start)};
    for (auto& [along, p] : corners) pts.push_back(p);
    pts.push_back(BoundaryPoint(r, start + dir * sweep));
    std::vector<Vec2> uvs;
    for (Vec2 p : pts) uvs.push_back(MapToUV(p, r, uv));
    out.AddPolygon(tex, pts.data(), uvs.data(), pts.size(), color);
}

}  // namespace

void Image::SetRounded(float radius) {
    sprite = SpriteCache::RoundedRect(radius);
    // Simple ignores borders and would stretch the corners; Filled already slices, so it is kept.
    if (type == ImageType::Simple) type = ImageType::Sliced;
}

void Image::Populate(UIMeshWriter& out, const Rect& rect, const Canvas&) {
    const Sprite* s = sprite && sprite->texture ? sprite.get() : nullptr;
    const Texture* tex = s ? s->texture.get() : nullptr;
    Rect uv = SpriteUV(s);
    bool sliced = s && s->HasBorder() && type != ImageType::Simple;
    Rect r = rect;
    if (preserveAspect && s && !sliced) r = FitAspect(r, s->Size());

    if (type == ImageType::Filled) {
        // NaN and infinity count as empty, so they never reach the geometry.
        float fill = std::isfinite(fillAmount) ? Clamp01(fillAmount) : 0.f;
        if (fill <= 0) return;
        if (fillMethod == FillMethod::Radial360) {
            // At a full turn the start and end points coincide, so a plain rectangle replaces the
            // fan.
            if (fill >= 1)
                out.AddRect(tex, r, uv, color);
            else
                AddRadial(out, tex, r, uv, fill, fillClockwise, fillOrigin, color);
            return;
        }
        std::vector<Quad> quads;
        if (sliced)
            SliceQuads(*s, r, quads);
        else
            quads.push_back({r, uv});
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        // Any origin other than the far side of this axis, Auto included, fills from the minimum.
        bool fromMax = axis == 0 ? fillOrigin == FillOrigin::Right : fillOrigin == FillOrigin::Top;
        float len = r.Size()[axis] * fill;
        float lo = fromMax ? r.max[axis] - len : r.min[axis];
        float hi = fromMax ? r.max[axis] : r.min[axis] + len;
        // Each piece is cut where it lies, so the borders keep their size and the far one appears
        // only once the fill reaches it.
        for (Quad& q : quads)
            if (ClipQuad(q, axis, lo, hi)) out.AddRect(tex, q.pos, q.uv, color);
        return;
    }
    if (sliced) {
        std::vector<Quad> quads;
        SliceQuads(*s, r, quads);
        for (const Quad& q : quads) out.AddRect(tex, q.pos, q.uv, color);
        return;
    }
    out.AddRect(tex, r, uv, color);
}

}  // namespace platform::ui
