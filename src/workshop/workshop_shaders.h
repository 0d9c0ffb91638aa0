#pragma once
// The workshop's two shaders, registered with the renderer's shader registry:
//  - "Workshop/UVBrush": the brush pass of texture-space painting. Each vertex of the
//    workpiece mesh is placed at its texture coordinate in the drawing target and projected
//    to the screen with _PMatrix * _MVMatrix; every texel copies _MainTex, and where its
//    surface point lies inside _BrushUVClamp (normalised screen, min x, min y, max x, max y)
//    and faces the camera, _BrushColor * _BrushTex (sampled at the point's place inside
//    _BrushUVRect = x, y, width, height) is laid over it by its alpha.
//  - "Workshop/PaintedWood": lit wood (_Color * _MainTex) with _PaintTex over it by the
//    paint's alpha, in the key light's soft shadow, tone mapped like the built-in lit
//    surfaces (it uses the library the device puts before every pass). _FlatFaces 1 shades
//    each face as its plane instead of by the mesh's normals (for the revolved slab).
//  - "Workshop/Overlay": a flat clear tint (_Color) drawn over whatever is in front, for
//    the pattern's silhouette.
//  - "Workshop/OverlaySolid": the same tint on the outward faces of a closed body only, so
//    the pattern's slab over the wood tints every pixel it covers once, whatever its turn.
//  - "Workshop/GuideLine": the built-in line pass drawn over whatever is in front (the
//    outline inside that slab).
// Sources carry no version line (the device adds the header of its backend) and keep to
// what GLSL 330 core and GLSL ES 3.00 share.

namespace game::workshop_shaders {

inline constexpr const char* kUVBrushName = "Workshop/UVBrush";
inline constexpr const char* kPaintedWoodName = "Workshop/PaintedWood";
inline constexpr const char* kOverlayName = "Workshop/Overlay";
inline constexpr const char* kOverlaySolidName = "Workshop/OverlaySolid";
inline constexpr const char* kGuideLineName = "Workshop/GuideLine";

extern const char* const kUVBrushSource;
extern const char* const kPaintedWoodSource;
extern const char* const kOverlaySource;

// Adds the shaders to the registry (again after a process reset); cheap to call twice.
void Register();

}  // namespace game::workshop_shaders
