#pragma once
// What the object families under content/models share: their surfaces (the art's
// materials as kit surfaces), colour ramps, grids of rows built by hand, and the packing
// of painted charts into one atlas. Builder-side only: kit calls and plain data.
//
// Sections: surfaces · small maths · grids · atlas.
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "content/art/palette.h"
#include "platform/model/kit.h"

namespace content::models {

using platform::Color;
using platform::Vec2;
using platform::Vec3;
using platform::model::Shape;
using platform::model::Surface;

// ------------------------------------------------------------------ surfaces

// Lacquered leather: a soft, wide highlight over the base colour.
Surface Leather(Color color);
// Linings, footbeds, grips: satin, little highlight.
Surface Satin(Color color);
// Gold fittings (buckles, rings, settings): a bright, tight highlight.
Surface Gold();
// Cool lilac-grey metal (tweezers, ferrules).
Surface Metal();
// Wood and lacquer over vertex colours (heels, handles).
Surface Varnish(float smoothness = 0.6f);
// Rubber soles and top lifts: no shine.
Surface Rubber(Color color);

inline constexpr Color kGoldLight = Color::Hex(0xFFE08A);
inline constexpr Color kGoldDeep = Color::Hex(0xE9A93A);
inline constexpr Color kCream = Color::Hex(0xFFF8F1);
inline constexpr Color kPlum = Color::Hex(0x5B3A55);
inline constexpr Color kSoleRose = Color::Hex(0xB56A8A);

// ------------------------------------------------------------------ small maths

inline constexpr float kPi = 3.14159265358979f;

// Colour stops along one coordinate, eased between.
Color Ramp(float v, std::initializer_list<std::pair<float, Color>> stops);
float Smoothstep(float a, float b, float x);
// Signed power: |v|^e with v's sign (e < 1 squares a round section off).
inline float SignedPow(float v, float e) {
    return std::copysign(std::pow(std::abs(v), e), v);
}
// Honey wood with a grain that runs along y (the turning axis), lighter on top.
Color WoodGrain(Vec3 p, float seed = 0);

// ------------------------------------------------------------------ grids

// A surface from rows of points (each row the same count): quads between neighbouring
// rows and columns, turned so that they face away from `inside(point)` (a point inside
// the solid near it). closedRows wraps each row round. skip(row, column) leaves a quad out
// (an opening). Normals are left to SmoothNormals.
Shape GridSurface(const std::vector<std::vector<Vec3>>& rows, bool closedRows,
                  const std::function<Vec3(Vec3)>& inside,
                  const std::function<bool(int, int)>& skip = {});

// A tube through the points (closed loop or open), of the given radius, its ends capped
// with a half sphere when open.
Shape Tube(const std::vector<Vec3>& points, float radius, bool closed, int sides = 10);

// ------------------------------------------------------------------ atlas

// A piece of a painted surface whose uv holds its unrolled layout in metres (any origin).
// PackAtlas moves and scales every piece's uv, by one factor for all so texel density
// stays even, into [padding, 1 - padding] without overlap (each piece keeps its own
// rectangle; a piece may be turned a quarter to fit).
void PackAtlas(const std::vector<Shape*>& pieces, float padding = 0.02f);

}  // namespace content::models
