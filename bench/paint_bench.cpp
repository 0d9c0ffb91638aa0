// Painting a 1024 x 1024 texture on shoe model 1 as the painting step does, on the play
// scene's own painting set: the brush node moves over the shoe in rows (a screen width of
// drag every 3 s), its line hit emitter hands the sphere brush the segment and the sweep
// since the last frame, the colour counter follows the changed texels, and the panel
// reads the coverage. Measured in one run: one brush stamp (and the same stamp repeated),
// the per-frame coverage read, frames of painting (all of them, and those that changed
// texels), and a full recount.
//
// Goals: a frame of painting at most 5 % of one full recount; its p50 under 0.5 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "content/models/models.h"
#include "content/play/play_parts.h"
#include "phases/paint/high_heel_data.h"
#include "phases/paint/paint_shoe.h"
#include "platform/render/renderer.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/process.h"
#include "platform/render/mesh_filter.h"
#include "platform/paint/color_counter.h"
#include "platform/paint/line_hit_emitter.h"
#include "platform/paint/paintable_texture.h"
#include "platform/paint/reference_color.h"
#include "platform/paint/sphere_brush.h"

namespace {

using platform::Color;
using platform::Node;
using platform::Vec3;
namespace paint = platform::paint;
using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5))];
}

struct Scene {
    paint::PaintableTexture* surface = nullptr;
    paint::ColorCounter* counter = nullptr;
    paint::ReferenceColor* base = nullptr;
    paint::ReferenceColor* target = nullptr;
    paint::SphereBrush* brush = nullptr;
    paint::LineHitEmitter* emitter = nullptr;
};

// The painting set as the play scene builds it, with model 1 at 1024 x 1024.
Scene Build() {
    platform::ResetProcessForTests();
    content::RegisterModels();
    Scene s;
    game::PaintShoe* paint = nullptr;
    {
        platform::BuildScope scope;  // as a scene load: nothing wakes before the set is shown
        paint = content::play::BuildPaintSet(nullptr);
    }
    Node* upper = paint->shoeList[0]->draw->GetNode();
    s.surface = upper->GetComponent<paint::PaintableTexture>();
    s.surface->width = s.surface->height = 1024;
    s.counter = upper->GetComponent<paint::ColorCounter>();
    s.base = s.counter->references[0].Get();
    s.target = s.counter->references[1].Get();
    for (int i = 1; i < 3; ++i) paint->shoeList[i]->GetNode()->SetActive(false);
    paint->GetNode()->SetActive(true);  // builds the texture
    paint->brush->SetActive(true);
    s.brush = paint->brush->GetComponent<paint::SphereBrush>();
    s.emitter = paint->brush->GetComponent<paint::LineHitEmitter>();
    s.brush->color = s.target->color;
    return s;
}

// Rows back and forth over the shoe as the brush can reach it in the view, a step of the
// given length per frame.
std::vector<Vec3> Path(float step) {
    std::vector<Vec3> out;
    bool right = true;
    for (float y = 0.12f; y >= 0.02f; y -= 0.012f, right = !right)
        for (float x = -0.09f; x <= 0.075f; x += step) out.emplace_back(right ? x : -0.015f - x, y, -0.075f);
    return out;
}

int CoverageRead(const Scene& s) {
    // What the panel reads every frame.
    return s.counter->Total() + s.counter->Count(s.base) + s.counter->Count(s.target);
}

void BM_PaintShoe1024(benchmark::State& state) {
    for (auto _ : state) {
        Scene s = Build();
        s.counter->Total();

        // One stamp on its own, on points of the shoe's seen side.
        std::vector<Vec3> seen;
        Node* upper = s.surface->GetNode();
        const platform::Mesh& mesh = *upper->GetComponent<platform::MeshFilter>()->sharedMesh;
        for (size_t v = 0; v < mesh.vertices.size() && v < mesh.normals.size(); ++v)
            if (upper->TransformDirection(mesh.normals[v]).z < -0.5f)
                seen.push_back(upper->TransformPoint(mesh.vertices[v]));
        std::vector<double> stamp;
        for (int i = 0; i < 200 && !seen.empty(); ++i) {
            Vec3 p = seen[(size_t(i) * 7919) % seen.size()];
            s.brush->color = i % 2 ? Color::Hex(0xFF6F9F) : Color::Hex(0x3CC3A0);
            auto t0 = Clock::now();
            s.brush->PaintAt(p);
            stamp.push_back(Micros(Clock::now() - t0));
        }
        // The same stamp again where it just painted, as a finger resting on the shoe: the
        // core is the colour already and the soft edge takes one more step towards it.
        std::vector<double> restamp;
        for (int i = 0; i < 100 && !seen.empty(); ++i) {
            Vec3 p = seen[(size_t(i) * 104729) % seen.size()];
            s.brush->PaintAt(p);
            auto t0 = Clock::now();
            s.brush->PaintAt(p);
            restamp.push_back(Micros(Clock::now() - t0));
        }
        s.surface->Clear(Color::Hex(0xFFF3EA));
        s.brush->color = s.target->color;
        s.counter->Total();

        // Frames of painting: drag 0.28 per screen width, a width in 3 s (0.0016 a frame).
        std::vector<double> frame, read, painting;
        int texels = 0;
        for (const Vec3& at : Path(0.0016f)) {
            s.emitter->GetNode()->SetPosition(at);
            auto t0 = Clock::now();
            const int changed = s.emitter->Emit();
            auto t1 = Clock::now();
            benchmark::DoNotOptimize(CoverageRead(s));
            auto t2 = Clock::now();
            frame.push_back(Micros(t2 - t0));
            read.push_back(Micros(t2 - t1));
            if (changed > 0) painting.push_back(Micros(t2 - t0));
            texels += changed;
        }

        // Full recounts of the painted shoe.
        std::vector<double> recount;
        for (int i = 0; i < 20; ++i) {
            auto t0 = Clock::now();
            s.counter->Recount();
            recount.push_back(Micros(Clock::now() - t0));
        }
        const double full = Percentile(recount, 0.5);
        state.counters["surface_texels"] = double(s.surface->SurfaceTexelCount());
        state.counters["counted_texels"] = double(s.counter->Total());
        state.counters["frames"] = double(frame.size());
        state.counters["frames_painting"] = double(painting.size());
        state.counters["texels_changed_per_frame"] = double(texels) / double(frame.size());
        state.counters["painted_share"] =
            1 - double(s.counter->Count(s.base)) / std::max(1, s.counter->Total());
        state.counters["stamp_p50_us"] = Percentile(stamp, 0.5);
        state.counters["restamp_p50_us"] = Percentile(restamp, 0.5);
        state.counters["read_p50_us"] = Percentile(read, 0.5);
        state.counters["frame_p50_us"] = Percentile(frame, 0.5);
        state.counters["frame_p90_us"] = Percentile(frame, 0.9);
        state.counters["painting_p50_us"] = Percentile(painting, 0.5);
        state.counters["painting_p90_us"] = Percentile(painting, 0.9);
        state.counters["recount_p50_us"] = full;
        state.counters["frame_p50_over_recount"] = Percentile(frame, 0.5) / full;
        state.counters["painting_p50_over_recount"] = Percentile(painting, 0.5) / full;
    }
}
BENCHMARK(BM_PaintShoe1024)->Iterations(1)->Unit(benchmark::kMillisecond);

// The whole painting set as the play scene builds it (three shoes, brush, pots), without
// the textures: those build when the colour step shows the set.
void BM_BuildPaintSet(benchmark::State& state) {
    platform::ResetProcessForTests();
    content::RegisterModels();
    {
        platform::BuildScope scope;  // the models are built once, before the play scene loads
        content::play::BuildPaintSet(nullptr);
    }
    for (auto _ : state) {
        platform::BuildScope scope;
        benchmark::DoNotOptimize(content::play::BuildPaintSet(nullptr));
    }
}
BENCHMARK(BM_BuildPaintSet)->Iterations(20)->Unit(benchmark::kMillisecond);

// The game's texture of one shoe (512 x 512), built when the colour step starts.
void BM_BuildTexture512(benchmark::State& state) {
    platform::ResetProcessForTests();
    content::RegisterModels();
    game::PaintShoe* paint = nullptr;
    {
        platform::BuildScope scope;
        paint = content::play::BuildPaintSet(nullptr);
    }
    auto* surface = paint->shoeList[0]->draw->GetNode()->GetComponent<paint::PaintableTexture>();
    for (auto _ : state) benchmark::DoNotOptimize(surface->Build());
}
BENCHMARK(BM_BuildTexture512)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_Build1024(benchmark::State& state) {
    for (auto _ : state) {
        Scene s = Build();
        benchmark::DoNotOptimize(s.surface->SurfaceTexelCount());
    }
}
BENCHMARK(BM_Build1024)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
