// Baked ambient occlusion, cheap: the shape and its occluders are stamped into a coarse
// voxel grid, and from each vertex a fixed set of cosine-spread rays marches through it;
// near hits count more than far ones. A few milliseconds for a prop, no ray-triangle tests.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/model/cancel.h"
#include "platform/model/detail.h"
#include "platform/model/shape.h"

namespace platform::model {
namespace {

constexpr float kMaxStrength = 0.35f;

struct Voxels {
    Vec3 origin{0};
    float size = 1;
    int nx = 0, ny = 0, nz = 0;
    std::vector<uint8_t> solid;

    // Distance along d from o to the first solid voxel met after open space (in a tight
    // crease a ray may start inside the neighbouring surface's voxels), or limit.
    float March(Vec3 o, Vec3 d, float step, float limit) const {
        const float inv = 1 / size;
        const Vec3 q0 = (o - origin) * inv, dq = d * (step * inv);
        const int steps = int(limit / step) + 1;
        bool open = false;
        Vec3 q = q0;
        for (int k = 0; k < steps; ++k, q += dq) {
            if (q.x < 0 || q.y < 0 || q.z < 0) break;  // out of the grid: nothing more to hit
            const int i = int(q.x), j = int(q.y), l = int(q.z);
            if (i >= nx || j >= ny || l >= nz) break;
            const bool solid = solidAt(i, j, l);
            if (solid && open) return std::min(k * step, limit);
            open = open || !solid;
        }
        return limit;
    }
    bool solidAt(int i, int j, int k) const { return solid[(size_t(k) * ny + j) * nx + i] != 0; }
    void Mark(Vec3 p) {
        Vec3 q = (p - origin) / size;
        int i = int(std::floor(q.x)), j = int(std::floor(q.y)), k = int(std::floor(q.z));
        if (i < 0 || j < 0 || k < 0 || i >= nx || j >= ny || k >= nz) return;
        solid[(size_t(k) * ny + j) * nx + i] = 1;
    }
    // Marks every voxel the triangle passes through, by sampling it at half-voxel steps.
    void Stamp(Vec3 a, Vec3 b, Vec3 c) {
        float longest = std::max({glm::length(b - a), glm::length(c - b), glm::length(a - c)});
        int n = std::clamp(int(std::ceil(longest / (size * 0.5f))), 1, 512);
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n - i; ++j) {
                float u = float(i) / n, v = float(j) / n;
                Mark(a + (b - a) * u + (c - a) * v);
            }
    }
};

// Vertex normals from the faces, when the shape has none (without splitting vertices).
std::vector<Vec3> FaceAveragedNormals(const Shape& s) {
    std::vector<Vec3> n(s.positions.size(), Vec3(0));
    for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
        uint32_t a = s.indices[t], b = s.indices[t + 1], c = s.indices[t + 2];
        Vec3 f = glm::cross(s.positions[b] - s.positions[a], s.positions[c] - s.positions[a]);
        n[a] += f;
        n[b] += f;
        n[c] += f;
    }
    for (Vec3& v : n) {
        float l = glm::length(v);
        v = l > 1e-20f ? v / l : Vec3(0, 1, 0);
    }
    return n;
}

// Averages each vertex with its neighbours closer than `near` (over welded positions, so
// seams agree): dense meshes see the voxel grid as speckle, which this evens out; coarse
// meshes keep their values (a crease must not bleed into a far corner).
void Smooth(const Shape& s, const std::vector<uint32_t>& ids, uint32_t welded,
            std::vector<float>& values, int passes, float near) {
    std::vector<float> sum(welded, 0), next(welded);
    std::vector<int> count(welded, 0);
    for (size_t v = 0; v < values.size(); ++v) {
        sum[ids[v]] += values[v];
        ++count[ids[v]];
    }
    std::vector<float> value(welded);
    for (uint32_t p = 0; p < welded; ++p) value[p] = sum[p] / std::max(count[p], 1);
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    edges.reserve(s.indices.size());
    for (size_t t = 0; t + 2 < s.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            uint32_t va = s.indices[t + e], vb = s.indices[t + (e + 1) % 3];
            uint32_t a = ids[va], b = ids[vb];
            if (a != b && glm::length(s.positions[va] - s.positions[vb]) < near)
                edges.emplace_back(a, b);
        }
    for (int pass = 0; pass < passes; ++pass) {
        std::fill(sum.begin(), sum.end(), 0.f);
        std::fill(count.begin(), count.end(), 0);
        for (auto [a, b] : edges) {
            sum[a] += value[b];
            ++count[a];
            sum[b] += value[a];
            ++count[b];
        }
        for (uint32_t p = 0; p < welded; ++p)
            next[p] = count[p] ? 0.5f * value[p] + 0.5f * sum[p] / count[p] : value[p];
        value.swap(next);
    }
    for (size_t v = 0; v < values.size(); ++v) values[v] = value[ids[v]];
}

bool ValidIndices(const Shape& s) {
    return std::all_of(s.indices.begin(), s.indices.end(),
                       [&](uint32_t i) { return i < s.positions.size(); });
}

}  // namespace

std::vector<float> ComputeOcclusion(const Shape& target, const std::vector<const Shape*>& occluders,
                                    const OcclusionSettings& settings) {
    std::vector<float> occlusion(target.positions.size(), 0);
    if (target.positions.empty()) return occlusion;
    std::vector<const Shape*> all{&target};
    for (const Shape* s : occluders)
        if (s && !s->positions.empty() && ValidIndices(*s)) all.push_back(s);
    if (!ValidIndices(target)) return occlusion;

    Vec3 lo(INFINITY), hi(-INFINITY);
    for (const Shape* s : all) {
        auto [a, b] = s->Bounds();
        lo = glm::min(lo, a);
        hi = glm::max(hi, b);
    }
    const float largest = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 1e-6f});
    const float radius = settings.radius > 0 ? settings.radius : largest * 0.2f;
    Voxels vox;
    vox.size = largest / std::clamp(settings.resolution, 8, 160);
    vox.origin = lo - Vec3(vox.size);
    Vec3 cells = (hi - lo) / vox.size + 2.f;
    vox.nx = int(std::ceil(cells.x));
    vox.ny = int(std::ceil(cells.y));
    vox.nz = int(std::ceil(cells.z));
    vox.solid.assign(size_t(vox.nx) * vox.ny * vox.nz, 0);
    for (const Shape* s : all)
        for (size_t t = 0; t + 2 < s->indices.size(); t += 3)
            vox.Stamp(s->positions[s->indices[t]], s->positions[s->indices[t + 1]],
                      s->positions[s->indices[t + 2]]);

    // Directions over the hemisphere around +z, spread by cosine (a Fibonacci spiral), so
    // each ray weighs the same.
    const int rays = std::clamp(settings.rays, 4, 256);
    std::vector<Vec3> dirs(rays);
    for (int i = 0; i < rays; ++i) {
        float u = (i + 0.5f) / rays, r = std::sqrt(u), phi = i * 2.39996323f;
        dirs[i] = Vec3(r * std::cos(phi), r * std::sin(phi), std::sqrt(std::max(1 - u, 0.f)));
    }
    const std::vector<Vec3> normals = target.normals.size() == target.positions.size()
                                          ? target.normals
                                          : FaceAveragedNormals(target);
    // Start past the voxel diagonal (1.73 voxels) so a ray never begins in a voxel of the
    // surface it leaves.
    const float start = vox.size * 2.f, step = vox.size * 0.75f;
    // Rays leave along the mean normal of all copies of a position: at a hard crease a
    // face's own normal would slide the start along the other face.
    uint32_t welded = 0;
    const auto ids =
        detail::WeldPositions(target.positions, detail::WeldEpsilon(target.positions), &welded);
    std::vector<Vec3> away(welded, Vec3(0));
    for (size_t v = 0; v < normals.size(); ++v) away[ids[v]] += normals[v];
    for (Vec3& a : away) {
        float l = glm::length(a);
        a = l > 1e-6f ? a / l : Vec3(0);
    }
    // Vertices that share a voxel and face the same way see the same voxels: one set of
    // rays from their mean serves them all (dense meshes have many a voxel).
    struct Cluster {
        Vec3 position{0}, normal{0}, out{0};
        int count = 0;
        float value = 0;
    };
    std::vector<Cluster> clusters;
    std::vector<int32_t> clusterOf(target.positions.size(), -1);
    {
        std::unordered_map<uint64_t, int32_t> byKey;
        byKey.reserve(target.positions.size());
        for (size_t v = 0; v < target.positions.size(); ++v) {
            Vec3 n = normals[v];
            float len = glm::length(n);
            if (len < 1e-12f) continue;
            n /= len;
            const Vec3 q = (target.positions[v] - vox.origin) / vox.size;
            const Vec3 m = glm::abs(n);
            const int axis = (m.x >= m.y && m.x >= m.z) ? 0 : (m.y >= m.z ? 1 : 2);
            const uint64_t facing = uint64_t(axis) * 2 + uint64_t(n[axis] < 0);
            const uint64_t key = (uint64_t(std::max(int(q.x), 0)) << 43) ^
                                 (uint64_t(std::max(int(q.y), 0)) << 23) ^
                                 (uint64_t(std::max(int(q.z), 0)) << 3) ^ facing;
            auto [it, added] = byKey.emplace(key, static_cast<int32_t>(clusters.size()));
            if (added) clusters.emplace_back();
            Cluster& c = clusters[it->second];
            c.position += target.positions[v];
            c.normal += n;
            c.out += away[ids[v]] == Vec3(0) ? n : away[ids[v]];
            ++c.count;
            clusterOf[v] = it->second;
        }
    }
    for (size_t ci = 0; ci < clusters.size(); ++ci) {
        if (ci % 256 == 0) ThrowIfCancelled();
        Cluster& c = clusters[ci];
        const Vec3 position = c.position / float(c.count);
        const float nl = glm::length(c.normal), ol = glm::length(c.out);
        if (nl < 1e-6f) continue;
        const Vec3 n = c.normal / nl, out = ol > 1e-6f ? c.out / ol : n;
        Vec3 t =
            glm::normalize(glm::cross(n, std::abs(n.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
        const Vec3 bt = glm::cross(n, t);
        const Vec3 origin = position + out * start;
        float sum = 0;
        for (const Vec3& d0 : dirs) {
            const Vec3 d = t * d0.x + bt * d0.y + n * d0.z;
            float hit = radius;
            if (settings.floor && d.y < -1e-6f) {
                float f = (settings.floorY - origin.y) / d.y;
                if (f >= 0) hit = std::min(hit, f);
            }
            hit = vox.March(origin, d, step, hit);
            if (hit < radius) sum += 1 - hit / radius;
        }
        c.value = std::clamp(sum / rays, 0.f, 1.f);
    }
    for (size_t v = 0; v < occlusion.size(); ++v)
        if (clusterOf[v] >= 0) occlusion[v] = clusters[clusterOf[v]].value;
    Smooth(target, ids, welded, occlusion, 2, vox.size * 1.5f);
    return occlusion;
}

Shape& Shape::BakeOcclusion(const OcclusionSettings& settings,
                            const std::vector<const Shape*>& occluders) {
    FillChannels();
    colors.resize(positions.size(), Color::White());
    const std::vector<float> occ = ComputeOcclusion(*this, occluders, settings);
    const float strength = std::clamp(settings.strength, 0.f, kMaxStrength);
    for (size_t v = 0; v < colors.size(); ++v) {
        float k = 1 - strength * occ[v];
        colors[v] = Color(colors[v].r * k, colors[v].g * k, colors[v].b * k, colors[v].a);
    }
    return *this;
}

}  // namespace platform::model
