// One rendered frame at 720 x 1280 with the full look (shadow map, 4x MSAA, post pass)
// on whatever GL the machine has (llvmpipe here: SDL_VIDEODRIVER=offscreen
// LIBGL_ALWAYS_SOFTWARE=1). Goal: p99 under 16.7 ms on the software renderer. The other
// cases show what each part of the look costs.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/content.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/process.h"
#include "platform/render/gl_api.h"
#include "platform/render/light.h"
#include "platform/render/render_system.h"
#include "platform/window/sdl_backend.h"

namespace {

using namespace platform;

void BM_RenderFrame(benchmark::State& state, const char* scene, int msaa, bool shadows) {
    ResetProcessForTests();
    SdlBackendOptions o;
    o.width = 720;
    o.height = 1280;
    o.vsync = false;
    o.offscreen = true;
    auto backend = std::make_unique<SdlBackend>(o);
    if (!backend->IsOpen()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    Engine& engine = Engine::Get();
    engine.SetBackend(backend.get());
    engine.SetScreenSize(backend->DrawableSize());
    engine.SetFixedFrameTime(1.f / 60.f);
    auto& render = engine.GetSystem<RenderSystem>();
    content::RegisterAll();
    engine.LoadSceneNow(scene);
    render.quality.msaaSamples = msaa;
    for (int i = 0; i < 30; ++i) engine.Step();  // past the first frames' uploads
    if (!shadows) {
        std::vector<Light*> lights;
        for (auto& root : engine.SceneRoots()) root->GetComponentsInChildren(lights);
        for (Light* l : lights) l->shadows = LightShadows::None;
    }
    for (auto _ : state) {
        engine.Step();
        gl::glFinish();
    }
    engine.SetBackend(nullptr);
    ResetProcessForTests();
    backend.reset();
}

BENCHMARK_CAPTURE(BM_RenderFrame, RenderLab_full, "RenderLab", 4, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderFrame, RenderLab_noMsaa, "RenderLab", 0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderFrame, RenderLab_noShadows, "RenderLab", 4, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderFrame, PlayScene_full, "PlayScene", 4, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
