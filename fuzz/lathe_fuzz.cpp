// Random convex chisel outlines (3 to 12 points) along random paths over a workpiece,
// with ResetState, ChangePosition and engine frames now and then. After every call the
// workpiece's invariants must hold:
//  - the polygon is none or has at least 3 points;
//  - the edge has n - 2 points and the bounds n - 3 (both empty while cut through);
//  - the listeners ran exactly once per change (and not at all for an ignored Clip);
//  - the edge points a cut says it kept at either end are the edge before it;
//  - the turned mesh has the sizes its profile asks for, every index in range, and the
//    rebuild that reuses untouched rings equals a full rebuild;
//  - a twin workpiece that subtracts every sweep from its whole polygon (no window) holds
//    the same polygon, cavities, edge, boxes and fallen pieces, point for point.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lathe/chisel_shape.h"
#include "lathe/touch_drag_chisel.h"
#include "lathe/turning_chisel.h"
#include "lathe/turning_controller.h"
#include "lathe/turning_mesh_builder.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/process.h"
#include "platform/render/mesh_filter.h"

namespace {

using platform::Vec2;
using platform::Vec3;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "lathe invariant broken: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

struct Rig {
    game::TurningController* wood = nullptr;
    game::TurningMeshBuilder* builder = nullptr;
    game::TurningChisel* chisel = nullptr;
    platform::Node* chiselNode = nullptr;
    game::TurningController* twin = nullptr;  // the whole-polygon difference
    int notified = 0;
};

void CheckTwin(const Rig& r) {
    const auto& a = *r.wood;
    const auto& b = *r.twin;
    Check(a.polygon == b.polygon, "the window's cut differs from the full difference");
    Check(a.holes == b.holes, "cavities differ from the full difference");
    Check(a.Edge() == b.Edge(), "edge differs from the full difference's");
    Check(a.bounds.size() == b.bounds.size(), "box count differs from the full difference's");
    for (size_t i = 0; i < a.bounds.size(); ++i)
        Check(a.bounds[i].pointA == b.bounds[i].pointA && a.bounds[i].pointB == b.bounds[i].pointB,
              "a box differs from the full difference's");
    Check(a.DetachedCount() == b.DetachedCount(), "fallen pieces differ from the full difference");
}

template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// The ends a change says it kept (the mesh builder trusts them) are the edge before it,
// bit for bit.
void CheckKeptEnds(const game::TurningController& wood, const std::vector<Vec2>& before,
                   uint64_t serial) {
    const auto& c = wood.LastEdgeChange();
    const std::vector<Vec2>& now = wood.Edge();
    if (c.serial == serial) {  // a difference the clipper refused leaves everything
        Check(SameBits(now, before), "the edge changed without advancing the serial");
        return;
    }
    Check(c.serial == serial + 1, "one cut advanced the serial more than once");
    Check(c.keptFront + c.keptBack <= std::min(before.size(), now.size()),
          "kept ends longer than the edge");
    if (c.keptFront + c.keptBack > std::min(before.size(), now.size())) return;
    Check(
        c.keptFront == 0 || std::memcmp(now.data(), before.data(), c.keptFront * sizeof(Vec2)) == 0,
        "a kept front point changed");
    Check(c.keptBack == 0 || std::memcmp(now.data() + now.size() - c.keptBack,
                                         before.data() + before.size() - c.keptBack,
                                         c.keptBack * sizeof(Vec2)) == 0,
          "a kept back point changed");
}

void CheckWorkpiece(const Rig& r) {
    const auto& wood = *r.wood;
    if (!wood.polygon) {
        Check(wood.Edge().empty() && wood.bounds.empty(), "cut through but edge or bounds left");
        Check(wood.holes.empty(), "cut through but holes left");
    } else {
        const size_t n = wood.polygon->size();
        Check(n >= 3, "polygon with fewer than 3 points");
        Check(wood.Edge().size() == n - 2, "edge is not n - 2 points");
        Check(wood.bounds.size() == n - 3, "bounds are not n - 3 boxes");
    }
    const platform::Mesh& m = *r.builder->mesh;
    const size_t e = wood.Edge().size();
    const int N = wood.CircumferenceSegmentCount();
    if (e < 2 || N < 1) {
        Check(m.vertices.empty() && m.indices.empty(), "mesh not empty for an empty profile");
        return;
    }
    const size_t records = r.builder->Records().size();
    const size_t V = records * static_cast<size_t>(N + 1) + 2 * static_cast<size_t>(N) + 4;
    Check(m.vertices.size() == V && m.normals.size() == V && m.uv.size() == V && m.uv2.size() == V,
          "mesh vertex arrays of the wrong size");
    Check(m.indices.size() == e * 6 * static_cast<size_t>(N), "mesh index count");
    for (uint32_t i : m.indices) Check(i < V, "mesh index out of range");
    // The rebuild that reuses untouched rings must equal a full one, bit for bit, and
    // so must the ring records it updated in place.
    const platform::Mesh reused = m;
    const auto reusedRecords = r.builder->Records();
    r.builder->Rebuild(false);
    Check(SameBits(reused.vertices, m.vertices) && SameBits(reused.normals, m.normals) &&
              SameBits(reused.uv, m.uv) && SameBits(reused.uv2, m.uv2) &&
              SameBits(reused.indices, m.indices),
          "reusing rings changed the mesh");
    Check(SameBits(reusedRecords, r.builder->Records()), "reusing rings changed the ring records");
}

// A convex outline, counter-clockwise: points on an ellipse at sorted random angles.
std::vector<Vec2> Outline(FuzzedDataProvider& in) {
    const int count = in.ConsumeIntegralInRange(3, 12);
    const float rx = in.ConsumeFloatingPointInRange(0.001f, 0.6f);
    const float ry = in.ConsumeFloatingPointInRange(0.001f, 0.6f);
    std::vector<float> angles;
    for (int i = 0; i < count; ++i)
        angles.push_back(in.ConsumeFloatingPointInRange(0.f, 6.2831853f));
    std::sort(angles.begin(), angles.end());
    std::vector<Vec2> pts;
    for (float a : angles) pts.emplace_back(rx * std::cos(a), ry * std::sin(a));
    return pts;
}

Rig MakeRig(FuzzedDataProvider& in) {
    platform::ResetProcessForTests();
    Rig r;
    platform::Node* plane = platform::Node::Create("Lathe");
    platform::Node* woodNode = platform::Node::Create("Wood", plane);
    const Vec3 place(in.ConsumeFloatingPointInRange(-1.f, 1.f), 0, 0);
    woodNode->SetLocalPosition(place);
    woodNode->AddComponent<platform::MeshFilter>();
    r.wood = woodNode->AddComponent<game::TurningController>();
    r.wood->width = in.ConsumeFloatingPointInRange(0.05f, 3.f);
    r.wood->height = in.ConsumeFloatingPointInRange(0.05f, 2.f);
    r.wood->circumferenceSegmentCount = in.ConsumeIntegralInRange(1, 64);
    r.builder = woodNode->AddComponent<game::TurningMeshBuilder>();
    r.wood->AddPostShapeChangeAction([&r] { ++r.notified; });
    platform::Node* twinNode = platform::Node::Create("Twin", plane);
    twinNode->SetLocalPosition(place);
    r.twin = twinNode->AddComponent<game::TurningController>();
    r.twin->width = r.wood->width;
    r.twin->height = r.wood->height;
    r.twin->localClip = false;
    r.chiselNode = platform::Node::Create("Chisel", plane);
    r.chiselNode->SetLocalPosition(Vec3(0, -3, 0));
    r.chiselNode->AddComponent<game::ChiselShape>()->points = Outline(in);
    r.chiselNode->AddComponent<game::TouchDragChisel>();
    r.chisel = r.chiselNode->AddComponent<game::TurningChisel>();
    r.chisel->SetSubject(r.wood);
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::SetLogQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    Rig r = MakeRig(in);
    platform::Engine::Get().Step();  // first frames
    Check(r.notified == 1, "first frame notified other than once");
    CheckWorkpiece(r);
    int steps = 0;
    while (in.remaining_bytes() > 0 && steps++ < 400) {
        const int op = in.ConsumeIntegralInRange(0, 15);
        const int before = r.notified;
        if (op == 0) {
            r.wood->ResetState();
            r.twin->ResetState();
            Check(r.notified == before + 1, "ResetState notified other than once");
        } else if (op == 1) {
            r.chisel->ChangePosition(Vec3(in.ConsumeFloatingPointInRange(-3.f, 3.f),
                                          in.ConsumeFloatingPointInRange(-3.f, 1.f), 0));
        } else if (op == 2) {
            platform::Engine::Get().Step();  // routines, detached pieces, destruction
        } else if (op == 3) {
            r.chiselNode->GetComponent<game::ChiselShape>()->points = Outline(in);
        } else {
            // One movement of the chisel, as its per-frame update processes it.
            const Vec2 to(in.ConsumeFloatingPointInRange(-3.f, 3.f),
                          in.ConsumeFloatingPointInRange(-3.f, 1.f));
            const bool hadPolygon = static_cast<bool>(r.wood->polygon);
            r.chisel->BuildClipPolygon(r.chisel->previousPosition, to);
            const bool overlap = r.wood->OverlapChisel(r.chisel->clipPoints, r.chisel->bound);
            Check(overlap == r.twin->OverlapChisel(r.chisel->clipPoints, r.chisel->bound),
                  "broad phase differs from the full difference's");
            if (overlap) {
                const std::vector<Vec2> edgeBefore = r.wood->Edge();
                const auto serial = r.wood->LastEdgeChange().serial;
                r.wood->Clip(*r.chisel);
                r.twin->Clip(*r.chisel);
                CheckKeptEnds(*r.wood, edgeBefore, serial);
            }
            r.chisel->previousPosition = to;
            r.chiselNode->SetLocalPosition(Vec3(to, 0));
            const int expected = before + ((overlap && hadPolygon) ? 1 : 0);
            Check(r.notified == expected, "Clip notified other than once per change");
        }
        CheckWorkpiece(r);
        CheckTwin(r);
    }
    platform::ResetProcessForTests();
    return 0;
}
