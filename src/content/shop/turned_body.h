#pragma once
// The player's piece as the evaluation shows it: the workpiece's profile turned round its
// axis, so that beside the pattern it has the pattern's outline (the profile and its mirror)
// whichever way its slow spin turns it. The wood's own mesh is a slab on one side of the
// axis, which from the front fills half that outline and edge-on shows a strip.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/render/render_texture.h"

namespace content::shop {

// The body of revolution of `edge` (profile points in the plane of the workpiece's parent,
// x along the axis, y the radius; `origin` the workpiece's local position, subtracted as
// the revolved mesh does), about `segments` around. Texture coordinates map the revolved
// slab's paint onto it at its true size: u as the slab has it along the axis (the fresh
// width `width`); round the ring, the slab's front face centred on the front (-z) and its
// back face on the back, each at its own arc length (kSlabDepth radians of every ring),
// so a decal keeps the width and place it was stamped with. The slab has less surface
// than the body: the bands between the faces (over the top, under the bottom) show the
// nearest face's edge row, as a colour rubbed on the spinning slab rings a turned piece.
// Submesh 0 holds the faces and the end discs, submesh 1 the bands. Outward normals and
// winding; a disc closes each end.
platform::MeshPtr BuildTurnedBodyMesh(const std::vector<platform::Vec2>& edge, platform::Vec2 origin,
                                      float width, float halfThickness, int segments = 48);

// On a child of the workpiece: from the score until the next level starts, shows the
// body of the workpiece's profile in the workpiece's paint instead of the slab. Its bands
// show the paint as the colour painting left it (a copy taken when decals begin), so a
// decal that touches a face's edge is not smeared round the body.
class TurnedBody : public platform::Component {
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Show(bool on);

private:
    void KeepColourPaint();
    void ReleaseColourPaint();
    platform::MeshPtr mesh;
    platform::RenderTexturePtr colourPaint;
    // The workpiece's local position on the lathe (taken when turning starts): the origin
    // its profile is cut about, as its revolved mesh was built.
    platform::Vec2 profileOrigin{0, 0};
};

}  // namespace content::shop
