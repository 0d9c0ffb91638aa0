#pragma once
// A paintable texture on the node's mesh. Building it rasterises the mesh's UV triangles
// into the texture, so each covered texel knows the surface point (in the node's local
// space) it shows; the points sit in a uniform grid, so a brush only visits the texels
// near it. Texels just outside each UV chart (`padding`) take their neighbour's point:
// they are painted like it, so chart seams do not show the base colour under bilinear
// filtering, but they are not part of the surface that counters count.
//
// The texture goes into material slot `materialSlot` of the node's renderer (its own
// instance) under `textureProperty`; each stroke marks only the texels it changed, so the
// renderer uploads a sub-rectangle. The texture is this component's: write its texels only
// through PaintCapsule and Clear, which keep the grid's notes of what each cell holds.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace platform::paint {

class ColorCounter;

// Texels are packed RGBA8 with red in the low byte, as they sit in memory.
using PackedColor = uint32_t;
PackedColor Pack(Color c);
Color Unpack(PackedColor p);

// One texel a stroke changed: its index in the texture (y * width + x) and its colour
// before and after.
struct TexelChange {
    uint32_t pixel;
    PackedColor before;
    PackedColor after;
};

class PaintableTexture : public Component {
public:
    int width = 512;
    int height = 512;
    Color baseColor = Color::White();  // every texel's colour when built or cleared
    int uvChannel = 0;                 // 0: Mesh::uv, 1: Mesh::uv2
    int padding = 2;                   // texels grown around each chart
    std::string textureProperty = "_PaintTex";
    int materialSlot = 0;
    // Edge of a grid cell in local units; 0 picks one from the mesh's size.
    float cellSize = 0;

    // Builds on first activation if nothing built it before.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Rasterises the node's MeshFilter mesh and fills the texture with baseColor. False
    // (logged) when there is no mesh, it has no UVs in the channel, or the size is bad.
    bool Build();
    bool IsBuilt() const { return texture != nullptr; }
    // Bumped by every Build, so counters know to take the new layout.
    uint64_t BuildCount() const { return buildCount; }
    const TexturePtr& GetTexture() const { return texture; }

    // Texels on the surface (not padding), and all painted ones (with padding).
    size_t SurfaceTexelCount() const { return surfaceCount; }
    size_t PaintedTexelCount() const { return entryPixel.size(); }
    // Index-ordered list of the surface texels (without padding).
    std::vector<uint32_t> SurfacePixels() const;
    // The local surface point texel (x, y) shows; none for texels off every chart.
    std::optional<Vec3> SurfacePoint(int x, int y) const;

    // Paints every texel whose surface point lies within `radius` world units of the
    // world segment a-b: full strength inside hardness × radius, fading to nothing at the
    // radius; `opacity` is the share of the way to `color` one application goes. Returns
    // the number of texels whose colour changed.
    int PaintCapsule(const Vec3& a, const Vec3& b, float radius, float hardness, float opacity,
                     Color color);
    // Every texel back to a colour; counters recount.
    void Clear(Color c);

private:
    friend class ColorCounter;
    void Attach(ColorCounter* counter);
    void Detach(ColorCounter* counter);
    void ApplyToRenderer();

    TexturePtr texture;
    uint64_t buildCount = 0;
    size_t surfaceCount = 0;
    // Painted texels sorted by grid cell, as structure-of-arrays: a brush's distance loop
    // reads three float streams per run of cells, which the compiler vectorises.
    std::vector<float> pointX, pointY, pointZ;
    std::vector<uint32_t> entryPixel;
    // Each entry's texel colour in entry order: a brush reads it where it reads the points
    // instead of hopping through the texture.
    std::vector<PackedColor> shown;
    std::vector<uint8_t> isPadding;
    std::vector<int32_t> entryOfPixel;  // -1 off the charts
    // Grid over the points' bounds.
    Vec3 gridMin{0, 0, 0};
    float cell = 1;
    int nx = 1, ny = 1, nz = 1;
    std::vector<uint32_t> cellStart;  // nx * ny * nz + 1 offsets into the entries
    // Per cell: every texel known to be cellColor (so a stroke of that colour skips it).
    // Kept exact for the cells a stroke changes: a cell painted all the brush's colour,
    // in the core or by repeated soft edges, is skipped by the next stroke of that colour.
    std::vector<uint8_t> cellUniform;
    std::vector<PackedColor> cellColor;

    std::vector<TexelChange> changes;  // reused by every stroke
    // Scratch of a stroke, one slot per texel of the largest cell: each texel's squared
    // distance and whether the brush may change it (inside, not yet its colour), then the
    // candidates' places in the cell, strengths and colours before and after.
    std::vector<float> distance;
    std::vector<uint32_t> candidate;
    std::vector<uint32_t> hitIndex;
    std::vector<float> hitStrength;
    std::vector<PackedColor> hitBefore, hitAfter;
    std::vector<ColorCounter*> counters;
};

}  // namespace platform::paint
