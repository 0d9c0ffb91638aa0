#pragma once
// The workshop's 3D set, placed from the model library (content/models). Each function's
// comment says what its piece provides so the workshop keeps working. World frame: the
// turning axis is the x axis (y = 0, z = 0), the blank spans x from -10 to 10 and hangs down
// to y = -6; the camera looks along +z from z = -58.
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/render/material.h"

namespace content::shop {

struct ChiselKind;

// The lathe: headstock (left), tailstock (right), bed. Provides: the two centres on
// the axis at x = -10 and x = 10 holding the blank's ends; nothing inside the cylinder of
// radius 6.5 around the axis between them, nor in front of z = -1.2 below it (where the
// chisel moves); the bed's top below y = -7.
void BuildLatheSet(platform::Node* parent);

// A chisel's look on its node: blade, ferrule and handle. Provides: a blade whose
// outline in the node's x-y plane matches kind.outline (tip up, the node's origin inside
// the blade), the handle hanging below it, everything within z from -0.5 to 0.5 of the
// node; no collider (the outline cuts, the model only shows).
void BuildChiselModel(platform::Node* chisel, const ChiselKind& kind);

// The room around the lathe: bench, tools on the wall, window light. Provides: the
// bench top at y = -9.5 from z = -1.5 backwards; nothing in front of z = 2 above the
// bench; the wall itself is the tinted backdrop (BackgroundFitCamera, z = 22), so the
// room's back pieces stay in front of it and light enough for the HUD.
void BuildWorkshopInterior(platform::Node* parent);

// The workpiece's material: wood with the paint texture over it ("Workshop/PaintedWood").
// Provides: a shader that shows "_PaintTex" over the wood by its alpha and reads the
// turned mesh's texture coordinates (channel 0).
platform::MaterialPtr WorkpieceMaterial();

// The pattern's silhouette material: a clear tint drawn over the wood whatever lies in
// front, so the target shape always reads. solid: for a closed body (the pattern's slab
// over the wood), tinting only its outward faces.
platform::MaterialPtr PatternMaterial(bool solid = false);

// A line along the edge of the silhouette in the node's mesh filter (kept up to date as
// the mesh changes), a little in front of it, so the target shape reads crisply. slab: the
// mesh is the pattern's slab over the wood; the line runs round its middle plane and is
// drawn over the wood.
void AddSilhouetteOutline(platform::Node* silhouette, bool slab = false);

// Two soft cards behind the evaluation's pieces (the workpiece at `right`, the pattern
// mirrored at x = -right.x), `behind` further from the camera at `eye`, shown from the
// score to the next level start. Must provide: cards facing -z, each centred on its piece
// as seen from the eye (the pieces stand upright, 20 tall).
void BuildResultStage(platform::Node* parent, platform::Vec3 right, float behind, platform::Vec3 eye);

// The card behind the silhouettes of the turning state (centre, size in world units).
// Must provide: a flat card facing -z, behind z = 0 by at least 0.5.
void BuildProjectionCard(platform::Node* parent, platform::Vec3 centre, platform::Vec2 size);

}  // namespace content::shop
