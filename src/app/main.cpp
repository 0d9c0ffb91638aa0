// atelier: the game. Parses the command line, picks the window or the headless backend and
// runs the engine loop.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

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
    int frames = 0;
    uint64_t seed = 1;
    std::string dataDir;
    std::string contentDir;
    std::string scene;
    std::string screenshot;
    int atFrame = 60;
    int width = 720;
    int height = 1280;
    bool quiet = false;
};

int RunHeadless(const Options& o) {
    platform::Engine& engine = platform::Engine::Get();
    platform::NullBackend backend({float(o.width), float(o.height)});
    engine.SetBackend(&backend);
    engine.SetScreenSize(backend.DrawableSize());
    engine.SetFixedFrameTime(1.f / 60.f);
    int frames = o.frames > 0 ? o.frames : 600;
    for (int i = 0; i < frames && !engine.QuitRequested(); ++i) engine.Step();
    platform::Prefs::Save();
    engine.SetBackend(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Atelier: a shoe workshop game"};
    Options o;
    app.set_version_flag("--version", std::string("atelier ") + ATELIER_VERSION);
    app.add_flag("--headless", o.headless, "Run without a window (null renderer, fixed 1/60 s frames)");
    app.add_option("--frames", o.frames, "Frames to run (headless default 600; window: unlimited)");
    app.add_option("--seed", o.seed, "Seed of the random source");
    app.add_option("--data-dir", o.dataDir, "Data directory (default $XDG_DATA_HOME/atelier)");
    app.add_option("--content-dir", o.contentDir, "Folder of the shipped content files");
    app.add_option("--scene", o.scene, "Scene to start in (default: the start-up scene)");
    app.add_option("--screenshot", o.screenshot, "Render offscreen and write a PNG, then exit");
    app.add_option("--at-frame", o.atFrame, "Frame at which --screenshot is taken (default 60)");
    app.add_option("--width", o.width, "Window width in pixels (default 720)");
    app.add_option("--height", o.height, "Window height in pixels (default 1280)");
    app.add_flag("--quiet", o.quiet, "Do not print the log");
    CLI11_PARSE(app, argc, argv);

    platform::SetLogQuiet(o.quiet);
    platform::SetDataDir(o.dataDir.empty() ? platform::DefaultDataDir() : std::filesystem::path(o.dataDir));
    if (!o.contentDir.empty()) platform::Resources::SetContentDir(o.contentDir);
    platform::Prefs::Open(platform::DataDir() / "prefs.db");
    platform::Engine::Get().GetRandom().Seed(o.seed);
    platform::Engine::Get().SetScreenSize({float(o.width), float(o.height)});

    content::RegisterAll();
    // Models build on a worker while the window opens; the first frame waits for none.
    platform::model::ModelLibrary::PrewarmInBackground();
    std::string scene = o.scene.empty() ? content::FirstSceneName() : o.scene;
    if (!platform::Engine::Get().HasScene(scene)) {
        std::fprintf(stderr, "atelier: no scene named \"%s\"\n", scene.c_str());
        return 2;
    }
    platform::Engine::Get().LoadSceneNow(scene);

    int rc;
    if (o.headless) {
        rc = RunHeadless(o);
    } else {
        platform::Engine::Get().GetInput().SetMouseActsAsFinger(true);
        platform::WindowOptions w;
        w.width = o.width;
        w.height = o.height;
        w.maxFrames = o.frames;
        if (!o.screenshot.empty()) {
            w.screenshotPath = o.screenshot;
            w.screenshotFrame = o.atFrame;
            w.offscreen = true;
        }
        rc = platform::RunWindowed(w);
    }
    platform::Prefs::Close();
    return rc;
}
