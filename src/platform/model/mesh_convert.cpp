// From the kit's Shape to the renderer's Mesh, with meshoptimizer's vertex-cache and
// vertex-fetch orders: a shape comes out of its generator in build order, which makes the
// GPU transform shared vertices several times.
#include <meshoptimizer.h>

#include <algorithm>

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
    mesh->MarkChanged();
    return mesh;
}

}  // namespace platform::model
