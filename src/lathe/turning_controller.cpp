#include "lathe/turning_controller.h"

#include <algorithm>
#include <string>

#include "lathe/turning_chisel.h"
#include "lathe/turning_mesh_builder.h"
#include "platform/clip/polygon_clipper.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/physics3d/rigidbody.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace game {

namespace {
constexpr float kDetachedLifetime = 7.5f;
constexpr float kFailScreenDelay = 0.2f;

// The last profile point of a path that starts at its left axis point: the one before the
// rightmost axis edge begins. Normally that edge closes the path (n - 2); a cavity opened
// up to the axis adds a second axis edge, and the right end lies before the outer one.
size_t RightEndIndex(const std::vector<FixedPoint>& path, int64_t axisY) {
    const size_t n = path.size();
    size_t from = n - 1;
    bool found = false;
    for (size_t i = 0; i < n; ++i) {
        const FixedPoint& a = path[i];
        const FixedPoint& b = path[(i + 1) % n];
        if (a.Y == axisY && b.Y == axisY && b.X < a.X && (!found || a.X > path[from].X)) {
            from = i;
            found = true;
        }
    }
    return (from + n - 1) % n;
}
}  // namespace

TurningController::TurningController() : clipper(std::make_unique<platform::PolygonClipper>()) {}
TurningController::~TurningController() = default;

void TurningController::Awake() {
    edge.clear();
    bounds.clear();
    edgeChange = {edgeChange.serial + 1, 0, 0};
}

void TurningController::Start() {
    if (!polygon || polygon->size() <= 2) {
        ResetState();
        return;
    }
    // A polygon handed over before the first frame (a detached piece).
    ExtractEdge();
    PostShapeChange();
}

void TurningController::OnDestroy() {
    edge = {};
    bounds = {};
    edgeChange = {edgeChange.serial + 1, 0, 0};
    postChangeShapeAction.clear();
}

std::optional<std::vector<Vec2>> TurningController::Points() const {
    if (!polygon) return std::nullopt;
    std::vector<Vec2> out;
    const size_t n = polygon->size();
    if (n < 3) return out;
    out.reserve(n - 2);
    for (size_t i = 1; i + 1 < n; ++i) {
        const Vec2 q = MathExtension::ToVector2((*polygon)[i]);
        out.emplace_back(q.x, -q.y);
    }
    return out;
}

void TurningController::AddPostShapeChangeAction(std::function<void()> action) {
    if (action) postChangeShapeAction.push_back(std::move(action));
}

void TurningController::PostShapeChange() {
    // A listener may add listeners; index so that growth is safe.
    for (size_t i = 0; i < postChangeShapeAction.size(); ++i) {
        auto action = postChangeShapeAction[i];
        action();
    }
}

void TurningController::ResetState() {
    const Vec3 p = GetNode()->LocalPosition();
    const float a = p.x, b = p.y;
    if (!polygon) polygon.emplace();
    polygon->clear();
    holes.clear();
    polygon->push_back(MathExtension::ToVector2i(Vec2(a - 0.5f * width, b)));
    polygon->push_back(MathExtension::ToVector2i(Vec2(a - 0.5f * width, b - height)));
    polygon->push_back(MathExtension::ToVector2i(Vec2(a + 0.5f * width, b - height)));
    polygon->push_back(MathExtension::ToVector2i(Vec2(a + 0.5f * width, b)));
    ExtractEdge();
    PostShapeChange();
}

void TurningController::ExtractEdge() {
    edge.clear();
    bounds.clear();
    edgeChange = {edgeChange.serial + 1, 0, 0};
    if (!polygon) return;
    const std::vector<FixedPoint>& p = *polygon;
    const size_t n = p.size();
    if (n < 3) return;
    Vec2 prev = MathExtension::ToVector2(p[1]);
    edge.emplace_back(prev.x, -prev.y);
    for (size_t i = 2; i + 1 < n; ++i) {
        const Vec2 q = MathExtension::ToVector2(p[i]);
        edge.emplace_back(q.x, -q.y);
        bounds.emplace_back(prev, q);
        prev = q;
    }
}

void TurningController::UpdateEdge(size_t keepFront, size_t keepBack) {
    // Edge k is p[k + 1], box k spans p[k + 1] .. p[k + 2]: keep those whose points were
    // kept, move the kept end to its new place and extract only the middle.
    const std::vector<FixedPoint>& p = *polygon;
    const size_t n = p.size();
    if (n < 4 || edge.size() < 2) {
        ExtractEdge();
        return;
    }
    auto resizeMiddle = [](auto& list, size_t back, size_t size) {
        const size_t old = list.size();
        if (size > old) {
            list.resize(size);
            std::move_backward(list.begin() + static_cast<std::ptrdiff_t>(old - back),
                               list.begin() + static_cast<std::ptrdiff_t>(old), list.end());
        } else if (size < old) {
            std::move(list.end() - static_cast<std::ptrdiff_t>(back), list.end(),
                      list.begin() + static_cast<std::ptrdiff_t>(size - back));
            list.resize(size);
        }
    };
    auto clampKeep = [](size_t keep, size_t drop, size_t limit) {
        return keep > drop ? std::min(keep - drop, limit) : 0;
    };
    const size_t edgeCount = n - 2, boxCount = n - 3;
    const size_t limitE = std::min(edge.size(), edgeCount);
    const size_t eFront = clampKeep(keepFront, 1, limitE);
    const size_t eBack = std::min(clampKeep(keepBack, 1, limitE), limitE - eFront);
    const size_t limitB = std::min(bounds.size(), boxCount);
    const size_t bFront = clampKeep(keepFront, 2, limitB);
    const size_t bBack = std::min(clampKeep(keepBack, 2, limitB), limitB - bFront);
    resizeMiddle(edge, eBack, edgeCount);
    resizeMiddle(bounds, bBack, boxCount);
    edgeChange = {edgeChange.serial + 1, eFront, eBack};
    for (size_t k = eFront; k < edgeCount - eBack; ++k) {
        const Vec2 q = MathExtension::ToVector2(p[k + 1]);
        edge[k] = Vec2(q.x, -q.y);
    }
    for (size_t k = bFront; k < boxCount - bBack; ++k)
        bounds[k] =
            BoundingBox(MathExtension::ToVector2(p[k + 1]), MathExtension::ToVector2(p[k + 2]));
}

bool TurningController::OverlapChisel(const std::vector<Vec2>&, const BoundingBox& bound) const {
    for (const BoundingBox& b : bounds)
        if (b.Overlap(bound)) return true;
    return false;
}

void TurningController::Clip(const TurningChisel& chisel) {
    ClipPolygon(chisel.Polygon());
}

bool TurningController::StartAtLeftAxisPoint(std::vector<FixedPoint>& path, int64_t axisY) {
    const size_t n = path.size();
    if (n == 0) return false;
    // The left end is where the right-to-left axis edge arrives; with several axis
    // edges (a piece touching the axis twice) the leftmost arrival wins.
    size_t start = n;
    for (size_t i = 0; i < n; ++i) {
        const FixedPoint& a = path[i];
        const FixedPoint& b = path[(i + 1) % n];
        if (a.Y == axisY && b.Y == axisY && b.X < a.X) {
            const size_t j = (i + 1) % n;
            if (start == n || path[j].X < path[start].X) start = j;
        }
    }
    // Only an axis edge holds a piece: one that touches the axis at a single point is
    // loose, and keeping it would break the format (its last point is off the axis).
    const bool anchored = start != n;
    if (!anchored) {
        start = 0;
        for (size_t i = 1; i < n; ++i)
            if (path[i].X < path[start].X ||
                (path[i].X == path[start].X && path[i].Y > path[start].Y))
                start = i;
    }
    std::rotate(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(start), path.end());
    return anchored;
}

bool TurningController::DifferenceInWindow(const std::vector<FixedPoint>& clip, int64_t axisY) {
    // A cavity may lie anywhere under the window; the whole polygon then.
    if (!holes.empty() || !window.Build(*polygon, axisY, clip)) return false;
    windowSubject.assign(1, &window.polygon);
    windowClips.assign(1, &clip);
    if (!window.comb.empty()) windowClips.push_back(&window.comb);
    if (!clipper->Difference(windowSubject, windowClips, results)) return false;
    // A piece cut off or split apart: which piece stays, and the order in which the
    // pieces fall, is the full difference's to say.
    if (results.size() != 1 || !results[0].holes.empty()) return false;
    if (!window.Splice(*polygon, results[0].outer, spliced)) return false;
    results[0].outer.swap(spliced);
    ++localClips;
    return true;
}

void TurningController::ClipPolygon(const std::vector<FixedPoint>& clip) {
    if (!polygon) return;
    const FixedPoint L = MathExtension::ToVector2i(GetNode()->LocalPosition());
    // Clipper rather than Boost.Geometry, although the latter subtracts a convex sweep
    // in about 0.75 of the time: the window's result must equal the full difference
    // point for point (the same rounding of crossings, the same dropped collinear
    // points), the sweep of a non-convex chisel is self-intersecting (Boost.Geometry
    // wants simple polygons and has no non-zero rule), and its double results would have
    // to be rounded back to the grid.
    const bool local = localClip && DifferenceInWindow(clip, L.Y);
    if (!local) {
        subjects.clear();
        subjects.push_back(&*polygon);
        for (const auto& h : holes) subjects.push_back(&h);
        if (!clipper->Difference(subjects, clip, results)) return;  // refused: nothing is cut
    }
    // What the window left alone, for the edge (valid while the kept piece needs no turn).
    const size_t keepFront = local ? window.first : 0;
    const size_t keepBack = local ? polygon->size() - 1 - window.last : 0;

    polygon.reset();
    holes.clear();
    bool turned = false;
    for (platform::ClipRegion& r : results) {
        const size_t n = r.outer.size();
        if (n < 3) continue;  // the library returns none; nothing to keep or throw
        const FixedPoint first = r.outer[0];
        const bool anchored = StartAtLeftAxisPoint(r.outer, L.Y);
        const size_t last = anchored ? RightEndIndex(r.outer, L.Y) : n - 2;
        const float s =
            static_cast<float>(r.outer[1].X - L.X) * static_cast<float>(r.outer[last].X - L.X);
        // A slab cut loose from the axis holds on to nothing, whatever its ends say.
        if (anchored && s < 0) {
            polygon.emplace();
            polygon->swap(r.outer);
            holes.swap(r.holes);  // a cavity stays with its wood
            turned = !(first == (*polygon)[0]);
        } else {
            Detach(std::move(r.outer));
        }
    }
    if (local && polygon && !turned)
        UpdateEdge(keepFront, keepBack);
    else
        ExtractEdge();
    PostShapeChange();
}

void TurningController::Detach(std::vector<FixedPoint>&& piece) {
    if (isStartFail) {
        isStartFail = false;
        Invoke("ShowFailResult", kFailScreenDelay, [this] { ShowFailResult(); });
    }
    ++detachedCount;
    StartRoutine(CreateDetachedObject(std::move(piece)));
}

void TurningController::ShowFailResult() {
    if (!failHook) {
        platform::Log("TurningController: no fail screen to show");
        return;
    }
    failHook();
}

platform::Routine TurningController::CreateDetachedObject(std::vector<FixedPoint> piece) {
    platform::Node* self = GetNode();
    const bool pushRight = piece.empty() || piece[0].X >= 0;
    platform::Node* node = nullptr;
    platform::Rigidbody* body = nullptr;
    {
        platform::BuildScope scope;
        node = platform::Node::Create("DetachedSubject", self->Parent());
        node->SetLocalPosition(self->LocalPosition());
        node->SetLocalRotation(self->LocalRotation());
        node->layer = self->layer;
        node->AddComponent<platform::MeshFilter>();
        auto* renderer = node->AddComponent<platform::MeshRenderer>();
        if (auto* own = self->GetComponent<platform::MeshRenderer>())
            if (auto material = own->SharedMaterial())
                renderer->SetSharedMaterial(std::make_shared<platform::Material>(*material));
        auto* controller = node->AddComponent<TurningController>();
        controller->width = width;
        controller->height = height;
        controller->circumferenceSegmentCount = circumferenceSegmentCount;
        controller->polygon = std::move(piece);
        node->AddComponent<TurningMeshBuilder>();
        body = node->AddComponent<platform::Rigidbody>();
        body->useGravity = false;
    }
    platform::Ref<platform::Node> nodeRef(node);
    platform::Ref<platform::Rigidbody> bodyRef(body);
    body->AddRelativeTorque(Vec3(1000, 0, 0));
    body->AddForce(Vec3(pushRight ? 100.f : -100.f, 0, 0));

    co_await platform::NextFrame();
    float elapsed = 0;
    while (true) {
        if (!nodeRef) co_return;  // destroyed elsewhere (a scene change)
        elapsed += platform::GetTime().deltaTime;
        if (auto* b = bodyRef.Get()) b->AddForce(Vec3(0, 0, 40));
        co_await platform::NextFrame();
        if (elapsed >= kDetachedLifetime) {
            if (auto* n = nodeRef.Get()) platform::Destroy(n);
            co_return;
        }
    }
}

void TurningController::LateUpdate() {
    platform::LineRenderer* lines = debugLines.Get();
    if (!lines) return;
    lines->loop = true;
    lines->useWorldSpace = true;
    lines->positions.clear();
    if (!polygon) return;
    // Drawn at the line node's depth so it shows in front of the turned mesh.
    platform::Node* parent = GetNode()->Parent();
    const float z = lines->GetNode()->Position().z;
    for (const FixedPoint& p : *polygon) {
        const Vec3 local = MathExtension::ToVector3(p);
        Vec3 world = parent ? parent->TransformPoint(local) : local;
        world.z = z;
        lines->positions.push_back(world);
    }
}

}  // namespace game
