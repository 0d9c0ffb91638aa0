#pragma once
// Polygon difference on integer points under the non-zero fill rule (Clipper 6 inside;
// no Clipper type leaks out of this header). Orientation: y up, outer boundaries run
// counter-clockwise (positive area), holes clockwise.
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct ClipPoint {
    int64_t X = 0;
    int64_t Y = 0;
    friend bool operator==(const ClipPoint&, const ClipPoint&) = default;
};
using ClipPath = std::vector<ClipPoint>;

// Coordinates the clipper accepts: |X|, |Y| up to this. Larger inputs are refused.
inline constexpr int64_t kClipCoordinateLimit = 0x3FFFFFFFFFFFFFFFLL;

// One connected region of a result: its outer boundary and the holes inside it.
struct ClipRegion {
    ClipPath outer;
    std::vector<ClipPath> holes;
};

// Reusable: keeps the library's working storage between calls (a cut can run every frame).
class PolygonClipper {
public:
    PolygonClipper();
    ~PolygonClipper();
    PolygonClipper(const PolygonClipper&) = delete;
    PolygonClipper& operator=(const PolygonClipper&) = delete;

    // subject minus clip. `subject` holds outer boundaries and holes (read with the
    // non-zero rule, so hole orientation matters); `clip` is one closed polygon.
    // Fills `out` with the result regions in the library's order, reusing its storage;
    // islands inside holes come out as regions of their own. Returns false with one log
    // line when the library refuses the input (coordinates out of range); `out` is then
    // empty.
    bool Difference(const std::vector<const ClipPath*>& subject, const ClipPath& clip,
                    std::vector<ClipRegion>& out);
    bool Difference(const ClipPath& subject, const ClipPath& clip, std::vector<ClipRegion>& out);
    // The same with several clip polygons (their union is subtracted).
    bool Difference(const std::vector<const ClipPath*>& subject,
                    const std::vector<const ClipPath*>& clip, std::vector<ClipRegion>& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// Twice the signed area (positive for counter-clockwise with y up), in double precision.
double SignedArea2(const ClipPath& path);

}  // namespace platform
