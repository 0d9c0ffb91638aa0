// Levels played by the autoplay bot, frame by frame, as the game runs them: the main
// thread's CPU time of each frame (headless) or the wall time of each drawn frame (--render:
// 720 x 1280 on the machine's GL, the step followed by glFinish), the draw calls of each
// frame (and the parts of them in the shadow pass and the UI), grouped by the step the bot
// sees itself in ("all": every frame), and the process's resident memory at each level's
// end. Prints one JSON object for bench/run. Rendered frames also report the triangles drawn
// and the CPU time of all the process's threads (the software renderer's included), which a
// loaded machine inflates far less than wall time.
//   level_bench [--workshop] [--render [--draw-every N] [--pass-times]] [--levels N] [--seed S]
//               [--slow US] [--hold STEP [--hold-frames N]]
// --draw-every N draws one frame in N (the others run every step but drawing) and counts only
// the drawn ones: a sample of the level's frames for a short look. --pass-times waits for
// the GPU after each part of the frame (RenderSystem::Passes) and adds their quantiles
// ("passes", and their medians per step in "step_passes"); the frames it times are slower
// than without it.
// --slow US lists on stderr every counted frame over US microseconds: its number, step and
// time, and its start and end on CLOCK_MONOTONIC, the clock `perf record -k CLOCK_MONOTONIC`
// stamps samples with, so `perf report --time START,END` shows what that one frame did.
// --hold STEP (with --render) draws the 10th frame of the bot's first STEP again N times
// (default 40) without stepping the game, by turns with the renderer's shadow receiver mask
// on and off (RenderSystem::maskShadowReceivers), and reports both ("hold"): the same
// picture drawn back to back, the steadiest A/B this shared machine gives.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bot/main_game_player.h"
#include "bot/workshop_player.h"
#include "content/content.h"
#include "platform/core/backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/core/paths.h"
#include "platform/model/model_library.h"
#include "platform/prefs/prefs.h"
#include "platform/render/gl_api.h"
#include "platform/render/render_system.h"
#include "platform/window/sdl_backend.h"

namespace {

struct Options {
    bool workshop = false;
    bool render = false;
    int drawEvery = 1;
    bool passTimes = false;
    int levels = 1;
    uint64_t seed = 1;
    double slowMicros = -1;  // list frames slower than this; < 0: none
    std::string holdStep;    // --hold: the step whose frame is drawn again
    int holdFrames = 40;
};

double ThreadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double MonotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double ProcessMicros() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double WallMicros() {
    using namespace std::chrono;
    return double(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count()) / 1e3;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 where there is none.
long StatusKiB(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return -1;
}

// Quantiles of a series in constant memory: the level-end memory figures of a long run are
// the game's own, not the growth of a sample per frame (100 levels are about 280,000
// frames). Values are counted in buckets 0.1 % wide from 0.01 up; a quantile reads as its
// bucket's lower edge, so it is within 0.1 % below the sorted sample's value. The largest
// value is kept exactly.
class Quantiles {
public:
    void Add(double v) {
        ++count;
        top = std::max(top, v);
        ++buckets[Bucket(v)];
    }
    size_t Count() const { return count; }
    // The value at rank floor(q * count) of the sorted values (q = 1: the largest).
    double At(double q) const {
        if (count == 0) return 0;
        const size_t rank = std::min(count - 1, size_t(q * double(count)));
        if (rank == count - 1) return top;
        size_t seen = 0;
        for (size_t b = 0; b < buckets.size(); ++b) {
            seen += buckets[b];
            if (seen > rank) return b == 0 ? 0 : std::min(top, LowerEdge(b));
        }
        return top;
    }

private:
    static constexpr double kLow = 0.01, kStep = 1.001;
    static constexpr size_t kBuckets = 25000;  // 0.01 · 1.001^25000 ≈ 7e8: past any frame in µs
    static double LowerEdge(size_t bucket) { return kLow * std::pow(kStep, double(bucket - 1)); }
    static size_t Bucket(double v) {
        if (!(v >= kLow)) return 0;  // below the first edge (0 draws), or NaN
        return std::min(kBuckets - 1, 1 + size_t(std::log(v / kLow) / std::log(kStep)));
    }
    std::vector<uint32_t> buckets = std::vector<uint32_t>(kBuckets, 0);
    size_t count = 0;
    double top = 0;
};

// Quantiles of a series of small whole numbers (draw calls), exact, in memory that grows
// with the largest value only.
class Counts {
public:
    void Add(uint64_t v) {
        if (v >= counts.size()) counts.resize(v + 1, 0);
        ++counts[v];
        ++count;
    }
    // The value at rank floor(q * count) of the sorted values (q = 1: the largest).
    double At(double q) const {
        if (count == 0) return 0;
        const size_t rank = std::min(count - 1, size_t(q * double(count)));
        size_t seen = 0;
        for (size_t v = 0; v < counts.size(); ++v) {
            seen += counts[v];
            if (seen > rank) return double(v);
        }
        return double(counts.size() - 1);
    }

private:
    std::vector<uint32_t> counts;
    size_t count = 0;
};

struct Frames {
    Quantiles micros;
    Counts draws;
    Counts shadowDraws;  // the part of draws in the shadow pass
    Counts uiDraws;      // and in the UI
    Counts lookupDraws;  // camera draws that take the shadow map's taps
    Quantiles triangles;
    Quantiles cpu;  // --render: CPU time of every thread of the process (the driver's too)
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--workshop") {
            o.workshop = true;
        } else if (a == "--render") {
            o.render = true;
        } else if (a == "--draw-every" && i + 1 < argc) {
            o.drawEvery = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--pass-times") {
            o.passTimes = true;
        } else if (a == "--levels" && i + 1 < argc) {
            o.levels = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--seed" && i + 1 < argc) {
            o.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--slow" && i + 1 < argc) {
            o.slowMicros = std::max(0.0, std::atof(argv[++i]));
        } else if (a == "--hold" && i + 1 < argc) {
            o.holdStep = argv[++i];
        } else if (a == "--hold-frames" && i + 1 < argc) {
            o.holdFrames = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: level_bench [--workshop] [--render [--draw-every N] [--pass-times] "
                                 "[--hold STEP [--hold-frames N]]] [--levels N] [--seed S] [--slow US]\n");
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) return 2;
    platform::SetLogQuiet(true);

    // A fresh data directory, so every run starts at level 1.
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("level_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(dataDir);
    platform::SetDataDir(dataDir);
    platform::Prefs::Open(dataDir / "prefs.db");

    platform::Engine& engine = platform::Engine::Get();
    std::unique_ptr<platform::Backend> backend;
    if (o.render) {
        platform::SdlBackendOptions w;
        w.vsync = false;
        w.offscreen = true;
        auto sdl = std::make_unique<platform::SdlBackend>(w);
        if (!sdl->IsOpen()) {
            std::fprintf(stderr, "level_bench: no offscreen GL context\n");
            return 1;
        }
        backend = std::move(sdl);
    } else {
        backend = std::make_unique<platform::NullBackend>(platform::Vec2(720, 1280));
    }
    engine.SetBackend(backend.get());
    engine.SetScreenSize(backend->DrawableSize());
    engine.SetFixedFrameTime(1.f / 60.f);
    engine.GetRandom().Seed(o.seed);

    // As the game starts: models on the worker, then the first scene.
    content::RegisterAll();
    platform::model::ModelLibrary::PrewarmInBackground();
    engine.LoadSceneNow(o.workshop ? "ShopScene" : content::FirstSceneName());
    std::unique_ptr<bot::Player> player;
    if (o.workshop)
        player = std::make_unique<bot::WorkshopPlayer>(o.seed);
    else
        player = std::make_unique<bot::MainGamePlayer>(o.seed);

    std::map<std::string, Frames> steps;
    Frames all;  // every frame of every step
    std::string levelEnds;
    int frame = 0, done = 0;
    const int frameBudget = 40000 * o.levels;
    auto& stats = platform::RenderSystem::Stats();
    auto& passes = platform::RenderSystem::Passes();
    passes.enabled = o.render && o.passTimes;
    using Part = double platform::PassTimes::*;
    const std::pair<const char*, Part> parts[] = {
        {"gather", &platform::PassTimes::gather},   {"shadow", &platform::PassTimes::shadow},
        {"opaque", &platform::PassTimes::opaque},   {"transparent", &platform::PassTimes::transparent},
        {"post", &platform::PassTimes::post},       {"ui", &platform::PassTimes::ui}};
    std::map<std::string, Quantiles> partTimes;
    std::map<std::string, std::map<std::string, Quantiles>> stepPartTimes;
    struct Held {
        Quantiles wall, cpu;
    } held[2];  // --hold: receiver mask on, off
    int holdSeen = 0, holdDone = 0;
    while (done < o.levels && frame < frameBudget && !engine.QuitRequested()) {
        ++frame;
        player->Frame();
        if (player->LevelsDone() != done) {
            done = player->LevelsDone();
            char line[128];
            std::snprintf(line, sizeof line, "%s{\"level\": %d, \"frame\": %d, \"rss_kib\": %ld, \"hwm_kib\": %ld}",
                          levelEnds.empty() ? "" : ", ", done, frame, StatusKiB("VmRSS"), StatusKiB("VmHWM"));
            levelEnds += line;
            if (done >= o.levels) break;
        }
        const bool counted = !o.render || frame % o.drawEvery == 0;
        engine.SetDrawing(counted);
        const uint64_t draws0 = stats.drawCalls, shadow0 = stats.shadowDrawCalls,
                       ui0 = stats.uiDrawCalls, triangles0 = stats.triangles,
                       lookups0 = stats.shadowLookupDraws;
        const double start = o.slowMicros >= 0 ? MonotonicSeconds() : 0;
        const double c0 = o.render ? ProcessMicros() : 0;
        const double t0 = o.render ? WallMicros() : ThreadMicros();
        engine.Step();
        if (o.render) platform::gl::glFinish();
        const double t1 = o.render ? WallMicros() : ThreadMicros();
        const double c1 = o.render ? ProcessMicros() : 0;
        if (o.render && !o.holdStep.empty() && holdDone == 0 && player->Step() == o.holdStep &&
            ++holdSeen == 10) {
            auto& render = engine.GetSystem<platform::RenderSystem>();
            for (int i = 0; i < 2 * o.holdFrames; ++i) {
                render.maskShadowReceivers = i % 2 == 0;
                const double h0 = WallMicros(), hc0 = ProcessMicros();
                render.RenderFrame();
                platform::gl::glFinish();
                held[i % 2].wall.Add(WallMicros() - h0);
                held[i % 2].cpu.Add(ProcessMicros() - hc0);
            }
            render.maskShadowReceivers = true;
            holdDone = 1;
        }
        if (!counted) continue;
        if (o.slowMicros >= 0 && t1 - t0 > o.slowMicros)
            std::fprintf(stderr, "slow frame %d step %s %.1f us monotonic %.6f,%.6f\n", frame,
                         player->Step(), t1 - t0, start, MonotonicSeconds());
        for (Frames* f : {&steps[player->Step()], &all}) {
            f->micros.Add(t1 - t0);
            f->draws.Add(stats.drawCalls - draws0);
            f->shadowDraws.Add(stats.shadowDrawCalls - shadow0);
            f->uiDraws.Add(stats.uiDrawCalls - ui0);
            f->lookupDraws.Add(stats.shadowLookupDraws - lookups0);
            f->triangles.Add(double(stats.triangles - triangles0));
            f->cpu.Add(c1 - c0);
        }
        if (passes.enabled)
            for (const auto& [name, part] : parts) {
                partTimes[name].Add(passes.*part);
                stepPartTimes[player->Step()][name].Add(passes.*part);
            }
    }

    std::printf("{\"mode\": \"%s\", \"render\": %s, \"levels_asked\": %d, \"levels_done\": %d, \"frames\": %d,\n",
                o.workshop ? "workshop" : "main", o.render ? "true" : "false", o.levels, done, frame);
    std::printf(" \"steps\": {");
    const char* sep = "";
    steps["all"] = std::move(all);
    for (auto& [name, f] : steps) {
        std::printf("%s\n  \"%s\": {\"frames\": %zu, \"p50_us\": %.1f, \"p99_us\": %.1f, \"max_us\": %.1f, "
                    "\"draws_p50\": %.0f, \"draws_max\": %.0f, \"shadow_draws_p50\": %.0f, "
                    "\"shadow_draws_max\": %.0f, \"ui_draws_p50\": %.0f, \"ui_draws_max\": %.0f, "
                    "\"shadow_lookup_draws_p50\": %.0f, "
                    "\"triangles_p50\": %.0f, \"triangles_max\": %.0f, \"cpu_p50_us\": %.1f, \"cpu_p99_us\": %.1f}",
                    sep, name.c_str(), f.micros.Count(), f.micros.At(0.5), f.micros.At(0.99),
                    f.micros.At(1.0), f.draws.At(0.5), f.draws.At(1.0), f.shadowDraws.At(0.5),
                    f.shadowDraws.At(1.0), f.uiDraws.At(0.5), f.uiDraws.At(1.0), f.lookupDraws.At(0.5), f.triangles.At(0.5),
                    f.triangles.At(1.0), f.cpu.At(0.5), f.cpu.At(0.99));
        sep = ",";
    }
    std::printf("},\n");
    if (passes.enabled) {
        std::printf(" \"passes\": {");
        sep = "";
        for (const auto& [name, part] : parts) {
            const Quantiles& q = partTimes[name];
            std::printf("%s\n  \"%s\": {\"p50_us\": %.1f, \"p99_us\": %.1f, \"max_us\": %.1f}", sep, name,
                        q.At(0.5), q.At(0.99), q.At(1.0));
            sep = ",";
        }
        std::printf("},\n \"step_passes\": {");
        sep = "";
        for (const auto& [step, times] : stepPartTimes) {
            std::printf("%s\n  \"%s\": {", sep, step.c_str());
            const char* partSep = "";
            for (const auto& [name, part] : parts) {
                std::printf("%s\"%s_p50_us\": %.1f", partSep, name, times.at(name).At(0.5));
                partSep = ", ";
            }
            std::printf("}");
            sep = ",";
        }
        std::printf("},\n");
    }
    if (holdDone) {
        std::printf(" \"hold\": {\"step\": \"%s\"", o.holdStep.c_str());
        for (int m = 0; m < 2; ++m)
            std::printf(", \"%s\": {\"wall_min_us\": %.1f, \"wall_p50_us\": %.1f, \"cpu_min_us\": %.1f, "
                        "\"cpu_p50_us\": %.1f}",
                        m == 0 ? "mask_on" : "mask_off", held[m].wall.At(0), held[m].wall.At(0.5),
                        held[m].cpu.At(0), held[m].cpu.At(0.5));
        std::printf("},\n");
    }
    std::printf(" \"level_ends\": [%s]}\n", levelEnds.c_str());

    engine.SetBackend(nullptr);
    platform::ResetProcessForTests();  // the scene's GL objects go while the context stands
    backend.reset();
    platform::Prefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return done >= o.levels ? 0 : 3;
}
