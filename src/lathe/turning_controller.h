#pragma once
// The workpiece on the lathe: one closed polygon, the half-section of the turned body on
// one side of the turning axis, cut by the chisels' swept polygons.
//
// Profile format (n >= 3 fixed-point points, closed from the last back to the first):
//  - p[0] and p[n-1] lie on the axis y = b (the node's local y); p[0] is the left end;
//  - p[1] .. p[n-2] are the outer profile from left to right;
//  - counter-clockwise with y up: down the left end, along the profile, up the right end,
//    back along the axis. The node's local x is the workpiece's middle.
// Edge: the profile points with y negated (the local radius for an axis at y = 0);
// bounds: one box per profile segment, in polygon coordinates.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "lathe/bounding_box.h"
#include "lathe/math_extension.h"
#include "lathe/profile_window.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace platform {
class LineRenderer;
class PolygonClipper;
struct ClipRegion;
}  // namespace platform

namespace game {

class TurningChisel;

class TurningController : public platform::Component {
public:
    TurningController();
    ~TurningController() override;

    // --- set in the scene ---
    float width = 1;                     // fresh length along the axis, plane units
    float height = 1;                    // fresh depth below the axis
    int circumferenceSegmentCount = 50;  // segments around the revolved mesh
    // Optional development aid: late in every frame the closed polygon is written here
    // (world x and y, at the line node's own depth).
    platform::Ref<platform::LineRenderer> debugLines;

    // --- state ---
    std::vector<Vec2> edge;
    std::vector<BoundingBox> bounds;
    // Empty on construction; none once the workpiece has been cut through.
    std::optional<std::vector<FixedPoint>> polygon{std::in_place};
    // Cavities inside the kept polygon (a chisel that started inside the wood). They are
    // not part of the profile; they only stay cut for the next differences.
    std::vector<std::vector<FixedPoint>> holes;
    std::vector<std::function<void()>> postChangeShapeAction;
    bool isStartFail = false;

    float Width() const { return width; }
    float Height() const { return height; }
    int CircumferenceSegmentCount() const { return circumferenceSegmentCount; }
    const std::vector<Vec2>& Edge() const { return edge; }
    // A copy of the profile: (x, -y) of p[1] .. p[n-2], the edge's points; none while cut
    // through. The first point lies at the left end. The list is not monotonic in x: a cut
    // that leaves an overhang makes it run back in x, and once a cavity has been opened up
    // to the axis (an undercut) it goes on past the right end, back along the axis (points
    // with y = -b) and around the cavity, so the last point need not be the right end. A
    // reader that needs the radius at a given x takes every segment that spans that x
    // (the outer surface is the largest radius among them), never the first one found
    // walking forward.
    std::optional<std::vector<Vec2>> Points() const;
    // The last change of the edge: a serial that every extraction advances, and how many
    // points at each end that change left as they were (bit for bit, the kept back ones
    // perhaps moved); 0 and 0 after a full extraction. A listener that saw the edge of
    // serial - 1 needs to look only between them.
    struct EdgeChange {
        uint64_t serial = 0;
        size_t keptFront = 0, keptBack = 0;
    };
    const EdgeChange& LastEdgeChange() const { return edgeChange; }

    void AddPostShapeChangeAction(std::function<void()> action);
    void PostShapeChange();
    // Restores the fresh rectangle at the node's current place and notifies.
    void ResetState();
    // Broad phase: does `bound` overlap any profile segment's box? `points` is not read.
    bool OverlapChisel(const std::vector<Vec2>& points, const BoundingBox& bound) const;
    // Subtracts the chisel's swept polygon.
    void Clip(const TurningChisel& chisel);
    // Whether a cut may clip only the window of the profile its sweep can reach (see
    // ProfileWindow); the result is the full difference either way. Off: every cut
    // subtracts from the whole polygon (for comparisons).
    bool localClip = true;
    // The same with any clip polygon (fixed-point, counter-clockwise).
    void ClipPolygon(const std::vector<FixedPoint>& clip);
    void SetStartFailStatus() { isStartFail = true; }
    // Opens the fail screen through failHook, which the mode that fails on a cut-off
    // piece sets (the heel carving); without a hook it only logs.
    void ShowFailResult();
    std::function<void()> failHook;

    // Turns a result polygon so it starts at its left axis point (the end of its
    // right-to-left axis edge). Returns false for a piece without an axis edge (a slab,
    // or one that touches the axis at a single point); it then starts at its leftmost
    // (then highest) point. Public for tests.
    static bool StartAtLeftAxisPoint(std::vector<FixedPoint>& path, int64_t axisY);

    // Pieces detached so far (each started its own routine); for tests and the lab.
    int DetachedCount() const { return detachedCount; }
    // Cuts that took the window instead of the whole polygon; for tests and benchmarks.
    int LocalClipCount() const { return localClips; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void ExtractEdge();
    // Re-extracts after a change that kept the first keepFront and the last keepBack
    // points of the polygon the last extraction saw.
    void UpdateEdge(size_t keepFront, size_t keepBack);
    // The window's difference spliced into results[0]; false when the frame needs the
    // full one.
    bool DifferenceInWindow(const std::vector<FixedPoint>& clip, int64_t axisY);
    void Detach(std::vector<FixedPoint>&& piece);
    platform::Routine CreateDetachedObject(std::vector<FixedPoint> piece);

    std::unique_ptr<platform::PolygonClipper> clipper;
    std::vector<platform::ClipRegion> results;
    std::vector<const std::vector<FixedPoint>*> subjects;
    ProfileWindow window;
    std::vector<const std::vector<FixedPoint>*> windowSubject, windowClips;
    std::vector<FixedPoint> spliced;
    int detachedCount = 0;
    int localClips = 0;
    EdgeChange edgeChange;
};

}  // namespace game
