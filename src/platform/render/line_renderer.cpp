/*
 * Stores a line's points and turns them into a ribbon mesh with two vertices per point. BuildMesh
 * reads the current points, widths and colours on each call, so changes show up only after the
 * next one. With fewer than two points the mesh comes out empty.
 */
#include "platform/render/line_renderer.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/node.h"

namespace platform {

LineRenderer::LineRenderer() : mesh(std::make_shared<Mesh>()) {
    mesh->name = "Line";
    mesh->dynamic = true;
}

void LineRenderer::SetPositionCount(int count) {
    // Points that remain keep their values and new ones start at the origin; a negative count
    // empties the line.
    positions.resize(count < 0 ? 0 : size_t(count), Vec3(0));
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return Vec3(0);
    return positions[index];
}

void LineRenderer::SetPosition(int index, const Vec3& position) {
    if (index < 0 || index >= PositionCount()) {
        Log("LineRenderer: position index " + std::to_string(index) + " outside 0.." +
            std::to_string(PositionCount() - 1));
        return;
    }
    positions[index] = position;
}

const Mesh& LineRenderer::BuildMesh() {
    Mesh& m = *mesh;
    m.Clear();  // keeps capacity: rebuilt every frame without allocating
    size_t n = positions.size();
    if (n >= 2) {
        Mat4 toWorld = useWorldSpace || !GetNode() ? Mat4(1) : GetNode()->LocalToWorld();
        std::vector<Vec3> pts;
        pts.reserve(n + 1);
        for (auto& p : positions) pts.push_back(TransformPoint(toWorld, p));
        if (loop) pts.push_back(pts.front());
        size_t count = pts.size();
        for (size_t i = 0; i < count; ++i) {
            // A loop repeats its first point at the end, so neighbours skip that copy. For a
            // triangle count is 4, and both i = 0 and i = 3 use points 2 and 1, which makes the
            // directions match at the seam.
            Vec3 prev = pts[i == 0 ? (loop ? count - 2 : 0) : i - 1];
            Vec3 next = pts[i + 1 < count ? i + 1 : (loop ? 1 : count - 1)];
            Vec3 dir = next - prev;
            float len = glm::length(dir);
            dir = len > 1e-6f ? dir / len : Vec3(1, 0, 0);
            float t = float(i) / float(count - 1);
            float half = 0.5f * (startWidth + (endWidth - startWidth) * t);
            Color c = Lerp(startColor, endColor, t);
            // Both vertices sit on the centre line; only uv2.x holds the signed half width that
            // tells them apart sideways.
            for (float side : {-1.f, 1.f}) {
                m.vertices.push_back(pts[i]);
                m.normals.push_back(dir);
                m.uv.emplace_back(t, side * 0.5f + 0.5f);
                m.uv2.emplace_back(side * half, 0);
                m.colors.push_back(c);
            }
            if (i + 1 < count) {
                // Point i owns vertices 2i and 2i + 1, so segment 1 gives triangles 2, 3, 5 and 2,
                // 5, 4.
                auto a = static_cast<uint32_t>(2 * i);
                m.indices.insert(m.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
            }
        }
    }
    m.MarkChanged();
    return m;
}

}  // namespace platform
