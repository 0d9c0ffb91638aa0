/*
 * Rebuilds a bent copy of the node's mesh from its untouched rest shape when the angle changes, so
 * bends never add up. A change to gizmo alone needs a direct call to Apply.
 */
#include "phases/paint/sticker_bend.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/render/mesh_filter.h"

namespace game {

void StickerBend::LateUpdate() {
    if (!hasApplied || applied != angle) Apply();
}

void StickerBend::Apply() {
    auto* filter = GetNode()->GetComponent<platform::MeshFilter>();
    // Returning before applied is updated makes LateUpdate try again next frame.
    if (!filter || !filter->sharedMesh) return;
    // A mesh other than our copy becomes the new rest shape.
    if (!rest || filter->sharedMesh != bent) {
        rest = filter->sharedMesh;
        bent = std::make_shared<platform::Mesh>(*rest);
        bent->dynamic = true;
        filter->sharedMesh = bent;
    }
    float length = 0;
    for (const auto& v : rest->vertices) length = std::max(length, v.z - gizmo);
    const float theta = angle * platform::kDeg2Rad;
    for (size_t i = 0; i < rest->vertices.size(); ++i) {
        platform::Vec3 v = rest->vertices[i];
        platform::Vec3 n = i < rest->normals.size() ? rest->normals[i] : platform::Vec3(0, 1, 0);
        const float s = v.z - gizmo;
        if (s > 0 && std::abs(theta) > 1e-4f && length > 0) {
            // Arc of radius R = length / theta: the far edge turns by the whole angle.
            const float radius = length / theta;
            // With length 2 and 90 degrees the radius is about 1.27; a vertex at s = 1, y = 0
            // turns 45 degrees and lands at z = gizmo + 0.90, y = 0.37.
            const float a = s / radius;
            const float c = std::cos(a), sn = std::sin(a);
            const float y = v.y;
            v.z = gizmo + (radius - y) * sn;
            v.y = radius - (radius - y) * c;
            n = platform::Vec3(n.x, n.y * c + n.z * sn, n.z * c - n.y * sn);
        }
        bent->vertices[i] = v;
        if (i < bent->normals.size()) bent->normals[i] = n;
    }
    bent->MarkChanged();
    applied = angle;
    hasApplied = true;
}

}  // namespace game
