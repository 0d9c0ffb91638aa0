// The modelling kit's cost: every model the library holds, built from scratch (each family
// that registers in content/models/models.cpp joins by itself), the whole set built by the
// start-up worker, and the kit's main operations on fixtures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "content/models/models.h"
#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/model/kit.h"

namespace {

using namespace platform;
using namespace platform::model;

void BuildModel(benchmark::State& state, const std::string& name) {
    size_t vertices = 0;
    for (auto _ : state) {
        Model m = ModelLibrary::BuildFresh(name);
        vertices = m.VertexCount();
        benchmark::DoNotOptimize(m);
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}

// Registration to the last model built by the worker, as at start-up.
void BM_PrewarmAll(benchmark::State& state) {
    for (auto _ : state) {
        ModelLibrary::ResetForTests();
        content::RegisterModels();
        ModelLibrary::PrewarmInBackground();
        while (ModelLibrary::PendingCount() > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    state.counters["models"] = static_cast<double>(ModelLibrary::Names().size());
}
BENCHMARK(BM_PrewarmAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// How long StopBackground takes when the worker is in the middle of the start-up set: the
// worker is stopped at delays spread over the whole prewarm, whichever model it is on
// then; the longest and the median wait (what an early exit of the game waits for).
void BM_StopWhileBuilding(benchmark::State& state) {
    std::vector<double> waits;
    for (auto _ : state) {
        waits.clear();
        for (int delayMs = 5; delayMs < 1800; delayMs += 45) {
            ModelLibrary::ResetForTests();
            content::RegisterModels();
            ModelLibrary::PrewarmInBackground();
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            auto t0 = std::chrono::steady_clock::now();
            ModelLibrary::StopBackground();
            waits.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count());
        }
    }
    std::sort(waits.begin(), waits.end());
    state.counters["stops"] = static_cast<double>(waits.size());
    state.counters["wait_max_ms"] = waits.back();
    state.counters["wait_p50_ms"] = waits[waits.size() / 2];
}
BENCHMARK(BM_StopWhileBuilding)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Registration alone: what start-up pays on the main thread.
void BM_RegisterAll(benchmark::State& state) {
    for (auto _ : state) {
        ModelLibrary::ResetForTests();
        content::RegisterModels();
    }
}
BENCHMARK(BM_RegisterAll)->Unit(benchmark::kMicrosecond);

Field Blob() {
    return Union({Ellipsoid({0.3f, 0.4f, 0.25f}), Sphere(0.22f).Moved({0, 0.55f, 0}),
                  Capsule({0.25f, 0.2f, 0}, {0.55f, -0.1f, 0}, 0.07f),
                  Capsule({-0.25f, 0.2f, 0}, {-0.55f, -0.1f, 0}, 0.07f)},
                 0.06f);
}

void BM_Polygonize(benchmark::State& state) {
    const Field f = Blob();
    size_t vertices = 0;
    for (auto _ : state) {
        Shape s = Polygonize(f, {.resolution = static_cast<int>(state.range(0))});
        vertices = s.VertexCount();
        benchmark::DoNotOptimize(s);
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_Polygonize)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_BakeOcclusion(benchmark::State& state) {
    const Shape base = Polygonize(Blob(), {.resolution = 64});
    for (auto _ : state) {
        Shape s = base;
        s.BakeOcclusion({.resolution = static_cast<int>(state.range(0))});
        benchmark::DoNotOptimize(s);
    }
    state.counters["vertices"] = static_cast<double>(base.VertexCount());
}
BENCHMARK(BM_BakeOcclusion)->Arg(48)->Arg(96)->Unit(benchmark::kMillisecond);

void BM_ChartUVs(benchmark::State& state) {
    const Shape base = Polygonize(Blob(), {.resolution = 48});
    for (auto _ : state) {
        Shape s = base;
        benchmark::DoNotOptimize(s.ChartUVs({.projection = Projection::Box}));
    }
    state.counters["triangles"] = static_cast<double>(base.TriangleCount());
}
BENCHMARK(BM_ChartUVs)->Unit(benchmark::kMillisecond);

void BM_Revolve(benchmark::State& state) {
    std::vector<Vec2> profile =
        SmoothProfile({{0, 0}, {0.3f, 0}, {0.4f, 0.3f}, {0.2f, 0.9f}, {0.25f, 1.1f}}, 12);
    for (auto _ : state) benchmark::DoNotOptimize(Revolve(profile, {.segments = 64}));
}
BENCHMARK(BM_Revolve)->Unit(benchmark::kMicrosecond);

void BM_ToMesh(benchmark::State& state) {
    const Shape base = Polygonize(Blob(), {.resolution = 64});
    for (auto _ : state) benchmark::DoNotOptimize(ToMesh(base));
    state.counters["vertices"] = static_cast<double>(base.VertexCount());
}
BENCHMARK(BM_ToMesh)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    SetLogQuiet(true);
    content::RegisterModels();
    for (const std::string& name : ModelLibrary::Names())
        benchmark::RegisterBenchmark(("BM_BuildModel/" + name).c_str(), BuildModel, name)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ModelLibrary::ResetForTests();
    return 0;
}
