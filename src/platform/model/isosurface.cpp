// Surface nets. The grid is sampled by blocks of 4x4x4 cells: for each block the field is
// specialised to the primitives that can matter there (see FieldProgram::Specialise); a
// block the surface cannot pass through keeps one value for all its samples (only their
// sign matters) and holds no vertex. Cells and quads are then walked slab by slab in z,
// keeping two slabs of vertex indices; vertices are placed, snapped and shaded with their
// block's short program.
#include "platform/model/isosurface.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/model/cancel.h"
#include "platform/model/field_program.h"

namespace platform::model {
namespace {

constexpr int kBlock = 4;
// Smooth blends and stretched primitives make distances only roughly true; skip a block
// only when its centre is clearly far.
constexpr float kSkipMargin = 1.25f;

struct Grid {
    Vec3 origin;
    float h;
    int nx, ny, nz;  // cells
    size_t Index(int i, int j, int k) const { return (size_t(k) * (ny + 1) + j) * (nx + 1) + i; }
    Vec3 Point(int i, int j, int k) const { return origin + Vec3(i, j, k) * h; }
};

struct Blocks {
    int bx = 0, by = 0, bz = 0;
    std::vector<int32_t> program;  // per block: index into programs, -1 where the surface is not
    std::vector<detail::FieldProgram::Steps> programs;
    int32_t At(int i, int j, int k) const {
        return program[(size_t(k / kBlock) * by + j / kBlock) * bx + i / kBlock];
    }
};

void Sample(const detail::FieldProgram& program, const Grid& g, std::vector<float>& values,
            Blocks& blocks) {
    const size_t count = size_t(g.nx + 1) * (g.ny + 1) * (g.nz + 1);
    values.assign(count, 0);
    std::vector<uint8_t> exact(count, 0);
    blocks.bx = (g.nx + kBlock - 1) / kBlock;
    blocks.by = (g.ny + kBlock - 1) / kBlock;
    blocks.bz = (g.nz + kBlock - 1) / kBlock;
    blocks.program.assign(size_t(blocks.bx) * blocks.by * blocks.bz, -1);
    // Reach of a block: its half diagonal plus a cell for the gradient steps around its
    // vertices, with margin for distances that are only roughly true.
    const float reach = (std::sqrt(3.f) * kBlock * g.h / 2 + g.h) * kSkipMargin;
    std::vector<float> far(blocks.program.size(), NAN);
    size_t b = 0;
    for (int c = 0; c < blocks.bz; ++c)
        for (int bj = 0; bj < blocks.by; ++bj) {
            ThrowIfCancelled();
            for (int a = 0; a < blocks.bx; ++a, ++b) {
                const int i0 = a * kBlock, j0 = bj * kBlock, k0 = c * kBlock;
                const int i1 = std::min(i0 + kBlock, g.nx), j1 = std::min(j0 + kBlock, g.ny),
                          k1 = std::min(k0 + kBlock, g.nz);
                const Vec3 centre = (g.Point(i0, j0, k0) + g.Point(i1, j1, k1)) * 0.5f;
                const float d = program.Eval(centre);
                if (std::abs(d) > reach) {
                    far[b] = d;
                    continue;
                }
                Vec2 range;
                auto steps = program.Specialise(centre, reach, &range);
                if (range.x > 0 || range.y < 0 || steps.empty()) {
                    far[b] = d;
                    continue;
                }
                blocks.program[b] = static_cast<int32_t>(blocks.programs.size());
                for (int k = k0; k <= k1; ++k)
                    for (int j = j0; j <= j1; ++j)
                        for (int i = i0; i <= i1; ++i) {
                            size_t idx = g.Index(i, j, k);
                            if (exact[idx]) continue;
                            values[idx] = program.Eval(g.Point(i, j, k), steps);
                            exact[idx] = 1;
                        }
                blocks.programs.push_back(std::move(steps));
            }
        }
    b = 0;
    for (int c = 0; c < blocks.bz; ++c)
        for (int bj = 0; bj < blocks.by; ++bj)
            for (int a = 0; a < blocks.bx; ++a, ++b) {
                const float d = far[b];
                if (std::isnan(d)) continue;
                const int i0 = a * kBlock, j0 = bj * kBlock, k0 = c * kBlock;
                const int i1 = std::min(i0 + kBlock, g.nx), j1 = std::min(j0 + kBlock, g.ny),
                          k1 = std::min(k0 + kBlock, g.nz);
                for (int k = k0; k <= k1; ++k)
                    for (int j = j0; j <= j1; ++j)
                        for (int i = i0; i <= i1; ++i) {
                            size_t idx = g.Index(i, j, k);
                            if (!exact[idx]) values[idx] = d;
                        }
            }
}

// The cell's vertex: the mean of its edge crossings, then a step or two onto the surface
// along the gradient; the last gradient is its normal.
Vec3 CellVertex(const detail::FieldProgram& program, const detail::FieldProgram::Steps& steps,
                const Grid& g, const std::vector<float>& v, int i, int j, int k, bool snap,
                Vec3* normal) {
    static const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                     {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    static const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                     {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    float val[8];
    for (int c = 0; c < 8; ++c)
        val[c] = v[g.Index(i + corner[c][0], j + corner[c][1], k + corner[c][2])];
    Vec3 sum(0);
    int n = 0;
    for (const auto& e : edges) {
        float a = val[e[0]], b = val[e[1]];
        if ((a < 0) == (b < 0)) continue;
        float t = a / (a - b);
        Vec3 pa(corner[e[0]][0], corner[e[0]][1], corner[e[0]][2]);
        Vec3 pb(corner[e[1]][0], corner[e[1]][1], corner[e[1]][2]);
        sum += pa + (pb - pa) * t;
        ++n;
    }
    const Vec3 lo = g.Point(i, j, k);
    Vec3 p = lo + (sum / float(std::max(n, 1))) * g.h;
    Vec3 grad = program.Gradient(p, g.h * 0.5f, steps);
    for (int step = 0; snap && step < 2; ++step) {
        float d = program.Eval(p, steps);
        float len2 = glm::dot(grad, grad);
        if (std::abs(d) < g.h * 1e-3f || len2 < 1e-12f) break;
        p -= grad * (d / len2);
        // Staying inside the cell keeps the quads from folding over each other.
        p = glm::clamp(p, lo, lo + Vec3(g.h));
        if (step == 0) grad = program.Gradient(p, g.h * 0.5f, steps);
    }
    float len = glm::length(grad);
    *normal = len > 1e-12f ? grad / len : Vec3(0, 1, 0);
    return p;
}

// The tree's bounds are safe but loose (every blend may swell them); a coarse scan keeps
// only the part where the surface can be.
void TightenBounds(const detail::FieldProgram& program, Vec3& lo, Vec3& hi) {
    constexpr int kCoarse = 24;
    const Vec3 size = hi - lo;
    const float cell = std::max({size.x, size.y, size.z, 1e-6f}) / kCoarse;
    const float reach = std::sqrt(3.f) * cell / 2 * kSkipMargin;
    const int nx = std::max(1, int(std::ceil(size.x / cell))),
              ny = std::max(1, int(std::ceil(size.y / cell))),
              nz = std::max(1, int(std::ceil(size.z / cell)));
    Vec3 tlo(INFINITY), thi(-INFINITY);
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const Vec3 a = lo + Vec3(i, j, k) * cell;
                if (std::abs(program.Eval(a + Vec3(cell * 0.5f))) > reach) continue;
                tlo = glm::min(tlo, a);
                thi = glm::max(thi, a + Vec3(cell));
            }
    if (tlo.x > thi.x) return;  // no surface found: keep the safe bounds and let the grid tell
    lo = glm::max(lo, tlo);
    hi = glm::min(hi, thi);
}

}  // namespace

Shape Polygonize(const Field& field, const PolygonizeSettings& settings) {
    Shape shape;
    detail::FieldProgram program(field);
    if (program.Empty()) {
        Log("model: Polygonize got an empty field");
        return shape;
    }
    Vec3 lo = program.boundsMin, hi = program.boundsMax;
    if (!std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z)) {
        Log("model: Polygonize field has unbounded or non-finite extent");
        return shape;
    }
    TightenBounds(program, lo, hi);
    const Vec3 size = hi - lo;
    const float largest = std::max({size.x, size.y, size.z, 1e-6f});
    float h =
        settings.cellSize > 0 ? settings.cellSize : largest / std::max(settings.resolution, 4);
    // Two cells of margin keep every boundary sample outside, so the surface closes.
    auto cellsFor = [&](float cell, float extent) {
        return std::max(1, int(std::ceil(extent / cell)) + 4);
    };
    const size_t cap = static_cast<size_t>(std::max(settings.maxSamples, 4096));
    for (;;) {
        size_t samples =
            size_t(cellsFor(h, size.x) + 1) * (cellsFor(h, size.y) + 1) * (cellsFor(h, size.z) + 1);
        if (samples <= cap) break;
        h *= 1.1f;
    }
    if (settings.cellSize > 0 && h > settings.cellSize * 1.001f)
        Log("model: Polygonize cell size " + std::to_string(settings.cellSize) + " coarsened to " +
            std::to_string(h) + " to stay within the sample cap");
    Grid g;
    g.h = h;
    g.nx = cellsFor(h, size.x);
    g.ny = cellsFor(h, size.y);
    g.nz = cellsFor(h, size.z);
    g.origin = (lo + hi) * 0.5f - Vec3(g.nx, g.ny, g.nz) * (h * 0.5f);

    std::vector<float> values;
    Blocks blocks;
    Sample(program, g, values, blocks);
    std::vector<int32_t> vertexProgram;  // each vertex's block program

    // Vertices of slabs k-1 (prev) and k (cur); -1 where the cell holds no surface.
    const size_t slab = size_t(g.nx) * g.ny;
    std::vector<int32_t> prev(slab, -1), cur(slab, -1);
    auto inside = [&](int i, int j, int k) { return values[g.Index(i, j, k)] < 0; };
    auto emit = [&](int32_t a, int32_t b, int32_t c, int32_t d, bool flip) {
        if (a < 0 || b < 0 || c < 0 || d < 0) return;
        if (flip) std::swap(b, d);
        const Vec3 pa = shape.positions[a], pb = shape.positions[b], pc = shape.positions[c],
                   pd = shape.positions[d];
        // Split along the shorter diagonal: fewer slivers on curved surfaces.
        if (glm::dot(pa - pc, pa - pc) <= glm::dot(pb - pd, pb - pd)) {
            shape.AddTriangle(a, b, c);
            shape.AddTriangle(a, c, d);
        } else {
            shape.AddTriangle(a, b, d);
            shape.AddTriangle(b, c, d);
        }
    };
    for (int k = 0; k < g.nz; ++k) {
        ThrowIfCancelled();
        std::fill(cur.begin(), cur.end(), -1);
        for (int j = 0; j < g.ny; ++j)
            for (int i = 0; i < g.nx; ++i) {
                const int32_t local = blocks.At(i, j, k);
                if (local < 0) continue;  // no surface in this block
                bool any = false, all = true;
                for (int c = 0; c < 8; ++c) {
                    bool in = inside(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1));
                    any = any || in;
                    all = all && in;
                }
                if (!any || all) continue;
                cur[size_t(j) * g.nx + i] = static_cast<int32_t>(shape.positions.size());
                Vec3 normal;
                shape.positions.push_back(CellVertex(program, blocks.programs[local], g, values, i,
                                                     j, k, settings.snap, &normal));
                shape.normals.push_back(normal);
                vertexProgram.push_back(local);
            }
        auto at = [&](const std::vector<int32_t>& s, int i, int j) {
            return (i < 0 || j < 0 || i >= g.nx || j >= g.ny) ? -1 : s[size_t(j) * g.nx + i];
        };
        // Edges along z inside this slab: cells (i-1..i, j-1..j) of slab k.
        for (int j = 1; j < g.ny; ++j)
            for (int i = 1; i < g.nx; ++i) {
                bool a = inside(i, j, k), b = inside(i, j, k + 1);
                if (a == b) continue;
                emit(at(cur, i - 1, j - 1), at(cur, i, j - 1), at(cur, i, j), at(cur, i - 1, j),
                     !a);
            }
        if (k == 0) {
            prev.swap(cur);
            continue;
        }
        // Edges along x and y on the sample plane z = k: cells of slabs k-1 and k.
        for (int j = 1; j < g.ny; ++j)
            for (int i = 0; i < g.nx; ++i) {
                bool a = inside(i, j, k), b = inside(i + 1, j, k);
                if (a == b) continue;
                emit(at(prev, i, j - 1), at(prev, i, j), at(cur, i, j), at(cur, i, j - 1), !a);
            }
        for (int j = 0; j < g.ny; ++j)
            for (int i = 1; i < g.nx; ++i) {
                bool a = inside(i, j, k), b = inside(i, j + 1, k);
                if (a == b) continue;
                emit(at(prev, i - 1, j), at(cur, i - 1, j), at(cur, i, j), at(prev, i, j), !a);
            }
        prev.swap(cur);
    }
    if (shape.indices.empty()) {
        Log("model: Polygonize found no surface (the field never changes sign)");
        return Shape{};
    }

    // Colours and influences from each primitive's share.
    const size_t n = shape.positions.size();
    shape.uv.assign(n, Vec2(0));
    if (program.tinted) shape.colors.resize(n);
    if (program.named) {
        shape.groups = program.groups;
        shape.influences.resize(n);
    }
    std::vector<float> shares;
    std::vector<float> groupWeight(program.groups.size());
    for (size_t v = 0; v < n; ++v) {
        if (!program.tinted && !program.named) break;
        if (v % 1024 == 0) ThrowIfCancelled();
        const auto& steps = blocks.programs[vertexProgram[v]];
        program.EvalShares(shape.positions[v], steps, shares);
        if (program.tinted) {
            Color c(0, 0, 0, 0);
            for (size_t p = 0; p < shares.size(); ++p) {
                const Color& pc = program.primitives[p].color;
                c = Color(c.r + pc.r * shares[p], c.g + pc.g * shares[p], c.b + pc.b * shares[p],
                          c.a + pc.a * shares[p]);
            }
            shape.colors[v] = c;
        }
        if (program.named) {
            std::fill(groupWeight.begin(), groupWeight.end(), 0.f);
            for (size_t p = 0; p < shares.size(); ++p)
                groupWeight[program.primitives[p].group] += shares[p];
            Influence in{};
            for (int slot = 0; slot < 4; ++slot) {
                size_t best = groupWeight.size();
                for (size_t gi = 0; gi < groupWeight.size(); ++gi)
                    if (groupWeight[gi] > 1e-4f &&
                        (best == groupWeight.size() || groupWeight[gi] > groupWeight[best]))
                        best = gi;
                if (best == groupWeight.size()) break;
                in.group[slot] = static_cast<uint16_t>(best);
                in.weight[slot] = groupWeight[best];
                groupWeight[best] = 0;
            }
            float sum = in.weight[0] + in.weight[1] + in.weight[2] + in.weight[3];
            if (sum > 0)
                for (float& w : in.weight) w /= sum;
            shape.influences[v] = in;
        }
    }
    return shape;
}

}  // namespace platform::model
