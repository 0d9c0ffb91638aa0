// Lathe carving cost. "Long carve": a scripted 20,000-frame chisel path over a fresh
// 1 x 1 workpiece, replayed once; per frame in contact it records
//   (a) the bare Clipper Execute on that frame's inputs (PolyTree, as the game calls it,
//       and flat Paths),
//   (b) the whole carve step: sweep, broad phase, Clip, edge extraction and the revolved
//       mesh rebuild (N = 50), no GPU upload,
//   (c) a memcpy of the bytes the mesh rebuild writes, and the rebuild alone,
//   and, when Boost.Geometry is available, its difference on the same inputs as a peer.
// Counters are medians over the frames in contact (microseconds) and their ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <clipper.hpp>
#include <cmath>
#include <cstring>
#include <vector>

#if __has_include(<boost/geometry.hpp>)
#include <boost/geometry.hpp>
#define LATHE_BENCH_BOOST 1
#endif

#include "lathe/chisel_shape.h"
#include "lathe/turning_chisel.h"
#include "lathe/turning_controller.h"
#include "lathe/turning_mesh_builder.h"
#include "lathe/touch_drag_chisel.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/process.h"
#include "platform/render/mesh_filter.h"

namespace {

using Clock = std::chrono::steady_clock;
using game::FixedPoint;
using platform::Vec2;
using platform::Vec3;

constexpr int kFrames = 20000;
Clock::time_point gMeshBegin, gMeshEnd;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

// The chisel's position at a frame: passes back and forth under the wood, each a little
// deeper, with a wobble so every pass leaves a new, detailed profile.
Vec2 PathAt(int frame) {
    const float t = static_cast<float>(frame);
    const float pass = t / 500.f;  // one sweep along the wood
    const float phase = pass - std::floor(pass);
    const bool back = static_cast<int>(std::floor(pass)) % 2 == 1;
    const float x = -0.6f + 1.2f * (back ? 1.f - phase : phase);
    const float depth = -1.02f + 0.55f * t / kFrames;  // never reaches the axis
    const float wobble = 0.02f * std::sin(x * 9.f + pass * 0.7f) + 0.003f * std::sin(x * 57.f);
    return {x, depth + wobble};
}

struct Scene {
    game::TurningController* wood = nullptr;
    game::TurningController* twin = nullptr;  // every cut on the whole polygon, untimed
    game::TurningMeshBuilder* builder = nullptr;
    game::TurningChisel* chisel = nullptr;
    platform::Node* chiselNode = nullptr;
};

// 3: the incremental mesh with every cut subtracted from the whole polygon (the window
// off), the step as it was before the window.
enum class MeshMode { Incremental = 0, Full = 1, None = 2, WholePolygon = 3 };

Scene MakeScene(MeshMode mode = MeshMode::Incremental) {
    platform::ResetProcessForTests();
    platform::SetLogQuiet(true);
    Scene s;
    platform::Node* plane = platform::Node::Create("Lathe");
    platform::Node* woodNode = platform::Node::Create("Wood", plane);
    woodNode->AddComponent<platform::MeshFilter>();
    s.wood = woodNode->AddComponent<game::TurningController>();
    s.wood->localClip = mode != MeshMode::WholePolygon;
    // Around the mesh builder's listener: the mesh update alone.
    s.wood->AddPostShapeChangeAction([] { gMeshBegin = Clock::now(); });
    if (mode != MeshMode::None) {
        s.builder = woodNode->AddComponent<game::TurningMeshBuilder>();
        s.builder->incremental = mode != MeshMode::Full;
    }
    s.wood->AddPostShapeChangeAction([] { gMeshEnd = Clock::now(); });
    s.twin = platform::Node::Create("Twin", plane)->AddComponent<game::TurningController>();
    s.twin->localClip = false;
    s.chiselNode = platform::Node::Create("Chisel", plane);
    s.chiselNode->SetLocalPosition(Vec3(PathAt(0), 0) + Vec3(0, -0.5f, 0));
    auto* shape = s.chiselNode->AddComponent<game::ChiselShape>();
    for (int i = 0; i < 12; ++i) {  // a rounded tip, counter-clockwise
        const float a = static_cast<float>(i) / 12.f * 6.2831853f;
        shape->points.emplace_back(0.03f * std::cos(a), 0.03f * std::sin(a));
    }
    s.chiselNode->AddComponent<game::TouchDragChisel>();
    s.chisel = s.chiselNode->AddComponent<game::TurningChisel>();
    s.chisel->SetSubject(s.wood);
    platform::Engine::Get().Step();  // first frames: fresh blank, chisel set up
    return s;
}

ClipperLib::Path ToClipper(const std::vector<FixedPoint>& p) {
    ClipperLib::Path out(p.size());
    for (size_t i = 0; i < p.size(); ++i) out[i] = ClipperLib::IntPoint(p[i].X, p[i].Y);
    return out;
}

#ifdef LATHE_BENCH_BOOST
namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint, false, false>;  // counter-clockwise, open
using BMulti = bg::model::multi_polygon<BPolygon>;
BPolygon ToBoost(const std::vector<FixedPoint>& p) {
    BPolygon out;
    for (const FixedPoint& q : p)
        out.outer().emplace_back(static_cast<double>(q.X), static_cast<double>(q.Y));
    bg::correct(out);
    return out;
}
#endif

size_t MeshBytes(const platform::Mesh& m) {
    return m.vertices.size() * sizeof(Vec3) + m.uv.size() * sizeof(Vec2) +
           m.uv2.size() * sizeof(Vec2) + m.normals.size() * sizeof(Vec3) +
           m.indices.size() * sizeof(uint32_t);
}

double Area(const ClipperLib::PolyTree& tree) {
    double a = 0;
    for (const ClipperLib::PolyNode* n = tree.GetFirst(); n; n = n->GetNext())
        a += ClipperLib::Area(n->Contour);
    return a;
}

// Arg 0: the game's incremental mesh rebuild; 1: a full rebuild every frame; 2: no mesh;
// 3: as 0, every cut on the whole polygon.
void BM_LongCarve(benchmark::State& state) {
    const auto mode = static_cast<MeshMode>(state.range(0));
    std::vector<double> tClip, tClipPaths, tStep, tMesh, tCopy, tBoost, tUpdate, tUpdateCopy;
    std::vector<double> updateBytes;
    size_t maxPoints = 0, lastPoints = 0, maxBytes = 0, boostMismatch = 0, windowMismatch = 0;
    int windowCuts = 0, cuts = 0;
    for (auto _ : state) {
        Scene s = MakeScene(mode);
        std::vector<unsigned char> src, dst;
        tClip.clear(), tClipPaths.clear(), tStep.clear(), tMesh.clear(), tCopy.clear(),
            tBoost.clear(), tUpdate.clear(), tUpdateCopy.clear(), updateBytes.clear();
        windowMismatch = 0;
        cuts = 0;
        for (int f = 1; f <= kFrames; ++f) {
            if (!s.wood->polygon) break;
            const std::vector<FixedPoint> subject = *s.wood->polygon;
            s.chiselNode->SetLocalPosition(Vec3(PathAt(f), 0));
            const bool wasContacting = s.chisel->contacting;
            const int clipsBefore = s.wood->LocalClipCount();
            gMeshBegin = gMeshEnd = {};
            const auto t0 = Clock::now();
            s.chisel->Update();  // (b): sweep, broad phase, Clip, edge, mesh rebuild
            const auto t1 = Clock::now();
            // The same sweep on the whole polygon must leave the same workpiece.
            if (s.twin->OverlapChisel({}, s.chisel->bound)) {
                s.twin->Clip(*s.chisel);
                ++cuts;
                windowCuts += s.wood->LocalClipCount() - clipsBefore;
            }
            if (s.twin->polygon != s.wood->polygon ||
                s.twin->DetachedCount() != s.wood->DetachedCount())
                ++windowMismatch;
            // The mesh update alone, and a memcpy of the bytes it wrote or moved.
            if (s.builder && gMeshEnd > gMeshBegin) {
                tUpdate.push_back(Micros(gMeshEnd - gMeshBegin));
                const size_t bytes = s.builder->LastWrittenBytes();
                updateBytes.push_back(static_cast<double>(bytes));
                src.resize(std::max(src.size(), bytes), 1);
                dst.resize(src.size());
                const auto c0 = Clock::now();
                std::memcpy(dst.data(), src.data(), bytes);
                benchmark::ClobberMemory();
                tUpdateCopy.push_back(Micros(Clock::now() - c0));
            }
            if (!s.chisel->contacting && !wasContacting) continue;
            if (!s.chisel->contacting) continue;
            tStep.push_back(Micros(t1 - t0));

            // (a) on the same inputs, as the wrapper calls it and in the flat form.
            const ClipperLib::Path subj = ToClipper(subject), clip = ToClipper(s.chisel->Polygon());
            double clipperArea = 0;
            {
                ClipperLib::Clipper c;
                ClipperLib::PolyTree tree;
                const auto a0 = Clock::now();
                c.AddPath(subj, ClipperLib::ptSubject, true);
                c.AddPath(clip, ClipperLib::ptClip, true);
                c.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftNonZero,
                          ClipperLib::pftNonZero);
                tClip.push_back(Micros(Clock::now() - a0));
                clipperArea = Area(tree);
            }
            {
                ClipperLib::Clipper c;
                ClipperLib::Paths out;
                const auto a0 = Clock::now();
                c.AddPath(subj, ClipperLib::ptSubject, true);
                c.AddPath(clip, ClipperLib::ptClip, true);
                c.Execute(ClipperLib::ctDifference, out, ClipperLib::pftNonZero,
                          ClipperLib::pftNonZero);
                tClipPaths.push_back(Micros(Clock::now() - a0));
            }
#ifdef LATHE_BENCH_BOOST
            {
                const BPolygon bs = ToBoost(subject), bc = ToBoost(s.chisel->Polygon());
                BMulti out;
                const auto b0 = Clock::now();
                bg::difference(bs, bc, out);
                tBoost.push_back(Micros(Clock::now() - b0));
                const double boostArea = bg::area(out);
                // Clipper rounds crossings to the integer grid, Boost keeps doubles: only a
                // difference beyond that rounding counts (1e-4 of the area).
                if (std::abs(boostArea - clipperArea) > 1e-4 * std::abs(clipperArea))
                    ++boostMismatch;
            }
#endif
            maxPoints = std::max(maxPoints, s.wood->polygon ? s.wood->polygon->size() : 0);
            // A full rebuild alone, and (c) a memcpy of the bytes it writes.
            if (!s.builder) continue;
            const auto m0 = Clock::now();
            s.builder->Rebuild(false);
            tMesh.push_back(Micros(Clock::now() - m0));
            const size_t bytes = MeshBytes(*s.builder->mesh);
            src.resize(bytes, 1);
            dst.resize(bytes);
            const auto c0 = Clock::now();
            std::memcpy(dst.data(), src.data(), bytes);
            benchmark::ClobberMemory();
            tCopy.push_back(Micros(Clock::now() - c0));
            maxBytes = std::max(maxBytes, bytes);
        }
        lastPoints = s.wood->polygon ? s.wood->polygon->size() : 0;
    }
    const double a = Percentile(tClip, 0.5), b = Percentile(tStep, 0.5), m = Percentile(tMesh, 0.5),
                 c = Percentile(tCopy, 0.5);
    state.counters["frames_in_contact"] = static_cast<double>(tStep.size());
    state.counters["profile_points_max"] = static_cast<double>(maxPoints);
    state.counters["profile_points_end"] = static_cast<double>(lastPoints);
    state.counters["mesh_bytes_max"] = static_cast<double>(maxBytes);
    state.counters["a_clipper_p50_us"] = a;
    state.counters["a_clipper_paths_p50_us"] = Percentile(tClipPaths, 0.5);
    state.counters["b_step_p50_us"] = b;
    state.counters["b_step_p90_us"] = Percentile(tStep, 0.9);
    state.counters["mesh_full_p50_us"] = m;
    state.counters["c_memcpy_p50_us"] = c;
    state.counters["ratio_b_over_a"] = a > 0 ? b / a : 0;
    state.counters["ratio_full_mesh_over_memcpy"] = c > 0 ? m / c : 0;
    // The window: share of the cuts it carried, and frames where it left another
    // workpiece than the whole-polygon difference (must be 0).
    state.counters["window_share"] = cuts > 0 ? static_cast<double>(windowCuts) / cuts : 0;
    state.counters["window_mismatch_frames"] = static_cast<double>(windowMismatch);
    // The mesh update as the game runs it, against a memcpy of the bytes it wrote or moved.
    const double u = Percentile(tUpdate, 0.5), uc = Percentile(tUpdateCopy, 0.5);
    state.counters["mesh_update_p50_us"] = u;
    state.counters["mesh_update_bytes_p50"] = Percentile(updateBytes, 0.5);
    state.counters["mesh_update_memcpy_p50_us"] = uc;
    state.counters["ratio_mesh_update_over_memcpy"] = uc > 0 ? u / uc : 0;
#ifdef LATHE_BENCH_BOOST
    const double boost = Percentile(tBoost, 0.5);
    state.counters["boost_p50_us"] = boost;
    state.counters["ratio_boost_over_clipper"] = a > 0 ? boost / a : 0;
    state.counters["boost_area_mismatch_frames"] = static_cast<double>(boostMismatch);
#endif
    platform::ResetProcessForTests();
}
BENCHMARK(BM_LongCarve)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The long carve with nothing but the game's step (no twin, no comparisons), for
// profiling: `perf record -g` over `--benchmark_filter=BM_LongCarveStepOnly`.
void BM_LongCarveStepOnly(benchmark::State& state) {
    const auto mode = static_cast<MeshMode>(state.range(0));
    for (auto _ : state) {
        Scene s = MakeScene(mode);
        for (int f = 1; f <= kFrames && s.wood->polygon; ++f) {
            s.chiselNode->SetLocalPosition(Vec3(PathAt(f), 0));
            s.chisel->Update();
        }
    }
    platform::ResetProcessForTests();
}
BENCHMARK(BM_LongCarveStepOnly)->Arg(0)->Arg(2)->Iterations(5)->Unit(benchmark::kMillisecond);

// A full rebuild of one fixed, detailed profile, for quick comparisons.
void BM_MeshRebuild(benchmark::State& state) {
    Scene s = MakeScene();
    for (int f = 1; f <= 6000; ++f) {
        s.chiselNode->SetLocalPosition(Vec3(PathAt(f), 0));
        s.chisel->Update();
    }
    for (auto _ : state) s.builder->Rebuild(false);
    state.counters["edge_points"] = static_cast<double>(s.wood->Edge().size());
    state.counters["vertices"] = static_cast<double>(s.builder->mesh->vertices.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * MeshBytes(*s.builder->mesh)));
    platform::ResetProcessForTests();
}
BENCHMARK(BM_MeshRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
