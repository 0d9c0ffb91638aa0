// CPU time of a headless frame of the play scene in each step of an order, played by touch
// (measuring and carving through the same finger as the tests) and by the panels' next
// buttons after that (painting, diamonds, the end: 150 frames after the last button). Goal: p99
// under 0.5 ms in every step. Prints one row a step: frames, p50, p99 and max in microseconds of
// thread CPU time.
//   play_frame_bench [orders]   (default 3; the first order's frames count too)
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "content/content.h"
#include "flow/game_manager.h"
#include "flow/game_scene.h"
#include "phases/diamond/imbue_diamond_panel.h"
#include "phases/paint/paint_shoe_panel.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/process.h"
#include "support/step_player.h"
#include "ui/play_ui.h"

namespace {

double ThreadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

const char* StepName(game::Phase p) {
    switch (p) {
        case game::Phase::Gauge:
            return "gauge";
        case game::Phase::Carve:
            return "carve";
        case game::Phase::Colour:
            return "paint";
        case game::Phase::Imbue:
            return "diamonds";
        default:
            return "start";
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int orders = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    platform::SetLogQuiet(true);
    std::map<std::string, std::vector<double>> frames;
    for (int order = 0; order < orders; ++order) {
        platform::ResetProcessForTests();
        platform::Engine& engine = platform::Engine::Get();
        engine.SetFixedFrameTime(1.f / 60.f);
        engine.SetScreenSize({720, 1280});
        content::RegisterAll();
        engine.LoadSceneNow(content::FirstSceneName());
        testsupport::StepPlayer player;
        game::Phase phase = game::Phase::None;
        int inPhase = 0;  // frames since the step began
        bool ended = false;
        int endFrames = 0;
        for (int frame = 1; frame < 6000 && endFrames < 150; ++frame) {
            auto* gm = game::GameManager::instance.Get();
            auto* scene = game::GameScene::instance.Get();
            game::PlayUI* hud = gm ? gm->playUI.Get() : nullptr;
            const game::Phase now = scene ? scene->currentPhase : game::Phase::None;
            inPhase = now == phase ? inPhase + 1 : 0;
            phase = now;
            if (!player.Done()) {
                player.Frame();
            } else if (hud && inPhase == 120 && phase == game::Phase::Colour) {
                hud->paintUI->NextStepBtnOnClick();
            } else if (hud && inPhase == 120 && phase == game::Phase::Imbue) {
                hud->imbueUI->NextBtnOnClick();
                ended = true;
            }
            if (ended) ++endFrames;
            const double t0 = ThreadMicros();
            engine.Step();
            frames[ended ? "end" : StepName(phase)].push_back(ThreadMicros() - t0);
        }
    }
    std::printf("%-10s %7s %9s %9s %9s\n", "step", "frames", "p50 us", "p99 us", "max us");
    for (auto& [name, v] : frames) {
        std::sort(v.begin(), v.end());
        auto at = [&v](double q) {
            return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
        };
        std::printf("%-10s %7zu %9.1f %9.1f %9.1f\n", name.c_str(), v.size(), at(0.5), at(0.99),
                    v.back());
    }
    platform::ResetProcessForTests();
    return 0;
}
