#pragma once
// Shared pieces of the set families (lathe, chisels, shop, end stage, workshop): the
// surfaces they are drawn with, colour ramps, wood grain, and a few shapes the kit does not
// make by itself (sheets, boxes with soft edges). Builders call these on the worker thread:
// plain data and kit calls only.
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "content/art/palette.h"
#include "content/models/model_art.h"
#include "platform/model/kit.h"

namespace content::sets {

using platform::Color;
using platform::Vec2;
using platform::Vec3;
using platform::model::Shape;
using platform::model::Surface;

// --- surfaces ---
// Lacquered and glossy (shoe leather, lacquered wood, plastic handles).
Surface Glossy(Color tint = Color::White());
// Soft sheen (fabric, painted wood, plaster details).
Surface Satin(Color tint = Color::White());
// Cool metal with a bright highlight (lathe parts, blades).
Surface Metal(Color tint = Color::White());
// Walls, floors and backdrops: no rim (that is for silhouettes), a little wrap so the
// shadowed side stays soft.
Surface Backdrop(Color tint = Color::White());
// Glass and light: unlit, so a window's sky or a lamp keeps its colour.
Surface Glow(Color tint = Color::White());

// --- colour ---
// Colour stops along one value, eased between them (the object families' own).
using models::Ramp;
// Honey wood whose grain runs along `axis` (0 x, 1 y, 2 z): soft bands across the other two
// coordinates, wobbling slowly along the grain. `scale` is the band spacing in model units.
Color WoodGrain(Vec3 p, int axis, float scale, Color light = palette::kWoodLight,
                Color dark = palette::kWoodDark);

// --- shapes ---
// A grid of (nu + 1) x (nv + 1) vertices at at(u, v) (u, v in [0, 1]), its faces turned
// so their normals lean toward `facing`; smooth normals.
Shape Sheet(int nu, int nv, const std::function<Vec3(float u, float v)>& at, Vec3 facing);
// A box with rounded edges (extruded rounded rectangle with a bevel), full size `size`,
// centred on the origin.
Shape SoftBox(Vec3 size, float corner, float bevel, int cornerSegments = 4);
// A cylinder along y from y0 to y1 (a revolved profile with rounded rims).
Shape SoftCylinder(float radius, float y0, float y1, float round, int segments = 32);
// A straight rod from a to b: a lofted circle.
Shape Rod(Vec3 a, Vec3 b, float radius, int segments = 12);

}  // namespace content::sets
