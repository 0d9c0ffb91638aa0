#pragma once
// Stand-in models of the painting and diamond steps, each behind a named function so the
// art's models replace them one by one. Until then these are built here, in code, once per
// process (cached), with the UV layouts the painting needs.
//
// Shoe frame (all three models): x runs from the toe (-x) to the heel (+x), y up, z across
// (-z is the side the painting camera sees); the heel's axis stands at x = kHeelX, and
// y = 0 is the floor.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace content::play::models {

inline constexpr float kHeelX = 0.065f;

// How a shoe model is shaped, read by the stand-ins below and by the set builders (heel
// height, where the holes go).
struct ShoeShape {
    float toeX, backX;            // length along x
    float seatHeight;             // top of the heel: the sole's underside at the heel seat
    float platform;               // sole thickness under the toes
    float width, height;          // largest half width and upper height
    bool openToe;                 // the sandal
    int holes;                    // diamond holes in the heel
    platform::Vec3 holeFacing;    // outward direction of the holes, in the shoe frame
    float visibleSide;            // -1: the painting camera sees the shoe's -z side, +1: +z
};
const ShoeShape& ShapeOf(int model);
// A point of the upper's outer surface and its outward normal, at t along the shoe (0 toe,
// 1 back) and angle theta (radians) around it from the top line (pi / 2: the -z side).
platform::Vec3 UpperPoint(int model, float t, float theta);
platform::Vec3 UpperNormal(int model, float t, float theta);

// The painted upper of shoe model 1 (pump), 2 (strappy sandal) or 3 (ankle-strap
// platform). The art's model must provide: one mesh node "Upper" with its own UV chart
// for paint (u from toe to heel, v around the foot from the top line: v in [0, 0.5] is the
// -z side), no overlapping UVs, and a material slot 0 that takes "_PaintTex".
platform::MeshPtr StandInShoeUpper(int model);
// The inside of the upper (material "Lining"), not painted.
platform::MeshPtr StandInShoeLining(int model);
// The sole under the foot, from the toe to the heel seat (material "Sole").
platform::MeshPtr StandInSole(int model);
// Piping along the upper's edges, and the straps of models 2 and 3 (material "Trim").
platform::MeshPtr StandInTrim(int model);
// Counting mask of the upper's paint UVs: white where the painting camera sees the upper.
platform::TexturePtr UpperCountingMask(int model);

// The stencil sticker (model 1): a star in its local x-z plane, facing +y, centred on
// the origin, subdivided so the bend deformer curls it smoothly; and the star it leaves
// unpainted. The art's model must provide a node "Sticker" (bent from its -z edge along
// z towards +y) and a node "StickerMask" with the same outline, lying on the upper.
platform::MeshPtr StandInSticker();
platform::MeshPtr StandInStickerMask();
// An empty-hole mark: a small dish facing -x (a hole's outward axis).
platform::MeshPtr StandInHoleMark();

// The paint brush: its tip at the origin, the handle up along +y. Three submeshes:
// 0 handle, 1 ferrule, 2 head (the slot that takes the colour's brush head).
platform::MeshPtr StandInBrush();
// The tweezers: the tips at the origin, the arms up along +y (material "Metal").
platform::MeshPtr StandInTweezers();
// A round brilliant of girdle diameter 1: table up (+y), girdle at y = 0.
platform::MeshPtr StandInGem();
// A ring marker lying in x-z.
platform::MeshPtr StandInDropMarker();

// The heel as the carving step hands it over: the mesh of the first mesh node at or
// under `carved` (the heel frame: up along +y, its back towards +z), stood wide end up,
// turned so its back faces the shoe's back (+x), scaled to `height` and put with its
// bottom at y = 0 and its axis at x = z = 0. Null when `carved` has no mesh.
platform::MeshPtr FitCarvedHeel(const platform::Node* carved, float height);
// A stiletto heel of that height (bottom at y = 0), for a set built without the carving
// step's heels.
platform::MeshPtr StandInHeel(float height);
// The heel's radius towards `direction` (x-z) at height y, from its mesh.
float HeelRadiusAt(const platform::Mesh& heel, float y, platform::Vec3 direction);

}  // namespace content::play::models
