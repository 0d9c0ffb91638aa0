// atelier: the game. Parses the command line, picks the window or the headless backend and
// runs the engine loop.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <time.h>

#include "bot/autoplay.h"
#include "content/content.h"
#include "platform/core/backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/input/input.h"
#include "platform/model/model_library.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "platform/window/app_runner.h"

namespace {

struct Options {
    bool headless = false;
    int frames = 0;  // 0: not given
    uint64_t seed = 1;
    std::string dataDir;
    std::string contentDir;
    std::string scene;
    std::string screenshot;
    int atFrame = 60;
    int width = 720;
    int height = 1280;
    bool quiet = false;
    bool autoplay = false;
    int levels = 1;
    int monkey = 0;
    int levelBudget = 40000;
    int stepsPerDraw = 1;
    std::string shots;
    bool printFirstFrame = false;
};

// Numbers on the command line arrive as text and are read here, in decimal only ("010" is
// ten), whole, and within their range; CLI11 would take "010" as octal and wrap "-1".
struct NumberTexts {
    std::string frames, seed, atFrame, width, height, levels, monkey, levelBudget, stepsPerDraw;
};

constexpr int kMinSide = 64;
constexpr int kMaxSide = 8192;

template <class T>
bool ReadDecimal(const std::string& text, T lo, T hi, T& out) {
    T v{};
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, v, 10);
    if (text.empty() || ec != std::errc() || at != end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Checks every value and their combinations; the first problem as a message, or empty.
std::string Validate(const NumberTexts& t, bool atFrameGiven, Options& o) {
    auto number = [](const char* flag, const std::string& text, auto lo, auto hi, auto& out) {
        if (text.empty() || ReadDecimal(text, lo, hi, out)) return std::string();
        return std::string(flag) + ": expected a whole decimal number from " + std::to_string(lo) +
               " to " + std::to_string(hi) + ", got \"" + text + "\"";
    };
    constexpr int kMaxInt = std::numeric_limits<int>::max();
    for (std::string problem :
         {number("--frames", t.frames, 1, kMaxInt, o.frames),
          number("--seed", t.seed, uint64_t{0}, std::numeric_limits<uint64_t>::max(), o.seed),
          number("--at-frame", t.atFrame, 1, kMaxInt, o.atFrame),
          number("--width", t.width, kMinSide, kMaxSide, o.width),
          number("--height", t.height, kMinSide, kMaxSide, o.height),
          number("--levels", t.levels, 1, 100000, o.levels),
          number("--monkey", t.monkey, 1, kMaxInt, o.monkey),
          number("--level-budget", t.levelBudget, 1, kMaxInt, o.levelBudget),
          number("--steps-per-draw", t.stepsPerDraw, 1, 16, o.stepsPerDraw)})
        if (!problem.empty()) return problem;
    if (o.headless && !o.screenshot.empty())
        return "--screenshot renders with OpenGL and cannot be combined with --headless";
    if (atFrameGiven && o.screenshot.empty()) return "--at-frame needs --screenshot";
    if (!o.autoplay && (!t.levels.empty() || !t.monkey.empty() || !t.levelBudget.empty() || !o.shots.empty()))
        return "--levels, --monkey, --level-budget and --shots need --autoplay";
    if (o.autoplay && !o.screenshot.empty()) return "--autoplay cannot be combined with --screenshot (use --shots DIR)";
    if (o.headless && !o.shots.empty())
        return "--shots renders with OpenGL and cannot be combined with --headless";
    if (o.headless && o.printFirstFrame)
        return "--print-first-frame needs a window and cannot be combined with --headless";
    if (!t.stepsPerDraw.empty() && (o.headless || !o.screenshot.empty()))
        return "--steps-per-draw paces a window's frames and cannot be combined with --headless or --screenshot";
    if (!o.screenshot.empty() && o.frames > 0 && o.frames < o.atFrame)
        return "--frames " + std::to_string(o.frames) + " ends the run before --at-frame " +
               std::to_string(o.atFrame) + ", so no screenshot would be written";
    std::error_code ec;
    if (!o.contentDir.empty() && !std::filesystem::is_directory(o.contentDir, ec))
        return "--content-dir: \"" + o.contentDir + "\" is not a folder";
    if (!o.dataDir.empty() && std::filesystem::exists(o.dataDir, ec) &&
        !std::filesystem::is_directory(o.dataDir, ec))
        return "--data-dir: \"" + o.dataDir + "\" exists and is not a folder";
    return {};
}

// How the windowed bot's run ended (3 when the window closed before it was done).
int autoplayCode = 3;

int RunHeadless(const Options& o, bot::Autoplay* bot) {
    platform::Engine& engine = platform::Engine::Get();
    platform::NullBackend backend({float(o.width), float(o.height)});
    engine.SetBackend(&backend);
    engine.SetScreenSize(backend.DrawableSize());
    engine.SetFixedFrameTime(1.f / 60.f);
    // The bot runs until it is done or has hung (it keeps its own frame budgets).
    int frames = o.frames > 0 ? o.frames : bot ? std::numeric_limits<int>::max() : 600;
    for (int i = 0; i < frames && !engine.QuitRequested(); ++i) {
        if (bot) {
            bot->BeforeFrame();
            if (bot->Finished() || bot->Failed()) break;
        }
        engine.Step();
    }
    platform::Prefs::Save();
    engine.SetBackend(nullptr);
    return 0;
}

// The bot's verdict, printed once when it ends: its last line names the levels played and
// what is stored. 0 when every level was played, 3 otherwise.
int ReportAutoplay(const Options& o, const bot::Autoplay& bot) {
    const bool workshop = o.scene == "ShopScene";
    if (bot.Failed()) {
        std::fprintf(stderr, "autoplay: %s\n", bot.Problem().c_str());
        return 3;
    }
    if (!bot.Finished()) {
        std::fprintf(stderr, "autoplay: stopped after %d of %d levels\n", bot.LevelsDone(), o.levels);
        return 3;
    }
    platform::Prefs::Save();
    std::printf("autoplay: %d levels, %s\n", bot.LevelsDone(), bot::StoredProgress(workshop).c_str());
    std::fflush(stdout);
    return 0;
}

int Run(int argc, char** argv) {
    CLI::App app{"Atelier: a shoe workshop game"};
    Options o;
    app.set_version_flag("--version", std::string("atelier ") + ATELIER_VERSION);
    app.add_flag("--headless", o.headless, "Run without a window (null renderer, fixed 1/60 s frames)");
    NumberTexts numbers;
    app.add_option("--frames", numbers.frames,
                   "Frames to run, 1 or more (headless default 600; window: unlimited)");
    app.add_option("--seed", numbers.seed, "Seed of the random source, 0 to 18446744073709551615");
    app.add_option("--data-dir", o.dataDir, "Data directory (default $XDG_DATA_HOME/atelier)");
    app.add_option("--content-dir", o.contentDir, "Folder of the shipped content files");
    app.add_option("--scene", o.scene, "Scene to start in (default: the start-up scene)");
    app.add_option("--screenshot", o.screenshot,
                   "Render offscreen and write a PNG, then exit (not with --headless)");
    auto* atFrame = app.add_option("--at-frame", numbers.atFrame,
                                   "Frame at which --screenshot is taken, 1 or more (default 60)");
    app.add_option("--width", numbers.width, "Window width in pixels, 64 to 8192 (default 720)");
    app.add_option("--height", numbers.height,
                   "Window height in pixels, 64 to 8192 (default 1280)");
    app.add_flag("--quiet", o.quiet, "Do not print the log");
    app.add_flag("--autoplay", o.autoplay,
                 "A bot plays through injected touches (the workshop with --scene ShopScene)");
    app.add_option("--levels", numbers.levels, "Levels the bot plays, 1 to 100000 (default 1)");
    app.add_option("--monkey", numbers.monkey,
                   "Frames of random taps, holds and drags before the bot takes over");
    app.add_option("--level-budget", numbers.levelBudget,
                   "Frames the bot gives a level before it counts as hung (default 40000)");
    app.add_option("--shots", o.shots, "Folder for a picture at every step the bot plays");
    app.add_option("--steps-per-draw", numbers.stepsPerDraw,
                   "Fixed 1/60 s game steps per drawn frame, 1 to 16 (default 1: real time)");
    app.add_flag("--print-first-frame", o.printFirstFrame,
                 "Print \"first frame: S\" once the first frame is on the screen, S the "
                 "CLOCK_MONOTONIC seconds (the start-up benchmark)");
    CLI11_PARSE(app, argc, argv);
    if (std::string problem = Validate(numbers, atFrame->count() > 0, o); !problem.empty()) {
        std::fprintf(stderr, "atelier: %s\nRun with --help for more information.\n",
                     problem.c_str());
        return 2;
    }

    platform::SetLogQuiet(o.quiet);
    platform::SetDataDir(o.dataDir.empty() ? platform::DefaultDataDir() : std::filesystem::path(o.dataDir));
    if (!o.contentDir.empty()) platform::Resources::SetContentDir(o.contentDir);
    platform::Prefs::Open(platform::DataDir() / "prefs.db");
    platform::Engine::Get().GetRandom().Seed(o.seed);
    platform::Engine::Get().SetScreenSize({float(o.width), float(o.height)});

    content::RegisterAll();
    // However Run ends, the model worker stops before main returns and the statics go.
    struct StopModelWorker {
        ~StopModelWorker() { platform::model::ModelLibrary::StopBackground(); }
    } stopModelWorker;
    std::string scene = o.scene.empty() ? content::FirstSceneName() : o.scene;
    if (!platform::Engine::Get().HasScene(scene)) {
        std::fprintf(stderr, "atelier: no scene named \"%s\"\n", scene.c_str());
        return 2;
    }
    // Models build on a worker. The start-up scene needs none, so in a window the worker
    // starts once its frame is on the screen and takes no time from it; a run that opens
    // straight in another scene starts it now, beside that scene asking for its models.
    const bool workerAfterFirstFrame =
        !o.headless && o.stepsPerDraw == 1 && scene == content::FirstSceneName();
    if (!workerAfterFirstFrame) platform::model::ModelLibrary::PrewarmInBackground();
    platform::Engine::Get().LoadSceneNow(scene);

    std::unique_ptr<bot::Autoplay> bot;
    if (o.autoplay) {
        bot::AutoplayOptions ao;
        ao.levels = o.levels;
        ao.seed = o.seed;
        ao.workshop = scene == "ShopScene";
        ao.monkeyFrames = o.monkey;
        ao.shotsDir = o.shots;
        ao.levelFrameBudget = o.levelBudget;
        ao.stepFrameBudget = std::min(o.levelBudget, ao.stepFrameBudget);
        bot = std::make_unique<bot::Autoplay>(ao);
    }

    int rc;
    if (o.headless) {
        rc = RunHeadless(o, bot.get());
        if (bot && rc == 0) rc = ReportAutoplay(o, *bot);
    } else {
        platform::Engine::Get().GetInput().SetMouseActsAsFinger(true);
        platform::WindowOptions w;
        w.width = o.width;
        w.height = o.height;
        w.maxFrames = o.frames;
        w.stepsPerDraw = o.stepsPerDraw;
        w.onFirstPresent = [workerAfterFirstFrame, print = o.printFirstFrame] {
            if (print) {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("first frame: %.6f\n", double(now.tv_sec) + double(now.tv_nsec) * 1e-9);
                std::fflush(stdout);
            }
            if (workerAfterFirstFrame) platform::model::ModelLibrary::PrewarmInBackground();
        };
        if (!o.screenshot.empty()) {
            w.screenshotPath = o.screenshot;
            w.screenshotFrame = o.atFrame;
            w.offscreen = true;
        }
        if (bot) {
            // The browser's loop outlives main()'s stack: the bot lives until the process ends.
            static std::unique_ptr<bot::Autoplay> windowBot;
            windowBot = std::move(bot);
            bot::Autoplay* b = windowBot.get();
            w.onBeforeFrame = [b, o](int) {
                if (b->Finished() || b->Failed()) return;
                b->BeforeFrame();
                if (b->Finished() || b->Failed()) {
                    autoplayCode = ReportAutoplay(o, *b);
                    platform::Engine::Get().RequestQuit();
                }
            };
            w.shotThisFrame = [b] { return b->TakeShot(); };
            // Pictures repeat only with fixed frames; a window otherwise plays in real time.
            if (!o.shots.empty()) w.fixedFrameTime = 1.f / 60.f;
        }
        rc = platform::RunWindowed(w);
        // Said past --quiet too: without a window (no display, no OpenGL 3.3) nothing shows.
        if (rc == 1)
            std::fprintf(stderr,
                         "atelier: cannot open a window with OpenGL 3.3 (the log says why; "
                         "run without --quiet to see it); --headless plays without one\n");
    }
    if (o.autoplay && !o.headless && rc == 0) rc = autoplayCode;
    platform::Prefs::Close();
    return rc;
}

}  // namespace

// Anything thrown out of the game ends it with a message and exit code 1, not an abort.
// (The browser's main loop unwinds main() on purpose, so it is left to pass there.)
int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    return Run(argc, argv);
#else
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "atelier: stopped by an error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "atelier: stopped by an unknown error\n");
    }
    return 1;
#endif
}
