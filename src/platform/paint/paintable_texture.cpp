// Sections: packing, build (rasterisation, padding, grid), painting, counters and renderer.
#include "platform/paint/paintable_texture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/paint/color_counter.h"
#include "platform/paint/paint_system.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/renderer.h"

namespace platform::paint {
namespace {

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

constexpr int kMaxSize = 8192;
constexpr size_t kMaxCells = size_t(1) << 20;

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// The loops below vectorise (the build lets the compiler evaluate their float comparisons
// speculatively and skip errno for square roots; no value changes).

// A brush segment in a node's local space with the metric of its world lengths.
struct Capsule {
    Vec3 a, e, ge;                       // start, start to end, and G e
    float invEge;                        // 1 / eᵀG e, 0 for a point
    float g00, g11, g22, g01, g02, g12;  // G, off-diagonal terms doubled
    bool isotropic;                      // G = g00 I
};

// Squared world distance of each point to the segment, over point streams.
void Distances(const Capsule& k, const float* px, const float* py, const float* pz, uint32_t n,
               float* out) {
    // Locals, so the stores cannot alias them.
    const float ax = k.a.x, ay = k.a.y, az = k.a.z, ex = k.e.x, ey = k.e.y, ez = k.e.z;
    const float gx = k.ge.x, gy = k.ge.y, gz = k.ge.z, invEge = k.invEge;
    const float g00 = k.g00, g11 = k.g11, g22 = k.g22, g01 = k.g01, g02 = k.g02, g12 = k.g12;
    if (k.isotropic) {
        for (uint32_t j = 0; j < n; ++j) {
            const float dx = px[j] - ax, dy = py[j] - ay, dz = pz[j] - az;
            const float t = std::min(std::max((dx * gx + dy * gy + dz * gz) * invEge, 0.f), 1.f);
            const float qx = dx - t * ex, qy = dy - t * ey, qz = dz - t * ez;
            out[j] = (qx * qx + qy * qy + qz * qz) * g00;
        }
        return;
    }
    for (uint32_t j = 0; j < n; ++j) {
        const float dx = px[j] - ax, dy = py[j] - ay, dz = pz[j] - az;
        const float t = std::min(std::max((dx * gx + dy * gy + dz * gz) * invEge, 0.f), 1.f);
        const float qx = dx - t * ex, qy = dy - t * ey, qz = dz - t * ez;
        out[j] = qx * qx * g00 + qy * qy * g11 + qz * qz * g22 + qx * qy * g01 + qx * qz * g02 +
                 qy * qz * g12;
    }
}

// The brush's strength at each squared distance inside it: full in the hard core, then a
// smooth fall to nothing at the radius; times the opacity.
void Strengths(const float* d2, uint32_t n, float invR, float hard, float soft, float strength,
               float* out) {
    for (uint32_t k = 0; k < n; ++k) {
        const float d = std::sqrt(d2[k]) * invR;
        const float u = (1 - d) / soft;
        const float s = d > hard ? u * u * (3 - 2 * u) : 1.f;
        out[k] = strength * s;
    }
}

// Each candidate's colour one application of `alpha` towards the target, per channel
// rounded half away from zero (uint8 arithmetic, four channels a texel).
void Blends(const PackedColor* before, const float* alpha, uint32_t n, PackedColor target,
            PackedColor* after) {
    const int t0 = int(target & 255), t1 = int((target >> 8) & 255), t2 = int((target >> 16) & 255),
              t3 = int(target >> 24);
    for (uint32_t k = 0; k < n; ++k) {
        const PackedColor from = before[k];
        const float a = alpha[k];
        auto towards = [a](int f, int to) {
            const float v = float(to - f) * a;
            return uint32_t(f + int(v + (v >= 0 ? 0.5f : -0.5f))) & 255;
        };
        after[k] = towards(int(from & 255), t0) | towards(int((from >> 8) & 255), t1) << 8 |
                   towards(int((from >> 16) & 255), t2) << 16 | towards(int(from >> 24), t3) << 24;
    }
}

}  // namespace

PackedColor Pack(Color c) {
    return uint32_t(ToByte(c.r)) | uint32_t(ToByte(c.g)) << 8 | uint32_t(ToByte(c.b)) << 16 |
           uint32_t(ToByte(c.a)) << 24;
}

Color Unpack(PackedColor p) {
    return {(p & 255) / 255.f, ((p >> 8) & 255) / 255.f, ((p >> 16) & 255) / 255.f,
            (p >> 24) / 255.f};
}

PaintSystem& PaintSystem::Get() {
    return Engine::Get().GetSystem<PaintSystem>();
}

// ---------------------------------------------------------------- build

void PaintableTexture::Awake() {
    if (!IsBuilt()) Build();
}

void PaintableTexture::OnEnable() {
    auto& list = PaintSystem::Get().textures;
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void PaintableTexture::OnDisable() {
    auto& list = PaintSystem::Get().textures;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool PaintableTexture::Build() {
    const std::string who = "paint: \"" + GetNode()->name + "\" ";
    auto* filter = GetNode()->GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) {
        Log(who + "has no mesh to paint");
        return false;
    }
    const Mesh& mesh = *filter->sharedMesh;
    if (!mesh.CheckCpuCopy("PaintableTexture")) return false;
    const std::vector<Vec2>& uvs = uvChannel == 1 ? mesh.uv2 : mesh.uv;
    if (mesh.vertices.empty() || uvs.size() != mesh.vertices.size()) {
        Log(who + "mesh has no UVs in channel " + std::to_string(uvChannel));
        return false;
    }
    if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize) {
        Log(who + "texture size " + std::to_string(width) + "x" + std::to_string(height) +
            " is out of range");
        return false;
    }
    const int w = width, h = height;
    const size_t n = size_t(w) * h;

    // 1. Rasterise the UV triangles at texel centres; the first triangle to cover a texel
    // owns it (overlapping charts would otherwise show one point and count twice).
    std::vector<int8_t> ring(n, -1);  // -1 off the charts, 0 surface, k padding ring k
    std::vector<Vec3> point(n);
    const size_t triCount = mesh.indices.size() / 3;
    for (size_t t = 0; t < triCount; ++t) {
        uint32_t i0 = mesh.indices[3 * t], i1 = mesh.indices[3 * t + 1], i2 = mesh.indices[3 * t + 2];
        if (i0 >= uvs.size() || i1 >= uvs.size() || i2 >= uvs.size()) continue;
        Vec2 t0 = uvs[i0] * Vec2(w, h), t1 = uvs[i1] * Vec2(w, h), t2 = uvs[i2] * Vec2(w, h);
        float area = Cross(t1 - t0, t2 - t0);
        if (std::abs(area) < 1e-9f) continue;
        const Vec3 &p0 = mesh.vertices[i0], &p1 = mesh.vertices[i1], &p2 = mesh.vertices[i2];
        int x0 = std::max(0, int(std::floor(std::min({t0.x, t1.x, t2.x}) - 0.5f)));
        int x1 = std::min(w - 1, int(std::ceil(std::max({t0.x, t1.x, t2.x}) - 0.5f)));
        int y0 = std::max(0, int(std::floor(std::min({t0.y, t1.y, t2.y}) - 0.5f)));
        int y1 = std::min(h - 1, int(std::ceil(std::max({t0.y, t1.y, t2.y}) - 0.5f)));
        const float inv = 1.f / area, eps = -1e-5f;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                Vec2 c(x + 0.5f, y + 0.5f);
                float b0 = Cross(t1 - c, t2 - c) * inv;
                float b1 = Cross(t2 - c, t0 - c) * inv;
                float b2 = 1 - b0 - b1;
                if (b0 < eps || b1 < eps || b2 < eps) continue;
                size_t i = size_t(y) * w + x;
                if (ring[i] >= 0) continue;
                ring[i] = 0;
                point[i] = p0 * b0 + p1 * b1 + p2 * b2;
            }
    }

    // 2. Grow each chart by `padding` rings of texels that copy a neighbour's point.
    std::vector<uint32_t> frontier;
    for (size_t i = 0; i < n; ++i)
        if (ring[i] == 0) frontier.push_back(uint32_t(i));
    surfaceCount = frontier.size();
    if (surfaceCount == 0) {
        Log(who + "UV triangles cover no texel");
        return false;
    }
    const int rings = std::clamp(padding, 0, 16);
    for (int r = 1; r <= rings && !frontier.empty(); ++r) {
        std::vector<uint32_t> next;
        for (uint32_t i : frontier) {
            int x = int(i % w), y = int(i / w);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int qx = x + dx, qy = y + dy;
                    if (qx < 0 || qy < 0 || qx >= w || qy >= h) continue;
                    size_t q = size_t(qy) * w + qx;
                    if (ring[q] >= 0) continue;
                    ring[q] = int8_t(r);
                    point[q] = point[i];
                    next.push_back(uint32_t(q));
                }
        }
        frontier = std::move(next);
    }

    // 3. A uniform grid over the points, entries sorted by cell (counting sort).
    Vec3 lo(1e30f), hi(-1e30f);
    size_t entryCount = 0;
    for (size_t i = 0; i < n; ++i)
        if (ring[i] >= 0) {
            lo = glm::min(lo, point[i]);
            hi = glm::max(hi, point[i]);
            ++entryCount;
        }
    Vec3 extent = glm::max(hi - lo, Vec3(1e-6f));
    cell = cellSize > 0 ? cellSize : std::max({extent.x, extent.y, extent.z}) / 64.f;
    auto cellsFor = [&](float c) {
        return size_t(std::ceil(extent.x / c)) * size_t(std::ceil(extent.y / c)) *
               size_t(std::ceil(extent.z / c));
    };
    while (cellsFor(cell) > kMaxCells) cell *= 1.25f;
    gridMin = lo;
    nx = std::max(1, int(std::ceil(extent.x / cell)));
    ny = std::max(1, int(std::ceil(extent.y / cell)));
    nz = std::max(1, int(std::ceil(extent.z / cell)));
    auto cellOf = [&](const Vec3& p) {
        int ix = std::clamp(int((p.x - gridMin.x) / cell), 0, nx - 1);
        int iy = std::clamp(int((p.y - gridMin.y) / cell), 0, ny - 1);
        int iz = std::clamp(int((p.z - gridMin.z) / cell), 0, nz - 1);
        return (size_t(iz) * ny + iy) * nx + ix;
    };
    cellStart.assign(size_t(nx) * ny * nz + 1, 0);
    for (size_t i = 0; i < n; ++i)
        if (ring[i] >= 0) ++cellStart[cellOf(point[i]) + 1];
    for (size_t c = 1; c < cellStart.size(); ++c) cellStart[c] += cellStart[c - 1];
    std::vector<uint32_t> fill(cellStart.begin(), cellStart.end() - 1);
    pointX.assign(entryCount, 0);
    pointY.assign(entryCount, 0);
    pointZ.assign(entryCount, 0);
    entryPixel.assign(entryCount, 0);
    isPadding.assign(entryCount, 0);
    entryOfPixel.assign(n, -1);
    for (size_t i = 0; i < n; ++i) {
        if (ring[i] < 0) continue;
        uint32_t e = fill[cellOf(point[i])]++;
        pointX[e] = point[i].x;
        pointY[e] = point[i].y;
        pointZ[e] = point[i].z;
        entryPixel[e] = uint32_t(i);
        isPadding[e] = ring[i] > 0;
        entryOfPixel[i] = int32_t(e);
    }

    size_t largest = 0;
    for (size_t c = 0; c + 1 < cellStart.size(); ++c)
        largest = std::max<size_t>(largest, cellStart[c + 1] - cellStart[c]);
    distance.assign(largest, 0);
    candidate.assign(largest, 0);
    hitIndex.assign(largest, 0);
    hitStrength.assign(largest, 0);
    hitBefore.assign(largest, 0);
    hitAfter.assign(largest, 0);
    cellUniform.assign(cellStart.size() - 1, 1);
    cellColor.assign(cellStart.size() - 1, Pack(baseColor));
    shown.assign(entryCount, Pack(baseColor));

    texture = std::make_shared<Texture>(w, h, baseColor);
    texture->name = GetNode()->name + "/Paint";
    ++buildCount;
    ApplyToRenderer();
    return true;
}

std::vector<uint32_t> PaintableTexture::SurfacePixels() const {
    std::vector<uint32_t> out;
    out.reserve(surfaceCount);
    for (size_t e = 0; e < entryPixel.size(); ++e)
        if (!isPadding[e]) out.push_back(entryPixel[e]);
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<Vec3> PaintableTexture::SurfacePoint(int x, int y) const {
    if (!texture || x < 0 || y < 0 || x >= texture->Width() || y >= texture->Height())
        return std::nullopt;
    int32_t e = entryOfPixel[size_t(y) * texture->Width() + x];
    if (e < 0) return std::nullopt;
    return Vec3(pointX[e], pointY[e], pointZ[e]);
}

// ---------------------------------------------------------------- painting

int PaintableTexture::PaintCapsule(const Vec3& a, const Vec3& b, float radius, float hardness,
                                   float opacity, Color color) {
    if (!texture || !(radius > 0) || !(opacity > 0)) return 0;
    // The segment in local space; world distances come from the metric G = LᵀL of the
    // node's linear part, so scaled or rotated nodes paint a true world sphere.
    const Mat4 toWorld = GetNode()->LocalToWorld();
    const glm::mat3 l(toWorld);
    const glm::mat3 g = glm::transpose(l) * l;
    if (std::abs(glm::determinant(g)) < 1e-30f) return 0;
    const glm::mat3 gi = glm::inverse(g);
    const Mat4 toLocal = GetNode()->WorldToLocal();
    const Vec3 la = TransformPoint(toLocal, a), lb = TransformPoint(toLocal, b);
    const Vec3 half = radius * Vec3(std::sqrt(gi[0][0]), std::sqrt(gi[1][1]), std::sqrt(gi[2][2]));
    const Vec3 lo = glm::min(la, lb) - half, hi = glm::max(la, lb) + half;
    auto cellRange = [&](float l0, float h0, float origin, int count, int& i0, int& i1) {
        i0 = std::max(0, int(std::floor((l0 - origin) / cell)));
        i1 = std::min(count - 1, int(std::floor((h0 - origin) / cell)));
        return i0 <= i1;
    };
    int x0, x1, y0, y1, z0, z1;
    if (!cellRange(lo.x, hi.x, gridMin.x, nx, x0, x1) ||
        !cellRange(lo.y, hi.y, gridMin.y, ny, y0, y1) ||
        !cellRange(lo.z, hi.z, gridMin.z, nz, z0, z1))
        return 0;

    const Vec3 e = lb - la;
    const Vec3 ge = g * e;
    const float ege = glm::dot(e, ge);
    const float invEge = ege > 1e-20f ? 1.f / ege : 0.f;
    const float g00 = g[0][0], g11 = g[1][1], g22 = g[2][2];
    const float g01 = 2 * g[0][1], g02 = 2 * g[0][2], g12 = 2 * g[1][2];
    // A turned and evenly scaled node (the usual case) measures plain lengths times s².
    const float tolerance = 1e-5f * g00;
    const bool isotropic = std::abs(g11 - g00) < tolerance && std::abs(g22 - g00) < tolerance &&
                           std::abs(g01) < tolerance && std::abs(g02) < tolerance &&
                           std::abs(g12) < tolerance;
    const Capsule capsule{la, e, ge, invEge, g00, g11, g22, g01, g02, g12, isotropic};
    const float r2 = radius * radius, invR = 1.f / radius;
    const float hard = std::clamp(hardness, 0.f, 1.f);
    const float soft = 1 - hard;
    const float strength = std::min(opacity, 1.f);
    const PackedColor target = Pack(color);

    // Cells are judged by their centre's distance to the segment, give or take half their
    // diagonal (in world units; the metric's largest stretch bounds it): a cell beyond the
    // radius holds nothing to paint, and a cell wholly inside the hard core at full
    // opacity comes out in the brush's colour, so once it is known to be all that colour
    // (painted whole by an earlier stroke) a repeated stroke skips it.
    const float stretch = std::sqrt(g00 + g11 + g22);
    const float halfDiagonal = 0.5f * cell * 1.7320508f * stretch;
    const float reach2 = (radius + halfDiagonal) * (radius + halfDiagonal);
    const float core = hard * radius - halfDiagonal;
    const float core2 = core > 0 && strength >= 1 ? core * core : -1;
    auto cellDistance2 = [&](int x, int y, int z) {
        const float dx = gridMin.x + (x + 0.5f) * cell - la.x, dy = gridMin.y + (y + 0.5f) * cell - la.y,
                    dz = gridMin.z + (z + 0.5f) * cell - la.z;
        const float t = std::clamp((dx * ge.x + dy * ge.y + dz * ge.z) * invEge, 0.f, 1.f);
        const float qx = dx - t * e.x, qy = dy - t * e.y, qz = dz - t * e.z;
        return qx * qx * g00 + qy * qy * g11 + qz * qz * g22 + qx * qy * g01 + qx * qz * g02 + qy * qz * g12;
    };

    uint8_t* raw = texture->RawPixels();
    changes.clear();
    auto record = [&](uint32_t i, PackedColor before, PackedColor after) {
        const uint32_t pixel = entryPixel[i];
        shown[i] = after;
        std::memcpy(raw + size_t(pixel) * 4, &after, 4);
        changes.push_back({pixel, before, after});
    };
    // The brush's segment is long and slanted (a ray into the shoe), so its box holds many
    // cells far from it: each slab and row visits only the cells a sphere of the capsule
    // can reach along it. The span of t over [0, 1] where the segment's coordinate comes
    // within `reach` of [lo, hi], widened a little so rounding never drops a cell.
    const float slack = 0.01f * cell;
    auto narrow = [&](float from, float along, float lo, float hi, float reach, float& t0,
                      float& t1) {
        lo -= reach + slack;
        hi += reach + slack;
        if (std::abs(along) < 1e-12f) return from >= lo && from <= hi && t0 <= t1;
        float ta = (lo - from) / along, tb = (hi - from) / along;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta - 1e-4f);
        t1 = std::min(t1, tb + 1e-4f);
        return t0 <= t1;
    };
    // Cells along one axis that the segment over [t0, t1] reaches.
    auto cells = [&](float from, float along, float reach, float origin, float t0, float t1, int lo,
                     int hi, int& i0, int& i1) {
        const float p0 = from + t0 * along, p1 = from + t1 * along;
        cellRange(std::min(p0, p1) - reach - slack, std::max(p0, p1) + reach + slack, origin,
                  hi + 1, i0, i1);
        i0 = std::max(i0, lo);
        i1 = std::min(i1, hi);
        return i0 <= i1;
    };
    for (int z = z0; z <= z1; ++z) {
        float tz0 = 0, tz1 = 1;
        const float zlo = gridMin.z + z * cell;
        if (!narrow(la.z, e.z, zlo, zlo + cell, half.z, tz0, tz1)) continue;
        int ya, yb;
        if (!cells(la.y, e.y, half.y, gridMin.y, tz0, tz1, y0, y1, ya, yb)) continue;
        for (int y = ya; y <= yb; ++y) {
            float t0 = tz0, t1 = tz1;
            const float ylo = gridMin.y + y * cell;
            if (!narrow(la.y, e.y, ylo, ylo + cell, half.y, t0, t1)) continue;
            int xa, xb;
            if (!cells(la.x, e.x, half.x, gridMin.x, t0, t1, x0, x1, xa, xb)) continue;
            const size_t row = (size_t(z) * ny + y) * nx;
            if (cellStart[row + xa] == cellStart[row + xb + 1]) continue;  // a run of empty cells
            for (int x = xa; x <= xb; ++x) {
                const size_t c = row + x;
                const uint32_t begin = cellStart[c], end = cellStart[c + 1];
                if (begin == end) continue;
                // All the brush's colour already: nothing here can change.
                if (cellUniform[c] && cellColor[c] == target) continue;
                const float cd2 = cellDistance2(x, y, z);
                if (cd2 > reach2) continue;
                if (cd2 <= core2) {
                    // Every texel at full strength: straight to the brush's colour.
                    for (uint32_t i = begin; i < end; ++i)
                        if (shown[i] != target) record(i, shown[i], target);
                    cellUniform[c] = 1;
                    cellColor[c] = target;
                    continue;
                }
                // Pass 1: every texel's distance (a loop the compiler vectorises over the point
                // streams), then whether the brush may change it: inside, not yet its colour.
                const uint32_t n = end - begin;
                const float *px = pointX.data() + begin, *py = pointY.data() + begin,
                            *pz = pointZ.data() + begin;
                const PackedColor* was = shown.data() + begin;
                float* dist = distance.data();
                uint32_t* hit = candidate.data();
                uint32_t hits = 0, reached = 0;
                Distances(capsule, px, py, pz, n, dist);
                for (uint32_t j = 0; j < n; ++j) {
                    const uint32_t h = uint32_t(dist[j] < r2) & uint32_t(was[j] != target);
                    hit[j] = h;
                    hits += h;
                    reached += uint32_t(was[j] == target);
                }
                if (hits == 0) continue;
                // Pass 2: the candidates gathered, their strengths and blends in vectorised loops
                // of their own, then the changed ones written.
                uint32_t* index = hitIndex.data();
                float* weight = hitStrength.data();
                PackedColor* from = hitBefore.data();
                PackedColor* to = hitAfter.data();
                for (uint32_t j = 0, k = 0; j < n; ++j) {
                    index[k] = j;
                    weight[k] = dist[j];
                    from[k] = was[j];
                    k += hit[j];
                }
                Strengths(weight, hits, invR, hard, soft, strength, weight);
                Blends(from, weight, hits, target, to);
                bool changed = false;
                for (uint32_t k = 0; k < hits; ++k) {
                    if (to[k] == from[k]) continue;
                    record(begin + index[k], from[k], to[k]);
                    reached += to[k] == target;
                    changed = true;
                }
                // A changed cell is all the brush's colour or holds more than one colour now.
                if (changed) {
                    cellUniform[c] = reached == n;
                    cellColor[c] = target;
                }
            }
        }
    }
    if (changes.empty()) return 0;
    // The rectangle the changes span, after the stroke: a loop of its own, with a shift for
    // the usual power-of-two width instead of a division per texel.
    const int w = texture->Width();
    int rx0 = w, ry0 = texture->Height(), rx1 = -1, ry1 = -1;
    auto span = [&](auto column, auto line) {
        for (const TexelChange& c : changes) {
            const int px = column(c.pixel), py = line(c.pixel);
            rx0 = std::min(rx0, px);
            rx1 = std::max(rx1, px);
            ry0 = std::min(ry0, py);
            ry1 = std::max(ry1, py);
        }
    };
    if ((w & (w - 1)) == 0) {
        const int shift = std::countr_zero(unsigned(w));
        span([&](uint32_t p) { return int(p & uint32_t(w - 1)); },
             [&](uint32_t p) { return int(p >> shift); });
    } else {
        span([&](uint32_t p) { return int(p % uint32_t(w)); },
             [&](uint32_t p) { return int(p / uint32_t(w)); });
    }
    texture->MarkRegionChanged({rx0, ry0, rx1 - rx0 + 1, ry1 - ry0 + 1});
    for (ColorCounter* c : counters) c->Apply(changes);
    return int(changes.size());
}

void PaintableTexture::Clear(Color c) {
    if (!texture) return;
    texture->Fill(c);
    std::fill(cellUniform.begin(), cellUniform.end(), uint8_t(1));
    std::fill(cellColor.begin(), cellColor.end(), Pack(c));
    std::fill(shown.begin(), shown.end(), Pack(c));
    for (ColorCounter* counter : counters) counter->MarkStale();
}

// ---------------------------------------------------------------- counters and renderer

void PaintableTexture::Attach(ColorCounter* counter) {
    if (std::find(counters.begin(), counters.end(), counter) == counters.end())
        counters.push_back(counter);
}

void PaintableTexture::Detach(ColorCounter* counter) {
    counters.erase(std::remove(counters.begin(), counters.end(), counter), counters.end());
}

void PaintableTexture::ApplyToRenderer() {
    auto* renderer = GetNode()->GetComponent<Renderer>();
    if (!renderer) return;  // painted and counted, shown by whoever takes the texture
    std::vector<MaterialPtr> mats = renderer->GetMaterials();
    if (materialSlot < 0 || materialSlot >= int(mats.size()) || !mats[materialSlot]) {
        Log("paint: \"" + GetNode()->name + "\" has no material slot " +
            std::to_string(materialSlot));
        return;
    }
    mats[materialSlot]->SetTexture(textureProperty, texture);
    if (textureProperty == "_PaintTex") mats[materialSlot]->SetFloat("_PaintUV", float(uvChannel));
}

}  // namespace platform::paint
