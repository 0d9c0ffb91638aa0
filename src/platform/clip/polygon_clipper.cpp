/*
 * Subtracts polygons by handing integer paths to Clipper and turning its result tree into a flat
 * list of regions with holes. The two shorter overloads wrap their single path in a vector and
 * forward to the last one, which does the work. The clipper, tree and scratch path live in Impl
 * and serve every call, so one instance must not run two calls at once.
 */
#include "platform/clip/polygon_clipper.h"

#include <clipper.hpp>
#include <exception>
#include <string>

#include "platform/core/log.h"

namespace platform {

// Clipper built with use_xyz adds a third member to IntPoint; the build then stops here.
static_assert(sizeof(ClipPoint) == sizeof(ClipperLib::IntPoint),
              "ClipPoint mirrors Clipper's IntPoint (built without use_xyz)");

struct PolygonClipper::Impl {
    ClipperLib::Clipper clipper;
    ClipperLib::PolyTree tree;
    ClipperLib::Path scratch;
};

namespace {

void ToClipper(const ClipPath& in, ClipperLib::Path& out) {
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = ClipperLib::IntPoint(in[i].X, in[i].Y);
}

void FromClipper(const ClipperLib::Path& in, ClipPath& out) {
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = ClipPoint{in[i].X, in[i].Y};
}

}  // namespace

PolygonClipper::PolygonClipper() : impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
PolygonClipper::~PolygonClipper() = default;

bool PolygonClipper::Difference(const ClipPath& subject, const ClipPath& clip,
                                std::vector<ClipRegion>& out) {
    std::vector<const ClipPath*> one{&subject};
    return Difference(one, clip, out);
}

bool PolygonClipper::Difference(const std::vector<const ClipPath*>& subject, const ClipPath& clip,
                                std::vector<ClipRegion>& out) {
    const std::vector<const ClipPath*> one{&clip};
    return Difference(subject, one, out);
}

bool PolygonClipper::Difference(const std::vector<const ClipPath*>& subject,
                                const std::vector<const ClipPath*>& clip,
                                std::vector<ClipRegion>& out) {
    auto& c = impl->clipper;
    // Clipper keeps added paths after Execute, so the previous call's polygons would otherwise
    // join this one.
    c.Clear();
    size_t regions = 0;
    try {
        // Degenerate paths (fewer than 3 points, no area) are skipped by the library.
        for (const ClipPath* s : subject) {
            ToClipper(*s, impl->scratch);
            c.AddPath(impl->scratch, ClipperLib::ptSubject, true);
        }
        for (const ClipPath* k : clip) {
            ToClipper(*k, impl->scratch);
            // AddPath throws when a coordinate is out of range, which lands in the catch below;
            // true marks the path as closed.
            c.AddPath(impl->scratch, ClipperLib::ptClip, true);
        }
        impl->tree.Clear();
        if (!c.Execute(ClipperLib::ctDifference, impl->tree, ClipperLib::pftNonZero,
                       ClipperLib::pftNonZero)) {
            Log("PolygonClipper: difference failed");
            out.clear();
            return false;
        }
    } catch (const std::exception& e) {
        Log(std::string("PolygonClipper: input refused: ") + e.what());
        // Drops the paths accepted before the one that threw.
        c.Clear();
        out.clear();
        return false;
    }
    // Walk the tree in the library's order: outers become regions, holes join their outer.
    for (ClipperLib::PolyNode* n = impl->tree.GetFirst(); n; n = n->GetNext()) {
        // A hole is copied along with its outer. An island is a child of that hole, and GetNext
        // reaches it as an outer in its own right.
        if (n->IsHole() || n->IsOpen()) continue;
        if (regions >= out.size()) out.emplace_back();
        // Regions left from an earlier call are overwritten in place, so their vectors keep their
        // capacity; the resize after the loop cuts off the surplus.
        ClipRegion& r = out[regions++];
        FromClipper(n->Contour, r.outer);
        r.holes.resize(n->Childs.size());
        for (size_t h = 0; h < n->Childs.size(); ++h)
            FromClipper(n->Childs[h]->Contour, r.holes[h]);
    }
    out.resize(regions);
    return true;
}

double SignedArea2(const ClipPath& path) {
    double a = 0;
    const size_t n = path.size();
    // j trails i and starts at the last point, so the closing edge counts too. The square (0,0),
    // (1,0), (1,1), (0,1) gives 2, and an empty path gives 0. Casting before multiplying avoids
    // 64-bit integer overflow.
    for (size_t i = 0, j = n ? n - 1 : 0; i < n; j = i++)
        a += static_cast<double>(path[j].X) * static_cast<double>(path[i].Y) -
             static_cast<double>(path[i].X) * static_cast<double>(path[j].Y);
    return a;
}

}  // namespace platform
