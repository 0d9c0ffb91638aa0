// Renders each screen of the screens lab offscreen and keeps the PNGs (in
// $ATELIER_SHOT_DIR, default the test's temp dir) for a look; then reads back a few
// pixels that must show at the end of the result and fail screens' shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "content/hud/hud_art.h"
#include "content/hud/screens_lab.h"
#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/render/texture.h"
#include "platform/window/app_runner.h"
#include "platform/window/sdl_backend.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

fs::path ShotDir() {
    const char* dir = std::getenv("ATELIER_SHOT_DIR");
    fs::path p = dir ? fs::path(dir) : fs::temp_directory_path() / "atelier_screens";
    fs::create_directories(p);
    return p;
}

struct Shot {
    const char* scene;
    const char* file;
    int frame;
};
// Readable test names in ctest's listing.
void PrintTo(const Shot& s, std::ostream* os) { *os << s.scene << " @" << s.frame; }

class ScreensRender : public testsupport::EngineTest, public ::testing::WithParamInterface<Shot> {};

// Reads the PNG back through the renderer's own screenshot of the last frame.
TEST_P(ScreensRender, ScreenRendersAndIsNotBlank) {
    const Shot& shot = GetParam();
    content::RegisterScreensLab();
    platform::Engine::Get().SetScreenSize({720, 1280});
    platform::Engine::Get().LoadSceneNow(shot.scene);
    fs::path out = ShotDir() / shot.file;
    platform::WindowOptions o;
    o.screenshotPath = out;
    o.screenshotFrame = shot.frame;
    o.offscreen = true;
    int rc = platform::RunWindowed(o);
    if (rc == 1) GTEST_SKIP() << "no offscreen GL here";
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_GT(fs::file_size(out), 20000u) << "a flat picture compresses to almost nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Lab, ScreensRender,
    ::testing::Values(Shot{"ScreensLab.Hud", "hud.png", 40},
                      Shot{"ScreensLab.Result", "result.png", 130},
                      Shot{"ScreensLab.Fail", "fail.png", 90},
                      Shot{"ScreensLab.Settings", "settings.png", 20},
                      Shot{"ScreensLab.Toast", "toast.png", 40}),
    [](const auto& info) {
        return std::string(info.param.file).substr(0, std::string(info.param.file).find('.'));
    });

// The buttons that end each screen's show, read back from a 720 x 1280 frame (points in
// window pixels from the top left).
struct Probe {
    const char* scene;
    int frame;
    const char* what;
    int x, y;
    platform::Color want;
};

class ScreensPixels : public testsupport::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();  // GPU objects go while the context lives
        backend.reset();
    }
    std::unique_ptr<platform::SdlBackend> backend;
};

TEST_F(ScreensPixels, TheEndButtonsShowWhereThePlayerLooks) {
    platform::SdlBackendOptions options;
    options.width = 720;
    options.height = 1280;
    options.vsync = false;
    options.offscreen = true;
    backend = std::make_unique<platform::SdlBackend>(options);
    if (!backend->IsOpen()) GTEST_SKIP() << "no offscreen GL here";
    platform::Engine& engine = platform::Engine::Get();
    engine.SetBackend(backend.get());
    engine.SetScreenSize(backend->DrawableSize());
    content::RegisterScreensLab();
    const platform::Color white(1, 1, 1, 1);
    const Probe probes[] = {
        {"ScreensLab.Result", 130, "collect button", 530, 1160, content::hud_art::kMint},
        {"ScreensLab.Result", 130, "result card", 100, 860, white},
        {"ScreensLab.Fail", 90, "retry button", 540, 812, content::hud_art::kMint},
    };
    std::string loaded;
    std::optional<platform::Texture> frame;
    for (const Probe& p : probes) {
        if (loaded != p.scene) {
            loaded = p.scene;
            engine.LoadSceneNow(p.scene);
            Step(p.frame);
            engine.GetSystem<platform::RenderSystem>().RenderFrame();
            frame.emplace(platform::ReadScreenPixels());
        }
        platform::Color got = frame->GetPixel(p.x, 1279 - p.y);
        EXPECT_NEAR(got.r, p.want.r, 0.04f) << p.what;
        EXPECT_NEAR(got.g, p.want.g, 0.04f) << p.what;
        EXPECT_NEAR(got.b, p.want.b, 0.04f) << p.what;
    }
}

}  // namespace
