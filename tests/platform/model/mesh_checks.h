#pragma once
// Checks of a kit shape's surface: closed (every edge shared by two triangles that run it
// both ways), facing out (positive volume, vertex normals on the faces' side), finite.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "platform/model/detail.h"
#include "platform/model/shape.h"

namespace testsupport {

// Directed edges by welded position, counted.
// By welded position (generators repeat seam vertices), or by index.
inline std::map<std::pair<uint32_t, uint32_t>, int> DirectedEdges(const platform::model::Shape& s,
                                                                  bool weld = true) {
    using namespace platform::model;
    uint32_t count = 0;
    std::vector<uint32_t> ids(s.positions.size());
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<uint32_t>(i);
    if (weld) ids = detail::WeldPositions(s.positions, detail::WeldEpsilon(s.positions), &count);
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t t = 0; t + 2 < s.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            uint32_t a = ids[s.indices[t + e]], b = ids[s.indices[t + (e + 1) % 3]];
            if (a != b) ++edges[{a, b}];
        }
    return edges;
}

// Watertight and consistently wound: each directed edge as often as its reverse, and (for
// a manifold surface) once. Surface nets may pinch two sheets into one edge where a cell
// holds both; that is still closed, not manifold.
inline ::testing::AssertionResult IsClosed(const platform::model::Shape& s, bool weld = true,
                                           bool manifold = true) {
    auto edges = DirectedEdges(s, weld);
    for (auto& [e, n] : edges) {
        auto back = edges.find({e.second, e.first});
        if (back == edges.end() || back->second != n || (manifold && n != 1))
            return ::testing::AssertionFailure()
                   << "edge " << e.first << "-" << e.second << " used " << n
                   << " times, its reverse " << (back == edges.end() ? 0 : back->second);
    }
    return ::testing::AssertionSuccess();
}

inline float SignedVolume(const platform::model::Shape& s) {
    double v = 0;
    for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
        auto a = s.positions[s.indices[t]], b = s.positions[s.indices[t + 1]],
             c = s.positions[s.indices[t + 2]];
        v += glm::dot(a, glm::cross(b, c));
    }
    return static_cast<float>(v / 6);
}

// Share of triangles whose corners' normals lie on the side the winding faces.
inline float NormalsAgreeWithWinding(const platform::model::Shape& s) {
    size_t good = 0, total = 0;
    for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
        auto a = s.positions[s.indices[t]], b = s.positions[s.indices[t + 1]],
             c = s.positions[s.indices[t + 2]];
        auto f = glm::cross(b - a, c - a);
        if (glm::length(f) < 1e-12f) continue;
        ++total;
        bool ok = true;
        for (int k = 0; k < 3; ++k) ok = ok && glm::dot(f, s.normals[s.indices[t + k]]) > 0;
        good += ok;
    }
    return total ? float(good) / total : 0.f;
}

}  // namespace testsupport
