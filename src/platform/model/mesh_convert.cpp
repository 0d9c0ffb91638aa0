// From the kit's Shape to the renderer's Mesh, with meshoptimizer's vertex-cache and
// vertex-fetch orders: a shape comes out of its generator in build order, which makes the
// GPU transform shared vertices several times.
#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>

#include "platform/model/shape.h"

namespace platform::model {

void OptimizeVertexOrder(Shape& shape) {
    if (shape.indices.empty() || shape.positions.empty()) return;
    const size_t vertexCount = shape.positions.size();
    std::vector<uint32_t> ordered(shape.indices.size());
    meshopt_optimizeVertexCache(ordered.data(), shape.indices.data(), shape.indices.size(),
                                vertexCount);
    // Remap: new vertex order follows first use, unused vertices are dropped.
    std::vector<uint32_t> remap(vertexCount);
    size_t used =
        meshopt_optimizeVertexFetchRemap(remap.data(), ordered.data(), ordered.size(), vertexCount);
    std::vector<uint32_t> keep(used, 0);
    for (size_t v = 0; v < vertexCount; ++v)
        if (remap[v] != ~0u) keep[remap[v]] = static_cast<uint32_t>(v);
    for (uint32_t& i : ordered) i = remap[i];
    shape.indices = std::move(ordered);
    shape.RemapVertices(keep);
}

float VertexCacheMissRatio(const Shape& shape) {
    if (shape.indices.empty()) return 0;
    auto stats = meshopt_analyzeVertexCache(shape.indices.data(), shape.indices.size(),
                                            shape.positions.size(), 16, 0, 0);
    return stats.acmr;
}

Shape& Shape::Simplify(float maxError, float colourTolerance) {
    const size_t n = positions.size();
    if (indices.size() < 3 || n == 0 || !(maxError > 0)) return *this;
    for (uint32_t i : indices)
        if (i >= n) return *this;
    const bool coloured = colors.size() == n;
    auto differ = [&](uint32_t a, uint32_t b) {
        if (!coloured) return false;
        const Color &p = colors[a], &q = colors[b];
        return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b),
                         std::abs(p.a - q.a)}) > colourTolerance;
    };
    // Triangles across a colour change keep their vertices: a painted edge stays where it
    // was painted. The rest is simplified with the border to them locked.
    std::vector<uint32_t> even, varied;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        auto& to = differ(a, b) || differ(b, c) || differ(a, c) ? varied : even;
        to.insert(to.end(), {a, b, c});
    }
    const float scale = meshopt_simplifyScale(&positions[0].x, n, sizeof(Vec3));
    if (!(scale > 0) || even.empty()) return *this;
    std::vector<uint32_t> kept(even.size());
    kept.resize(meshopt_simplify(kept.data(), even.data(), even.size(), &positions[0].x, n,
                                 sizeof(Vec3), 0, maxError / scale, meshopt_SimplifyLockBorder));
    kept.insert(kept.end(), varied.begin(), varied.end());
    indices = std::move(kept);
    // Drop the vertices no triangle uses any more, every channel alike.
    std::vector<uint32_t> newIndex(n, ~0u), keep;
    for (uint32_t& i : indices) {
        if (newIndex[i] == ~0u) {
            newIndex[i] = static_cast<uint32_t>(keep.size());
            keep.push_back(i);
        }
        i = newIndex[i];
    }
    RemapVertices(keep);
    return *this;
}

std::vector<uint32_t> ShadowCasterIndices(const std::vector<Vec3>& positions,
                                          const std::vector<uint32_t>& indices, float relativeError,
                                          size_t minTriangles) {
    if (indices.size() / 3 < minTriangles || positions.empty() || relativeError <= 0) return {};
    const size_t n = positions.size();
    for (uint32_t i : indices)
        if (i >= n) return {};
    // Seams of UVs, colours or normals split vertices; a depth-only pass needs none of
    // them, and welded seams let the simplifier collapse across them.
    std::vector<uint32_t> welded(indices.size());
    meshopt_generateShadowIndexBuffer(welded.data(), indices.data(), indices.size(), &positions[0].x,
                                      n, sizeof(Vec3), sizeof(Vec3));
    std::vector<uint32_t> coarse(welded.size());
    coarse.resize(meshopt_simplify(coarse.data(), welded.data(), welded.size(), &positions[0].x, n,
                                   sizeof(Vec3), 0, relativeError));
    // Not worth a second list when it saves little.
    if (coarse.empty() || coarse.size() * 4 > indices.size() * 3) return {};
    meshopt_optimizeVertexCache(coarse.data(), coarse.data(), coarse.size(), n);
    return coarse;
}

MeshPtr ToMesh(const Shape& source, const MeshOptions& options) {
    Shape shape = source;
    const size_t n = shape.positions.size();
    // Indices past the end would crash the renderer; drop such triangles.
    std::vector<uint32_t> valid;
    valid.reserve(shape.indices.size());
    for (size_t t = 0; t + 2 < shape.indices.size(); t += 3) {
        if (shape.indices[t] >= n || shape.indices[t + 1] >= n || shape.indices[t + 2] >= n)
            continue;
        valid.insert(valid.end(), shape.indices.begin() + t, shape.indices.begin() + t + 3);
    }
    shape.indices.swap(valid);
    bool needNormals =
        shape.normals.size() != n || std::any_of(shape.normals.begin(), shape.normals.end(),
                                                 [](const Vec3& v) { return v == Vec3(0); });
    if (needNormals) shape.SmoothNormals(40);
    if (options.optimize) OptimizeVertexOrder(shape);

    auto mesh = std::make_shared<Mesh>();
    mesh->name = options.name;
    mesh->vertices = shape.positions;
    mesh->normals = shape.normals;
    const size_t m = shape.positions.size();
    if (shape.uv.size() == m)
        mesh->uv = shape.uv;
    else
        mesh->uv.assign(m, Vec2(0));
    mesh->uv2 = mesh->uv;
    if (shape.colors.size() == m)
        mesh->colors = shape.colors;
    else
        mesh->colors.assign(m, Color::White());
    mesh->indices = shape.indices;
    mesh->shadowIndices = ShadowCasterIndices(mesh->vertices, mesh->indices, options.shadowError);
    mesh->MarkChanged();
    return mesh;
}

}  // namespace platform::model
