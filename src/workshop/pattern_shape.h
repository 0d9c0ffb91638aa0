#pragma once
// A workshop level's target profile (a data asset "Patterns/<level>"): points in the
// pattern's own units, scaled and offset into the workpiece's profile convention (plane
// coordinates of the workpiece's parent, x along the turning axis, y the radius).
// A pattern has at least two points with strictly increasing x; Parse refuses anything else.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace game {

class PatternShape {
public:
    platform::Vec2 offset{0, 0};
    platform::Vec2 scale{1, 1};
    std::vector<platform::Vec2> points;

    // The pattern of the level being played; set by the level manager, none when the
    // level's asset is missing or invalid.
    static std::shared_ptr<const PatternShape> Current();
    static void SetCurrent(std::shared_ptr<const PatternShape> shape);

    // (p.x * scale.x + offset.x, p.y * scale.y + offset.y) for every point, in order.
    std::vector<platform::Vec2> TransformedPoints() const;

    // The side view of the turned pattern: a flat band between the profile and its mirror
    // about the axis, 2n vertices and 6(n - 1) indices, no normals or UVs.
    static platform::MeshPtr BuildMeshFromShape(const PatternShape& shape);
    // The pattern as the lathe shows the wood cut to it: a slab of half-thickness
    // halfThickness hanging from the axis to 0.98601 of the radius (the revolved mesh's
    // ring rectangle), closed at both ends, its faces wound to face outwards. Per point i
    // vertices 4i .. 4i+3 are (x, 0, -t), (x, -d, -t), (x, -d, t), (x, 0, t). Drawn on the
    // workpiece's transform it covers what the wood covers when cut exactly to the pattern.
    static platform::MeshPtr BuildSlabMeshFromShape(const PatternShape& shape, float halfThickness);
    // Depth of the revolved slab below the axis per unit of radius.
    static constexpr float kSlabDepth = 5.91608f / 6.f;

    // Reads the JSON form {"offset":[x,y],"scale":[x,y],"points":[[x,y],...]} (offset and
    // scale optional). Null with a log line naming assetName when the text is not such an
    // object, or the pattern has fewer than two points or is not ordered by x.
    static std::shared_ptr<PatternShape> Parse(const std::string& text,
                                               const std::string& assetName);
    // Why the points are not a valid pattern, or none when they are.
    static std::optional<std::string> Invalid(const std::vector<platform::Vec2>& points);
};

}  // namespace game
