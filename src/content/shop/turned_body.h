#pragma once
// The player's piece as the evaluation shows it: the workpiece's profile turned round its
// axis, so that beside the pattern it has the pattern's outline (the profile and its mirror)
// whichever way its slow spin turns it. The wood's own mesh is a slab on one side of the
// axis, which from the front fills half that outline and edge-on shows a strip.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace content::shop {

// The body of revolution of `edge` (profile points in the plane of the workpiece's parent,
// x along the axis, y the radius; `origin` the workpiece's local position, subtracted as
// the revolved mesh does), `segments` around. Texture coordinates map the revolved
// slab's paint onto it: u as the slab has it along the axis (the fresh width `width`),
// and round the ring, from the top over the front (-z) to the bottom the slab's front
// face from the axis to its rim, then the rim, then up the back the slab's back face, so
// what was painted on the slab's faces shows on the matching half of the body. Outward
// normals and winding; a disc closes each end.
platform::MeshPtr BuildTurnedBodyMesh(const std::vector<platform::Vec2>& edge, platform::Vec2 origin,
                                      float width, float halfThickness, int segments = 48);

// On a child of the workpiece: from the score until the next level starts, shows the
// body of the workpiece's profile in the workpiece's paint instead of the slab.
class TurnedBody : public platform::Component {
public:
    void Awake() override;
    void Start() override;
    void Show(bool on);

private:
    platform::MeshPtr mesh;
    // The workpiece's local position on the lathe (taken when turning starts): the origin
    // its profile is cut about, as its revolved mesh was built.
    platform::Vec2 profileOrigin{0, 0};
};

}  // namespace content::shop
